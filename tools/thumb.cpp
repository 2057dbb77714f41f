// vantorel-thumb: PNG pictures of M3 models as the viewer's first frame shows them, drawn offscreen.
#include "export/png_writer.h"
#include "model/mesh.h"
#include "platform/command_line.h"
#include "platform/files.h"
#include "platform/offscreen.h"
#include "platform/process.h"
#include "platform/stop.h"
#include "render/overlay.h"
#include "render/renderer.h"
#include "render/scene.h"
#include "render/thumbnail.h"
#include "render/view_state.h"
#include "texture/dds.h"
#include "tools/tool_common.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

const char kUsage[] =
    "Usage: vantorel-thumb [options] FILE.m3|FOLDER...\n"
    "       vantorel-thumb --thumbnail SIZE INPUT OUTPUT\n"
    "Draws each model as the viewer's first frame shows it, without a window or a display,\n"
    "and writes DIR/NAME.png (NAME is the file name without its last three characters).\n"
    "\n"
    "  -o DIR        write the pictures into DIR, made if missing (default: the current folder)\n"
    "  -r            with a FOLDER, draw the models of its subfolders too, into the same\n"
    "                subfolders of DIR\n"
    "  --size WxH    picture size in pixels (default 800x600, the viewer's window)\n"
    "  --yaw DEG     turn the model about its vertical axis, whole degrees (default 0)\n"
    "  --pitch DEG   tilt the model towards or away from the viewer, whole degrees (default 0)\n"
    "  --zoom N      camera distance in mouse-wheel notches, larger is farther (default 0,\n"
    "                at least -4: the model's middle stays before the camera)\n"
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
    "                written to OUTPUT; no picture for a damaged file or one that cannot be drawn;\n"
    "                seen from above and the side (--yaw 35 --pitch -30 unless given)\n"
    "  -h, --help    show this help and exit\n"
    "  --version     show the version and exit\n"
    "\n"
    "A FOLDER stands for every *.m3 file in it (letters in any case), as with vantorel-convert;\n"
    "two inputs that would write the same picture (names equal but for case) are an error\n"
    "naming both, and the later is not drawn.\n"
    "The texture is ../Textures/NAME_diffuse.dds beside the model's folder, the file the viewer\n"
    "takes for a model in Content/models/. A model whose texture is missing or damaged is drawn\n"
    "without it, as the viewer draws it, and the texture's problem is reported.\n"
    "The view is the viewer's 4:3 perspective at any size: a picture of another shape shows the\n"
    "same view stretched to fill it, and the label keeps its 18-pixel letters.\n"
    "Progress (done/total) is shown on standard error when it is a terminal.\n"
    "A file whose header or tag index cannot be read at all is not an M3 model: no picture. A\n"
    "damaged model (arrays or triangles that point past what it holds) is drawn as the viewer\n"
    "shows it, with a warning; --thumbnail makes no picture of it. A model\n"
    "that cannot be framed (no triangle with finite corners) gives no picture with --fit.\n"
    "A thumbnail that takes longer than 30 seconds is given up (the process is ended).\n"
    "The exit status is 0 when every picture was made from a sound model; 1 if any picture could\n"
    "not be made or a model was damaged (the messages say which; every picture that could be\n"
    "made was); 2 for a usage error.\n";

constexpr int kMostSide = 16384; // what the offscreen surface accepts
constexpr std::int32_t kThumbnailYaw = 35, kThumbnailPitch = -30; // --thumbnail's view, in degrees
const char kWorkerOption[] = "--worker"; // started by -j: draw for the process that started this one

struct Options {
    tool::CommonOptions common; // -o, -r, -j (default 1: each worker is a process), the inputs
    int width = 800;
    int height = 600;
    std::int32_t yaw = 0;
    std::int32_t pitch = 0;
    bool yawGiven = false, pitchGiven = false;
    std::int32_t zoom = 0;
    bool light = false;
    bool normals = false;
    bool label = false;
    bool verbose = false;
    bool fit = false;            // framing mode (--fit, and --thumbnail)
    std::string thumbnailOutput; // thumbnail mode: the one picture's path
    bool sizeGiven = false;
    bool worker = false; // this process draws for another: its inputs are index, input, picture
};

// Where the messages of the model being drawn go: its job's report (each thread its own).
thread_local tool::Report* tReport = nullptr;

// A message about the model being drawn, into its report; outside a job, to standard error.
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void report(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    char line[1024];
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (tReport)
        tool::say(*tReport, true, "vantorel-thumb: %s\n", line);
    else
        std::fprintf(stderr, "vantorel-thumb: %s\n", line);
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

// ---- Options ------------------------------------------------------------------------------------

// --thumbnail SIZE INPUT OUTPUT at args[i]: one framed SIZE x SIZE picture at an exact path, as
// file managers' thumbnailer entries ask for it. 0, or 2 after a usage error.
int parseThumbnailMode(const std::vector<std::string>& args, std::size_t& i, Options& options)
{
    if (i + 3 >= args.size())
        return tool::usageError("--thumbnail needs SIZE, INPUT and OUTPUT");
    std::int32_t size = 0;
    if (!parseInt(args[i + 1], size) || size < 1 || size > kMostSide)
        return tool::usageError("--thumbnail %s: SIZE wants a whole number from 1 to %d", args[i + 1].c_str(), kMostSide);
    if (!options.thumbnailOutput.empty())
        return tool::usageError("--thumbnail is given twice");
    options.fit = true;
    options.width = options.height = size;
    options.common.inputs.push_back(args[i + 2]);
    options.thumbnailOutput = args[i + 3];
    if (options.thumbnailOutput.empty())
        return tool::usageError("--thumbnail: OUTPUT is empty");
    i += 3;
    return 0;
}

constexpr std::int32_t kNearestZoom = -4;

// The framed view is not the viewer's: the label's place and the zoom's distance mean nothing
// there, and a thumbnail is one file at one path. 0, or 2 after a usage error.
int checkFramingOptions(const Options& options)
{
    if (!options.thumbnailOutput.empty() &&
        (options.common.inputs.size() != 1 || options.common.outputFolderGiven || options.sizeGiven ||
         options.common.recursive))
        return tool::usageError("--thumbnail takes one model and the picture's path: no other file, -o, -r or --size");
    if (options.fit && options.label)
        return tool::usageError("--label cannot be used with --fit: the name stands where the viewer's own view puts it");
    if (options.fit && options.zoom != 0)
        return tool::usageError("--zoom cannot be used with --fit: the framing sets the distance");
    // The model stands 5 units before the camera at zoom 0: from -5 on its middle is at or behind
    // the camera and the picture would be black.
    if (options.zoom < kNearestZoom)
        return tool::usageError("--zoom %d: the camera would stand at or past the model's middle (the nearest is %d)",
                                options.zoom, kNearestZoom);
    return 0;
}

// -1: go on; otherwise the exit status (after help, version or a usage error).
int parseOptions(const std::vector<std::string>& args, Options& options)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        int status = 0;
        const tool::Parsed parsed = tool::parseCommonOption(args, i, options.common, status);
        if (parsed == tool::Parsed::Stop)
            return status;
        if (parsed == tool::Parsed::Taken)
            continue;
        if (tool::isInput(arg, options.common)) {
            options.common.inputs.push_back(arg);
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
            if (int status = parseThumbnailMode(args, i, options))
                return status;
        } else if (arg == "--size" || arg == "--yaw" || arg == "--pitch" || arg == "--zoom") {
            if (i + 1 >= args.size())
                return tool::usageError("%s needs a value", arg.c_str());
            const std::string& value = args[++i];
            bool good = true;
            if (arg == "--size") {
                good = parseSize(value, options.width, options.height);
                options.sizeGiven = true;
            } else {
                good = parseInt(value, arg == "--yaw" ? options.yaw : arg == "--pitch" ? options.pitch : options.zoom);
                options.yawGiven = options.yawGiven || arg == "--yaw";
                options.pitchGiven = options.pitchGiven || arg == "--pitch";
            }
            if (!good)
                return tool::usageError("%s %s: %s", arg.c_str(), value.c_str(),
                                        arg == "--size" ? "wants WIDTHxHEIGHT, each from 1 to 16384" : "wants a whole number");
        } else {
            return tool::usageError("unknown option %s", arg.c_str());
        }
    }
    if (options.common.inputs.empty())
        return tool::usageError("no model file or folder given");
    if (!options.thumbnailOutput.empty()) {
        // A file manager's thumbnail shows the model's shape: a three-quarter view, turned and
        // looking down on it, unless the angles are given.
        options.yaw = options.yawGiven ? options.yaw : kThumbnailYaw;
        options.pitch = options.pitchGiven ? options.pitch : kThumbnailPitch;
    }
    const int status = checkFramingOptions(options);
    return status ? status : -1;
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

// One model read and checked, ready to be drawn.
struct Model {
    std::string input, output;          // as given, the picture's path
    plat::FilePath texture;             // beside the model's folder, as the converter finds it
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
    model.texture = textureFileFor(input, "");
    const MeshLoadReport load = readMeshFrom(model.mesh, fileName, plat::nativePath(input));
    if (load.modelRead != plat::ReadStatus::Ok) {
        const std::string& reason = plat::lastReadFailureReason(); // of this thread's read just now
        report("%s: %s%s%s", input.c_str(), plat::describeReadStatus(load.modelRead), reason.empty() ? "" : ": ",
               reason.c_str());
        return false;
    }
    if (name.empty()) {
        report("%s: the name is too short to drop a three-character suffix from", input.c_str());
        return false;
    }
    if (const char* reason = notAnM3Model(load.geometry, model.mesh)) {
        report("%s: not an M3 model: %s", input.c_str(), reason);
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
        // Read into the thread's load buffer, over the model's bytes, decoded already.
        const DdsTexture texture = uploadDdsTexture({model.texture.native, model.texture}, DdsMessage::Returned);
        model.mesh.texture = texture.texture;
        if (!texture.message.empty())
            report("%s: %s", input, texture.message.c_str());
        if (!model.mesh.texture)
            report("%s: drawn without a texture", input);
        if (options.fit) {
            applyFraming(model.framing, options.width, options.height, model.state);
            model.state.lightOn = options.light || !model.mesh.texture; // lit, an untextured model shows its shape
        }
        drawFrame(model.state, {&model.mesh, 1}, options.label ? FrameOverlay::NameOnly : FrameOverlay::None,
                  gDeviceContext, options.fit ? opaqueFramedModel : nullptr);
        pixels = plat::readOffscreenPixels(window);
    }
    deleteDdsTexture(model.mesh.texture); // a long folder holds one model's texture at a time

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
    try {
        Model model;
        if (!readModel(input, output, options, model))
            return Outcome::NotMade;
        if (!window && !startDrawing(options, window))
            return Outcome::NoContext;
        return drawModel(model, options, window);
    } catch (const std::bad_alloc&) {
        report("%s: no picture: not enough memory", input.c_str()); // the picture's file is not left half-written
        return Outcome::NotMade;
    }
}

// ---- The pictures to draw, one at a time or several -------------------------------------------

// The picture a job writes: DIR/NAME.png, or the path thumbnail mode was given.
std::string pictureOf(const tool::Job& job, const Options& options)
{
    return options.thumbnailOutput.empty() ? tool::outputOf(job, ".png") : options.thumbnailOutput;
}

// The inputs as jobs: with --thumbnail the one model as given; otherwise files and folders as the
// converter takes them, with the same rule for pictures that would be one file.
std::vector<tool::Job> planPictures(const Options& options)
{
    if (!options.thumbnailOutput.empty())
        return {tool::Job{options.common.inputs[0], ".", true, false, false, {}}};
    std::vector<tool::Job> jobs =
        tool::planJobs(options.common.inputs, options.common.outputFolder, options.common.recursive, ".png");
    tool::makeOutputFolders(jobs);
    return jobs;
}

// What a job's report gets once its model is done: the outcome and, when verbose, its line.
void finishJob(tool::Job& job, std::size_t index, std::size_t total, Outcome outcome, const Options& options)
{
    job.ok = outcome == Outcome::Made;
    job.stopsRun = outcome == Outcome::NoContext;
    if (options.verbose && outcome != Outcome::NotMade && outcome != Outcome::NoContext)
        tool::say(job.report, true, "%llu/%llu %s -> %s\n", static_cast<unsigned long long>(index + 1),
                  static_cast<unsigned long long>(total), job.input.c_str(), pictureOf(job, options).c_str());
}

// One at a time in this process, on one drawing thread that makes the context for the first
// model that can be drawn and releases it at the end; NoContext ends the run there.
bool drawHere(std::vector<tool::Job>& jobs, const Options& options, bool showProgress)
{
    plat::HWND window = nullptr;
    auto draw = [&](tool::Job& job) {
        tReport = &job.report;
        const Outcome outcome = thumbnailOne(job.input, pictureOf(job, options), options, window);
        tReport = nullptr;
        finishJob(job, static_cast<std::size_t>(&job - jobs.data()), jobs.size(), outcome, options);
    };
    auto release = [&] {
        if (window) {
            releaseGlContext(window);
            plat::destroyOffscreenWindow(window);
        }
    };
    return tool::runJobs(jobs, 1, draw, showProgress, release);
}

// ---- Several pictures at a time ----------------------------------------------------------------
//
// The renderer's state is the process's own, so each of -j N workers is a copy of this program,
// started with --worker, the view options and its models (every Nth of those to draw), with an
// offscreen context of its own. It sends each model's outcome and messages on its standard
// output; a thread here reads each worker, and this thread prints the reports in input order.

// A model's record on the pipe: its index, its outcome and the length of its messages, then them.
struct RecordHead {
    std::uint64_t index;
    std::uint32_t outcome;
    std::uint32_t length;
};
constexpr std::uint32_t kMostRecordText = 1u << 20;

// The worker's arguments: the options that change a picture, then index, input and picture of
// each of its models.
std::vector<std::string> workerArguments(const Options& options, const std::vector<tool::Job>& jobs,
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
        arguments.push_back(jobs[i].input);
        arguments.push_back(pictureOf(jobs[i], options));
    }
    return arguments;
}

// A worker's life: its models (index, input, picture triples as its inputs), one record each.
[[noreturn]] void runAsWorker(const Options& options)
{
    const std::vector<std::string>& triples = options.common.inputs;
    plat::HWND window = nullptr;
    for (std::size_t k = 0; k + 2 < triples.size() && !plat::stopRequested(); k += 3) {
        tool::Report captured;
        tReport = &captured;
        const Outcome outcome = thumbnailOne(triples[k + 1], triples[k + 2], options, window);
        tReport = nullptr;
        std::string text;
        for (const tool::Report::Line& line : captured.lines)
            text += line.text;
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
    // Ended at once, as a worker has nothing more to say: the GL driver's exit-time destructors
    // would flush their streams into a pipe whose reader may be gone.
    std::fflush(stderr);
    std::_Exit(plat::stopRequested() ? plat::stopExitStatus() : tool::kExitOk);
}

// One reader per worker: each whole record finishes its job; when the worker's output ends, its
// jobs without a record have no picture.
void readWorker(plat::ChildProcess* child, const std::vector<std::size_t>& mine, std::vector<tool::Job>& jobs,
                tool::JobsDone& done, const Options& options)
{
    std::vector<char> finished(jobs.size(), 0);
    std::string pending;
    std::vector<char> buffer(65536);
    bool sound = child != nullptr;
    while (sound) {
        const long long got = plat::readChildOutput(child, buffer.data(), buffer.size());
        if (got <= 0)
            break;
        pending.append(buffer.data(), static_cast<std::size_t>(got));
        std::size_t used = 0;
        RecordHead head{0, 0, 0};
        while (pending.size() - used >= sizeof head) {
            std::memcpy(&head, pending.data() + used, sizeof head);
            if (head.length > kMostRecordText || head.index >= jobs.size() || finished[head.index]) {
                sound = false; // not a worker of ours
                break;
            }
            if (pending.size() - used - sizeof head < head.length)
                break;
            tool::Job& job = jobs[head.index];
            tool::say(job.report, true, "%s", pending.substr(used + sizeof head, head.length).c_str());
            finishJob(job, head.index, jobs.size(), static_cast<Outcome>(head.outcome), options);
            job.doneBeforeStop = !plat::stopRequested();
            used += sizeof head + head.length;
            finished[head.index] = 1;
            done.mark(head.index);
        }
        pending.erase(0, used);
    }
    for (std::size_t i : mine)
        if (!finished[i]) {
            tool::say(jobs[i].report, true, "vantorel-thumb: %s: no picture: the process drawing it ended first\n",
                      jobs[i].input.c_str());
            done.mark(i);
        }
}

// Starts the workers and prints each model's report in input order, with the outcomes one model
// at a time gives (NoContext ends the run there, as it does then).
bool drawInWorkers(std::vector<tool::Job>& jobs, const Options& options, unsigned count, bool showProgress)
{
    tool::JobsDone done(jobs.size());
    std::vector<std::vector<std::size_t>> assigned(count);
    std::size_t toDraw = 0;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (jobs[i].run)
            assigned[toDraw++ % count].push_back(i);
        else
            done.mark(i);
    }
    std::fflush(stdout);
    std::fflush(stderr);
    const std::string program = plat::runningProgramPath();
    std::vector<plat::ChildProcess*> children(count, nullptr);
    std::vector<std::thread> readers;
    for (unsigned k = 0; k < count; ++k) {
        std::string problem = program.empty() ? "the program's own path is unknown" : "";
        if (!program.empty())
            children[k] = plat::startChildProcess(program, workerArguments(options, jobs, assigned[k]), problem);
        if (!children[k])
            report("cannot start a worker: %s", problem.c_str());
        try {
            readers.emplace_back(readWorker, children[k], std::cref(assigned[k]), std::ref(jobs), std::ref(done),
                                 std::cref(options));
        } catch (const std::system_error&) {
            readWorker(children[k], assigned[k], jobs, done, options); // no thread: read it to its end here
        }
    }
    const bool allSound = tool::printInInputOrder(jobs, done, showProgress);
    bool stopped = false; // a job that stopped the run is done; those not done are still being written
    {
        std::lock_guard<std::mutex> hold(done.lock);
        for (std::size_t i = 0; i < jobs.size(); ++i)
            stopped = stopped || (done.done[i] && jobs[i].stopsRun);
    }
    for (plat::ChildProcess* child : children)
        if (child && plat::stopRequested())
            plat::askChildToStop(child); // each removes the picture it was writing and ends
        else if (child && stopped)
            plat::endChildProcess(child); // those still drawing after the run stopped
    for (std::thread& reader : readers)
        reader.join();
    for (plat::ChildProcess* child : children)
        if (child)
            plat::waitChildProcess(child);
    if (plat::stopRequested())
        tool::reportStop(jobs);
    return allSound;
}

} // namespace

int main(int argc, char** argv)
{
    tool::setProgram({"vantorel-thumb", kUsage, "pictures", "drawn"});
    plat::watchForStop();
    Options options;
    if (int status = parseOptions(plat::programArguments(argc, argv), options); status >= 0)
        return status;
    if (options.worker)
        runAsWorker(options);
    if (!options.thumbnailOutput.empty())
        plat::startWatchdog(kThumbnailSeconds, tool::kExitFailed); // a file manager waits for every thumbnail

    std::string problem;
    if (!plat::makeFolders(plat::nativePath(options.common.outputFolder), problem)) {
        report("%s: the folder cannot be made: %s", options.common.outputFolder.c_str(), problem.c_str());
        return tool::kExitFailed;
    }
    // A folder at the picture's path cannot be replaced by it: said before anything is drawn.
    if (!options.thumbnailOutput.empty() &&
        plat::pathKind(plat::nativePath(options.thumbnailOutput)) == plat::PathKind::Folder) {
        report("%s: is a folder", options.thumbnailOutput.c_str());
        return tool::kExitFailed;
    }
    std::vector<tool::Job> jobs = planPictures(options);
    const bool showProgress = !options.verbose && plat::standardErrorIsTerminal();
    const std::size_t toDraw = static_cast<std::size_t>(
        std::count_if(jobs.begin(), jobs.end(), [](const tool::Job& job) { return job.run; }));
    const unsigned workers = static_cast<unsigned>(std::min<std::size_t>(options.common.workers, toDraw));
    const bool allSound = workers > 1 ? drawInWorkers(jobs, options, workers, showProgress) : drawHere(jobs, options, showProgress);
    return tool::exitStatus(allSound);
}
