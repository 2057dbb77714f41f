// vantorel-thumb run as a user runs it, without a display: its options, its messages, and the
// pictures it writes (size, orientation, texture, label, view options, independence of order),
// and its framing and thumbnail modes (placement, transparency, light, files it cannot draw).
#include "platform/fixture_files.h"
#include "tests/thumb_fixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Result of one run of the tool: the exit status (-1 when the shell did not end normally, for
// instance on a signal) and everything it wrote to standard output and standard error.
struct ToolRun {
    int status = -1;
    std::string out, err;
};

// Wraps text in single quotes for the shell, so spaces and other shell characters pass through as
// they are. Each single quote inside closes the quoting, adds an escaped quote and reopens it:
// it's becomes 'it'\''s'.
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
    // VT_THUMB is the tool's path. It is quoted like every argument, so a path or an argument
    // holding spaces or quotes reaches the tool as one word.
    std::string command = quoted(VT_THUMB);
    for (const std::string& arg : args) {
        command += ' ';
        command += quoted(arg);
    }
    // Standard input comes from /dev/null, so a tool that read input would get end of file at once
    // rather than wait. The two outputs go to files in the current folder because std::system
    // gives back only the status.
    command += " >run.out 2>run.err </dev/null";
    // std::system gives a wait status, not an exit code, so WIFEXITED and WEXITSTATUS pick the
    // exit code out of it.
    const int raw = std::system(command.c_str());
    ToolRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readText("run.out");
    run.err = readText("run.err");
    // The capture files are removed so that they do not stay among the files the tool and the test
    // leave in the folder.
    fs::remove("run.out");
    fs::remove("run.err");
    return run;
}

// A failed read is recorded as a test failure but does not stop the test: the Picture comes back
// empty (width and height 0), and the callers' ASSERT_EQ on the size then stops the test.
Picture picture(const std::string& path)
{
    Picture result;
    EXPECT_TRUE(readPng(path, result)) << path << " is not a readable PNG file";
    return result;
}

// The colour at the middle of each quadrant of the wall as it lies on screen.
std::vector<Rgb> quadrantColours(const Picture& shown, const WallOnScreen& wall)
{
    // The colours come in quadrant order 0 to 3 (top left, top right, bottom left, bottom right),
    // the order of kQuadrantRgb, so the result compares directly with kTextureOrder or with a
    // reordered copy of it.
    std::vector<Rgb> colours;
    for (int q = 0; q < 4; ++q) {
        int x = 0, y = 0;
        quadrantCentre(wall, q, x, y);
        colours.push_back(shown.at(x, y));
    }
    return colours;
}

// The texture's quadrant colours as a vector, so that EXPECT_EQ can compare them with what
// quadrantColours returns.
const std::vector<Rgb> kTextureOrder(std::begin(kQuadrantRgb), std::end(kQuadrantRgb));
// Black is the background around the wall in these pictures, white is the label and the unlit,
// untextured wall, and blue is what the --normals lines add. The tests below count or compare
// exactly these values.
const Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kBlue{0, 0, 255};

// Five vertices without triangles, normals along +x: only normal lines can show.
void writeSpikes(const std::string& name)
{
    // i runs from -2 to 2, which gives points at x = -0.8, -0.4, 0, 0.4 and 0.8, all at height
    // 0.5, with normals (127, 0, 0). No index list is written, so nothing can be filled.
    std::vector<M3SourceVertex> points;
    for (int i = -2; i <= 2; ++i)
        points.push_back({static_cast<float>(i) * 0.4f, 0, 0.5f, 127, 0, 0, 0, 0});
    writeBytes("Content/models/" + name + ".m3", M3File{{m3VertexBuffer(points, false)}}.build());
}

// Each test gets a fresh TempFolder as its current folder, so the relative paths used below
// (Content/models, out, run.out) start empty and are removed when the test ends.
struct ThumbTool : testing::Test {
    TempFolder folder;
};

// With no options the tool writes NAME.png next to the current folder's root, named after the
// model's file name without .m3, so Content/models/wall.m3 gives wall.png.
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
    // hasAlpha is read from the file's own format before the reader converts it to RGBA, so this
    // checks that the file is written without an alpha channel.
    EXPECT_FALSE(shown.hasAlpha) << "the viewer's picture is opaque";
    // Row 0 is the top: the texture's top-left quadrant is in the picture's top left.
    const WallOnScreen wall = wallOnScreen();
    EXPECT_EQ(quadrantColours(shown, wall), kTextureOrder);
    // Three pixels outside the wall's left edge and above its top edge must be background.
    // Together with the quadrant colours inside, this pins the wall's edges to where wallOnScreen
    // puts them.
    EXPECT_EQ(shown.at(static_cast<int>(wall.left) - 3, static_cast<int>(wall.middleY)), kBlack);
    EXPECT_EQ(shown.at(static_cast<int>(wall.middleX), static_cast<int>(wall.top) - 3), kBlack);
    // White appears only in the label, so a count of 0 over the whole 800 x 600 picture shows that
    // neither the name nor any help text was drawn.
    EXPECT_EQ(shown.count(0, 0, 800, 600, kWhite), 0) << "neither the name nor the help lines";
}

TEST_F(ThumbTool, OtherSizesStretchTheSame43View)
{
    writeQuadrantWall(".", "wall");
    struct Case {
        int width, height;
    };
    // 400 x 600 and 1000 x 300 are not 4:3. wallOnScreen scales x by the width and y by the height
    // separately, so the quadrant centres follow the stretched view. -o SIZE writes each picture
    // into its own folder named after the size.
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
    // The same model is drawn twice, into plain/ and labelled/, so the two pictures differ only by
    // the label.
    ASSERT_EQ(runThumb({"-o", "plain", "Content/models/wall.m3"}).status, 0);
    ASSERT_EQ(runThumb({"--label", "-o", "labelled", "Content/models/wall.m3"}).status, 0);
    const Picture plain = picture("plain/wall.png"), labelled = picture("labelled/wall.png");
    EXPECT_EQ(plain.count(0, 0, 800, 600, kWhite), 0);
    // The name is looked for in 30..200 x 25..55 only. The next check, that the whole picture
    // holds the same count, shows that no white lies anywhere else.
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
    // A missing texture and a texture file that holds only four bytes of text: both must give a
    // picture, a status of 0, and a message that names the model, the cause, the texture's path
    // and that the wall is drawn untextured.
    const Case cases[] = {
        {"missing", false, {}, "couldn't find, or failed to load"},
        {"not a DDS file", true, {'J', 'U', 'N', 'K'}, "doesn't appear to be a valid .dds file"},
    };
    for (const Case& c : cases) {
        // A nested TempFolder for each case: the cases share no files, and its destructor puts the
        // fixture's folder back as the current one at the end of each pass.
        TempFolder inner;
        writeQuadrantWall(".", "bare", false);
        if (c.writeTexture)
            writeBytes("Content/Textures/bare_diffuse.dds", c.texture);
        // The picture is still made, so the status stays 0 even though a message is printed.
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
    // Only the texture is written, with folder and file name in other letter case than the model's
    // name gives. The tool still finds it, and prints nothing.
    writeBytes("Content/TEXTURES/WALL_Diffuse.DDS", quadrantTexture());
    const ToolRun run = runThumb({"Content/models/wall.m3"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(quadrantColours(picture("wall.png"), wallOnScreen()), kTextureOrder);

    // The model's own path, typed in other case, is looked up as typed: on a case-sensitive file
    // system it does not exist, the run fails with 1, and no picture is written.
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
    // A second wall with the same file name in another folder, so both would write out/wall.png;
    // the one given later is refused.
    writeQuadrantWall("other", "wall");
    // A folder whose name ends in .m3 is taken as a folder of models, not as a model, and it holds
    // none.
    fs::create_directory("empty.m3");
    const Case cases[] = {
        {"missing file", "Content/models/missing.m3", "vantorel-thumb: Content/models/missing.m3: cannot be opened: No such file or directory\n"},
        {"folder without models", "empty.m3", "vantorel-thumb: empty.m3: no *.m3 file in the folder\n"},
        {"not named as a model", "Content/Textures/wall_diffuse.dds",
         "vantorel-thumb: Content/Textures/wall_diffuse.dds: not drawn: a model's file name ends in .m3 (letters in any case)\n"},
        {"same picture name", "other/Content/models/wall.m3",
         "vantorel-thumb: other/Content/models/wall.m3: out/wall.png is written for Content/models/wall.m3 already; not drawn\n"},
    };
    for (const Case& c : cases) {
        // out is emptied before each case, so the single file counted below is the picture this
        // run made.
        fs::remove_all("out");
        const ToolRun run = runThumb({"-o", "out", "Content/models/wall.m3", c.input});
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_EQ(run.err, c.message) << c.what;
        EXPECT_TRUE(fs::exists("out/wall.png")) << c.what << ": the good file is still drawn";
        // Exactly one entry in out: the refused input left no picture and no other file behind.
        EXPECT_EQ(std::distance(fs::directory_iterator("out"), fs::directory_iterator()), 1) << c.what;
    }
}

TEST_F(ThumbTool, AFolderStandsForItsModelsInAnyCaseAndRWalksItsSubfoldersIntoTheSameSubfolders)
{
    writeQuadrantWall("in", "a");
    writeQuadrantWall("in", "B");
    // The upper-case extension checks that .M3 counts as a model file name.
    fs::rename("in/Content/models/B.m3", "in/Content/models/B.M3");
    writeQuadrantWall("in/Content/models/sub", "c");
    // c.m3 is moved to the top of sub. The Content tree that writeQuadrantWall made under sub is
    // left behind with no model in it, and the expected list shows that no folder is made in out
    // for it.
    fs::rename("in/Content/models/sub/Content/models/c.m3", "in/Content/models/sub/c.m3");
    struct Case {
        const char* what;
        std::vector<std::string> options;
        std::vector<std::string> drawn;
    };
    const Case cases[] = {
        {"the folder's own models", {}, {"B.png", "a.png"}},
        {"with -r, its subfolders' too, mirrored", {"-r"}, {"B.png", "a.png", "sub", "sub/c.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all("out");
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"-o", "out", "in/Content/models"});
        const ToolRun run = runThumb(args);
        EXPECT_EQ(run.status, 0) << run.err;
        std::vector<std::string> drawn;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator("out"))
            drawn.push_back(fs::relative(entry.path(), "out").generic_string());
        // The list is sorted as bytes, so "B.png" comes before "a.png". The recursive listing also
        // gives the folder "sub" as an entry of its own.
        std::sort(drawn.begin(), drawn.end());
        EXPECT_EQ(drawn, c.drawn);
    }
    // -r cannot go with --thumbnail: the usage error gives 2.
    EXPECT_EQ(runThumb({"-o", "out", "-r", "--thumbnail", "64", "in/Content/models/a.m3", "t.png"}).status, 2)
        << "a thumbnail is one file";
}

TEST_F(ThumbTool, ADamagedModelIsDrawnAsTheViewerShowsItWithAWarning)
{
    // The wall with its lower-left triangle naming a vertex the buffer does not hold: the viewer
    // drops that triangle and shows the other.
    const std::vector<M3SourceVertex> corners = {{-2, 0, 2.5f, 0, -127, 0, 0, 0},
                                                 {2, 0, 2.5f, 0, -127, 0, 2048, 0},
                                                 {2, 0, -0.5f, 0, -127, 0, 2048, 2048},
                                                 {-2, 0, -0.5f, 0, -127, 0, 0, 2048}};
    // The second triangle names vertex 9 of a four-vertex buffer. The first triangle, 0 1 2,
    // covers the top-right half of the wall.
    writeBytes("Content/models/half.m3", M3File{{m3VertexBuffer(corners, false), m3IndexList({0, 1, 2, 0, 2, 9})}}.build());
    writeBytes("Content/Textures/half_diffuse.dds", quadrantTexture());
    // Six bytes, shorter than the M3 header: the file fails, and so the whole run ends with 1.
    writeBytes("Content/models/short.m3", {'4', '3', 'D', 'M', 0, 0});
    const ToolRun run = runThumb({"Content/models/half.m3", "Content/models/short.m3"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("vantorel-thumb: Content/models/half.m3: warning: damaged model: has triangles that refer to "
                           "missing vertices (drawn as the viewer shows it)\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("vantorel-thumb: Content/models/short.m3: not an M3 model: it is too short for the M3 "
                           "header\n"),
              std::string::npos)
        << run.err;
    const WallOnScreen wall = wallOnScreen();
    const std::vector<Rgb> colours = quadrantColours(picture("half.png"), wall);
    // The top-right quadrant's centre, (1, 1.75) on the wall, lies above the diagonal from corner
    // 0 to corner 2 (z = 0.25 at x = 1), inside triangle 0 1 2. The bottom-left centre, (-1,
    // 0.25), lies below it (z = 1.75 at x = -1).
    EXPECT_EQ(colours[1], kQuadrantRgb[1]) << "the top-right quadrant lies in the kept triangle";
    EXPECT_EQ(colours[2], kBlack) << "the bottom-left quadrant lay in the dropped one";
    EXPECT_FALSE(fs::exists("short.png")) << "no picture of what is not a model";
}

TEST_F(ThumbTool, AnOutputFolderThatCannotBeMadeFailsBeforeDrawing)
{
    writeQuadrantWall(".", "wall");
    // plain-file is an ordinary file, so no folder can be made under it.
    writeBytes("plain-file", {'x'});
    const ToolRun run = runThumb({"-o", "plain-file/thumbs", "Content/models/wall.m3"});
    EXPECT_EQ(run.status, 1);
    // rfind(..., 0) == 0 checks that the message begins with this text. What follows it is the
    // system's reason, which is not compared.
    EXPECT_EQ(run.err.rfind("vantorel-thumb: plain-file/thumbs: the folder cannot be made: ", 0), 0u) << run.err;
}

TEST_F(ThumbTool, UsageErrorsExitWith2AndDrawNothing)
{
    writeQuadrantWall(".", "wall");
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Each message must appear as given, so a shorter message also covers the longer ones it
    // starts. The -j257 case checks the count written right after the option, with no space.
    const Case cases[] = {
        {{"--size", "0x600"}, "--size 0x600: wants WIDTHxHEIGHT, each from 1 to 16384"},
        {{"--size", "800"}, "--size 800: wants WIDTHxHEIGHT"},
        {{"--size", "800x600x2"}, "--size 800x600x2: wants WIDTHxHEIGHT"},
        {{"--size", "16385x10"}, "--size 16385x10: wants WIDTHxHEIGHT"},
        {{"--yaw", "1.5"}, "--yaw 1.5: wants a whole number"},
        {{"--zoom", "far"}, "--zoom far: wants a whole number"},
        {{"--zoom", "-100"}, "--zoom -100: the camera would stand at or past the model's middle (the nearest is -4)"},
        {{"--zoom", "-5"}, "--zoom -5: the camera would stand at or past the model's middle"},
        {{"--pitch", "99999999999"}, "--pitch 99999999999: wants a whole number"},
        {{"--bogus"}, "unknown option --bogus"},
        {{"-j", "0"}, "-j needs a number of pictures at a time from 1 to 256"},
        {{"-j", "many"}, "-j needs a number of pictures"},
        {{"-j257"}, "-j needs a number of pictures"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("Content/models/wall.m3");
        const ToolRun run = runThumb(args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists("wall.png")) << c.message;
    }
    // No arguments at all, -o without its value, and --yaw at the end without its value each give
    // a usage error and no picture.
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"-o"}, {"Content/models/wall.m3", "--yaw"}}) {
        const ToolRun run = runThumb(args);
        EXPECT_EQ(run.status, 2) << args.size();
        EXPECT_FALSE(fs::exists("wall.png"));
    }
    const ToolRun help = runThumb({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: vantorel-thumb", 0), 0u);
    // After "--" a name that starts with a dash is a file.
    const ToolRun dashed = runThumb({"--", "--bogus.m3"});
    EXPECT_EQ(dashed.status, 1);
    EXPECT_EQ(dashed.err, "vantorel-thumb: --bogus.m3: cannot be opened: No such file or directory\n");
}

TEST_F(ThumbTool, ViewOptionsAreTheViewersKeysAndDrags)
{
    writeQuadrantWall(".", "wall");
    // Turned by 180 degrees, the wall shows its back to the camera, so left and right swap and top
    // and bottom stay.
    ASSERT_EQ(runThumb({"--yaw", "180", "-o", "yaw", "Content/models/wall.m3"}).status, 0);
    // Turned half round its vertical axis, the wall shows its back: left and right swap.
    EXPECT_EQ(quadrantColours(picture("yaw/wall.png"), wallOnScreen()),
              (std::vector<Rgb>{kQuadrantRgb[1], kQuadrantRgb[0], kQuadrantRgb[3], kQuadrantRgb[2]}));

    ASSERT_EQ(runThumb({"--zoom", "5", "-o", "zoom", "Content/models/wall.m3"}).status, 0);
    const Picture far = picture("zoom/wall.png");
    // wallOnScreen with zoom 5 puts the camera at distance 10 instead of 5, so the wall appears
    // half as wide and half as high.
    EXPECT_EQ(quadrantColours(far, wallOnScreen(800, 600, 5)), kTextureOrder);
    const WallOnScreen near = wallOnScreen();
    // A point 5 pixels inside the unzoomed wall's top-left corner lies outside the smaller wall,
    // and shows background.
    EXPECT_EQ(far.at(static_cast<int>(near.left) + 5, static_cast<int>(near.top) + 5), kBlack) << "the wall is smaller";

    ASSERT_EQ(runThumb({"--light", "-o", "light", "Content/models/wall.m3"}).status, 0);
    // Every texture colour has channel sums of at least 255 (red 255, yellow 510), so a sum below
    // 255 at every quadrant centre shows that the light darkens the wall.
    for (const Rgb& lit : quadrantColours(picture("light/wall.png"), near))
        EXPECT_LT(lit.r + lit.g + lit.b, 255) << "lit from the side, the wall is darker than its texture";

    // Spikes have no triangles, so without --normals nothing blue can appear; with it, the lines
    // along +x must add more than 100 blue pixels.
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
    // The same options and the same wall, once alone and once drawn after the spikes in the same
    // run, so that any state left by an earlier picture would show as a difference.
    std::vector<std::string> alone = options, after = options;
    alone.insert(alone.end(), {"-o", "alone", "Content/models/wall.m3"});
    after.insert(after.end(), {"-o", "after", "Content/models/spikes.m3", "Content/models/wall.m3"});
    ASSERT_EQ(runThumb(alone).status, 0);
    ASSERT_EQ(runThumb(after).status, 0);
    const Picture first = picture("alone/wall.png"), later = picture("after/wall.png");
    // Some background is present, so the comparison that follows is between two real drawings of
    // the wall.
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
    // "\r1/2" and "\r2/2" show that the count is rewritten at the start of the same line. The next
    // check, that no "1/2\n" appears, shows that no line was ended after it.
    EXPECT_NE(onTerminal.find("\r1/2"), std::string::npos) << onTerminal;
    EXPECT_NE(onTerminal.find("\r2/2"), std::string::npos) << onTerminal;
    EXPECT_EQ(onTerminal.find("1/2\n"), std::string::npos) << "updated in place, not a line each";

    const ToolRun verbose = runThumb({"--verbose", "-o", "v", "Content/models/a.m3", "Content/models/b.m3"});
    EXPECT_EQ(verbose.status, 0);
    // With --verbose and standard error going to a file, each model gets one line: its count, its
    // input and its picture's path.
    EXPECT_EQ(verbose.err, "1/2 Content/models/a.m3 -> v/a.png\n2/2 Content/models/b.m3 -> v/b.png\n");
    EXPECT_EQ(runThumb({"-o", "quiet", "Content/models/a.m3"}).err, "") << "nothing when standard error is a file";
}

TEST_F(ThumbTool, PicturesAtATimeAreTheSamePicturesWithTheSameMessagesInInputOrder)
{
    // Sound models, one without its texture, a damaged one, one that cannot be read, and two from
    // other folders that name an earlier input's picture but for case (the earlier input claims
    // it, even one that cannot be read, as the converter decides).
    for (const char* name : {"a", "b", "c", "d", "e", "f"})
        writeQuadrantWall(".", name);
    // b keeps its model but loses its texture, so b.png is drawn untextured in both runs.
    fs::remove("Content/Textures/b_diffuse.dds");
    const std::string sound = readText("Content/models/c.m3");
    // c.m3 is rewritten without its last 7 bytes, so both runs read the same damaged file.
    writeBytes("Content/models/c.m3", std::vector<std::uint8_t>(sound.begin(), sound.end() - 7));
    // A folder named unreadable.m3 holds no model, so it gives no picture. It still sits among the
    // inputs whose messages must keep their order.
    fs::create_directories("Content/models/unreadable.m3");
    fs::create_directories("other");
    // other/A.m3 would write out/A.png, which differs from a.m3's out/a.png only in case, so it is
    // refused as already written.
    fs::copy_file("Content/models/a.m3", "other/A.m3");
    // The folder exists but missing/e.m3 does not. Given before Content/models/e.m3, it still
    // claims out/e.png, so neither input writes e.png.
    fs::create_directories("missing");
    const std::vector<std::string> inputs{"Content/models/a.m3", "missing/e.m3", "Content/models/b.m3",
                                          "Content/models/c.m3", "Content/models/unreadable.m3", "other/A.m3",
                                          "Content/models/d.m3", "Content/models/e.m3", "Content/models/f.m3"};
    // Both into out/, so that the messages name the same pictures.
    std::vector<std::string> one{"--verbose", "-o", "out"}, three{"--verbose", "-j", "3", "-o", "out"};
    one.insert(one.end(), inputs.begin(), inputs.end());
    three.insert(three.end(), inputs.begin(), inputs.end());
    const ToolRun alone = runThumb(one);
    // The first run's pictures are moved aside, so the second run writes into an empty out/ with
    // the same names.
    fs::rename("out", "one");
    const ToolRun together = runThumb(three);
    EXPECT_EQ(alone.status, 1);
    EXPECT_EQ(together.status, alone.status);
    // With three at a time, messages must come in input order, not in the order the models finish.
    EXPECT_EQ(together.err, alone.err);
    EXPECT_NE(alone.err.find("other/A.m3: out/A.png is written for Content/models/a.m3 already"), std::string::npos)
        << alone.err;
    EXPECT_NE(alone.err.find("Content/models/e.m3: out/e.png is written for missing/e.m3 already"), std::string::npos)
        << alone.err;
    for (const char* name : {"a", "b", "c", "d", "f"}) {
        SCOPED_TRACE(name);
        const std::string picture = std::string(name) + ".png";
        EXPECT_EQ(readText("out/" + picture), readText("one/" + picture));
    }
    EXPECT_EQ(fs::exists("one/unreadable.png"), false);
    EXPECT_EQ(fs::exists("one/e.png") || fs::exists("out/e.png"), false);
}

TEST_F(ThumbTool, JNDrawsNPicturesAtATime)
{
    // Each open of a gated model waits until N of them are open: workers that draw fewer at a
    // time cannot open them and say so.
    struct Case {
        // Each case uses as many workers as the gate's size, and a number of models that is that
        // size times one or two.
        int workers, models;
    };
    for (const Case c : {Case{2, 2}, Case{3, 6}}) {
        SCOPED_TRACE("-j " + std::to_string(c.workers) + ", " + std::to_string(c.models) + " models");
        // A fresh gate folder for each case, so no state left by the earlier case counts toward
        // the next one.
        fs::remove_all("out"), fs::remove_all("gate");
        fs::create_directory("gate");
        std::vector<std::string> args{"--size", "64x48", "-j", std::to_string(c.workers), "-o", "out"};
        for (int i = 0; i < c.models; ++i) {
            writeQuadrantWall(".", "gated" + std::to_string(i));
            args.push_back("Content/models/gated" + std::to_string(i) + ".m3");
        }
        // setenv changes this test process's environment, which the tool's shell inherits. The
        // gate's size is the -j count, so the opens go through only when that many models are open
        // at once.
        setenv("VT_GATE_DIR", "gate", 1);
        setenv("VT_GATE_SIZE", std::to_string(c.workers).c_str(), 1);
        setenv("LD_PRELOAD", VT_OPEN_GATE, 1);
        const ToolRun run = runThumb(args);
        // LD_PRELOAD is cleared at once, so later commands in this process, such as script and
        // readelf, do not load the gate.
        unsetenv("LD_PRELOAD");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        for (int i = 0; i < c.models; ++i)
            EXPECT_TRUE(fs::exists("out/gated" + std::to_string(i) + ".png")) << i;
    }
}

// ---- Framing and thumbnail mode ------------------------------------------------------------------

// Where the drawn (not transparent) pixels lie: their bounding rectangle, [left, right) x [top, bottom).
struct DrawnArea {
    // A half-open box: right and bottom are one past the last drawn column and row.
    int left = 0, top = 0, right = 0, bottom = 0;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
    double middleX() const { return (left + right) / 2.0; }
    double middleY() const { return (top + bottom) / 2.0; }
};
DrawnArea drawnArea(const Picture& shown)
{
    // The box starts inverted (left = width, right = 0), so min and max shrink it onto the drawn
    // pixels. With nothing drawn it stays inverted: on a 256-pixel picture width() is 0 - 256 =
    // -256.
    DrawnArea area{shown.width, shown.height, 0, 0};
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x)
            if (shown.alphaAt(x, y) != 0) {
                area.left = std::min(area.left, x), area.right = std::max(area.right, x + 1);
                area.top = std::min(area.top, y), area.bottom = std::max(area.bottom, y + 1);
            }
    return area;
}

// The framed wall: centred, its box fitted (the limiting side spans 92% of the picture), its
// 4:3 shape kept whatever the picture's, the background transparent and the wall opaque.
void expectFramedWall(const Picture& shown, const std::string& what)
{
    const DrawnArea area = drawnArea(shown);
    // A negative or zero width means no pixel was drawn, which catches the inverted box above.
    ASSERT_GT(area.width(), 0) << what << ": nothing drawn";
    EXPECT_TRUE(shown.hasAlpha) << what;
    EXPECT_NEAR(area.middleX(), shown.width / 2.0, 1.5) << what;
    EXPECT_NEAR(area.middleY(), shown.height / 2.0, 1.5) << what;
    // The side that limits the fit spans 92% of its picture side, within 2.5 pixels: on a 128 x
    // 128 thumbnail, 117.76 plus or minus 2.5 pixels, a tolerance of 2.5 / 128 = 0.0195.
    EXPECT_NEAR(std::max(area.width() / shown.width, area.height() / shown.height), 0.92, 2.5 / std::min(shown.width, shown.height)) << what;
    // The wall is 4 units wide and 3 high, so 4:3 within 0.03 shows the framing did not stretch it
    // to the picture's shape.
    EXPECT_NEAR(area.width() / area.height(), 4.0 / 3.0, 0.03) << what;
    for (int x : {0, shown.width - 1})
        for (int y : {0, shown.height - 1})
            EXPECT_EQ(shown.alphaAt(x, y), 0) << what << ": corner " << x << "," << y;
    // The middle of the box must be fully opaque, 255, not only drawn.
    EXPECT_EQ(shown.alphaAt(static_cast<int>(area.middleX()), static_cast<int>(area.middleY())), 255) << what;
}

// The colours at the middles of the quadrants of the drawn area.
std::vector<Rgb> framedQuadrantColours(const Picture& shown)
{
    // The samples are taken at a quarter and three quarters of the drawn box, so they follow the
    // wall wherever the framing placed it.
    const DrawnArea area = drawnArea(shown);
    std::vector<Rgb> colours;
    for (int q = 0; q < 4; ++q)
        colours.push_back(shown.at(static_cast<int>(area.left + area.width() * (q % 2 ? 0.75 : 0.25)),
                                   static_cast<int>(area.top + area.height() * (q / 2 ? 0.75 : 0.25))));
    return colours;
}

// Names are sorted so that a list can be compared with an expected vector whatever order the
// directory gives.
std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(ThumbTool, ThumbnailModeWritesOneFramedPictureOfTheAskedSize)
{
    writeQuadrantWall(".", "wall");
    for (int size : {128, 256, 512, 1024}) {
        const std::string what = "size " + std::to_string(size);
        fs::remove_all("out");
        // out is made empty before each run; the tool writes into it but is not asked to make it.
        fs::create_directory("out");
        // The front view, so that the wall's framed shape and its texture's quadrants can be checked.
        const ToolRun run = runThumb(
            {"--yaw", "0", "--pitch", "0", "--thumbnail", std::to_string(size), "Content/models/wall.m3", "out/thumb.png"});
        EXPECT_EQ(run.status, 0) << what << ": " << run.err;
        // In thumbnail mode a successful run prints nothing on either output.
        EXPECT_EQ(run.out + run.err, "") << what;
        // Only the picture: no temporary or other file is left in out.
        EXPECT_EQ(filesIn("out"), std::vector<std::string>{"thumb.png"}) << what;
        const Picture shown = picture("out/thumb.png");
        ASSERT_EQ(shown.width, size) << what;
        ASSERT_EQ(shown.height, size) << what;
        expectFramedWall(shown, what);
        EXPECT_EQ(framedQuadrantColours(shown), kTextureOrder) << what << ": the texture, unlit and the right way up";
    }
}

TEST_F(ThumbTool, FitFramesAnyPictureShapeAndFollowsTheViewOptions)
{
    writeQuadrantWall(".", "wall");
    // What --yaw 180 shows: the back of the wall, with left and right swapped.
    const std::vector<Rgb> mirrored = {kQuadrantRgb[1], kQuadrantRgb[0], kQuadrantRgb[3], kQuadrantRgb[2]};
    struct Case {
        std::vector<std::string> args;
        int width, height;
        std::vector<Rgb> quadrants;
    };
    const Case cases[] = {
        {{"--size", "300x400"}, 300, 400, kTextureOrder},
        {{"--size", "400x200"}, 400, 200, kTextureOrder},
        {{}, 800, 600, kTextureOrder},
        {{"--yaw", "180", "--size", "256x256"}, 256, 256, mirrored},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--fit", "-o", "fit"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back("Content/models/wall.m3");
        // The size and the argument count together tell the cases apart in failure messages.
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " " + std::to_string(c.args.size());
        const ToolRun run = runThumb(args);
        EXPECT_EQ(run.status, 0) << what << ": " << run.err;
        const Picture shown = picture("fit/wall.png");
        ASSERT_EQ(shown.width, c.width) << what;
        ASSERT_EQ(shown.height, c.height) << what;
        expectFramedWall(shown, what);
        EXPECT_EQ(framedQuadrantColours(shown), c.quadrants) << what;
    }
}

TEST_F(ThumbTool, AFramedModelWithoutTextureIsLitSoItsShapeShows)
{
    // A wall folded along its middle: the left half faces left of the viewer, the right half right.
    const std::vector<M3SourceVertex> fold = {{-2, 1, 2.5f, -90, -90, 0, 0, 0}, {0, 0, 2.5f, -90, -90, 0, 0, 0},
                                              {0, 0, -0.5f, -90, -90, 0, 0, 0}, {-2, 1, -0.5f, -90, -90, 0, 0, 0},
                                              {0, 0, 2.5f, 90, -90, 0, 0, 0},   {2, 1, 2.5f, 90, -90, 0, 0, 0},
                                              {2, 1, -0.5f, 90, -90, 0, 0, 0},  {0, 0, -0.5f, 90, -90, 0, 0, 0}};
    writeBytes("Content/models/fold.m3",
               M3File{{m3VertexBuffer(fold, false), m3IndexList({0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7})}}.build());
    fs::create_directory("out");
    // Seen straight from the front, so that each half faces the side it is on.
    const ToolRun run =
        runThumb({"--yaw", "0", "--pitch", "0", "--thumbnail", "256", "Content/models/fold.m3", "out/fold.png"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The missing texture is still reported, though the framed picture is made and the status is
    // 0.
    EXPECT_NE(run.err.find("drawn without a texture"), std::string::npos) << run.err;
    const Picture shown = picture("out/fold.png");
    const DrawnArea area = drawnArea(shown);
    const Rgb left = shown.at(static_cast<int>(area.left + area.width() / 4), static_cast<int>(area.middleY()));
    const Rgb right = shown.at(static_cast<int>(area.right - area.width() / 4), static_cast<int>(area.middleY()));
    for (const Rgb& half : {left, right}) {
        // Equal channels show grey shading of the untextured wall. Above 20 and below 250 shows
        // the halves are lit, neither black nor the unlit white.
        EXPECT_TRUE(half.r == half.g && half.g == half.b) << "grey: " << half.r << "," << half.g << "," << half.b;
        EXPECT_GT(half.r, 20) << "not black";
        EXPECT_LT(half.r, 250) << "lit, not the unlit white";
    }
    // The right half is at least 30 brighter than the left, so the light comes from the right and
    // the fold shows.
    EXPECT_GT(right.r, left.r + 30) << "the light from the right shows the fold";
    EXPECT_EQ(shown.alphaAt(0, 0), 0);
}

// A cube of side 2 about the origin, each face with its own outward normal, without a texture.
void writeShadedCube(const std::string& name)
{
    std::vector<M3SourceVertex> corners;
    std::vector<std::uint16_t> indices;
    for (int axis = 0; axis < 3; ++axis)
        for (int side : {-1, 1}) {
            const auto base = static_cast<std::uint16_t>(corners.size());
            // The four corners go round one face of the cube: (-1, -1), (1, -1), (1, 1), (-1, 1)
            // on the two other axes. The face axis is fixed at side, and the normal is 127 times
            // side along it.
            for (int c = 0; c < 4; ++c) {
                float p[3];
                p[axis] = static_cast<float>(side);
                p[(axis + 1) % 3] = c == 1 || c == 2 ? 1.0f : -1.0f;
                p[(axis + 2) % 3] = c >= 2 ? 1.0f : -1.0f;
                std::int8_t n[3] = {0, 0, 0};
                n[axis] = static_cast<std::int8_t>(127 * side);
                corners.push_back({p[0], p[1], p[2], n[0], n[1], n[2], 0, 0});
            }
            // Both windings: the faces show whichever way the cull test would take them.
            indices.insert(indices.end(), {base, std::uint16_t(base + 1), std::uint16_t(base + 2), base,
                                           std::uint16_t(base + 2), std::uint16_t(base + 3), base, std::uint16_t(base + 2),
                                           std::uint16_t(base + 1), base, std::uint16_t(base + 3), std::uint16_t(base + 2)});
        }
    // 6 faces of 4 corners and 12 indices each give 24 vertices and 72 indices.
    writeBytes("Content/models/" + name + ".m3", M3File{{m3VertexBuffer(corners, false), m3IndexList(indices)}}.build());
}

TEST_F(ThumbTool, AThumbnailShowsTheModelFromAboveAndTheSideUnlessTheAnglesAreGiven)
{
    writeShadedCube("cube");
    fs::create_directory("out");
    auto thumbnail = [](std::vector<std::string> args) {
        args.insert(args.end(), {"--thumbnail", "128", "Content/models/cube.m3", "out/cube.png"});
        const ToolRun run = runThumb(args);
        EXPECT_EQ(run.status, 0) << run.err;
        return picture("out/cube.png");
    };
    // The share of the drawn box the model covers: all of it for a face seen straight on, about
    // three quarters for a cube's six-sided outline.
    auto coverage = [](const Picture& shown) {
        const DrawnArea area = drawnArea(shown);
        int drawn = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                drawn += shown.alphaAt(x, y) != 0;
        // The drawn pixel count over the area of the drawn box: 1 for a face seen straight on,
        // about 0.75 for a cube's six-sided outline.
        return drawn / (area.width() * area.height());
    };

    const Picture turned = thumbnail({});
    // Below 0.9 means the default thumbnail does not face the cube straight on.
    EXPECT_LT(coverage(turned), 0.9);
    // The top and the two sides that show are lit differently, so the edges between them show.
    const DrawnArea area = drawnArea(turned);
    // Samples at 15% of the box's height for the top, and at 65% on either side for the two faces
    // that show.
    const Rgb top = turned.at(static_cast<int>(area.middleX()), static_cast<int>(area.top + area.height() * 0.15));
    const Rgb left = turned.at(static_cast<int>(area.left + area.width() * 0.25), static_cast<int>(area.top + area.height() * 0.65));
    const Rgb right = turned.at(static_cast<int>(area.right - area.width() * 0.25), static_cast<int>(area.top + area.height() * 0.65));
    EXPECT_GT(std::abs(top.r - left.r), 4) << top.r << " " << left.r;
    EXPECT_GT(std::abs(top.r - right.r), 4) << top.r << " " << right.r;
    EXPECT_GT(std::abs(left.r - right.r), 4) << left.r << " " << right.r;

    // With the angles given, only the front face shows, a square that fills its box.
    EXPECT_GT(coverage(thumbnail({"--yaw", "0", "--pitch", "0"})), 0.98) << "the angles given: straight from the front";
}

TEST_F(ThumbTool, AFramedModelIsOpaqueWhereItsTextureIsTransparent)
{
    // One DXT5 block: alpha 0 everywhere, colour pure red.
    writeQuadrantWall(".", "clear", false);
    DdsFile texture;
    texture.fourCC = "DXT5";
    // Eight alpha bytes (both end values 0, all indices 0, so alpha 0 everywhere), then a colour
    // block with both end colours 0xF800 in little-endian order, which is red.
    texture.data = {0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    writeBytes("Content/Textures/clear_diffuse.dds", texture.build());
    fs::create_directory("out");
    struct Context {
        const char* what;
        // The two override variables are read by Mesa in the tool's process.
        const char* version;    // Mesa's GL version, or nullptr for its own
        const char* extensions; // taken out of Mesa's extension string
    };
    const Context contexts[] = {
        {"with the texture environment's combine mode", nullptr, nullptr},
        // As Windows' own OpenGL 1.1: no combine mode, the texture's alpha modulated in.
        {"without the combine mode", "1.2", "-GL_ARB_texture_env_combine -GL_EXT_texture_env_combine"},
    };
    for (const Context& c : contexts) {
        // Only the second context sets the overrides. They are cleared after each run, so the
        // first context and later runs use Mesa's own version and extensions.
        if (c.version) {
            setenv("MESA_GL_VERSION_OVERRIDE", c.version, 1);
            setenv("MESA_EXTENSION_OVERRIDE", c.extensions, 1);
        }
        const ToolRun run =
            runThumb({"--yaw", "0", "--pitch", "0", "--thumbnail", "128", "Content/models/clear.m3", "out/clear.png"});
        unsetenv("MESA_GL_VERSION_OVERRIDE");
        unsetenv("MESA_EXTENSION_OVERRIDE");
        EXPECT_EQ(run.status, 0) << c.what << ": " << run.err;
        const Picture shown = picture("out/clear.png");
        expectFramedWall(shown, c.what);
        // All four quadrants red and a fully opaque middle: the texture's alpha of 0 neither hides
        // the wall nor makes it transparent.
        EXPECT_EQ(framedQuadrantColours(shown), std::vector<Rgb>(4, Rgb{255, 0, 0})) << c.what;
    }
}

TEST_F(ThumbTool, ThumbnailModeGivesNoPictureForAFileItCannotDraw)
{
    struct Case {
        const char* what;
        std::string input;
        const char* message;
    };
    // A corner at the origin with its normal toward the viewer; three copies make points, or a
    // triangle of zero area.
    const M3SourceVertex corner{0, 0, 0, 0, -127, 0, 0, 0};
    const float huge = 3e38f, nan = std::nanf("");
    writeBytes("Content/models/short.m3", {'4', '3', 'D', 'M', 0, 0});
    writeBytes("Content/models/empty.m3", {});
    const std::string text = "These are notes, not a model.\n";
    writeBytes("Content/models/fake.m3", std::vector<std::uint8_t>(text.begin(), text.end()));
    // A vertex buffer and no index list, so the model has no triangles.
    writeBytes("Content/models/points.m3", M3File{{m3VertexBuffer({corner, corner, corner}, false)}}.build());
    writeBytes("Content/models/point.m3",
               M3File{{m3VertexBuffer({corner, corner, corner}, false), m3IndexList({0, 1, 2})}}.build());
    writeBytes("Content/models/nan.m3",
               M3File{{m3VertexBuffer({{nan, 0, 0}, {0, nan, 0}, {0, 0, nan}}, false), m3IndexList({0, 1, 2})}}.build());
    // Corners near the largest float value, 3e38, which the framing cannot turn into a usable
    // view.
    writeBytes("Content/models/huge.m3",
               M3File{{m3VertexBuffer({{-huge, 0, -huge}, {huge, 0, -huge}, {0, 0, huge}}, false), m3IndexList({0, 1, 2})}}.build());
    fs::create_directories("Content/models/folder.m3");
    // A FIFO named as a model: it must be refused as not a regular file, since opening it would
    // block until something writes to it.
    ASSERT_TRUE(plat::makeNamedPipe("Content/models/fifo.m3"));
    const Case cases[] = {
        {"missing file", "Content/models/missing.m3", "cannot be opened"},
        {"folder", "Content/models/folder.m3", "is not a regular file"},
        {"FIFO (an open would wait for a writer)", "Content/models/fifo.m3", "is not a regular file"},
        {"cut inside the header", "Content/models/short.m3", "not an M3 model: it is too short for the M3 header"},
        {"empty file", "Content/models/empty.m3", "not an M3 model: it is too short for the M3 header"},
        {"a text file", "Content/models/fake.m3", "not an M3 model: its tag index runs past the end of the file"},
        {"no triangles", "Content/models/points.m3", "cannot be framed"},
        {"no finite corner", "Content/models/nan.m3", "cannot be framed"},
        {"too large for the matrices", "Content/models/huge.m3", "cannot be framed"},
        {"a triangle without area", "Content/models/point.m3", "nothing of the model shows"},
    };
    for (const Case& c : cases) {
        fs::remove_all("out");
        fs::create_directory("out");
        const ToolRun run = runThumb({"--thumbnail", "256", c.input, "out/thumb.png"});
        EXPECT_EQ(run.status, 1) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find("vantorel-thumb: " + c.input + ": "), std::string::npos) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
        // No picture and no temporary file: a failing draw leaves out empty.
        EXPECT_EQ(filesIn("out"), std::vector<std::string>{}) << c.what << ": no picture, no temporary file";
    }
}

TEST_F(ThumbTool, FramingAndThumbnailUsageErrorsExitWith2AndDrawNothing)
{
    writeQuadrantWall(".", "wall");
    const std::string wall = "Content/models/wall.m3";
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--thumbnail", "0", wall, "t.png"}, "--thumbnail 0: SIZE wants a whole number from 1 to 16384"},
        {{"--thumbnail", "16385", wall, "t.png"}, "SIZE wants a whole number"},
        {{"--thumbnail", "256px", wall, "t.png"}, "SIZE wants a whole number"},
        {{"--thumbnail", "256", wall}, "--thumbnail needs SIZE, INPUT and OUTPUT"},
        {{"--thumbnail", "256", wall, ""}, "OUTPUT is empty"},
        {{"--thumbnail", "256", wall, "t.png", wall}, "--thumbnail takes one model and the picture's path"},
        {{"-o", "d", "--thumbnail", "256", wall, "t.png"}, "--thumbnail takes one model"},
        {{"--size", "64x64", "--thumbnail", "256", wall, "t.png"}, "--thumbnail takes one model"},
        {{"--thumbnail", "256", wall, "t.png", "--thumbnail", "128", wall, "u.png"}, "--thumbnail is given twice"},
        {{"--fit", "--label", wall}, "--label cannot be used with --fit"},
        {{"--thumbnail", "256", wall, "t.png", "--zoom", "3"}, "--zoom cannot be used with --fit"},
    };
    for (const Case& c : cases) {
        const ToolRun run = runThumb(c.args);
        EXPECT_EQ(run.status, 2) << c.message << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // None of the outputs the arguments name exists, nor the folder d, so a usage error writes
        // nothing.
        EXPECT_FALSE(fs::exists("t.png") || fs::exists("u.png") || fs::exists("wall.png") || fs::exists("d")) << c.message;
    }
    // A folder where the picture should go is said to be one, and left as it was.
    fs::create_directories("pictures/kept");
    // A folder given as the picture's path is a run failure with 1, not a usage error, and the
    // folder and its contents are kept.
    const ToolRun intoFolder = runThumb({"--thumbnail", "256", wall, "pictures"});
    EXPECT_EQ(intoFolder.status, 1);
    EXPECT_EQ(intoFolder.err, "vantorel-thumb: pictures: is a folder\n");
    EXPECT_TRUE(fs::is_directory("pictures/kept"));
    // -4 is the nearest zoom the message names, and it is accepted.
    EXPECT_EQ(runThumb({"--zoom", "-4", wall}).status, 0) << "the nearest zoom is taken";
}

TEST(ThumbToolLinking, UsesTheOffscreenBackendAndNeitherSdlNorLibGL)
{
    // readelf -d lists the binary's dynamic section. Its NEEDED lines name the shared libraries
    // the tool loads at start.
    std::string command = "readelf -d ";
    command += quoted(VT_THUMB);
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string needed;
    char line[512];
    while (std::fgets(line, sizeof line, pipe))
        if (std::string(line).find("(NEEDED)") != std::string::npos)
            needed += line;
    // pclose gives 0 only when readelf ran and succeeded, so a missing binary fails here.
    ASSERT_EQ(pclose(pipe), 0);
    EXPECT_NE(needed.find("libOSMesa"), std::string::npos) << needed;
    // The leading bracket matches libGL.so only as a library name, not as part of a longer name.
    EXPECT_EQ(needed.find("[libGL.so"), std::string::npos) << needed;
    EXPECT_EQ(needed.find("[libGLX"), std::string::npos) << needed;
    EXPECT_EQ(needed.find("[libSDL2"), std::string::npos) << needed;
}

} // namespace
