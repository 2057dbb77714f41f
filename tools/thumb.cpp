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

#include <GL/gl.h>
#include <unistd.h>

#include <charconv>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

const char kUsage[] =
    "Usage: vantorel-thumb [options] FILE.m3...\n"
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
    "drawn as the viewer shows it, with a warning.\n"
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
    std::vector<std::string> inputs;
};

bool gShowProgress = false; // a done/total count stands on the last line of the terminal

// Every message starts on a clean line, so it does not run into the progress count.
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void report(const char* format, ...)
{
    if (gShowProgress)
        std::fputs("\r\033[K", stderr);
    std::fputs("vantorel-thumb: ", stderr);
    va_list arguments;
    va_start(arguments, format);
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
        } else if (arg == "-o" || arg == "--size" || arg == "--yaw" || arg == "--pitch" || arg == "--zoom") {
            if (i + 1 >= argc) {
                report("%s needs a value", arg.c_str());
                return 2;
            }
            const std::string value = argv[++i];
            bool good = true;
            if (arg == "-o")
                options.outputFolder = value;
            else if (arg == "--size")
                good = parseSize(value, options.width, options.height);
            else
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
    return 0;
}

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
    }
    ~PictureScope()
    {
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPopClientAttrib();
        glPopAttrib();
        glDeleteTextures(1, &texture);
    }
    GLuint texture = 0;
};

// What became of one model.
enum class Outcome { Made, MadeFromDamagedModel, NotMade };

// Reads, draws and writes one model, reporting what went wrong.
Outcome thumbnailOne(const std::string& input, const Options& options, plat::HWND window,
                     std::set<std::string>& outputs)
{
    const std::string fileName = plat::fileNameOf(input);
    const std::string name = nameWithoutSuffix(fileName);
    const std::string output = options.outputFolder + "/" + name + ".png";
    const std::string texture = texturePathBeside(input, plat::kNativeFolderSeparators);
    std::vector<std::uint8_t> pixels;
    bool damaged = false;
    {
        PictureScope picture;
        Mesh mesh;
        // The Textures folder and the texture's name are the viewer's names, found as it finds them.
        const MeshLoadReport load = loadMeshFrom(mesh, fileName, plat::nativePath(input), texture,
                                                 plat::nativePathWithProgramNames(texture, 2));
        picture.texture = mesh.texture;
        if (load.modelRead != plat::ReadStatus::Ok) {
            report("%s: %s", input.c_str(), plat::describeReadStatus(load.modelRead));
            return Outcome::NotMade;
        }
        if (name.empty()) {
            report("%s: the name is too short to drop a three-character suffix from", input.c_str());
            return Outcome::NotMade;
        }
        if (!outputs.insert(output).second) {
            report("%s: %s was already written for an earlier file", input.c_str(), output.c_str());
            return Outcome::NotMade;
        }
        if (const char* problem = load.geometry.problem()) {
            report("%s: warning: damaged model: %s (drawn as the viewer shows it)", input.c_str(), problem);
            damaged = true;
        }
        if (!load.textureMessage.empty())
            report("%s: %s", input.c_str(), load.textureMessage.c_str());
        if (!mesh.texture)
            report("%s: drawn without a texture", input.c_str());

        // The viewer's state at start-up, with the drags, wheel notches and keys the options stand for.
        ViewerState state;
        state.yaw = options.yaw;
        state.pitch = options.pitch;
        state.zoom = options.zoom;
        state.lightOn = options.light;
        state.normalsOn = options.normals;
        drawFrame(state, {&mesh, 1}, options.label ? FrameOverlay::NameOnly : FrameOverlay::None);
        pixels = plat::readOffscreenPixels(window);
    }

    const RgbaImage drawing{static_cast<std::uint32_t>(options.width), static_cast<std::uint32_t>(options.height),
                            std::move(pixels)};
    std::string problem;
    if (!writePngFile(drawing, PngKind::Picture, plat::nativePath(output), problem)) {
        report("%s: %s", output.c_str(), problem.c_str());
        return Outcome::NotMade;
    }
    return damaged ? Outcome::MadeFromDamagedModel : Outcome::Made;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (int status = parseOptions(argc, argv, options))
        return status < 0 ? 0 : status;

    std::string problem;
    if (!plat::makeFolders(plat::nativePath(options.outputFolder), problem)) {
        report("%s: the folder cannot be made: %s", options.outputFolder.c_str(), problem.c_str());
        return 1;
    }
    plat::HWND window = plat::createOffscreenWindow(options.width, options.height);
    if (window)
        createSceneContext(window);
    if (!gRenderingContext) {
        report("no OpenGL context for a %d x %d picture", options.width, options.height);
        releaseGlContext(window);
        plat::destroyOffscreenWindow(window);
        return 1;
    }
    setUpSceneState();
    if (options.label)
        buildOverlayFont(gDeviceContext);

    gShowProgress = !options.verbose && ::isatty(STDERR_FILENO);
    const std::size_t total = options.inputs.size();
    std::set<std::string> outputs;
    bool allSound = true;
    for (std::size_t i = 0; i < total; ++i) {
        const Outcome outcome = thumbnailOne(options.inputs[i], options, window, outputs);
        const bool made = outcome != Outcome::NotMade;
        allSound = outcome == Outcome::Made && allSound;
        if (options.verbose && made)
            std::fprintf(stderr, "%zu/%zu %s -> %s/%s.png\n", i + 1, total, options.inputs[i].c_str(),
                         options.outputFolder.c_str(), nameWithoutSuffix(plat::fileNameOf(options.inputs[i])).c_str());
        if (gShowProgress)
            std::fprintf(stderr, "\r%zu/%zu", i + 1, total);
    }
    if (gShowProgress)
        std::fputc('\n', stderr);

    releaseGlContext(window);
    plat::destroyOffscreenWindow(window);
    return allSound ? 0 : 1;
}
