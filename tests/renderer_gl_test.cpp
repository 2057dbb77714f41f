// The scene, the frame renderer and the overlay on a real (software) OpenGL context.
#include "app/frame.h"
#include "app/scene.h"
#include "app/viewer_state.h"
#include "model/catalogue.h"
#include "platform/message_box_capture.h"
#include "platform/offscreen.h"
#include "platform/offscreen_testing.h"
#include "platform/win_constants.h"
#include "render/overlay.h"
#include "render/renderer.h"
#include "tests/temp_folder.h"
#include "texture/dds.h"
#include "writers/dds_writer.h"
#include "writers/m3_writer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

struct Rgb {
    int r, g, b;
};

// A viewer scene on an offscreen 800 x 600 surface, in a temporary content folder, with a state
// and a list of meshes of its own.
struct Scene {
    TempFolder folder;
    plat::HWND window = nullptr;
    ViewerState state;
    MeshList meshes;

    Scene()
    {
        std::filesystem::create_directories("Content/models");
        std::filesystem::create_directories("Content/Textures");
        std::filesystem::create_directories("Content/Export");
    }
    // The viewer's own set-up, which loads the models into the program-wide list.
    void setUpAsTheViewer()
    {
        window = plat::createOffscreenWindow(kWidth, kHeight);
        setUpScene(window);
    }
    // The viewer's set-up, step by step, with the models loaded into this scene's list.
    void start()
    {
        window = plat::createOffscreenWindow(kWidth, kHeight);
        createSceneContext(window);
        setUpSceneState();
        scanModelFolder(meshes);
        buildOverlayFont(gDeviceContext);
    }
    // The viewer's frame of this scene's state and meshes.
    void frame() { viewerFrame(state, meshes); }
    ~Scene()
    {
        releaseGlContext(window);
        plat::destroyOffscreenWindow(window);
    }
    Rgb pixel(int x, int y) const
    {
        std::vector<std::uint8_t> rgba = plat::readOffscreenPixels(window);
        const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * kWidth + x) * 4;
        return {p[0], p[1], p[2]};
    }
    // How many pixels of a region have exactly this colour.
    int count(int x0, int y0, int x1, int y1, Rgb colour) const
    {
        std::vector<std::uint8_t> rgba = plat::readOffscreenPixels(window);
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * kWidth + x) * 4;
                n += p[0] == colour.r && p[1] == colour.g && p[2] == colour.b;
            }
        return n;
    }
};

// A 4 x 4 DXT1 texture of one colour (RGB 565 in both end points, every index 0).
std::vector<std::uint8_t> solidTexture(std::uint16_t rgb565)
{
    DdsFile file;
    const std::uint8_t lo = static_cast<std::uint8_t>(rgb565), hi = static_cast<std::uint8_t>(rgb565 >> 8);
    file.data = {lo, hi, lo, hi, 0, 0, 0, 0};
    return file.build();
}

// A 6 x 6 square in the model's x-z plane, facing the viewer (-y), covering the whole view.
void writeWall(const std::string& name, std::uint16_t rgb565)
{
    std::vector<M3SourceVertex> corners = {{-3, 0, -3, 0, -127, 0, 0, 0},
                                           {3, 0, -3, 0, -127, 0, 2048, 0},
                                           {3, 0, 3, 0, -127, 0, 2048, 2048},
                                           {-3, 0, 3, 0, -127, 0, 0, 2048}};
    writeBytes("Content/models/" + name + ".m3", M3File{{m3VertexBuffer(corners, false), m3IndexList({0, 1, 2, 0, 2, 3})}}.build());
    writeBytes("Content/Textures/" + name + "_diffuse.dds", solidTexture(rgb565));
}

TEST(SceneSetUp, LeavesTheFixedState)
{
    Scene scene;
    scene.setUpAsTheViewer();
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_PROJECTION) << "the first frame selects the model-view stack itself";

    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    const double aspect = static_cast<double>(4.0f / 3.0f), zNear = static_cast<double>(0.1f), zFar = 100.0;
    const double f = 1.0 / std::tan(22.5 * M_PI / 180.0);
    const double expected[16] = {f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (zFar + zNear) / (zNear - zFar), -1,
                                 0, 0, 2 * zFar * zNear / (zNear - zFar), 0};
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(projection[i], static_cast<float>(expected[i])) << "element " << i;

    GLfloat ambient[4], diffuse[4], clear[4];
    glGetLightfv(GL_LIGHT1, GL_AMBIENT, ambient);
    glGetLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(ambient[i], 0.7f);
        EXPECT_FLOAT_EQ(diffuse[i], 1.0f);
        EXPECT_FLOAT_EQ(clear[i], 0.0f);
    }
    EXPECT_FLOAT_EQ(ambient[3], 1.0f);
    EXPECT_FLOAT_EQ(clear[3], 1.0f);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_NORMALIZE));
    GLint shade = 0, depthBits = 0;
    glGetIntegerv(GL_SHADE_MODEL, &shade);
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_EQ(shade, GL_SMOOTH);
    EXPECT_GE(depthBits, 16);
    EXPECT_NE(gFontListBase, 0u);
    EXPECT_TRUE(glIsList(gFontListBase + 'P' - 32));
}

TEST(SceneSetUp, ReleasingTwiceDoesNothingTheSecondTime)
{
    Scene scene;
    scene.setUpAsTheViewer();
    releaseGlContext(scene.window);
    EXPECT_EQ(gRenderingContext, nullptr);
    EXPECT_EQ(gDeviceContext, nullptr);
    releaseGlContext(scene.window);
    EXPECT_EQ(gRenderingContext, nullptr);
}

TEST(Renderer, EmptyListGivesABlackFrameAndDropsExports)
{
    // The viewer's own frame, of the program-wide state and list; no test here adds a mesh to it.
    Scene scene;
    scene.setUpAsTheViewer();
    ASSERT_TRUE(gMeshList.empty());
    gViewerState.exportRequested = true;
    const float angle = gViewerState.lightAngle;
    renderFrame();
    EXPECT_FALSE(gViewerState.exportRequested);
    EXPECT_EQ(gViewerState.lightAngle, angle + 0.01f);
    EXPECT_TRUE(std::filesystem::is_empty("Content/Export"));
    EXPECT_EQ(scene.count(0, 0, kWidth, kHeight, {0, 0, 0}), kWidth * kHeight);
}

TEST(Renderer, ShowsTheTextureUnlitAtFullBrightnessAndLitWhenAsked)
{
    Scene scene;
    writeWall("wall", 0xF800); // pure red
    scene.start();
    ASSERT_EQ(scene.meshes.size(), 1u);
    ASSERT_NE(scene.meshes[0].texture, 0u);
    scene.frame();
    const Rgb unlit = scene.pixel(400, 300);
    EXPECT_EQ(unlit.r, 255);
    EXPECT_EQ(unlit.g, 0);
    EXPECT_EQ(unlit.b, 0);
    scene.state.lightOn = true;
    scene.frame();
    const Rgb lit = scene.pixel(400, 300);
    EXPECT_LT(lit.r, 250) << "lighting must change the colour";
    EXPECT_GT(lit.r, 0);
    EXPECT_EQ(lit.g, 0);
}

TEST(Renderer, DrawsTheNameAndHelpLinesInWhite)
{
    Scene scene;
    writeWall("wall", 0x001F); // blue wall, so white text stands out
    scene.start();
    scene.frame();
    const Rgb white{255, 255, 255};
    EXPECT_GT(scene.count(30, 25, 200, 55, white), 20) << "name region";
    EXPECT_GT(scene.count(30, 460, 500, 555, white), 400) << "help region";
    EXPECT_EQ(scene.count(30, 100, 770, 440, white), 0) << "no text between them";
}

TEST(Renderer, TheNameAndHelpLinesReadExactlyAsWritten)
{
    // A model with vertices and no triangles draws nothing but its text. The frame must be pixel
    // for pixel the expected lines drawn in the same font at the same places, so that one letter
    // changed, added or dropped shows.
    Scene scene;
    writeBytes("Content/models/Rock 7.m3", M3File{{m3VertexBuffer({{0, 0, 0, 127, 0, 0, 0, 0}}, false)}}.build());
    scene.start();
    ASSERT_EQ(scene.meshes.size(), 1u);
    scene.frame();
    const std::vector<std::uint8_t> shown = plat::readOffscreenPixels(scene.window);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -1.0f);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 1.0f);
    const struct {
        float y;
        const char* text;
    } lines[] = {
        {0.35f, "Rock 7.m3"},
        {-0.25f, "Press 'Tab' to switch mesh."},
        {-0.28f, "Press '1' to turn on/off light."},
        {-0.31f, "Press '2' to turn on/off normal."},
        {-0.34f, "Press 'Space' to save mesh as .obj file."},
    };
    for (const auto& line : lines) {
        glRasterPos2f(-0.5f, line.y);
        printOverlayText("%s", line.text);
    }
    plat::swapBuffers(gDeviceContext);
    const std::vector<std::uint8_t> expected = plat::readOffscreenPixels(scene.window);
    ASSERT_EQ(shown.size(), expected.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < shown.size(); ++i)
        differing += shown[i] != expected[i];
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(scene.count(0, 0, kWidth, kHeight, {255, 255, 255}), 1000) << "the expected lines are drawn";
}

TEST(Renderer, NormalsAreBlueLinesWithOrWithoutLight)
{
    Scene scene;
    // Vertices without triangles: only the normal lines show. Normals point along +x, so each
    // line runs from the vertex towards -x.
    std::vector<M3SourceVertex> points;
    for (int i = -2; i <= 2; ++i)
        points.push_back({static_cast<float>(i) * 0.4f, 0, 0.5f, 127, 0, 0, 0, 0});
    writeBytes("Content/models/points.m3", M3File{{m3VertexBuffer(points, false)}}.build());
    scene.start();
    scene.frame();
    EXPECT_EQ(scene.count(0, 0, kWidth, kHeight, {0, 0, 255}), 0) << "normals are off at start";
    scene.state.normalsOn = true;
    for (bool light : {false, true}) {
        scene.state.lightOn = light;
        scene.frame();
        EXPECT_GT(scene.count(0, 100, kWidth, 440, {0, 0, 255}), 100) << "light " << light;
    }
}

// On a context without compressed textures (the entry point hidden here, the extension below) the
// levels go up decoded, and the frame shows what the compressed upload shows, within a step of
// the decoders' rounding.
TEST(Renderer, AContextWithoutCompressedTexturesDrawsTheSameFrame)
{
    for (const char* fourCC : {"DXT1", "DXT3", "DXT5"}) {
        SCOPED_TRACE(fourCC);
        std::vector<std::vector<std::uint8_t>> frames;
        for (const char* hidden : {static_cast<const char*>(nullptr), "glCompressedTexImage2DARB"}) {
            Scene scene;
            writeWall("wall", 0);
            writeBytes("Content/Textures/wall_diffuse.dds", soundDdsFile(64, 64, fourCC, 7).build());
            plat::hideEntryPointForTests(hidden);
            scene.start();
            plat::hideEntryPointForTests(nullptr);
            ASSERT_EQ(scene.meshes.size(), 1u);
            scene.frame();
            frames.push_back(plat::readOffscreenPixels(scene.window));
        }
        ASSERT_EQ(frames[0].size(), frames[1].size());
        int most = 0;
        std::set<std::uint32_t> colours;
        for (std::size_t i = 0; i < frames[0].size(); ++i) {
            most = std::max(most, std::abs(int(frames[0][i]) - int(frames[1][i])));
            if (i % (4 * 97) == 0) // a sample of the pixels is enough to see the pattern
                colours.insert(frames[0][i] << 16 | frames[0][i + 1] << 8 | frames[0][i + 2]);
        }
        EXPECT_LE(most, 1);
        EXPECT_GT(colours.size(), 100u) << "the texture's pattern must fill the frame";
    }
}

// Mesa leaves S3TC out of the extension string when told so before its first context, so the
// viewer runs in a process of its own; it draws the red wall, decoded, as with S3TC.
TEST(RendererDeathTest, WithoutS3tcInTheExtensionsTheViewerDrawsTheTextureDecoded)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::setenv("MESA_EXTENSION_OVERRIDE", "-GL_EXT_texture_compression_s3tc", 1);
            Scene scene;
            writeWall("wall", 0xF800);
            scene.setUpAsTheViewer();
            const bool compressed = contextTakesCompressedTextures();
            renderFrame();
            const Rgb centre = scene.pixel(400, 300);
            std::fprintf(stderr, "compressed %d, %zu meshes, centre %d %d %d\n", compressed, gMeshList.size(),
                         centre.r, centre.g, centre.b);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^compressed 0, 1 meshes, centre 255 0 0");
}

TEST(Renderer, AFrameAfterTheNormalsShowsTheMeshUntinted)
{
    // The normals leave the current colour blue; the white set with the overlay (with or without
    // text) is what keeps the next frame's texture from being drawn through it.
    Scene scene;
    writeWall("wall", 0xF800); // pure red
    scene.start();
    for (FrameOverlay overlay : {FrameOverlay::NameAndHelp, FrameOverlay::None}) {
        scene.state.normalsOn = true;
        drawFrame(scene.state, scene.meshes, overlay, gDeviceContext);
        scene.state.normalsOn = false;
        drawFrame(scene.state, scene.meshes, overlay, gDeviceContext);
        const Rgb shown = scene.pixel(400, 300);
        EXPECT_EQ(shown.r, 255) << "overlay " << static_cast<int>(overlay);
        EXPECT_EQ(shown.g, 0);
        EXPECT_EQ(shown.b, 0);
    }
}

// A cube of side 2 about the model's origin, each face one colour of a 32 x 4 DXT1 texture of
// eight 4 x 4 blocks: every corner of face i samples the middle of block i.
struct CubeFace {
    const char* side;
    int axis;   // 0, 1, 2: x, y, z
    int sign;   // the side of the axis the face is on
    std::uint16_t rgb565;
    Rgb shown;
};
const CubeFace kCubeFaces[] = {
    {"-y", 1, -1, 0xF800, {255, 0, 0}},   {"+y", 1, 1, 0x07E0, {0, 255, 0}},
    {"-x", 0, -1, 0x001F, {0, 0, 255}},   {"+x", 0, 1, 0xFFE0, {255, 255, 0}},
    {"+z", 2, 1, 0xF81F, {255, 0, 255}}, {"-z", 2, -1, 0x07FF, {0, 255, 255}},
};

void writeColouredCube(const std::string& name)
{
    DdsFile texture;
    texture.width = 32;
    for (int block = 0; block < 8; ++block) {
        const std::uint16_t colour = block < 6 ? kCubeFaces[block].rgb565 : 0;
        const std::uint8_t lo = static_cast<std::uint8_t>(colour), hi = static_cast<std::uint8_t>(colour >> 8);
        texture.data.insert(texture.data.end(), {lo, hi, lo, hi, 0, 0, 0, 0});
    }
    std::vector<M3SourceVertex> vertices;
    std::vector<std::uint16_t> indices;
    for (int i = 0; i < 6; ++i) {
        const CubeFace& face = kCubeFaces[i];
        const std::uint16_t first = static_cast<std::uint16_t>(vertices.size());
        for (int corner = 0; corner < 4; ++corner) {
            float position[3];
            position[face.axis] = static_cast<float>(face.sign);
            position[(face.axis + 1) % 3] = corner % 2 ? 1.0f : -1.0f;
            position[(face.axis + 2) % 3] = corner / 2 ? 1.0f : -1.0f;
            M3SourceVertex v{position[0], position[1], position[2], 0, 0, 0, static_cast<std::uint16_t>(i * 256 + 128), 1024};
            (face.axis == 0 ? v.nx : face.axis == 1 ? v.ny : v.nz) = static_cast<std::int8_t>(face.sign * 127);
            vertices.push_back(v);
        }
        for (int corner : {0, 1, 3, 0, 3, 2})
            indices.push_back(static_cast<std::uint16_t>(first + corner));
    }
    writeBytes("Content/models/" + name + ".m3", M3File{{m3VertexBuffer(vertices, false), m3IndexList(indices)}}.build());
    writeBytes("Content/Textures/" + name + "_diffuse.dds", texture.build());
}

TEST(Renderer, DragsTurnTheModelAsTheMouseMoves)
{
    // A drag to the right turns the model's -x side towards the viewer, a drag down tilts its top
    // (+z) towards the viewer; 90 pixels are a quarter turn. Seen at the middle of the face
    // nearest the viewer, below the middle of the window (the eye is above the model).
    Scene scene;
    writeColouredCube("cube");
    scene.start();
    ASSERT_EQ(scene.meshes.size(), 1u);
    struct Case {
        const char* drag;
        unsigned toX, toY; // from (200, 200), with the left button down
        const char* side;
    };
    const Case cases[] = {
        {"none", 200, 200, "-y"},     {"right", 290, 200, "-x"}, {"left", 110, 200, "+x"},
        {"down", 200, 290, "+z"},     {"up", 200, 110, "-z"},    {"right, half a turn", 380, 200, "+y"},
    };
    for (const Case& c : cases) {
        gViewerState = {};
        windowProc(nullptr, plat::WM_LBUTTONDOWN, 0, plat::makeLParam(200, 200));
        windowProc(nullptr, plat::WM_MOUSEMOVE, 0, plat::makeLParam(c.toX, c.toY));
        windowProc(nullptr, plat::WM_LBUTTONUP, 0, plat::makeLParam(c.toX, c.toY));
        drawFrame(gViewerState, scene.meshes, FrameOverlay::None, gDeviceContext);
        const Rgb shown = scene.pixel(400, 481);
        const CubeFace* face = nullptr;
        for (const CubeFace& f : kCubeFaces)
            if (f.shown.r == shown.r && f.shown.g == shown.g && f.shown.b == shown.b)
                face = &f;
        EXPECT_STREQ(face ? face->side : "no face", c.side)
            << "drag " << c.drag << ": (" << shown.r << ", " << shown.g << ", " << shown.b << ")";
    }
    gViewerState = {};
}

TEST(Renderer, LightCirclesInThePreviousFramesEyeSpace)
{
    struct Case {
        std::int32_t zoom;
        double radius;
    };
    for (Case c : {Case{0, 16}, Case{2, 48}, Case{-1, 0}}) {
        Scene scene;
        writeWall("wall", 0xFFFF);
        scene.start();
        scene.state.zoom = c.zoom;
        GLfloat position[4];
        scene.frame(); // the first frame: taken in the identity frame
        glGetLightfv(GL_LIGHT1, GL_POSITION, position);
        EXPECT_NEAR(position[0], std::cos(0.01f) * c.radius, 1e-4) << c.zoom;
        EXPECT_NEAR(position[2], std::sin(0.01f) * c.radius, 1e-4) << c.zoom;
        scene.frame(); // later frames: the overlay left the frame moved 1 unit along -z
        glGetLightfv(GL_LIGHT1, GL_POSITION, position);
        EXPECT_NEAR(position[0], std::cos(0.02f) * c.radius, 1e-4) << c.zoom;
        EXPECT_NEAR(position[1], 0.0, 1e-6) << c.zoom;
        EXPECT_NEAR(position[2], std::sin(0.02f) * c.radius - 1.0, 1e-4) << c.zoom;
        EXPECT_FLOAT_EQ(position[3], 1.0f);

        GLfloat modelView[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
        const float translatedIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -1, 1};
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(modelView[i], translatedIdentity[i]) << "element " << i;
    }
}

TEST(Renderer, LightAngleMakesAboutOneTurnIn628Frames)
{
    Scene scene;
    scene.start();
    for (int frame = 0; frame < 628; ++frame)
        scene.frame();
    EXPECT_NEAR(scene.state.lightAngle, 6.28f, 1e-3);
}

TEST(Renderer, FoldsTheCurrentMeshAndServesOneExportBeforeDrawing)
{
    Scene scene;
    for (const char* name : {"a", "b", "c"})
        writeWall(name, 0x07E0);
    scene.start();
    ASSERT_EQ(scene.meshes.size(), 3u);
    scene.state.currentMesh = 5;
    scene.state.exportRequested = true;
    scene.frame();
    EXPECT_EQ(scene.state.currentMesh, 0u);
    EXPECT_FALSE(scene.state.exportRequested);
    EXPECT_TRUE(std::filesystem::exists("Content/Export/a.obj")) << "the folded mesh is the one exported";
    EXPECT_FALSE(std::filesystem::exists("Content/Export/c.obj"));
    std::filesystem::remove("Content/Export/a.obj");
    scene.frame();
    EXPECT_FALSE(std::filesystem::exists("Content/Export/a.obj")) << "one request, one export";
}

// An export that fails is said in a box for a given model only; the fixed folder's stays silent.
TEST(Renderer, AGivenModelsFailedExportIsSaidInABox)
{
    Scene scene;
    writeWall("a", 0x07E0);
    scene.start();
    ASSERT_EQ(scene.meshes.size(), 1u);
    std::filesystem::remove("Content/Export");
    writeBytes("Content/Export", {'x'}); // a file where the fixed folder's export goes
    writeBytes("art/Export", {'x'});     // and where the given model's goes
    plat::capturedMessageBoxes().clear();
    scene.state.exportRequested = true;
    scene.frame();
    EXPECT_TRUE(plat::capturedMessageBoxes().empty()) << "the fixed folder's failed export says nothing";

    scene.meshes[0].exportPath = "art/Export/a.obj";
    scene.state.exportRequested = true;
    scene.frame();
    ASSERT_EQ(plat::capturedMessageBoxes().size(), 1u);
    const plat::CapturedMessageBox& box = plat::capturedMessageBoxes()[0];
    EXPECT_EQ(box.caption, "ERROR");
    EXPECT_EQ(box.text, "Vantorel cannot export art/Export/a.obj: cannot create a file in the output folder");
    EXPECT_FALSE(scene.state.exportRequested);
}

// Where the raster position stands after printing text from x = 0.
float advanceOf(const char* format, const char* argument)
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glRasterPos2f(-1.0f, 0.0f);
    GLfloat before[4], after[4];
    glGetFloatv(GL_CURRENT_RASTER_POSITION, before);
    printOverlayText(format, argument);
    glGetFloatv(GL_CURRENT_RASTER_POSITION, after);
    glPopMatrix();
    return after[0] - before[0];
}

TEST(OverlayText, OneListPerCharacterAndTheListBaseIsKept)
{
    Scene scene;
    scene.start();
    const float one = advanceOf("%s", "M");
    ASSERT_GT(one, 0.0f);
    EXPECT_FLOAT_EQ(advanceOf("%s", " "), one) << "the space advances like any glyph";
    EXPECT_FLOAT_EQ(advanceOf("Press 'Tab' to switch mesh.", nullptr), 27 * one);
    EXPECT_FLOAT_EQ(advanceOf("%s", "a\xE9" "b\x85"), 2 * one) << "codes above 127 draw nothing";
    EXPECT_FLOAT_EQ(advanceOf("%s", "100%n %s"), 8 * one) << "a name is text, never a format";
    EXPECT_FLOAT_EQ(advanceOf("%s", std::string(300, 'x').c_str()), 255 * one) << "cut to the line buffer";
    EXPECT_FLOAT_EQ(advanceOf(nullptr, "ignored"), 0.0f);

    glListBase(7);
    printOverlayText("abc");
    GLint base = 0;
    glGetIntegerv(GL_LIST_BASE, &base);
    EXPECT_EQ(base, 7);
}

} // namespace
