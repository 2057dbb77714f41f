// The window procedure and the frame loop, without a display: input changes the viewer state.
#include "app/given_paths.h"
#include "app/main_window.h"
#include "app/scene.h"
#include "app/viewer_state.h"
#include "model/catalogue.h"
#include "platform/message_box.h"
#include "platform/message_box_capture.h"
#include "platform/offscreen.h"
#include "platform/offscreen_testing.h"
#include "platform/win_constants.h"
#include "platform/window_null.h"
#include "tests/gl_test_context.h"
#include "tests/temp_folder.h"
#include "writers/dds_writer.h"
#include "writers/m3_writer.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

using namespace plat;

struct Input {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

Input key(UINT message, WPARAM code) { return {message, code, 1}; }
Input mouse(UINT message, unsigned x, unsigned y) { return {message, 0, makeLParam(x, y)}; }
Input wheel(int delta) { return {WM_MOUSEWHEEL, makeWheelWParam(delta, 0), makeLParam(10, 10)}; }

ViewerState afterInput(std::initializer_list<Input> inputs, ViewerState start = {})
{
    gViewerState = start;
    for (const Input& in : inputs)
        windowProc(nullptr, in.message, in.wParam, in.lParam);
    return gViewerState;
}

// A viewer as at start: no window, no queued message, a fresh state, no mesh, no box seen.
void resetViewer()
{
    resetNullWindows();
    gViewerState = {};
    gMeshList.clear();
    capturedMessageBoxes().clear();
}

TEST(WindowProc, KeysToggleAndStep)
{
    struct Case {
        const char* what;
        std::vector<Input> inputs;
        std::uint32_t currentMesh;
        bool lightOn, normalsOn, exportRequested;
    };
    const Case cases[] = {
        {"Tab steps", {key(WM_KEYDOWN, VK_TAB)}, 1, false, false, false},
        {"Tab repeats while held", {key(WM_KEYDOWN, VK_TAB), key(WM_KEYDOWN, VK_TAB), key(WM_KEYDOWN, VK_TAB)}, 3, false, false, false},
        {"1 toggles light", {key(WM_KEYDOWN, '1')}, 0, true, false, false},
        {"1 twice is off again", {key(WM_KEYDOWN, '1'), key(WM_KEYDOWN, '1')}, 0, false, false, false},
        {"2 toggles normals", {key(WM_KEYDOWN, '2')}, 0, false, true, false},
        {"Space asks for an export", {key(WM_KEYDOWN, VK_SPACE), key(WM_KEYDOWN, VK_SPACE)}, 0, false, false, true},
        {"keypad digits do nothing", {key(WM_KEYDOWN, VK_NUMPAD0 + 1), key(WM_KEYDOWN, VK_NUMPAD0 + 2)}, 0, false, false, false},
        {"key releases do nothing", {key(WM_KEYUP, VK_TAB), key(WM_KEYUP, '1'), key(WM_KEYUP, VK_SPACE)}, 0, false, false, false},
        {"characters do nothing", {key(WM_CHAR, '1'), key(WM_CHAR, '\t'), key(WM_CHAR, ' ')}, 0, false, false, false},
    };
    for (const Case& c : cases) {
        gViewerState = {};
        for (const Input& in : c.inputs)
            windowProc(nullptr, in.message, in.wParam, in.lParam);
        EXPECT_EQ(gViewerState.currentMesh, c.currentMesh) << c.what;
        EXPECT_EQ(gViewerState.lightOn, c.lightOn) << c.what;
        EXPECT_EQ(gViewerState.normalsOn, c.normalsOn) << c.what;
        EXPECT_EQ(gViewerState.exportRequested, c.exportRequested) << c.what;
    }
}

TEST(WindowProc, DraggingTurnsOnlyWhileTheLeftButtonIsDown)
{
    ViewerState s = afterInput({mouse(WM_LBUTTONDOWN, 100, 100), mouse(WM_MOUSEMOVE, 110, 95)});
    EXPECT_EQ(s.yaw, -10);
    EXPECT_EQ(s.pitch, 5);
    EXPECT_TRUE(s.leftButtonDown);

    s = afterInput({mouse(WM_MOUSEMOVE, 50, 60), mouse(WM_MOUSEMOVE, 70, 20)});
    EXPECT_EQ(s.yaw, 0);
    EXPECT_EQ(s.pitch, 0);
    EXPECT_EQ(s.lastMouseX, 70);
    EXPECT_EQ(s.lastMouseY, 20);

    // The move's own button flags are not looked at, only the recorded press.
    s = afterInput({{WM_MOUSEMOVE, MK_LBUTTON, makeLParam(5, 5)}, {WM_MOUSEMOVE, MK_LBUTTON, makeLParam(9, 9)}});
    EXPECT_EQ(s.yaw, 0);

    // A release ends the drag; a second press of a double click starts none.
    s = afterInput({mouse(WM_LBUTTONDOWN, 0, 0), mouse(WM_LBUTTONUP, 0, 0), mouse(WM_LBUTTONDBLCLK, 30, 30),
                    mouse(WM_MOUSEMOVE, 40, 40)});
    EXPECT_FALSE(s.leftButtonDown);
    EXPECT_EQ(s.yaw, 0);

    // Positions are unsigned 16-bit values; a release outside the window is never seen.
    s = afterInput({mouse(WM_LBUTTONDOWN, 0xFFFF, 2), mouse(WM_MOUSEMOVE, 0xFFFE, 1)});
    EXPECT_EQ(s.lastMouseX, 0xFFFE);
    EXPECT_EQ(s.yaw, 1);
    EXPECT_EQ(s.pitch, 1);

    // Right and middle buttons have no function.
    s = afterInput({mouse(WM_RBUTTONDOWN, 1, 1), mouse(WM_MBUTTONDOWN, 1, 1), mouse(WM_MOUSEMOVE, 90, 90)});
    EXPECT_FALSE(s.leftButtonDown);
    EXPECT_EQ(s.yaw, 0);
}

// Quitting is the one thing the procedure does itself, with exit code 0.
TEST(WindowProc, EscapeReleaseClosingAndDestroyingPostTheQuitMessage)
{
    struct Case {
        const char* what;
        Input input;
        bool quits;
    };
    const Case cases[] = {
        {"Escape released", key(WM_KEYUP, VK_ESCAPE), true},
        {"Escape pressed", key(WM_KEYDOWN, VK_ESCAPE), false},
        {"close request", {WM_CLOSE, 0, 0}, true},
        {"window destroyed", {WM_DESTROY, 0, 0}, true},
        {"Tab released", key(WM_KEYUP, VK_TAB), false},
    };
    for (const Case& c : cases) {
        resetNullWindows();
        windowProc(nullptr, c.input.message, c.input.wParam, c.input.lParam);
        Msg message;
        const bool quit = peekMessage(&message, nullptr, 0, 0, PM_REMOVE) && message.message == WM_QUIT;
        EXPECT_EQ(quit, c.quits) << c.what;
        if (quit) {
            EXPECT_EQ(message.wParam, 0u) << c.what;
        }
    }
}

TEST(WindowProc, WheelMovesTheCameraByWholeNotches)
{
    struct Case {
        int delta;
        std::int32_t zoom;
    };
    for (Case c : {Case{120, -1}, Case{-240, 2}, Case{60, 0}, Case{-119, 0}, Case{-360, 3}, Case{250, -2}})
        EXPECT_EQ(afterInput({wheel(c.delta)}).zoom, c.zoom) << c.delta;
}

TEST(FrameLoop, MessagesComeBeforeFramesAndEscapeEndsWithoutAnotherFrame)
{
    TempFolder folder; // no Content folder: an empty list
    resetNullWindows();
    gViewerState = {};
    gMeshList.clear();
    // Queued before the loop starts; they reach the main window once it exists.
    for (int i = 0; i < 3; ++i)
        postTestMessage(nullptr, WM_KEYDOWN, VK_TAB, 1);
    postTestMessage(nullptr, WM_KEYUP, VK_ESCAPE, 1);
    EXPECT_EQ(runViewer(), 0);
    EXPECT_EQ(gViewerState.currentMesh, 3u) << "every Tab counted, none folded by a frame";
    EXPECT_EQ(gViewerState.lightAngle, 0.0f) << "a frame was drawn";
}

// The null backend's swap returns at once, as a swap without vertical sync does: over a second
// the loop draws about one frame per 60 Hz refresh (the light moves 0.01 rad per frame), not as
// many as the machine can, and input is still handled while it waits.
TEST(FrameLoop, FramesComeOncePerRefreshWhereTheSwapDoesNotWait)
{
    TempFolder folder;
    // An empty models folder: a frame is a clear and a swap, cheap enough to be drawn hundreds of
    // times a second on a software renderer (the overlay's bitmaps are not).
    std::filesystem::create_directories("Content/models");
    resetViewer();
    postTestMessageAfter(500, nullptr, WM_KEYDOWN, '1', 1);
    postTestMessageAfter(1000, nullptr, WM_KEYUP, VK_ESCAPE, 1);
    // The second counts from the loop's start (the first look at the queue), after the set-up;
    // seconds holds the set-up too, which a loaded machine (or the sanitizers) makes long.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(runViewer(), 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double frames = std::round(gViewerState.lightAngle / 0.01f);
    EXPECT_TRUE(gViewerState.lightOn) << "the key sent while frames were paced was lost";
    EXPECT_LE(frames, 62.0 * seconds + 2) << frames << " frames in " << seconds << " s";
    // How many fewer a loaded machine draws (the software renderer's first frame compiles its
    // shaders) is not bounded here; the wait itself is checked by the table below.
    EXPECT_GE(frames, 1.0) << "no frame was drawn";
    gMeshList.clear();
    resetNullWindows();
}

// Started with no path where there is no Content folder, the window says how to open models
// (white text on the black background); with a Content folder, even an empty one, it stays as it
// was; a drop then shows the models without the hint.
void addModel(const std::filesystem::path& file);

TEST(ViewerStart, WithoutAContentFolderTheWindowSaysWhatToDo)
{
    struct Case {
        const char* what;
        const char* folder; // made in the working folder first (null: none)
        bool drop;
        bool hint;
    };
    const Case cases[] = {
        {"no Content folder", nullptr, false, true},
        {"an empty Content folder", "Content", false, false},
        {"a Content folder in other case", "CONTENT/models", false, false},
        {"no Content folder, a model dropped", nullptr, true, false},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        if (c.folder)
            std::filesystem::create_directories(c.folder);
        addModel("elsewhere/models/a.m3");
        writeBytes("elsewhere/Textures/a_diffuse.dds", soundDdsFile(8, 8, "DXT1", 1).build());
        resetViewer();
        if (c.drop)
            postTestDrop(nullptr, {"elsewhere/models/a.m3"});
        postTestMessageAfter(300, nullptr, WM_KEYUP, VK_ESCAPE, 1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(runViewer(), 0) << c.what;
        testing::internal::GetCapturedStderr();
        const std::vector<std::uint8_t> pixels = readOffscreenPixels(gMainWindow);
        // Rows of the upper half that hold white: the hint's lines stand at the middle and
        // just below it, the name of a dropped model far above it, the help lines far below.
        int whiteInMiddle = 0;
        const int width = 800, height = 600;
        for (int row = height * 2 / 5; row < height * 3 / 5; ++row)
            for (int column = 0; column < width; ++column) {
                const std::uint8_t* p = &pixels.at((static_cast<std::size_t>(row) * width + column) * 4);
                whiteInMiddle += p[0] > 200 && p[1] > 200 && p[2] > 200 ? 1 : 0;
            }
        if (c.hint) {
            EXPECT_GT(whiteInMiddle, 500) << c.what << ": no hint in the window";
        } else {
            EXPECT_EQ(whiteInMiddle, 0) << c.what << ": text in the middle of the window";
        }
        EXPECT_TRUE(capturedMessageBoxes().empty()) << c.what;
        EXPECT_EQ(gMeshList.size(), c.drop ? 1u : 0u) << c.what;
    }
    gMeshList.clear();
    resetNullWindows();
}

// How long the loop waits before a frame: the rest of a refresh period since the last frame
// began, 60 Hz where the rate is not known, nothing when less than a millisecond is left (a
// swap that waits for the display comes back about a period later, so nothing changes there).
TEST(FrameLoop, TheWaitBeforeAFrameIsTheRestOfARefreshPeriod)
{
    using std::chrono::microseconds;
    const auto t0 = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    struct Case {
        const char* what;
        bool started;
        microseconds since;
        int refreshRate;
        unsigned wait;
    };
    const Case cases[] = {
        {"the first frame", false, microseconds(0), 60, 0},
        {"5 ms after at 60 Hz", true, microseconds(5000), 60, 11},
        {"a rate not known is 60 Hz", true, microseconds(5000), 0, 11},
        {"5 ms after at 144 Hz", true, microseconds(5000), 144, 1},
        {"at once after, 30 Hz", true, microseconds(0), 30, 33},
        {"a synced swap's frame a hair early", true, microseconds(16300), 60, 0},
        {"a slow frame", true, microseconds(40000), 60, 0},
    };
    for (const Case& c : cases) {
        FramePacing pacing;
        pacing.started = c.started;
        pacing.lastFrameStart = t0;
        EXPECT_EQ(millisecondsUntilNextFrame(pacing, t0 + c.since, c.refreshRate), c.wait) << c.what;
    }
}

TEST(FrameLoop, ClosingTheWindowEndsTheLoopWithExitCodeZero)
{
    TempFolder folder;
    resetNullWindows();
    gViewerState = {};
    gMeshList.clear();
    postTestMessage(nullptr, WM_CLOSE, 0, 0); // the default procedure destroys the window
    EXPECT_EQ(runViewer(), 0);
    EXPECT_EQ(gViewerState.lightAngle, 0.0f);
}

// A context without compressed textures still draws: the viewer starts with no box, and the
// model keeps its texture (decoded; the pictures are compared in the renderer's tests).
TEST(ViewerStart, WithoutTheCompressedUploadTheViewerStartsWithItsTextures)
{
    TempFolder folder;
    std::filesystem::create_directories("Content/models");
    std::filesystem::create_directories("Content/Textures");
    writeBytes("Content/models/wall.m3", M3File{{m3VertexBuffer({{-3, 0, -3, 0, -127, 0, 0, 0}}, false),
                                                  m3IndexList({0, 0, 0})}}.build());
    writeBytes("Content/Textures/wall_diffuse.dds", soundDdsFile(8, 8, "DXT1", 1).build());
    resetNullWindows();
    gMeshList.clear();
    capturedMessageBoxes().clear();
    hideEntryPointForTests("glCompressedTexImage2DARB");
    postTestMessage(nullptr, WM_KEYUP, VK_ESCAPE, 1);
    const int code = runViewer();
    hideEntryPointForTests(nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(capturedMessageBoxes().empty());
    ASSERT_EQ(gMeshList.size(), 1u);
    EXPECT_NE(gMeshList[0].texture, 0u);
    EXPECT_EQ(gRenderingContext, nullptr) << "the context is given back at the end";
    gMeshList.clear();
}

TEST(ViewerStart, AWindowWithoutADeviceContextGetsNoContext)
{
    EXPECT_EQ(createSceneContext(nullptr), SceneStatus::NoDeviceContext);
    EXPECT_EQ(gDeviceContext, nullptr);
    EXPECT_EQ(gRenderingContext, nullptr);
}

void addModel(const std::filesystem::path& file)
{
    std::vector<M3SourceVertex> vertices(3);
    writeBytes(file, M3File({m3VertexBuffer(vertices, false), m3IndexList({0, 1, 2})}).build());
}

std::vector<std::string> shownNames()
{
    std::vector<std::string> names;
    for (const Mesh& mesh : gMeshList)
        names.push_back(mesh.name);
    return names;
}

std::vector<std::string> boxTexts()
{
    std::vector<std::string> texts;
    for (const CapturedMessageBox& box : capturedMessageBoxes())
        texts.push_back(box.text);
    return texts;
}

// What the arguments make of the program: printed help and version, usage errors, paths of which
// none gives a model (one box, exit status 1, no window, so the queued input is never read), and
// paths some of which do (the box, then the viewer with those models).
TEST(ViewerArguments, OptionsAndPathsDecideWhatTheViewerDoes)
{
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        int exitCode;
        std::string out;                  // the start of standard output
        std::string err;                  // the start of standard error
        std::vector<std::string> boxes;
        std::vector<std::string> shown;   // the mesh list afterwards
        std::uint32_t tabsSeen;           // Tab presses the window procedure counted
    };
    const Case cases[] = {
        {"--help", {"--help", "art"}, 0, "Usage: vantorel [PATH...]\n", "", {}, {}, 0},
        {"-h after a path", {"art", "-h"}, 0, "Usage: vantorel [PATH...]\n", "", {}, {}, 0},
        {"--version", {"--version"}, 0, "vantorel " VANTOREL_VERSION "\n", "", {}, {}, 0},
        {"an unknown option", {"art", "-x"}, 2, "", "vantorel: unknown option -x\nTry 'vantorel --help' for more information.\n", {}, {}, 0},
        {"an option-like name of a file that is there", {"-notes"}, 1, "", "",
         {"Vantorel cannot open:\n-notes: is not a model file (its name does not end in .m3)\nThere is nothing to show."},
         {}, 0},
        {"\"--\" ends the options", {"--", "-x"}, 1, "", "",
         {"Vantorel cannot open:\n-x: does not exist\nThere is nothing to show."}, {}, 0},
        {"no path gives a model", {"missing.m3", "empty"}, 1, "", "",
         {"Vantorel cannot open:\nmissing.m3: does not exist\nempty: holds no models (no *.m3 file in empty)\n"
          "There is nothing to show."},
         {}, 0},
        {"some paths give models", {"missing.m3", "art/models/b.m3", "art"}, 0, "", "",
         {"Vantorel cannot open:\nmissing.m3: does not exist"}, {"b.m3", "a.m3", "b.m3"}, 1},
    };
    TempFolder folder;
    addModel("art/models/a.m3");
    addModel("art/models/b.m3");
    addModel("Content/models/fixed.m3");
    for (const char* texture : {"art/Textures/a_diffuse.dds", "art/Textures/b_diffuse.dds"})
        writeBytes(texture, soundDdsFile(8, 8, "DXT1", 1).build());
    writeBytes("-notes", {'x'});
    std::filesystem::create_directories("empty");
    for (const Case& c : cases) {
        resetViewer();
        postTestMessage(nullptr, WM_KEYDOWN, VK_TAB, 1);
        postTestMessage(nullptr, WM_KEYUP, VK_ESCAPE, 1);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int code = runViewer(c.arguments);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.exitCode) << c.what;
        EXPECT_EQ(out.substr(0, c.out.size()), c.out) << c.what;
        EXPECT_EQ(out.empty(), c.out.empty()) << c.what;
        EXPECT_EQ(err.substr(0, c.err.size()), c.err) << c.what;
        if (c.exitCode == 2) {
            EXPECT_EQ(err, c.err) << c.what << ": one line and the pointer at --help, not the whole help";
        }
        if (c.out.rfind("Usage:", 0) == 0) {
            EXPECT_NE(out.find("\nKeys: Tab the next model;"), std::string::npos) << c.what << ": the help names no keys";
        }
        EXPECT_EQ(boxTexts(), c.boxes) << c.what;
        EXPECT_EQ(shownNames(), c.shown) << c.what;
        EXPECT_EQ(gViewerState.currentMesh, c.tabsSeen) << c.what;
    }
    resetNullWindows();
}

// A drop replaces the list between two frames: the view, the zoom and the toggles stay, the first
// dropped model is shown, the old textures are deleted; a drop of nothing usable keeps the list.
TEST(ViewerDrop, DroppedPathsReplaceTheListAndKeepTheView)
{
    GlTestContext gl;
    ASSERT_NO_FATAL_FAILURE(gl.create());
    TempFolder folder;
    addModel("art/models/a.m3");
    addModel("art/models/b.m3");
    writeBytes("art/Textures/b_diffuse.dds", soundDdsFile(8, 8, "DXT1", 1).build());
    addModel("Content/models/old.m3");
    writeBytes("Content/Textures/old_diffuse.dds", soundDdsFile(8, 8, "DXT1", 1).build());
    capturedMessageBoxes().clear();
    gMeshList.clear();
    scanModelFolder();
    ASSERT_EQ(gMeshList.size(), 1u);
    const GLuint oldTexture = gMeshList[0].texture;
    ASSERT_TRUE(glIsTexture(oldTexture));
    ViewerState view{};
    view.zoom = 3, view.yaw = 40, view.pitch = -7, view.lightOn = true, view.normalsOn = true, view.currentMesh = 5;
    gViewerState = view;

    gDroppedPaths = {"nothing.m3"};
    openDroppedPaths();
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"old.m3"})) << "nothing usable: the list stays";
    EXPECT_TRUE(glIsTexture(oldTexture));
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Vantorel cannot open what was dropped:\n"
                                                    "nothing.m3: does not exist\nThe models shown stay."}));

    capturedMessageBoxes().clear();
    gDroppedPaths = {"art/models/b.m3", "art/models"};
    openDroppedPaths();
    EXPECT_TRUE(gDroppedPaths.empty());
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"b.m3", "a.m3", "b.m3"}));
    EXPECT_FALSE(glIsTexture(oldTexture)) << "the old list's texture is deleted";
    EXPECT_NE(gMeshList[0].texture, 0u);
    EXPECT_EQ(gMeshList[0].exportPath, "art/Export/b.obj");
    EXPECT_EQ(gViewerState.currentMesh, 0u);
    EXPECT_EQ(gViewerState.zoom, 3);
    EXPECT_EQ(gViewerState.yaw, 40);
    EXPECT_EQ(gViewerState.pitch, -7);
    EXPECT_TRUE(gViewerState.lightOn && gViewerState.normalsOn);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{
                              "Vantorel shows these models without their textures:\n"
                              "loadDDSTextureFile couldn't find, or failed to load \"art/Textures/a_diffuse.dds\""}))
        << "only the texture that is not there is said";
    gMeshList.clear();
    gl.destroy();
}

// A drop of many files that give nothing: the box stays a dozen lines long, the rest go to
// standard error.
TEST(ViewerDrop, ALongListOfBadPathsKeepsTheBoxShort)
{
    std::vector<std::string> problems;
    for (int i = 0; i < 14; ++i)
        problems.push_back("file" + std::to_string(i) + ": is not a model file");
    capturedMessageBoxes().clear();
    testing::internal::CaptureStderr();
    reportGivenProblems(problems, false, true);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(capturedMessageBoxes().size(), 1u);
    const std::string& text = capturedMessageBoxes()[0].text;
    EXPECT_NE(text.find("\nfile11: is not a model file\n... and 2 more (on standard error)\nThe models shown stay."),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("file12"), std::string::npos) << text;
    EXPECT_EQ(err, "vantorel: file12: is not a model file\nvantorel: file13: is not a model file\n");
}

// Twenty given models without a Textures folder: one box with a dozen of the texture messages, the
// rest on standard error; the viewer then runs. The fixed folder keeps one box per texture.
TEST(ViewerStart, TheTexturesOfGivenModelsAreReportedInOneBox)
{
    TempFolder folder;
    for (int i = 0; i < 20; ++i)
        addModel("notex/models/m" + std::to_string(100 + i) + ".m3");
    for (int i = 0; i < 3; ++i)
        addModel("Content/models/f" + std::to_string(i) + ".m3");
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::size_t boxes;
        std::string firstBoxStart;
        std::size_t linesInFirstBox;
        std::size_t linesOnStandardErrorOnly; // the texture lines past the box's dozen
    };
    const Case cases[] = {
        {"given paths: one box",
         {"notex/models"},
         1,
         "Vantorel shows these models without their textures:\n"
         "loadDDSTextureFile couldn't find, or failed to load \"notex/Textures/m100_diffuse.dds\"\n",
         1 + 12 + 1,
         8},
        {"the fixed folder: a box per texture", {}, 3,
         "loadDDSTextureFile couldn't find, or failed to load \"Content\\Textures\\f0_diffuse.dds\"", 1, 0},
    };
    for (const Case& c : cases) {
        resetViewer();
        postTestMessage(nullptr, WM_KEYUP, VK_ESCAPE, 1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(runViewer(c.arguments), 0) << c.what;
        const std::string err = testing::internal::GetCapturedStderr();
        const std::vector<std::string> boxes = boxTexts();
        ASSERT_EQ(boxes.size(), c.boxes) << c.what;
        EXPECT_EQ(boxes[0].substr(0, c.firstBoxStart.size()), c.firstBoxStart) << c.what;
        EXPECT_EQ(static_cast<std::size_t>(std::count(boxes[0].begin(), boxes[0].end(), '\n')) + 1,
                  c.linesInFirstBox)
            << c.what << ": " << boxes[0];
        if (c.linesOnStandardErrorOnly > 0) {
            EXPECT_NE(boxes[0].find("\n... and 8 more (on standard error)"), std::string::npos) << boxes[0];
        }
        std::size_t onStandardErrorOnly = 0;
        for (std::size_t at = 0; (at = err.find("vantorel: loadDDSTextureFile", at)) != std::string::npos; ++at)
            ++onStandardErrorOnly;
        EXPECT_EQ(onStandardErrorOnly, c.linesOnStandardErrorOnly) << c.what << ": " << err;
    }
    gMeshList.clear();
    resetNullWindows();
}

// With given models the keys step back and to the ends and the title names the shown model and its
// place; with the fixed folder only Tab steps and the title stays "Vantorel".
TEST(ViewerStart, GivenModelsStepBackAndToTheEndsAndTheTitleSaysWhere)
{
    struct Case {
        const char* what;
        std::vector<Input> keys;
        bool shiftHeld;
        std::uint32_t fixedMesh; // currentMesh after a frame, with the fixed folder
        std::uint32_t givenMesh; // and with the same three models given
        const char* givenTitle;
    };
    const Case cases[] = {
        {"nothing pressed", {}, false, 0, 0, "a.m3 (1/3) \xE2\x80\x94 Vantorel"},
        {"Tab", {key(WM_KEYDOWN, VK_TAB)}, false, 1, 1, "b.m3 (2/3) \xE2\x80\x94 Vantorel"},
        {"Shift+Tab from the first goes to the last", {key(WM_KEYDOWN, VK_TAB)}, true, 1, 2, "c.m3 (3/3) \xE2\x80\x94 Vantorel"},
        {"Backspace", {key(WM_KEYDOWN, VK_END), key(WM_KEYDOWN, VK_BACK)}, false, 0, 1, "b.m3 (2/3) \xE2\x80\x94 Vantorel"},
        {"Left and Up step back", {key(WM_KEYDOWN, VK_LEFT), key(WM_KEYDOWN, VK_UP)}, false, 0, 1, "b.m3 (2/3) \xE2\x80\x94 Vantorel"},
        {"Right and Down step on, past the end to the first",
         {key(WM_KEYDOWN, VK_RIGHT), key(WM_KEYDOWN, VK_DOWN), key(WM_KEYDOWN, VK_DOWN)}, false, 0, 0, "a.m3 (1/3) \xE2\x80\x94 Vantorel"},
        {"End", {key(WM_KEYDOWN, VK_END)}, false, 0, 2, "c.m3 (3/3) \xE2\x80\x94 Vantorel"},
        {"Home", {key(WM_KEYDOWN, VK_TAB), key(WM_KEYDOWN, VK_HOME)}, false, 1, 0, "a.m3 (1/3) \xE2\x80\x94 Vantorel"},
        {"key releases do nothing", {key(WM_KEYUP, VK_END), key(WM_KEYUP, VK_LEFT)}, false, 0, 0, "a.m3 (1/3) \xE2\x80\x94 Vantorel"},
    };
    for (const bool given : {false, true}) {
        for (const Case& c : cases) {
            resetNullWindows();
            createMainWindow();
            ASSERT_NE(gMainWindow, nullptr);
            gViewerState = {};
            gMeshList = MeshList(3);
            gMeshList[0].name = "a.m3", gMeshList[1].name = "b.m3", gMeshList[2].name = "c.m3";
            gShowingGivenModels = given;
            setTestShiftHeld(c.shiftHeld);
            for (const Input& in : c.keys)
                windowProc(gMainWindow, in.message, in.wParam, in.lParam);
            updateGivenModelsTitle(gMainWindow);
            const std::string what = std::string(c.what) + (given ? " (given)" : " (fixed folder)");
            const std::uint32_t shown = gViewerState.currentMesh >= 3 ? 0 : gViewerState.currentMesh;
            EXPECT_EQ(shown, given ? c.givenMesh : c.fixedMesh) << what;
            EXPECT_EQ(nullWindowText(gMainWindow), given ? c.givenTitle : "Vantorel") << what;
        }
    }
    gShowingGivenModels = false;
    setTestShiftHeld(false);
    gMeshList.clear();
    resetNullWindows();
    gMainWindow = nullptr;
}

// The window procedure notes a drop's paths for the frame loop and frees the drop.
TEST(WindowProc, ADropIsNotedForTheFrameLoop)
{
    resetNullWindows();
    gDroppedPaths.clear();
    postTestDrop(nullptr, {"a.m3", "some folder"});
    Msg message;
    ASSERT_TRUE(peekMessage(&message, nullptr, 0, 0, PM_REMOVE));
    windowProc(nullptr, message.message, message.wParam, message.lParam);
    EXPECT_EQ(gDroppedPaths, (std::vector<std::string>{"a.m3", "some folder"}));
    gDroppedPaths.clear();
}

} // namespace
