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
#include "texture/dds.h"

#include <GL/gl.h>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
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

constexpr double kHalfFieldOfView = 22.5 * 3.14159265358979323846 / 180; // the viewer's 45 degrees
constexpr double kFramedShare = 0.92; // of the picture's width or height the framed box spans
constexpr unsigned kThumbnailSeconds = 30;

// The framed view: a shift of the viewer's eye space that puts the model's bounding box centre
// on the line of sight at a distance where the box fits, and the depth range around the box.
struct Framing {
    double shift[3] = {0, 0, 0};
    double distance = 0; // of the box centre from the eye
    double nearPlane = 0, farPlane = 0;
};

// False when the model has no finite vertex in a triangle, or its size cannot be framed. Needs
// no GL context, so that a model that cannot be framed is refused before one is made.
bool frameModel(const Mesh& mesh, const ViewerState& state, int width, int height, Framing& framing)
{
    double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (std::uint32_t i = 0; i < mesh.indexCount; ++i) {
        const VertexRecord& v = mesh.vertices[mesh.indices[i]];
        const double p[3] = {v.x, v.y, v.z};
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            continue;
        for (int k = 0; k < 3; ++k)
            low[k] = std::min(low[k], p[k]), high[k] = std::max(high[k], p[k]);
    }
    if (low[0] > high[0])
        return false;

    // The box as the view options turn it: the viewer's own view transform.
    double m[16];
    mesh.meshViewMatrix(state, m);
    auto toEye = [&m](const double p[3], double e[3]) {
        for (int r = 0; r < 3; ++r)
            e[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
    };
    const double centre[3] = {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2};
    double eyeCentre[3];
    toEye(centre, eyeCentre);

    // Each corner relative to the centre; the distance d must keep every corner inside the
    // picture: |x| * f / aspect <= share * (d - z), and the same for y without the aspect.
    const double f = 1 / std::tan(kHalfFieldOfView), aspect = static_cast<double>(width) / height;
    double corners[8][3], extent = 0;
    for (int c = 0; c < 8; ++c) {
        const double p[3] = {c & 1 ? high[0] : low[0], c & 2 ? high[1] : low[1], c & 4 ? high[2] : low[2]};
        toEye(p, corners[c]);
        for (int k = 0; k < 3; ++k) {
            corners[c][k] -= eyeCentre[k];
            extent = std::max(extent, std::fabs(corners[c][k]));
        }
    }
    if (extent == 0)
        extent = 1; // a single point: any distance shows it
    double distance = 0;
    for (const double* q : corners)
        distance = std::max({distance, q[2] + std::fabs(q[0]) * f / (aspect * kFramedShare),
                             q[2] + std::fabs(q[1]) * f / kFramedShare, q[2] + 0.1 * extent});
    double nearest = HUGE_VAL, farthest = 0;
    for (const double* q : corners)
        nearest = std::min(nearest, distance - q[2]), farthest = std::max(farthest, distance - q[2]);
    framing.shift[0] = -eyeCentre[0];
    framing.shift[1] = -eyeCentre[1];
    framing.shift[2] = -distance - eyeCentre[2];
    framing.distance = distance;
    framing.nearPlane = nearest / 2;
    framing.farPlane = farthest * 2;
    // The matrices are single precision in GL: a box near FLT_MAX cannot be framed.
    const double most = 1e30;
    return std::isfinite(distance) && distance < most && std::fabs(eyeCentre[0]) < most &&
           std::fabs(eyeCentre[1]) < most && std::fabs(eyeCentre[2]) < most && framing.nearPlane > 0 &&
           framing.farPlane > framing.nearPlane;
}

// The framed view's GL state, for the frame drawn next: the projection of the picture's own
// aspect with the shift, a transparent background, the light above, right of and in front of
// the model, and the model's pixels opaque whatever its texture's alpha.
void applyFraming(const Framing& framing, int width, int height, ViewerState& state)
{
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double top = framing.nearPlane * std::tan(kHalfFieldOfView), right = top * width / height;
    glFrustum(-right, right, -top, top, framing.nearPlane, framing.farPlane);
    glTranslated(framing.shift[0], framing.shift[1], framing.shift[2]);

    // The frame places the light through the model-view matrix it finds, at 16 units in the
    // direction of its angle: this matrix scales that to twice the model's distance, lifts it
    // 35 degrees and takes it into the framed eye space.
    const double scale = framing.distance / 8;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(-framing.shift[0], -framing.shift[1], -framing.shift[2]);
    glScaled(scale, scale, scale);
    glRotated(-35, 1, 0, 0);
    state.lightAngle = static_cast<float>(3.14159265358979323846 / 3); // right and in front

    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PRIMARY_COLOR);
}

// True when some pixel of the picture is not transparent.
bool anythingDrawn(const std::vector<std::uint8_t>& rgba)
{
    for (std::size_t p = 3; p < rgba.size(); p += 4)
        if (rgba[p] != 0)
            return true;
    return false;
}

// Thumbnail mode: a file manager waits for every thumbnail, so a picture that takes too long
// (a file on a hung mount, a driver that never returns) ends the process: no picture, status
// from the signal.
void startThumbnailWatchdog()
{
    ::alarm(kThumbnailSeconds);
}

// ---- One picture -------------------------------------------------------------------------------

// The GL state and the texture of one picture: every model starts from the state set-up left, as
// the viewer's first frame does, so the matrices, colour, enables and bindings a picture changes
// are put back when it is done, and its texture is released, so a long folder holds one model's
// mesh and texture at a time.
struct PictureScope {
    PictureScope()
    {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glMatrixMode(GL_PROJECTION);
        glPushMatrix(); // the framing replaces the projection
    }
    ~PictureScope()
    {
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPopClientAttrib();
        glPopAttrib();
        glDeleteTextures(1, &texture);
    }
    GLuint texture = 0;
};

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
bool readModel(const std::string& input, const Options& options, std::set<std::string>& outputs, Model& model)
{
    const std::string fileName = plat::fileNameOf(input);
    const std::string name = nameWithoutSuffix(fileName);
    model.input = input;
    model.output = outputPath(options, name);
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
    if (!outputs.insert(model.output).second) {
        report("%s: %s was already written for an earlier file", input.c_str(), model.output.c_str());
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
Outcome thumbnailOne(const std::string& input, const Options& options, std::set<std::string>& outputs,
                     plat::HWND& window)
{
    Model model;
    if (!readModel(input, options, outputs, model))
        return Outcome::NotMade;
    if (!window && !startDrawing(options, window))
        return Outcome::NoContext;
    return drawModel(model, options, window);
}

// What this process prints once a model is done: the verbose line and the count.
void showDone(const Options& options, std::size_t i, Outcome outcome)
{
    const std::size_t total = options.inputs.size();
    if (options.verbose && outcome != Outcome::NotMade)
        std::fprintf(stderr, "%zu/%zu %s -> %s\n", i + 1, total, options.inputs[i].c_str(),
                     outputPath(options, nameWithoutSuffix(plat::fileNameOf(options.inputs[i]))).c_str());
    if (gShowProgress)
        std::fprintf(stderr, "\r%zu/%zu", i + 1, total);
}

// ---- Several pictures at a time ----------------------------------------------------------------
//
// The renderer's state is the process's own, so each of -j N workers is a process with its own
// offscreen context that draws every Nth model and sends, for each, its outcome and messages
// through a pipe; this process prints them in input order.

// A model's record on the pipe: its index, its outcome and the length of its messages, then them.
struct RecordHead {
    std::uint64_t index;
    std::uint32_t outcome;
    std::uint32_t length;
};

bool writeAll(int fd, const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t put = ::write(fd, bytes, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

// A worker's life: models first, first + step, ... of the inputs, then exit.
[[noreturn]] void runWorker(const Options& options, std::size_t first, std::size_t step, int fd)
{
    std::set<std::string> outputs;
    plat::HWND window = nullptr;
    const std::vector<std::string>& inputs = options.inputs;
    for (std::size_t i = first; i < inputs.size(); i += step) {
        // An earlier model that names the same picture and can be read claims it, as it would
        // have one model at a time.
        const std::string output = outputPath(options, nameWithoutSuffix(plat::fileNameOf(inputs[i])));
        for (std::size_t j = 0; j < i; ++j) {
            std::vector<std::uint8_t> bytes;
            if (outputPath(options, nameWithoutSuffix(plat::fileNameOf(inputs[j]))) == output &&
                plat::readWholeFile(plat::nativePath(inputs[j]), bytes) == plat::ReadStatus::Ok)
                outputs.insert(output);
        }
        std::string text;
        gCapture = &text;
        const Outcome outcome = thumbnailOne(inputs[i], options, outputs, window);
        gCapture = nullptr;
        const RecordHead head{i, static_cast<std::uint32_t>(outcome), static_cast<std::uint32_t>(text.size())};
        if (!writeAll(fd, &head, sizeof head) || !writeAll(fd, text.data(), text.size()) || outcome == Outcome::NoContext)
            break;
    }
    if (window) {
        releaseGlContext(window);
        plat::destroyOffscreenWindow(window);
    }
    ::close(fd);
    std::_Exit(0);
}

// Starts the workers and prints each model's record in input order; the outcomes as one model at
// a time gives them (NoContext ends the run there, as it does then).
bool runWorkers(const Options& options, unsigned count)
{
    const std::size_t total = options.inputs.size();
    std::fflush(stdout);
    std::fflush(stderr);
    struct Worker {
        pid_t pid = -1;
        int fd = -1;
        std::string pending; // bytes read but not yet a whole record
    };
    std::vector<Worker> workers(count);
    for (unsigned k = 0; k < count; ++k) {
        int ends[2];
        if (::pipe(ends) != 0) {
            report("cannot start a worker: %s", std::strerror(errno));
            count = k;
            break;
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ends[0]);
            for (unsigned other = 0; other < k; ++other)
                ::close(workers[other].fd);
            runWorker(options, k, count, ends[1]);
        }
        ::close(ends[1]);
        if (pid < 0) {
            ::close(ends[0]);
            report("cannot start a worker: %s", std::strerror(errno));
            count = k;
            break;
        }
        workers[k].pid = pid;
        workers[k].fd = ends[0];
    }
    workers.resize(count);
    if (count == 0)
        return false;
    std::map<std::size_t, std::pair<Outcome, std::string>> ready;
    std::size_t next = 0;
    bool allSound = true;
    bool stop = false;
    auto printReady = [&] {
        for (auto found = ready.find(next); !stop && found != ready.end(); found = ready.find(next)) {
            if (gShowProgress && !found->second.second.empty())
                std::fputs("\r\033[K", stderr);
            std::fputs(found->second.second.c_str(), stderr);
            const Outcome outcome = found->second.first;
            ready.erase(found);
            if (outcome == Outcome::NoContext) {
                allSound = false;
                stop = true;
                return;
            }
            allSound = outcome == Outcome::Made && allSound;
            showDone(options, next, outcome);
            ++next;
        }
    };
    std::size_t open = count;
    while (open > 0 && !stop) {
        std::vector<pollfd> waiting;
        for (const Worker& worker : workers)
            if (worker.fd >= 0)
                waiting.push_back({worker.fd, POLLIN, 0});
        if (::poll(waiting.data(), waiting.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (Worker& worker : workers) {
            if (worker.fd < 0)
                continue;
            const auto polled = std::find_if(waiting.begin(), waiting.end(), [&](const pollfd& p) { return p.fd == worker.fd; });
            if (polled == waiting.end() || polled->revents == 0)
                continue;
            char buffer[65536];
            const ssize_t got = ::read(worker.fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                ::close(worker.fd);
                worker.fd = -1;
                --open;
                continue;
            }
            worker.pending.append(buffer, static_cast<std::size_t>(got));
            while (worker.pending.size() >= sizeof(RecordHead)) {
                RecordHead head;
                std::memcpy(&head, worker.pending.data(), sizeof head);
                if (worker.pending.size() < sizeof head + head.length)
                    break;
                ready[head.index] = {static_cast<Outcome>(head.outcome), worker.pending.substr(sizeof head, head.length)};
                worker.pending.erase(0, sizeof head + head.length);
            }
        }
        printReady();
    }
    // A worker that ended without a model's record (it crashed, or the run stopped): that model
    // has no picture, said once for each.
    for (Worker& worker : workers) {
        if (stop)
            ::kill(worker.pid, SIGTERM);
        if (worker.fd >= 0)
            ::close(worker.fd);
        int status = 0;
        ::waitpid(worker.pid, &status, 0);
    }
    while (!stop && next < total) {
        if (ready.count(next)) {
            printReady(); // this one and those after it that came
            continue;
        }
        report("%s: no picture: the process drawing it ended first", options.inputs[next].c_str());
        allSound = false;
        showDone(options, next++, Outcome::NotMade);
    }
    return allSound;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (int status = parseOptions(argc, argv, options))
        return status < 0 ? 0 : status;
    if (!options.thumbnailOutput.empty())
        startThumbnailWatchdog();

    std::string problem;
    if (!plat::makeFolders(plat::nativePath(options.outputFolder), problem)) {
        report("%s: the folder cannot be made: %s", options.outputFolder.c_str(), problem.c_str());
        return 1;
    }

    gShowProgress = !options.verbose && ::isatty(STDERR_FILENO);
    const std::size_t total = options.inputs.size();
    bool allSound = true;
    const unsigned workers = static_cast<unsigned>(std::min<std::size_t>(options.workers, total));
    if (workers > 1) {
        allSound = runWorkers(options, workers);
    } else {
        std::set<std::string> outputs;
        plat::HWND window = nullptr; // made for the first model that passes its checks
        for (std::size_t i = 0; i < total; ++i) {
            const Outcome outcome = thumbnailOne(options.inputs[i], options, outputs, window);
            if (outcome == Outcome::NoContext)
                return 1;
            allSound = outcome == Outcome::Made && allSound;
            showDone(options, i, outcome);
        }
        if (window) {
            releaseGlContext(window);
            plat::destroyOffscreenWindow(window);
        }
    }
    if (gShowProgress)
        std::fputc('\n', stderr);
    return allSound ? 0 : 1;
}
