// vantorel-convert: M3 models to OBJ files, with exactly the bytes the viewer's export writes, and
// in textured mode each with its material (MTL) and its texture as PNG; in glTF mode, one binary
// glTF file each, texture inside.
#include "export/gltf_writer.h"
#include "export/obj_writer.h"
#include "export/png_writer.h"
#include "model/mesh.h"
#include "platform/command_line.h"
#include "platform/files.h"
#include "platform/stop.h"
#include "texture/dxt_decode.h"
#include "tools/tool_common.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using tool::Report;
using tool::say;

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
    "A file whose header or tag index cannot be read at all is not an M3 model: it is refused and\n"
    "nothing is written for it. A damaged model (arrays or triangles that point past what it\n"
    "holds) is converted as the viewer shows and exports it, with a warning on standard error.\n"
    "The exit status is 0 when every file converted cleanly; 1 if any file could not be read or\n"
    "written, or was damaged or had a bad texture (the warnings say which; all that could be\n"
    "written was); 2 for a usage error.\n";

// Textured mode: where the textures are read from; an empty folder means beside the models.
struct TexturedMode {
    bool on = false;
    bool gltf = false; // one .glb per model instead of the OBJ
    std::string textureFolder;
};

// Loads and decodes input's texture; reports each problem, naming the model, and returns false
// on any. A texture that cannot be opened beside the model gets the --textures hint.
bool readTexture(const std::string& input, const plat::FilePath& file, const TexturedMode& mode, RgbaImage& image,
                 Report& report)
{
    const std::string& texture = file.native;
    // Read into the thread's load buffer, over the model's bytes, decoded already.
    DdsRead read = loadDDSTextureFile({texture, file}, DdsMessage::Returned);
    if (read.fileRead != plat::ReadStatus::Ok) {
        const std::string& reason = plat::lastReadFailureReason();
        report.retryAlone = plat::lastReadFailureWasShortage(); // not missing: nothing is written
        say(report, true, "vantorel-convert: %s: texture %s %s%s%s%s\n", input.c_str(), texture.c_str(),
            plat::describeReadStatus(read.fileRead), reason.empty() ? "" : ": ", reason.c_str(),
            read.fileRead == plat::ReadStatus::CannotOpen && mode.textureFolder.empty()
                ? " (--textures DIR reads the textures from another folder)"
                : "");
        return false;
    }
    std::vector<std::string> problems;
    const bool decoded = decodeDdsTopLevel(read, image, problems);
    if (read.image)
        plat::threadLoadBuffer().swap(read.image->pixels); // decoded: the storage serves the next load
    for (const std::string& problem : problems)
        say(report, true, "vantorel-convert: %s: bad texture %s: %s\n", input.c_str(), texture.c_str(), problem.c_str());
    return decoded;
}

// Reads, decodes and writes the texture as PNG; reports each problem and returns false on any.
bool convertTexture(const std::string& input, const plat::FilePath& texture, const std::string& output,
                    const TexturedMode& mode, Report& report)
{
    RgbaImage image;
    if (!readTexture(input, texture, mode, image, report))
        return false;
    std::string problem;
    if (!writePngFile(image, PngKind::Texture, plat::nativePath(output), problem)) {
        say(report, true, "vantorel-convert: %s: %s\n", output.c_str(), problem.c_str());
        return false;
    }
    say(report, false, "%s: %ux%u, from %s\n", output.c_str(), image.width, image.height, texture.native.c_str());
    return true;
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
    const plat::FilePath texture = textureFileFor(input, mode.textureFolder);
    RgbaImage image;
    std::vector<std::uint8_t> png;
    std::string error;
    bool textured = readTexture(input, texture, mode, image, report);
    if (report.retryAlone)
        return false;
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
}

bool convertOne(const std::string& input, const std::string& outputFolder, const TexturedMode& mode, Report& report)
{
    Mesh mesh;
    const MeshLoadReport load = readMeshFrom(mesh, plat::fileNameOf(input), plat::nativePath(input));
    if (load.modelRead != plat::ReadStatus::Ok) {
        const std::string& reason = plat::lastReadFailureReason(); // of this thread's read just now
        report.retryAlone = plat::lastReadFailureWasShortage();
        say(report, true, "vantorel-convert: %s: %s%s%s\n", input.c_str(), plat::describeReadStatus(load.modelRead),
            reason.empty() ? "" : ": ", reason.c_str());
        return false;
    }
    const M3ReadReport& geometry = load.geometry;
    // A file that holds no model at all gives no file: an empty output would look like a result.
    if (const char* reason = notAnM3Model(geometry, mesh)) {
        say(report, true, "vantorel-convert: %s: not an M3 model: %s\n", input.c_str(), reason);
        return false;
    }
    // A damaged model is converted as the viewer shows and exports it: what the reader could use.
    bool ok = true;
    if (const char* problem = geometry.problem()) {
        say(report, true, "vantorel-convert: %s: warning: damaged model: %s (converted as the viewer shows it)\n",
                     input.c_str(), problem);
        ok = false;
    }
    const std::string name = nameWithoutSuffix(mesh.name);
    const std::string stem = tool::inFolder(outputFolder, name);
    if (mode.gltf)
        return convertToGltf(input, mesh, stem, mode, report) && ok;
    ObjExtras extras;
    if (mode.on) {
        // The texture first, so that the material names the map only once the PNG is in place;
        // a bad texture costs the map, never the geometry.
        const bool textured = convertTexture(input, textureFileFor(input, mode.textureFolder), stem + ".png", mode, report);
        if (report.retryAlone)
            return false;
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

} // namespace

int main(int argc, char** argv)
{
    tool::setProgram({"vantorel-convert", kUsage, "files", "converted"});
    plat::watchForStop();
    const std::vector<std::string> args = plat::programArguments(argc, argv);
    tool::CommonOptions options;
    options.workers = std::max(1u, std::thread::hardware_concurrency());
    TexturedMode textured;
    bool texturesGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        int status = 0;
        const tool::Parsed parsed = tool::parseCommonOption(args, i, options, status);
        if (parsed == tool::Parsed::Stop)
            return status;
        if (parsed == tool::Parsed::Taken)
            continue;
        if (tool::isInput(arg, options)) {
            options.inputs.push_back(arg);
        } else if (arg == "--textured" || arg == "--gltf") {
            (arg == "--gltf" ? textured.gltf : textured.on) = true;
        } else if (arg == "--textures") {
            if (i + 1 >= args.size() || args[i + 1].empty())
                return tool::usageError("--textures needs a folder");
            textured.textureFolder = args[++i];
            texturesGiven = true;
        } else {
            return tool::usageError("unknown option %s", arg.c_str());
        }
    }
    if (texturesGiven && !textured.on && !textured.gltf)
        return tool::usageError("--textures works only with --textured or --gltf");
    if (textured.on && textured.gltf)
        return tool::usageError("--textured and --gltf cannot be combined");
    if (options.inputs.empty())
        return tool::usageError("no model file or folder given");
    std::string problem;
    if (!plat::makeFolders(plat::nativePath(options.outputFolder), problem)) {
        std::fprintf(stderr, "vantorel-convert: %s: the folder cannot be made: %s\n", options.outputFolder.c_str(),
                     problem.c_str());
        return tool::kExitFailed;
    }
    std::vector<tool::Job> jobs =
        tool::planJobs(options.inputs, options.outputFolder, options.recursive, textured.gltf ? ".glb" : ".obj");
    tool::makeOutputFolders(jobs);
    const bool showProgress = plat::standardErrorIsTerminal() && jobs.size() > 1;
    const bool allConverted = tool::runJobs(
        jobs, options.workers,
        [&](tool::Job& job) { job.ok = convertOne(job.input, job.outputFolder, textured, job.report); }, showProgress);
    return tool::exitStatus(allConverted);
}
