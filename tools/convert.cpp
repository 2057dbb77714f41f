// vantorel-convert: M3 models to OBJ files, with exactly the bytes the viewer's export writes, and
// in textured mode each with its material (MTL) and its texture as PNG; in glTF mode, one binary
// glTF file each, texture inside.
#include "export/gltf_writer.h"
#include "export/obj_writer.h"
#if VANTOREL_TEXTURED_CONVERT
#include "export/texture_png.h"
#endif
#include "model/mesh.h"
#include "platform/files.h"

#include <algorithm>
#include <charconv>
#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

const char kUsage[] =
    "Usage: vantorel-convert [-o DIR] [-r] [-j N] FILE.m3|FOLDER...\n"
    "       vantorel-convert --textured [-o DIR] [--textures DIR] [-r] [-j N] FILE.m3|FOLDER...\n"
    "       vantorel-convert --gltf [-o DIR] [--textures DIR] [-r] [-j N] FILE.m3|FOLDER...\n"
    "Converts M3 models to Wavefront OBJ files, as the viewer's Space export writes them.\n"
    "\n"
    "  -o DIR          write the output files into DIR, made if missing (default: the\n"
    "                  current folder)\n"
    "  --textured      also write each model's material (MTL) and texture (PNG)\n"
    "  --gltf          write each model as binary glTF 2.0 (DIR/FILE.glb) instead,\n"
    "                  y up, with its texture inside\n"
    "  --textures DIR  with --textured or --gltf: read the textures from DIR (default:\n"
    "                  the Textures folder beside the model's folder, as the viewer does)\n"
    "  -r              with a FOLDER, convert the models of its subfolders too, into the\n"
    "                  same subfolders of DIR\n"
    "  -j N            convert N files at a time (default: one per processor core)\n"
    "  -h, --help      show this help and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "Each FILE.m3 becomes DIR/FILE.obj (the name without its last three characters); a FOLDER\n"
    "stands for every *.m3 file in it (letters in any case, as the viewer finds its models).\n"
    "Results and errors are printed in input order, whatever -j is. Two inputs that would write\n"
    "the same file (x.m3 from two folders) are an error naming both; the later is not converted.\n"
    "With --textured, FILE.obj names the material FILE of DIR/FILE.mtl, whose diffuse map is\n"
    "DIR/FILE.png: the top level of FILE_diffuse.dds (DXT1, DXT3 or DXT5). A texture that\n"
    "cannot be read is reported; the OBJ and an MTL without the map are written all the same.\n"
    "With --gltf, FILE.glb holds the model turned so that its z axis (up in the viewer) is\n"
    "glTF's y axis, and the texture as PNG; without a usable texture it is written untextured.\n"
    "A damaged model (cut short, or with arrays or triangles that point past what it holds) is\n"
    "converted as the viewer shows and exports it, with a warning on standard error.\n"
    "The exit status is 0 when every file converted cleanly; 1 if any file could not be read or\n"
    "written, or was damaged or had a bad texture (the warnings say which; all that could be\n"
    "written was); 2 for a usage error.\n";

constexpr unsigned kMostWorkers = 256;

// Textured mode: where the textures are read from; an empty folder means beside the models.
struct TexturedMode {
    bool on = false;
    bool gltf = false; // one .glb per model instead of the OBJ
    std::string textureFolder;
};

// What converting one file printed, line by line in order, so that files converted at the same
// time are reported one after another in input order.
struct Report {
    struct Line {
        bool toError; // standard error, else standard output
        std::string text;
    };
    std::vector<Line> lines;
};

[[gnu::format(printf, 3, 4)]] void say(Report& report, bool toError, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    char small[512];
    va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(small, sizeof small, format, arguments);
    va_end(arguments);
    std::string text;
    if (length >= 0 && static_cast<std::size_t>(length) < sizeof small) {
        text = small;
    } else if (length >= 0) {
        text.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.pop_back();
    }
    va_end(again);
    report.lines.push_back({toError, std::move(text)});
}

void printReport(const Report& report)
{
    for (const Report::Line& line : report.lines)
        std::fputs(line.text.c_str(), line.toError ? stderr : stdout);
}

// Where the viewer would find the model's texture: in the Textures folder beside the model's
// folder, or in the folder given with --textures. The names the viewer adds (the Textures folder
// and the texture's name) are found as the viewer finds them; the typed folders stand as typed.
plat::FilePath texturePath(const std::string& input, const std::string& fileName, const TexturedMode& mode)
{
    if (!mode.textureFolder.empty())
        return plat::nativePathWithProgramNames(mode.textureFolder + "/" + textureFileName(fileName), 1);
    return plat::nativePathWithProgramNames(texturePathBeside(input, plat::kNativeFolderSeparators), 2);
}

#if VANTOREL_TEXTURED_CONVERT
// Reads and decodes the texture; reports each problem and returns false on any.
bool readTexture(const plat::FilePath& file, RgbaImage& image, Report& report)
{
    const std::string& texture = file.native;
    std::vector<std::uint8_t> bytes;
    plat::ReadStatus read = plat::readWholeFile(file, bytes);
    if (read != plat::ReadStatus::Ok) {
        say(report, true, "vantorel-convert: %s: texture %s\n", texture.c_str(), plat::describeReadStatus(read));
        return false;
    }
    std::vector<std::string> problems;
    if (!decodeDdsTopLevel(texture, bytes.data(), bytes.size(), image, problems)) {
        for (const std::string& problem : problems)
            say(report, true, "vantorel-convert: %s: bad texture: %s\n", texture.c_str(), problem.c_str());
        return false;
    }
    return true;
}
#endif

// Reads, decodes and writes the texture as PNG; reports each problem and returns false on any.
bool convertTexture(const plat::FilePath& texture, const std::string& output, Report& report)
{
#if !VANTOREL_TEXTURED_CONVERT
    (void)texture, (void)output, (void)report;
    return false; // never called: the option is refused in a build without the decoder
#else
    RgbaImage image;
    if (!readTexture(texture, image, report))
        return false;
    std::string problem;
    if (!writePngFile(image, PngKind::Texture, plat::nativePath(output), problem)) {
        say(report, true, "vantorel-convert: %s: %s\n", output.c_str(), problem.c_str());
        return false;
    }
    say(report, false, "%s: %ux%u, from %s\n", output.c_str(), image.width, image.height, texture.native.c_str());
    return true;
#endif
}

// The material: white diffuse so that the texture shows as it is, the fixed-function default
// ambient, no specular (the viewer draws none); the map only when the PNG was written.
std::string materialText(const std::string& name, bool withTexture)
{
    std::string text = "# Material of " + name + ", written by vantorel-convert\r\n"
                       "newmtl " + name + "\r\n"
                       "Ka 0.200000 0.200000 0.200000\r\n"
                       "Kd 1.000000 1.000000 1.000000\r\n"
                       "Ks 0.000000 0.000000 0.000000\r\n"
                       "illum 1\r\n";
    if (withTexture)
        text += "map_Kd " + name + ".png\r\n";
    return text;
}

// The model as DIR/NAME.glb, with its texture when that can be read; false after any problem.
bool convertToGltf(const std::string& input, const Mesh& mesh, const std::string& stem, const TexturedMode& mode, Report& report)
{
#if !VANTOREL_TEXTURED_CONVERT
    (void)input, (void)mesh, (void)stem, (void)mode, (void)report;
    return false; // never called: the option is refused in a build without the decoder
#else
    const plat::FilePath texture = texturePath(input, mesh.name, mode);
    RgbaImage image;
    std::vector<std::uint8_t> png;
    std::string error;
    bool textured = readTexture(texture, image, report);
    if (textured && !encodePng(image, PngKind::Texture, png, error)) {
        say(report, true, "vantorel-convert: %s: the texture could not be encoded as PNG: %s\n", texture.native.c_str(),
                     error.c_str());
        textured = false;
    }
    const std::string output = stem + ".glb";
    const GlbWriteResult result = writeGlbFile(mesh, textured ? &png : nullptr, plat::nativePath(output));
    if (result.contents.problem) {
        say(report, true, "vantorel-convert: %s: cannot be converted to glTF: it %s\n", input.c_str(), result.contents.problem);
        return false;
    }
    if (result.written != plat::WriteStatus::Ok) {
        say(report, true, "vantorel-convert: %s: %s\n", output.c_str(), plat::describeWriteStatus(result.written));
        return false;
    }
    say(report, false, "%s: %u vertices, %llu triangles, ", output.c_str(), mesh.vertexCount,
                static_cast<unsigned long long>(result.contents.triangles));
    if (result.contents.trianglesWithoutArea)
        say(report, false, "%llu without area left out, ", static_cast<unsigned long long>(result.contents.trianglesWithoutArea));
    if (result.contents.textured) // not when there is no vertex to wear it
        say(report, false, "texture %ux%u from %s\n", image.width, image.height, texture.native.c_str());
    else
        say(report, false, "no texture\n");
    return textured;
#endif
}

bool convertOne(const std::string& input, const std::string& outputFolder, const TexturedMode& mode, Report& report)
{
    std::vector<std::uint8_t> bytes;
    plat::ReadStatus read = plat::readWholeFile(plat::nativePath(input), bytes);
    if (read != plat::ReadStatus::Ok) {
        say(report, true, "vantorel-convert: %s: %s\n", input.c_str(), plat::describeReadStatus(read));
        return false;
    }
    Mesh mesh;
    mesh.name = plat::fileNameOf(input);
    const M3ReadReport geometry = readM3GeometryFromMemory(mesh, bytes.data(), bytes.size());
    bytes = {};
    // A damaged model is converted as the viewer shows and exports it: what the reader could use.
    bool ok = true;
    if (const char* problem = geometry.problem()) {
        say(report, true, "vantorel-convert: %s: warning: damaged model: %s (converted as the viewer shows it)\n",
                     input.c_str(), problem);
        ok = false;
    }
    const std::string name = nameWithoutSuffix(mesh.name);
    const std::string stem = outputFolder + "/" + name;
    if (mode.gltf)
        return convertToGltf(input, mesh, stem, mode, report) && ok;
    ObjExtras extras;
    if (mode.on) {
        // The texture first, so that the material names the map only once the PNG is in place;
        // a bad texture costs the map, never the geometry.
        const bool textured = convertTexture(texturePath(input, mesh.name, mode), stem + ".png", report);
        ok = textured && ok;
        const std::string material = materialText(name, textured);
        plat::WriteStatus written = plat::replaceFileContents(plat::nativePath(stem + ".mtl"), material.data(), material.size());
        if (written != plat::WriteStatus::Ok) {
            say(report, true, "vantorel-convert: %s.mtl: %s\n", stem.c_str(), plat::describeWriteStatus(written));
            ok = false;
        }
        extras.beforeFaces = "mtllib " + name + ".mtl\r\nusemtl " + name + "\r\n";
    }
    std::string output = stem + ".obj";
    plat::WriteStatus written = writeObjFile(mesh, plat::nativePath(output), extras);
    if (written != plat::WriteStatus::Ok) {
        say(report, true, "vantorel-convert: %s: %s\n", output.c_str(), plat::describeWriteStatus(written));
        return false;
    }
    say(report, false, "%s: %u vertices, %u triangles\n", output.c_str(), mesh.vertexCount, mesh.indexCount / 3);
    return ok;
}

// One model to convert, or a problem with an input found before any is converted (then not run).
struct Job {
    std::string input;
    std::string outputFolder;
    bool run = true;
    bool ok = false;
    Report report;
};

// The path of name inside folder, as typed on the command line.
std::string inFolder(const std::string& folder, const std::string& name)
{
    const std::size_t separator = plat::lastFolderSeparator(folder);
    return separator != std::string::npos && separator + 1 == folder.size() ? folder + name : folder + "/" + name;
}

// The models of a folder input, in the folder search's order, each writing into outputFolder;
// with recursive, its subfolders' after them, mirrored below outputFolder. False when the folder
// cannot be read (reported as a job that is not run).
void addFolder(const std::string& folder, const std::string& outputFolder, bool recursive, std::vector<Job>& jobs)
{
    std::vector<std::string> files, folders;
    const plat::FolderListing listing = plat::listFolder(plat::nativePath(folder), "*.m3", files, recursive ? &folders : nullptr);
    if (listing != plat::FolderListing::Listed) {
        Job& failed = jobs.emplace_back(Job{folder, outputFolder, false, false, {}});
        say(failed.report, true, "vantorel-convert: %s: the folder cannot be read\n", folder.c_str());
        return;
    }
    for (const std::string& file : files)
        jobs.push_back(Job{inFolder(folder, file), outputFolder, true, false, {}});
    for (const std::string& sub : folders)
        addFolder(inFolder(folder, sub), outputFolder + "/" + sub, true, jobs);
}

// ASCII letters folded, as the file system's lookup of the program's names compares them.
std::string foldedName(std::string name)
{
    for (char& c : name)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return name;
}

// The inputs as jobs: a file as it stands, a folder as its models. Two that would write the same
// output (names equal but for case count as the same, as on Windows) make the later one an error
// naming both; a folder input without any model is reported too.
std::vector<Job> planJobs(const std::vector<std::string>& inputs, const std::string& outputFolder, bool recursive,
                          const TexturedMode& mode)
{
    std::vector<Job> jobs;
    for (const std::string& input : inputs) {
        std::vector<std::string> files;
        const std::size_t before = jobs.size();
        if (plat::listFolder(plat::nativePath(input), "*.m3", files, nullptr) == plat::FolderListing::NotAFolder) {
            jobs.push_back(Job{input, outputFolder, true, false, {}});
            continue;
        }
        addFolder(input, outputFolder, recursive, jobs);
        if (jobs.size() == before) {
            Job& empty = jobs.emplace_back(Job{input, outputFolder, false, false, {}});
            say(empty.report, true, "vantorel-convert: %s: no *.m3 file in the folder%s\n", input.c_str(),
                recursive ? " or below it" : "");
        }
    }
    const char* suffix = mode.gltf ? ".glb" : ".obj";
    std::vector<std::pair<std::string, std::size_t>> outputs; // folded output, job
    for (std::size_t i = 0; i < jobs.size(); ++i)
        if (jobs[i].run)
            outputs.emplace_back(foldedName(jobs[i].outputFolder + "/" + nameWithoutSuffix(plat::fileNameOf(jobs[i].input))), i);
    std::stable_sort(outputs.begin(), outputs.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t k = 1; k < outputs.size(); ++k) {
        std::size_t first = k - 1;
        while (first > 0 && outputs[first - 1].first == outputs[k].first)
            --first;
        if (outputs[first].first != outputs[k].first)
            continue;
        Job& firstJob = jobs[outputs[first].second];
        Job& later = jobs[outputs[k].second];
        later.run = false;
        say(later.report, true, "vantorel-convert: %s: %s/%s%s is written for %s already; not converted\n",
            later.input.c_str(), later.outputFolder.c_str(), nameWithoutSuffix(plat::fileNameOf(later.input)).c_str(),
            suffix, firstJob.input.c_str());
    }
    return jobs;
}

// Converts the jobs with up to workers at a time, printing each one's report in input order as
// soon as it and all before it are done, with a count of those done on a terminal.
bool runJobs(std::vector<Job>& jobs, unsigned workers, const TexturedMode& mode)
{
    const bool showProgress = plat::standardErrorIsTerminal() && jobs.size() > 1;
    std::map<std::string, std::string> madeFolders; // each folder, and why it could not be made
    for (Job& job : jobs) { // the mirrored output folders, made before any thread writes into them
        if (!job.run)
            continue;
        auto [made, added] = madeFolders.try_emplace(job.outputFolder);
        if (added && !plat::makeFolders(plat::nativePath(job.outputFolder), made->second) && made->second.empty())
            made->second = "it cannot be made";
        if (!made->second.empty()) {
            job.run = false;
            say(job.report, true, "vantorel-convert: %s: the folder cannot be made: %s\n", job.outputFolder.c_str(),
                made->second.c_str());
        }
    }

    std::mutex lock;
    std::condition_variable finished;
    std::vector<char> done(jobs.size(), 0);
    std::atomic<std::size_t> next = 0;
    auto work = [&] {
        for (std::size_t i; (i = next++) < jobs.size();) {
            if (jobs[i].run)
                jobs[i].ok = convertOne(jobs[i].input, jobs[i].outputFolder, mode, jobs[i].report);
            std::lock_guard<std::mutex> hold(lock);
            done[i] = 1;
            finished.notify_all();
        }
    };
    // workers threads convert; this one only prints, so it never takes a worker's place.
    std::vector<std::thread> threads;
    const std::size_t count = std::min<std::size_t>(workers, jobs.size());
    for (std::size_t t = 0; t < count; ++t)
        threads.emplace_back(work);

    bool allConverted = true;
    int countWidth = 0;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        {
            std::unique_lock<std::mutex> hold(lock);
            finished.wait(hold, [&] { return done[i] != 0; });
        }
        if (countWidth > 0) // the count is overwritten by the report, then written again
            std::fprintf(stderr, "\r%*s\r", countWidth, "");
        printReport(jobs[i].report);
        std::fflush(stdout);
        jobs[i].report = {};
        allConverted = jobs[i].ok && allConverted;
        if (showProgress)
            countWidth = std::fprintf(stderr, "\r%zu/%zu", i + 1, jobs.size()) - 1;
    }
    if (countWidth > 0)
        std::fputc('\n', stderr);
    for (std::thread& thread : threads)
        thread.join();
    return allConverted;
}

} // namespace

int main(int argc, char** argv)
{
    std::string outputFolder = ".";
    TexturedMode textured;
    bool texturesGiven = false;
    std::vector<std::string> inputs;
    bool optionsDone = false;
    bool recursive = false;
    unsigned workers = std::max(1u, std::thread::hardware_concurrency());
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (!optionsDone && (arg == "-h" || arg == "--help")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (!optionsDone && arg == "--version") {
            std::printf("vantorel-convert %s\n", VANTOREL_VERSION);
            return 0;
        }
        if (!optionsDone && arg == "-o") {
            if (i + 1 >= argc) {
                std::fputs("vantorel-convert: -o needs a folder\n", stderr);
                return 2;
            }
            outputFolder = argv[++i];
            continue;
        }
        if (!optionsDone && arg == "-r") {
            recursive = true;
            continue;
        }
        if (!optionsDone && arg.rfind("-j", 0) == 0) {
            const std::string count = arg.size() > 2 ? arg.substr(2) : (i + 1 < argc ? argv[++i] : "");
            unsigned value = 0;
            const auto parsed = std::from_chars(count.data(), count.data() + count.size(), value);
            if (count.empty() || parsed.ec != std::errc() || parsed.ptr != count.data() + count.size() || value < 1 ||
                value > kMostWorkers) {
                std::fprintf(stderr, "vantorel-convert: -j needs a number of files at a time from 1 to %u\n", kMostWorkers);
                return 2;
            }
            workers = value;
            continue;
        }
        if (!optionsDone && arg == "--textured") {
#if !VANTOREL_TEXTURED_CONVERT
            std::fputs("vantorel-convert: --textured is not available in this build (it needs libsquish and libpng)\n", stderr);
            return 2;
#endif
            textured.on = true;
            continue;
        }
        if (!optionsDone && arg == "--gltf") {
#if !VANTOREL_TEXTURED_CONVERT
            std::fputs("vantorel-convert: --gltf is not available in this build (it needs libsquish and libpng)\n", stderr);
            return 2;
#endif
            textured.gltf = true;
            continue;
        }
        if (!optionsDone && arg == "--textures") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                std::fputs("vantorel-convert: --textures needs a folder\n", stderr);
                return 2;
            }
            textured.textureFolder = argv[++i];
            texturesGiven = true;
            continue;
        }
        if (!optionsDone && arg == "--") {
            optionsDone = true;
            continue;
        }
        if (!optionsDone && arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "vantorel-convert: unknown option %s\n%s", arg.c_str(), kUsage);
            return 2;
        }
        inputs.push_back(arg);
    }
    if (texturesGiven && !textured.on && !textured.gltf) {
        std::fprintf(stderr, "vantorel-convert: --textures works only with --textured or --gltf\n%s", kUsage);
        return 2;
    }
    if (textured.on && textured.gltf) {
        std::fprintf(stderr, "vantorel-convert: --textured and --gltf cannot be combined\n%s", kUsage);
        return 2;
    }
    if (inputs.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string problem;
    if (!plat::makeFolders(plat::nativePath(outputFolder), problem)) {
        std::fprintf(stderr, "vantorel-convert: %s: the folder cannot be made: %s\n", outputFolder.c_str(), problem.c_str());
        return 1;
    }
    std::vector<Job> jobs = planJobs(inputs, outputFolder, recursive, textured);
    return runJobs(jobs, workers, textured) ? 0 : 1;
}
