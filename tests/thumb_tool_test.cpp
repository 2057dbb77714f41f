// vantorel-thumb run as a user runs it, without a display: its options, its messages, and the
// pictures it writes (size, orientation, texture, label, view options, independence of order).
#include "tests/thumb_fixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct ToolRun {
    int status = -1;
    std::string out, err;
};

std::string quoted(const std::string& text)
{
    std::string result = "'";
    for (char c : text)
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

// Runs the thumbnailer in the current folder with the given arguments.
ToolRun runThumb(const std::vector<std::string>& args)
{
    std::string command = quoted(VT_THUMB);
    for (const std::string& arg : args) {
        command += ' ';
        command += quoted(arg);
    }
    command += " >run.out 2>run.err </dev/null";
    const int raw = std::system(command.c_str());
    ToolRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readText("run.out");
    run.err = readText("run.err");
    fs::remove("run.out");
    fs::remove("run.err");
    return run;
}

Picture picture(const std::string& path)
{
    Picture result;
    EXPECT_TRUE(readPng(path, result)) << path << " is not a readable PNG file";
    return result;
}

// The colour at the middle of each quadrant of the wall as it lies on screen.
std::vector<Rgb> quadrantColours(const Picture& shown, const WallOnScreen& wall)
{
    std::vector<Rgb> colours;
    for (int q = 0; q < 4; ++q) {
        int x = 0, y = 0;
        quadrantCentre(wall, q, x, y);
        colours.push_back(shown.at(x, y));
    }
    return colours;
}

const std::vector<Rgb> kTextureOrder(std::begin(kQuadrantRgb), std::end(kQuadrantRgb));
const Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kBlue{0, 0, 255};

// Five vertices without triangles, normals along +x: only normal lines can show.
void writeSpikes(const std::string& name)
{
    std::vector<M3SourceVertex> points;
    for (int i = -2; i <= 2; ++i)
        points.push_back({static_cast<float>(i) * 0.4f, 0, 0.5f, 127, 0, 0, 0, 0});
    writeBytes("Content/models/" + name + ".m3", M3File{{m3VertexBuffer(points, false)}}.build());
}

struct ThumbTool : testing::Test {
    TempFolder folder;
};

TEST_F(ThumbTool, DefaultsGiveTheViewersFirstFrameAt800x600WithoutText)
{
    writeQuadrantWall(".", "wall");
    const ToolRun run = runThumb({"Content/models/wall.m3"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "");
    const Picture shown = picture("wall.png");
    ASSERT_EQ(shown.width, 800);
    ASSERT_EQ(shown.height, 600);
    // Row 0 is the top: the texture's top-left quadrant is in the picture's top left.
    const WallOnScreen wall = wallOnScreen();
    EXPECT_EQ(quadrantColours(shown, wall), kTextureOrder);
    EXPECT_EQ(shown.at(static_cast<int>(wall.left) - 3, static_cast<int>(wall.middleY)), kBlack);
    EXPECT_EQ(shown.at(static_cast<int>(wall.middleX), static_cast<int>(wall.top) - 3), kBlack);
    EXPECT_EQ(shown.count(0, 0, 800, 600, kWhite), 0) << "neither the name nor the help lines";
}

TEST_F(ThumbTool, OtherSizesStretchTheSame43View)
{
    writeQuadrantWall(".", "wall");
    struct Case {
        int width, height;
    };
    for (Case c : {Case{400, 300}, Case{400, 600}, Case{1000, 300}, Case{120, 90}}) {
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        const ToolRun run = runThumb({"--size", size, "-o", size, "Content/models/wall.m3"});
        EXPECT_EQ(run.status, 0) << size << ": " << run.err;
        const Picture shown = picture(size + "/wall.png");
        ASSERT_EQ(shown.width, c.width) << size;
        ASSERT_EQ(shown.height, c.height) << size;
        EXPECT_EQ(quadrantColours(shown, wallOnScreen(c.width, c.height)), kTextureOrder) << size;
        EXPECT_EQ(shown.at(0, 0), kBlack) << size;
        EXPECT_EQ(shown.at(c.width - 1, c.height - 1), kBlack) << size;
    }
}

TEST_F(ThumbTool, LabelIsTheNameWhereTheViewerWritesItOnlyWhenAsked)
{
    writeQuadrantWall(".", "wall");
    ASSERT_EQ(runThumb({"-o", "plain", "Content/models/wall.m3"}).status, 0);
    ASSERT_EQ(runThumb({"--label", "-o", "labelled", "Content/models/wall.m3"}).status, 0);
    const Picture plain = picture("plain/wall.png"), labelled = picture("labelled/wall.png");
    EXPECT_EQ(plain.count(0, 0, 800, 600, kWhite), 0);
    const int name = labelled.count(30, 25, 200, 55, kWhite);
    EXPECT_GT(name, 20) << "the name at raster (-0.5, 0.35)";
    EXPECT_EQ(labelled.count(0, 0, 800, 600, kWhite), name) << "no other text, no help lines";
    EXPECT_EQ(quadrantColours(labelled, wallOnScreen()), kTextureOrder);
}

TEST_F(ThumbTool, AModelWithoutAUsableTextureIsDrawnUntexturedAndSaysSo)
{
    struct Case {
        const char* what;
        bool writeTexture;
        std::vector<std::uint8_t> texture;
        const char* message;
    };
    const Case cases[] = {
        {"missing", false, {}, "couldn't find, or failed to load"},
        {"not a DDS file", true, {'J', 'U', 'N', 'K'}, "doesn't appear to be a valid .dds file"},
    };
    for (const Case& c : cases) {
        TempFolder inner;
        writeQuadrantWall(".", "bare", false);
        if (c.writeTexture)
            writeBytes("Content/Textures/bare_diffuse.dds", c.texture);
        const ToolRun run = runThumb({"Content/models/bare.m3"});
        EXPECT_EQ(run.status, 0) << c.what << ": the picture is made";
        EXPECT_NE(run.err.find("vantorel-thumb: Content/models/bare.m3: "), std::string::npos) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find("Content/Textures/bare_diffuse.dds"), std::string::npos) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find("drawn without a texture"), std::string::npos) << c.what << ": " << run.err;
        const Picture shown = picture("bare.png");
        // Untextured and unlit, the wall takes the current colour: the initial white.
        EXPECT_EQ(quadrantColours(shown, wallOnScreen()), std::vector<Rgb>(4, kWhite)) << c.what;
    }
}

TEST_F(ThumbTool, TheTextureIsFoundInOtherCaseButATypedPathStandsAsTyped)
{
    // As made on Windows: the Textures folder and the texture named in other case.
    writeQuadrantWall(".", "wall", false);
    writeBytes("Content/TEXTURES/WALL_Diffuse.DDS", quadrantTexture());
    const ToolRun run = runThumb({"Content/models/wall.m3"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(quadrantColours(picture("wall.png"), wallOnScreen()), kTextureOrder);

    const ToolRun typed = runThumb({"-o", "typed", "CONTENT/models/wall.m3"});
    EXPECT_EQ(typed.status, 1);
    EXPECT_NE(typed.err.find("CONTENT/models/wall.m3: cannot be opened"), std::string::npos) << typed.err;
    EXPECT_FALSE(fs::exists("typed/wall.png"));
}

TEST_F(ThumbTool, AFileThatCannotBeDrawnIsReportedAndTheOthersAreStillMade)
{
    struct Case {
        const char* what;
        std::string input;
        const char* message;
    };
    writeQuadrantWall(".", "wall");
    writeQuadrantWall("other", "wall");
    const Case cases[] = {
        {"missing file", "Content/models/missing.m3", "vantorel-thumb: Content/models/missing.m3: cannot be opened\n"},
        {"folder", "Content/models", "vantorel-thumb: Content/models: is not a regular file\n"},
        {"same picture name", "other/Content/models/wall.m3",
         "vantorel-thumb: other/Content/models/wall.m3: out/wall.png was already written for an earlier file\n"},
    };
    for (const Case& c : cases) {
        fs::remove_all("out");
        const ToolRun run = runThumb({"-o", "out", "Content/models/wall.m3", c.input});
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_EQ(run.err, c.message) << c.what;
        EXPECT_TRUE(fs::exists("out/wall.png")) << c.what << ": the good file is still drawn";
        EXPECT_EQ(std::distance(fs::directory_iterator("out"), fs::directory_iterator()), 1) << c.what;
    }
}

TEST_F(ThumbTool, ADamagedModelIsDrawnAsTheViewerShowsItWithAWarning)
{
    // The wall with its lower-left triangle naming a vertex the buffer does not hold: the viewer
    // drops that triangle and shows the other.
    const std::vector<M3SourceVertex> corners = {{-2, 0, 2.5f, 0, -127, 0, 0, 0},
                                                 {2, 0, 2.5f, 0, -127, 0, 2048, 0},
                                                 {2, 0, -0.5f, 0, -127, 0, 2048, 2048},
                                                 {-2, 0, -0.5f, 0, -127, 0, 0, 2048}};
    writeBytes("Content/models/half.m3", M3File{{m3VertexBuffer(corners, false), m3IndexList({0, 1, 2, 0, 2, 9})}}.build());
    writeBytes("Content/Textures/half_diffuse.dds", quadrantTexture());
    writeBytes("Content/models/short.m3", {'4', '3', 'D', 'M', 0, 0});
    const ToolRun run = runThumb({"Content/models/half.m3", "Content/models/short.m3"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("vantorel-thumb: Content/models/half.m3: warning: damaged model: has triangles that refer to "
                           "missing vertices (drawn as the viewer shows it)\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("vantorel-thumb: Content/models/short.m3: warning: damaged model: is too short for the M3 "
                           "header (drawn as the viewer shows it)\n"),
              std::string::npos)
        << run.err;
    const WallOnScreen wall = wallOnScreen();
    const std::vector<Rgb> colours = quadrantColours(picture("half.png"), wall);
    EXPECT_EQ(colours[1], kQuadrantRgb[1]) << "the top-right quadrant lies in the kept triangle";
    EXPECT_EQ(colours[2], kBlack) << "the bottom-left quadrant lay in the dropped one";
    EXPECT_EQ(picture("short.png").count(0, 0, 800, 600, kBlack), 800 * 600) << "an empty mesh draws nothing";
}

TEST_F(ThumbTool, AnOutputFolderThatCannotBeMadeFailsBeforeDrawing)
{
    writeQuadrantWall(".", "wall");
    writeBytes("plain-file", {'x'});
    const ToolRun run = runThumb({"-o", "plain-file/thumbs", "Content/models/wall.m3"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("vantorel-thumb: plain-file/thumbs: the folder cannot be made: ", 0), 0u) << run.err;
}

TEST_F(ThumbTool, UsageErrorsExitWith2AndDrawNothing)
{
    writeQuadrantWall(".", "wall");
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--size", "0x600"}, "--size 0x600: wants WIDTHxHEIGHT, each from 1 to 16384"},
        {{"--size", "800"}, "--size 800: wants WIDTHxHEIGHT"},
        {{"--size", "800x600x2"}, "--size 800x600x2: wants WIDTHxHEIGHT"},
        {{"--size", "16385x10"}, "--size 16385x10: wants WIDTHxHEIGHT"},
        {{"--yaw", "1.5"}, "--yaw 1.5: wants a whole number"},
        {{"--zoom", "far"}, "--zoom far: wants a whole number"},
        {{"--pitch", "99999999999"}, "--pitch 99999999999: wants a whole number"},
        {{"--bogus"}, "unknown option --bogus"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("Content/models/wall.m3");
        const ToolRun run = runThumb(args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists("wall.png")) << c.message;
    }
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"-o"}, {"Content/models/wall.m3", "--yaw"}}) {
        const ToolRun run = runThumb(args);
        EXPECT_EQ(run.status, 2) << args.size();
        EXPECT_FALSE(fs::exists("wall.png"));
    }
    const ToolRun help = runThumb({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: vantorel-thumb", 0), 0u);
    // After "--" a name that starts with a dash is a file.
    const ToolRun dashed = runThumb({"--", "--bogus"});
    EXPECT_EQ(dashed.status, 1);
    EXPECT_EQ(dashed.err, "vantorel-thumb: --bogus: cannot be opened\n");
}

TEST_F(ThumbTool, ViewOptionsAreTheViewersKeysAndDrags)
{
    writeQuadrantWall(".", "wall");
    ASSERT_EQ(runThumb({"--yaw", "180", "-o", "yaw", "Content/models/wall.m3"}).status, 0);
    // Turned half round its vertical axis, the wall shows its back: left and right swap.
    EXPECT_EQ(quadrantColours(picture("yaw/wall.png"), wallOnScreen()),
              (std::vector<Rgb>{kQuadrantRgb[1], kQuadrantRgb[0], kQuadrantRgb[3], kQuadrantRgb[2]}));

    ASSERT_EQ(runThumb({"--zoom", "5", "-o", "zoom", "Content/models/wall.m3"}).status, 0);
    const Picture far = picture("zoom/wall.png");
    EXPECT_EQ(quadrantColours(far, wallOnScreen(800, 600, 5)), kTextureOrder);
    const WallOnScreen near = wallOnScreen();
    EXPECT_EQ(far.at(static_cast<int>(near.left) + 5, static_cast<int>(near.top) + 5), kBlack) << "the wall is smaller";

    ASSERT_EQ(runThumb({"--light", "-o", "light", "Content/models/wall.m3"}).status, 0);
    for (const Rgb& lit : quadrantColours(picture("light/wall.png"), near))
        EXPECT_LT(lit.r + lit.g + lit.b, 255) << "lit from the side, the wall is darker than its texture";

    writeSpikes("spikes");
    ASSERT_EQ(runThumb({"-o", "plain", "Content/models/spikes.m3"}).status, 0);
    ASSERT_EQ(runThumb({"--normals", "-o", "normals", "Content/models/spikes.m3"}).status, 0);
    EXPECT_EQ(picture("plain/spikes.png").count(0, 0, 800, 600, kBlue), 0);
    EXPECT_GT(picture("normals/spikes.png").count(0, 0, 800, 600, kBlue), 100);
}

TEST_F(ThumbTool, EachPictureIsTheFirstFrameWhateverWasDrawnBefore)
{
    writeQuadrantWall(".", "wall");
    writeSpikes("spikes");
    // Light and normals make a picture depend on the frame before it: the light's position is
    // taken in the frame the previous one left, and the normals change the current colour.
    const std::vector<std::string> options = {"--light", "--normals", "--label"};
    std::vector<std::string> alone = options, after = options;
    alone.insert(alone.end(), {"-o", "alone", "Content/models/wall.m3"});
    after.insert(after.end(), {"-o", "after", "Content/models/spikes.m3", "Content/models/wall.m3"});
    ASSERT_EQ(runThumb(alone).status, 0);
    ASSERT_EQ(runThumb(after).status, 0);
    const Picture first = picture("alone/wall.png"), later = picture("after/wall.png");
    EXPECT_GT(first.count(0, 0, 800, 600, kBlack), 0);
    EXPECT_TRUE(first.rgb == later.rgb) << "the wall drawn after another model differs from the wall alone";
}

TEST_F(ThumbTool, ProgressIsACountInPlaceOnATerminalOrALinePerFileWhenVerbose)
{
    writeQuadrantWall(".", "a");
    writeQuadrantWall(".", "b");
    // script(1) gives the tool a terminal as its standard error.
    std::string command = "script -qec ";
    command += quoted(quoted(VT_THUMB) + " -o tty Content/models/a.m3 Content/models/b.m3");
    command += " /dev/null >tty.out 2>&1 </dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string onTerminal = readText("tty.out");
    EXPECT_NE(onTerminal.find("\r1/2"), std::string::npos) << onTerminal;
    EXPECT_NE(onTerminal.find("\r2/2"), std::string::npos) << onTerminal;
    EXPECT_EQ(onTerminal.find("1/2\n"), std::string::npos) << "updated in place, not a line each";

    const ToolRun verbose = runThumb({"--verbose", "-o", "v", "Content/models/a.m3", "Content/models/b.m3"});
    EXPECT_EQ(verbose.status, 0);
    EXPECT_EQ(verbose.err, "1/2 Content/models/a.m3 -> v/a.png\n2/2 Content/models/b.m3 -> v/b.png\n");
    EXPECT_EQ(runThumb({"-o", "quiet", "Content/models/a.m3"}).err, "") << "nothing when standard error is a file";
}

TEST(ThumbToolLinking, UsesTheOffscreenBackendAndNeitherSdlNorLibGL)
{
    std::string command = "readelf -d ";
    command += quoted(VT_THUMB);
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string needed;
    char line[512];
    while (std::fgets(line, sizeof line, pipe))
        if (std::string(line).find("(NEEDED)") != std::string::npos)
            needed += line;
    ASSERT_EQ(pclose(pipe), 0);
    EXPECT_NE(needed.find("libOSMesa"), std::string::npos) << needed;
    EXPECT_EQ(needed.find("[libGL.so"), std::string::npos) << needed;
    EXPECT_EQ(needed.find("[libGLX"), std::string::npos) << needed;
    EXPECT_EQ(needed.find("[libSDL2"), std::string::npos) << needed;
}

} // namespace
