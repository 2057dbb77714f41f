// The command-line conventions every tool shares, run as a user runs them: help and version
// print and make nothing, an unknown option or a bad value is one line and a pointer to --help
// with exit status 2, and an input not named as a model is refused.
#include "tests/run_command.h"
#include "tests/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Pairs the name a tool prints in its messages with the command that runs it; every test below
// treats the three entries alike.
struct Tool {
    const char* name;
    const char* path;
};
const Tool kTools[] = {{"vantorel-convert", VT_CONVERTER}, {"vantorel-thumb", VT_THUMB}, {"vantorel-make-samples", VT_MAKE_SAMPLES}};

// The second line of every usage error; for vantorel-thumb it is "Try 'vantorel-thumb --help' for
// more information." and a newline.
std::string tryHelp(const std::string& name)
{
    return "Try '" + name + " --help' for more information.\n";
}

TEST(ToolOptions, EveryToolTakesHelpAndVersionAndRefusesUnknownOptionsInOneLine)
{
    // The listing at the end of each round expects this working folder to hold nothing but
    // runCommand's command.out and command.err.
    TempFolder folder;
    for (const Tool& tool : kTools) {
        SCOPED_TRACE(tool.name);
        const std::string name = tool.name;
        for (const char* help : {"-h", "--help"}) {
            const CommandResult run = runCommand(std::string(tool.path) + " " + help);
            EXPECT_EQ(run.exitCode, 0);
            // rfind from position 0 matches only at the start, so this checks that the help begins
            // with "Usage: NAME ", not merely contains it.
            EXPECT_EQ(run.out.rfind("Usage: " + name + " ", 0), 0u) << run.out;
            EXPECT_EQ(run.err, "");
        }
        const CommandResult version = runCommand(std::string(tool.path) + " --version");
        EXPECT_EQ(version.exitCode, 0);
        // The version macro is a string literal, so it joins the neighbouring literals: the name,
        // a space, the version and a newline, with nothing else.
        EXPECT_EQ(version.out, name + " " VANTOREL_VERSION "\n");
        const CommandResult unknown = runCommand(std::string(tool.path) + " --bogus");
        EXPECT_EQ(unknown.exitCode, 2);
        EXPECT_EQ(unknown.out, "");
        EXPECT_EQ(unknown.err, name + ": unknown option --bogus\n" + tryHelp(name));
        const CommandResult nothing = runCommand(tool.path);
        EXPECT_EQ(nothing.exitCode, 2);
        // Only the text after the first newline is compared, because the first line is the tool's
        // own; with no newline, npos + 1 wraps to 0 and the whole text must equal the pointer.
        EXPECT_EQ(nothing.err.substr(nothing.err.find('\n') + 1), tryHelp(name)) << "one line, then the pointer";
        // Nothing is made: no folder named after an option, no output.
        std::vector<std::string> left;
        // Any other name here means a run made a file or folder, such as one named after an option
        // it failed to take.
        for (const fs::directory_entry& entry : fs::directory_iterator("."))
            if (entry.path().filename() != "command.out" && entry.path().filename() != "command.err")
                left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{});
    }
}

TEST(ToolOptions, BadValuesAreOneLineAndAPointerToHelp)
{
    TempFolder folder;
    struct Case {
        const char* tool;
        const char* path;
        const char* arguments;
        const char* line;
    };
    // Each case gives one wrong value or combination; the expected standard error is exactly
    // "TOOL: LINE", a newline, then the pointer, so no help text may follow.
    const Case cases[] = {
        {"vantorel-convert", VT_CONVERTER, "-j 0 a.m3", "-j needs a number of files at a time from 1 to 256"},
        {"vantorel-convert", VT_CONVERTER, "a.m3 -o", "-o needs a folder"},
        {"vantorel-convert", VT_CONVERTER, "--textures t a.m3", "--textures works only with --textured or --gltf"},
        {"vantorel-convert", VT_CONVERTER, "--textured --gltf a.m3", "--textured and --gltf cannot be combined"},
        {"vantorel-thumb", VT_THUMB, "-j 0 a.m3", "-j needs a number of pictures at a time from 1 to 256"},
        {"vantorel-thumb", VT_THUMB, "a.m3 -o", "-o needs a folder"},
        {"vantorel-thumb", VT_THUMB, "--size 0x1 a.m3", "--size 0x1: wants WIDTHxHEIGHT, each from 1 to 16384"},
        {"vantorel-make-samples", VT_MAKE_SAMPLES, "a b", "needs one OUTDIR, the folder to write Content/ into"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " " + c.arguments);
        const CommandResult run = runCommand(std::string(c.path) + " " + c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, std::string(c.tool) + ": " + c.line + "\n" + tryHelp(c.tool));
    }
}

TEST(ToolOptions, AnInputNotNamedAsAModelIsRefusedAndTheOthersAreDone)
{
    TempFolder folder;
    // A sound model without arrays: an empty tag index right after the header.
    const std::vector<std::uint8_t> empty{'M', 'D', '3', '4', 12, 0, 0, 0, 0, 0, 0, 0};
    // The same bytes go under every name, so a refusal can come only from the name.
    for (const char* name : {"model", "cube_diffuse.dds", "x.M3", "y.m3"})
        writeBytes(name, empty);
    const CommandResult run = runCommand(VT_CONVERTER " -o out model cube_diffuse.dds x.M3 y.m3");
    // Status 1 marks that some inputs were refused even though the others were converted.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "vantorel-convert: model: not converted: a model's file name ends in .m3 (letters in any case)\n"
                       "vantorel-convert: cube_diffuse.dds: not converted: a model's file name ends in .m3 (letters in any case)\n");
    // "x.M3" is taken because the ending is matched in any case of letters; each output is named
    // from the input's stem.
    EXPECT_EQ(run.out, "out/x.obj: 0 vertices, 0 triangles\nout/y.obj: 0 vertices, 0 triangles\n");
    // These are the names that cutting three letters off an input not ending in .m3 would give:
    // "model" becomes "mo", "cube_diffuse.dds" becomes "cube_diffuse.".
    EXPECT_FALSE(fs::exists("out/mo.obj") || fs::exists("out/cube_diffuse..obj"));
}

} // namespace
