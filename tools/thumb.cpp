// vantorel-thumb: PNG pictures of M3 models as the viewer's first frame shows them, drawn offscreen.
#include "app/scene.h"
#include "app/viewer_state.h"
#include "export/png_writer.h"
#include "model/catalogue.h"
#include "model/mesh.h"
#include "platform/files.h"
#include "platform/offscreen.h"
#include "render/overlay.h"
#include "render/renderer.h"
#include "render/thumbnail.h"
#include "texture/dds.h"
#include "platform/process.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

const char kUsage[] =
    "Usage: vantorel-thumb [options] FILE.m3...\n"
    "       vantorel-thumb --thumbnail SIZE INPUT OUTPUT\n"
    "Draws each model as the viewer's first frame shows it, without a window or a display,\n"
    "and writes DIR/NAME.png (NAME is the file name without its last three characters).\n"
    "\n"
    "  -o DIR        write the pictures into DIR, made if missing (default: the current folder)\n"
    "  --size WxH    picture size in pixels (default 800x600, the viewer's window)\n"
    "  --yaw DEG     turn the model about its vertical axis, whole degrees (default 0)\n"
    "  --pitch DEG   tilt the model towards or away from the viewer, whole degrees (default 0)\n"
    "  --zoom N      camera distance in mouse-wheel notches, larger is farther (default 0)\n"
    "  --light       light on, as the viewer's '1' key\n"
    "  --normals     vertex normals as blue lines, as the viewer's '2' key\n"
    "  --label       write the model's file name where the viewer writes it, in its font\n"
    "  --verbose     one line per picture on standard error\n"
    "  -j N          draw N pictures at a time, each in a process of its own (default 1)\n"
    "  --fit         frame the model: its bounding box centred and fitted into the picture\n"
    "                with the picture's own aspect, a transparent background, and a model\n"
    "                without a texture lit (not with --label or --zoom)\n"
    "  --thumbnail SIZE INPUT OUTPUT\n"
    "                for file managers: the framed picture of INPUT, SIZE x SIZE pixels,\n"
    "                written to OUTPUT; no picture for a damaged file or one that cannot be drawn\n"
    "  -h, --help    show this help and exit\n"
    "  --version     show the version and exit\n"
    "\n"
    "The texture is ../Textures/NAME_diffuse.dds beside the model's folder, the file the viewer\n"
    "takes for a model in Content/models/. A model whose texture is missing or damaged is drawn\n"
    "without it, as the viewer draws it, and the texture's problem is reported.\n"
    "The view is the viewer's 4:3 perspective at any size: a picture of another shape shows the\n"
    "same view stretched to fill it, and the label keeps its 18-pixel letters.\n"
    "Progress (done/total) is shown on standard error when it is a terminal.\n"
    "A damaged model (cut short, or with arrays or triangles that point past what it holds) is\n"
    "drawn as the viewer shows it, with a warning; --thumbnail makes no picture of it. A model\n"
    "that cannot be framed (no triangle with finite corners) gives no picture with --fit.\n"
    "A thumbnail that takes longer than 30 seconds is given up (the process is ended).\n"
    "The exit status is 0 when every picture was made from a sound model; 1 if any picture could\n"
    "not be made or a model was damaged (the messages say which; every picture that could be\n"
    "made was); 2 for a usage error.\n";

constexpr int kMostSide = 16384; // what the offscreen surface accepts
const char kWorkerOption[] = "--worker"; // started by -j: draw for the process that started this one

struct Options {
    std::string outputFolder = ".";
    int width = 800;
    int height = 600;
    std::int32_t yaw = 0;
    std::int32_t pitch = 0;
    std::int32_t zoom = 0;
    bool light = false;
    bool normals = false;
    bool label = false;
    bool verbose = false;
    bool fit = false;            // framing mode (--fit, and --thumbnail)
    std::string thumbnailOutput; // thumbnail mode: the one picture's path
    bool outputFolderGiven = false;
    bool sizeGiven = false;
    unsigned workers = 1; // -j: pictures drawn at a time, each in a process of its own
    bool worker = false;  // this process draws for another: its inputs are index, input, picture
    std::vector<std::string> inputs;
};

bool gShowProgress = false; // a done/total count stands on the last line of the terminal
std::string* gCapture = nullptr; // in a worker process: where the messages of the model go
std::vector<std::uint8_t> gTextureBuffer; // each texture file is read over the one before

// Every message starts on a clean line, so it does not run into the progress count.
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void report(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    if (gCapture) {
        char line[1024];
        std::vsnprintf(line, sizeof line, format, arguments);
        va_end(arguments);
        gCapture->append("vantorel-thumb: ").append(line).append("\n");
        return;
    }
    if (gShowProgress)
        std::fputs("\r\033[K", stderr);
    std::fputs("vantorel-thumb: ", stderr);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fputc('\n', stderr);
}

bool parseInt(const std::string& text, std::int32_t& out)
{
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && at == end && !text.empty();
}

bool parseSize(const std::string& text, int& width, int& height)
{
    const std::size_t x = text.find_first_of("xX");
    std::int32_t w = 0, h = 0;
    if (x == std::string::npos || !parseInt(text.substr(0, x), w) || !parseInt(text.substr(x + 1), h))
        return false;
    if (w < 1 || h < 1 || w > kMostSide || h > kMostSide)
        return false;
    width = w;
    height = h;
    return true;
}

// ---- Framing and thumbnail mode: options ------------------------------------------------------

// --thumbnail SIZE INPUT OUTPUT at argv[i]: one framed SIZE x SIZE picture at an exact path, as
// file managers' thumbnailer entries ask for it. 0, or 2 for a usage error.
int parseThumbnailMode(int argc, char** argv, int& i, Options& options)
{
    if (i + 3 >= argc) {
        report("--thumbnail needs SIZE, INPUT and OUTPUT");
        return 2;
    }
    std::int32_t size = 0;
    if (!parseInt(argv[i + 1], size) || size < 1 || size > kMostSide) {
        report("--thumbnail %s: SIZE wants a whole number from 1 to %d", argv[i + 1], kMostSide);
        return 2;
    }
    if (!options.thumbnailOutput.empty()) {
        report("--thumbnail is given twice");
        return 2;
    }
    options.fit = true;
    options.width = options.height = size;
    options.inputs.push_back(argv[i + 2]);
    options.thumbnailOutput = argv[i + 3];
    if (options.thumbnailOutput.empty()) {
        report("--thumbnail: OUTPUT is empty");
        return 2;
    }
    i += 3;
    return 0;
}

// The framed view is not the viewer's: the label's place and the zoom's distance mean nothing
// there, and a thumbnail is one file at one path. 0, or 2 for a usage error.
int checkFramingOptions(const Options& options)
{
    if (!options.thumbnailOutput.empty() &&
        (options.inputs.size() != 1 || options.outputFolderGiven || options.sizeGiven)) {
        report("--thumbnail takes one model and the picture's path: no other file, -o or --size");
        return 2;
    }
    if (options.fit && options.label) {
        report("--label cannot be used with --fit: the name stands where the viewer's own view puts it");
        return 2;
    }
    if (options.fit && options.zoom != 0) {
        report("--zoom cannot be used with --fit: the framing sets the distance");
        return 2;
    }
    return 0;
}

// 0: go on; otherwise the exit status (after help, version or a usage error).
int parseOptions(int argc, char** argv, Options& options)
{
    bool optionsDone = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (optionsDone || arg.size() < 2 || arg[0] != '-') {
            options.inputs.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsDone = true;
        } else if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return -1;
        } else if (arg == "--version") {
            std::printf("vantorel-thumb %s\n", VANTOREL_VERSION);
            return -1;
        } else if (arg == kWorkerOption) {
            options.worker = true;
        } else if (arg == "--light") {
            options.light = true;
        } else if (arg == "--normals") {
            options.normals = true;
        } else if (arg == "--label") {
            options.label = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--fit") {
            options.fit = true;
        } else if (arg == "--thumbnail") {
            if (int status = parseThumbnailMode(argc, argv, i, options))
                return status;
        } else if (arg.rfind("-j", 0) == 0) {
            const std::string count = arg.size() > 2 ? arg.substr(2) : (i + 1 < argc ? argv[++i] : "");
            std::int32_t value = 0;
            if (!parseInt(count, value) || value < 1 || value > 256) {
                report("-j %s: wants a number of pictures at a time from 1 to 256", count.c_str());
                return 2;
            }
            options.workers = static_cast<unsigned>(value);
        } else if (arg == "-o" || arg == "--size" || arg == "--yaw" || arg == "--pitch" || arg == "--zoom") {
            if (i + 1 >= argc) {
                report("%s needs a value", arg.c_str());
                return 2;
            }
            const std::string value = argv[++i];
            bool good = true;
            if (arg == "-o") {
                options.outputFolder = value;
                options.outputFolderGiven = true;
            } else if (arg == "--size") {
                good = parseSize(value, options.width, options.height);
                options.sizeGiven = true;
            } else
                good = parseInt(value, arg == "--yaw" ? options.yaw : arg == "--pitch" ? options.pitch : options.zoom);
            if (!good) {
                report("%s %s: %s", arg.c_str(), value.c_str(),
                       arg == "--size" ? "wants WIDTHxHEIGHT, each from 1 to 16384" : "wants a whole number");
                return 2;
            }
        } else {
            report("unknown option %s", arg.c_str());
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (options.inputs.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    return checkFramingOptions(options);
}

// ---- Framing and thumbnail mode: the view ----------------------------------------------------

// Thumbnail mode: a picture that takes longer (a file on a hung mount, a driver that never
// returns) ends the process with status 1 and no picture.
constexpr unsigned kThumbnailSeconds = 30;

// True when some pixel of the picture is not transparent.
bool anythingDrawn(const std::vector<std::uint8_t>& rgba)
{
    for (std::size_t p = 3; p < rgba.size(); p += 4)
        if (rgba[p] != 0)
            return true;
    return false;
}

// ---- One picture -------------------------------------------------------------------------------

// What became of one model.
enum class Outcome { Made, MadeFromDamagedModel, NotMade, NoContext };

// The picture's path: DIR/NAME.png, or the path thumbnail mode was given.
std::string outputPath(const Options& options, const std::string& name)
{
    return options.thumbnailOutput.empty() ? options.outputFolder + "/" + name + ".png" : options.thumbnailOutput;
}

// One model read and checked, ready to be drawn.
struct Model {
    std::string input, output, texture; // as given, the picture's path, the texture's path
    Mesh mesh;                          // geometry only, until it is drawn
    ViewerState state;
    Framing framing; // with --fit
    bool damaged = false;
};

// Reads one model and checks what needs no GL context: the file, the names, the damage, the
// framing. False (with the reason reported) when it gives no picture.
bool readModel(const std::string& input, const std::string& output, const Options& options, Model& model)
{
    const std::string fileName = plat::fileNameOf(input);
    const std::string name = nameWithoutSuffix(fileName);
    model.input = input;
    model.output = output;
    model.texture = texturePathBeside(input, plat::kNativeFolderSeparators);
    const MeshLoadReport load = readMeshFrom(model.mesh, fileName, plat::nativePath(input));
    if (load.modelRead != plat::ReadStatus::Ok) {
        report("%s: %s", input.c_str(), plat::describeReadStatus(load.modelRead));
        return false;
    }
    if (name.empty()) {
        report("%s: the name is too short to drop a three-character suffix from", input.c_str());
        return false;
    }
    const char* problem = load.geometry.problem();
    if (problem && !options.thumbnailOutput.empty()) {
        // A file manager shows a thumbnail as the file's own picture: none for a damaged file.
        report("%s: damaged model: %s", input.c_str(), problem);
        return false;
    }

    // The viewer's state at start-up, with the drags, wheel notches and keys the options stand for.
    model.state.yaw = options.yaw;
    model.state.pitch = options.pitch;
    model.state.zoom = options.zoom;
    model.state.lightOn = options.light;
    model.state.normalsOn = options.normals;
    if (options.fit && !frameModel(model.mesh, model.state, options.width, options.height, model.framing)) {
        report("%s: cannot be framed: no triangle with finite corners, or too large", input.c_str());
        return false;
    }
    if (problem) {
        report("%s: warning: damaged model: %s (drawn as the viewer shows it)", input.c_str(), problem);
        model.damaged = true;
    }
    return true;
}

// The offscreen surface and the viewer's context and state on it, made for the first model that
// can be drawn. False (with the reason reported, and nothing kept) when there is no context.
bool startDrawing(const Options& options, plat::HWND& window)
{
    window = plat::createOffscreenWindow(options.width, options.height);
    if (window)
        createSceneContext(window);
    if (!gRenderingContext) {
        report("no OpenGL context for a %d x %d picture", options.width, options.height);
        releaseGlContext(window);
        plat::destroyOffscreenWindow(window);
        window = nullptr;
        return false;
    }
    setUpSceneState();
    if (options.label)
        buildOverlayFont(gDeviceContext);
    return true;
}

// Attaches the model's texture, draws and writes the picture, reporting what went wrong.
Outcome drawModel(Model& model, const Options& options, plat::HWND window)
{
    const char* input = model.input.c_str();
    std::vector<std::uint8_t> pixels;
    {
        PictureScope picture;
        // The Textures folder and the texture's name are the viewer's names, found as it finds them.
        const std::string textureMessage =
            attachDdsTexture(model.texture, plat::nativePathWithProgramNames(model.texture, 2), model.mesh, gTextureBuffer);
        picture.texture = model.mesh.texture;
        if (!textureMessage.empty())
            report("%s: %s", input, textureMessage.c_str());
        if (!model.mesh.texture)
            report("%s: drawn without a texture", input);
        if (options.fit) {
            applyFraming(model.framing, options.width, options.height, model.state);
            model.state.lightOn = options.light || !model.mesh.texture; // lit, an untextured model shows its shape
        }
        drawFrame(model.state, {&model.mesh, 1}, options.label ? FrameOverlay::NameOnly : FrameOverlay::None);
        pixels = plat::readOffscreenPixels(window);
    }

    if (!options.thumbnailOutput.empty() && !anythingDrawn(pixels)) {
        report("%s: nothing of the model shows in the picture", input);
        return Outcome::NotMade;
    }
    const RgbaImage drawing{static_cast<std::uint32_t>(options.width), static_cast<std::uint32_t>(options.height),
                            std::move(pixels)};
    std::string problem;
    if (!writePngFile(drawing, options.fit ? PngKind::PictureWithAlpha : PngKind::Picture,
                      plat::nativePath(model.output), problem)) {
        report("%s: %s", model.output.c_str(), problem.c_str());
        return Outcome::NotMade;
    }
    return model.damaged ? Outcome::MadeFromDamagedModel : Outcome::Made;
}

// Reads, checks, draws and writes one model, making the context for the first that can be drawn.
Outcome thumbnailOne(const std::string& input, const std::string& output, const Options& options, plat::HWND& window)
{
    Model model;
    if (!readModel(input, output, options, model))
        return Outcome::NotMade;
    if (!window && !startDrawing(options, window))
        return Outcome::NoContext;
    return drawModel(model, options, window);
}

// ---- The plan: every input with its picture, decided before any is drawn -------------------------

struct Picture {
    std::string input, output;
    std::string refusal; // why it is not drawn at all ("" when it is)
};

// ASCII letters folded, as the file system's lookup of the program's names compares them.
std::string foldedName(std::string name)
{
    for (char& c : name)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return name;
}

// Each input's picture; two inputs whose pictures are named alike but for case would write one
// file (as on Windows), so the later one is refused, naming the earlier.
std::vector<Picture> planPictures(const Options& options)
{
    std::vector<Picture> pictures;
    std::map<std::string, std::size_t> claimed; // folded picture path, the input that writes it
    for (const std::string& input : options.inputs) {
        Picture& picture = pictures.emplace_back();
        picture.input = input;
        picture.output = outputPath(options, nameWithoutSuffix(plat::fileNameOf(input)));
        const auto [first, added] = claimed.try_emplace(foldedName(picture.output), pictures.size() - 1);
        if (!added)
            picture.refusal = "vantorel-thumb: " + input + ": " + picture.output + " is written for " +
                              pictures[first->second].input + " already; not drawn\n";
    }
    return pictures;
}

// What this process prints once a model is done: the verbose line and the count.
void showDone(const Options& options, const std::vector<Picture>& pictures, std::size_t i, Outcome outcome)
{
    const std::size_t total = pictures.size();
    if (options.verbose && outcome != Outcome::NotMade)
        std::fprintf(stderr, "%zu/%zu %s -> %s\n", i + 1, total, pictures[i].input.c_str(), pictures[i].output.c_str());
    if (gShowProgress)
        std::fprintf(stderr, "\r%zu/%zu", i + 1, total);
}

// Prints a message already formatted for the terminal, on a clean line.
void printMessages(const std::string& text)
{
    if (text.empty())
        return;
    if (gShowProgress)
        std::fputs("\r\033[K", stderr);
    std::fputs(text.c_str(), stderr);
}

// One at a time in this process; NoContext ends the run there.
bool runHere(const Options& options, const std::vector<Picture>& pictures)
{
    bool allSound = true;
    plat::HWND window = nullptr; // made for the first model that passes its checks
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        Outcome outcome = Outcome::NotMade;
        if (!pictures[i].refusal.empty())
            printMessages(pictures[i].refusal);
        else
            outcome = thumbnailOne(pictures[i].input, pictures[i].output, options, window);
        if (outcome == Outcome::NoContext) {
            allSound = false;
            break;
        }
        allSound = outcome == Outcome::Made && allSound;
        showDone(options, pictures, i, outcome);
    }
    if (window) {
        releaseGlContext(window);
        plat::destroyOffscreenWindow(window);
    }
    return allSound;
}

// ---- Several pictures at a time ----------------------------------------------------------------
//
// The renderer's state is the process's own, so each of -j N workers is a copy of this program,
// started with --worker, the view options and its models (every Nth of those to draw), with an
// offscreen context of its own. It sends each model's outcome and messages on its standard
// output; a thread here reads each worker, and this thread prints the records in input order.

// A model's record on the pipe: its index, its outcome and the length of its messages, then them.
struct RecordHead {
    std::uint64_t index;
    std::uint32_t outcome;
    std::uint32_t length;
};
constexpr std::uint32_t kMostRecordText = 1u << 20;

// The worker's arguments: the options that change a picture, then index, input and picture of
// each of its models.
std::vector<std::string> workerArguments(const Options& options, const std::vector<Picture>& pictures,
                                         const std::vector<std::size_t>& mine)
{
    std::vector<std::string> arguments{kWorkerOption,
                                       "--size", std::to_string(options.width) + "x" + std::to_string(options.height),
                                       "--yaw", std::to_string(options.yaw),
                                       "--pitch", std::to_string(options.pitch),
                                       "--zoom", std::to_string(options.zoom)};
    for (const auto& [on, name] : {std::pair{options.light, "--light"}, {options.normals, "--normals"},
                                   {options.label, "--label"}, {options.fit, "--fit"}})
        if (on)
            arguments.push_back(name);
    arguments.push_back("--");
    for (std::size_t i : mine) {
        arguments.push_back(std::to_string(i));
        arguments.push_back(pictures[i].input);
        arguments.push_back(pictures[i].output);
    }
    return arguments;
}

// A worker's life: its models (index, input, picture triples in options.inputs), one record each.
int runAsWorker(const Options& options)
{
    const std::vector<std::string>& triples = options.inputs;
    plat::HWND window = nullptr;
    for (std::size_t k = 0; k + 2 < triples.size(); k += 3) {
        std::string text;
        gCapture = &text;
        const Outcome outcome = thumbnailOne(triples[k + 1], triples[k + 2], options, window);
        gCapture = nullptr;
        const RecordHead head{std::stoull(triples[k]), static_cast<std::uint32_t>(outcome),
                              static_cast<std::uint32_t>(std::min<std::size_t>(text.size(), kMostRecordText))};
        if (!plat::writeStandardOutput(&head, sizeof head) || !plat::writeStandardOutput(text.data(), head.length) ||
            outcome == Outcome::NoContext)
            break;
    }
    if (window) {
        releaseGlContext(window);
        plat::destroyOffscreenWindow(window);
    }
    return 0;
}

// What the workers sent, filled by the reader threads, printed by the main thread.
struct Records {
    std::mutex lock;
    std::condition_variable arrived;
    std::map<std::size_t, std::pair<Outcome, std::string>> ready;
    std::vector<char> ended; // per worker: its output is closed and all of it read
};

// One reader per worker: whole records into records.ready, then the worker's end.
void readWorker(plat::ChildProcess* child, std::size_t worker, Records& records)
{
    std::string pending;
    std::vector<char> buffer(65536);
    for (;;) {
        const long long got = plat::readChildOutput(child, buffer.data(), buffer.size());
        if (got <= 0)
            break;
        pending.append(buffer.data(), static_cast<std::size_t>(got));
        std::size_t used = 0;
        RecordHead head{0, 0, 0};
        while (pending.size() - used >= sizeof head) {
            std::memcpy(&head, pending.data() + used, sizeof head);
            if (head.length > kMostRecordText || pending.size() - used - sizeof head < head.length)
                break;
            std::lock_guard<std::mutex> hold(records.lock);
            records.ready[head.index] = {static_cast<Outcome>(head.outcome), pending.substr(used + sizeof head, head.length)};
            used += sizeof head + head.length;
            records.arrived.notify_all();
        }
        pending.erase(0, used);
        if (head.length > kMostRecordText)
            break; // not a worker of ours
    }
    std::lock_guard<std::mutex> hold(records.lock);
    records.ended[worker] = 1;
    records.arrived.notify_all();
}

// Starts the workers and prints each model's record in input order; the outcomes as one model at
// a time gives them (NoContext ends the run there, as it does then). A model whose worker ended
// without its record has no picture, said once for each.
bool runWorkers(const Options& options, const std::vector<Picture>& pictures, unsigned count)
{
    std::vector<std::vector<std::size_t>> assigned(count);
    std::vector<std::size_t> workerOf(pictures.size(), 0);
    std::size_t drawn = 0;
    for (std::size_t i = 0; i < pictures.size(); ++i)
        if (pictures[i].refusal.empty()) {
            workerOf[i] = drawn % count;
            assigned[drawn++ % count].push_back(i);
        }
    std::fflush(stdout);
    std::fflush(stderr);
    const std::string program = plat::runningProgramPath();
    Records records;
    records.ended.assign(count, 0);
    std::vector<plat::ChildProcess*> children(count, nullptr);
    std::vector<std::thread> readers;
    for (unsigned k = 0; k < count; ++k) {
        std::string problem = program.empty() ? "the program's own path is unknown" : "";
        if (!program.empty())
            children[k] = plat::startChildProcess(program, workerArguments(options, pictures, assigned[k]), problem);
        if (!children[k]) {
            report("cannot start a worker: %s", problem.c_str());
            records.ended[k] = 1; // its models: no picture
            continue;
        }
        readers.emplace_back(readWorker, children[k], k, std::ref(records));
    }

    bool allSound = true;
    for (std::size_t next = 0; next < pictures.size(); ++next) {
        if (!pictures[next].refusal.empty()) {
            printMessages(pictures[next].refusal);
            allSound = false;
            showDone(options, pictures, next, Outcome::NotMade);
            continue;
        }
        std::pair<Outcome, std::string> record{Outcome::NotMade, ""};
        {
            std::unique_lock<std::mutex> hold(records.lock);
            records.arrived.wait(hold, [&] { return records.ready.count(next) || records.ended[workerOf[next]]; });
            const auto found = records.ready.find(next);
            if (found != records.ready.end()) {
                record = std::move(found->second);
                records.ready.erase(found);
            } else {
                record.second = "vantorel-thumb: " + pictures[next].input +
                                ": no picture: the process drawing it ended first\n";
            }
        }
        printMessages(record.second);
        if (record.first == Outcome::NoContext) {
            allSound = false;
            for (plat::ChildProcess* child : children)
                if (child)
                    plat::endChildProcess(child);
            break;
        }
        allSound = record.first == Outcome::Made && allSound;
        showDone(options, pictures, next, record.first);
    }
    for (std::thread& reader : readers)
        reader.join();
    for (plat::ChildProcess* child : children)
        if (child)
            plat::waitChildProcess(child);
    return allSound;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (int status = parseOptions(argc, argv, options))
        return status < 0 ? 0 : status;
    if (options.worker)
        return runAsWorker(options);
    if (!options.thumbnailOutput.empty())
        plat::startWatchdog(kThumbnailSeconds, 1); // a file manager waits for every thumbnail

    std::string problem;
    if (!plat::makeFolders(plat::nativePath(options.outputFolder), problem)) {
        report("%s: the folder cannot be made: %s", options.outputFolder.c_str(), problem.c_str());
        return 1;
    }

    gShowProgress = !options.verbose && plat::standardErrorIsTerminal();
    const std::vector<Picture> pictures = planPictures(options);
    const std::size_t toDraw = static_cast<std::size_t>(
        std::count_if(pictures.begin(), pictures.end(), [](const Picture& p) { return p.refusal.empty(); }));
    const unsigned workers = static_cast<unsigned>(std::min<std::size_t>(options.workers, toDraw));
    const bool allSound = workers > 1 ? runWorkers(options, pictures, workers) : runHere(options, pictures);
    if (gShowProgress)
        std::fputc('\n', stderr);
    return allSound ? 0 : 1;
}
