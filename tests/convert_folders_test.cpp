// Tests of vantorel-convert on folders and with several files at a time, run as a program: which
// files a folder stands for, -r's mirrored output, the same bytes and messages whatever -j is, and
// two inputs that would write one output.
#include "platform/fixture_files.h"
#include "tests/convert_fixture.h"
#include "writers/dds_writer.h"
#include "writers/m3_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

// A fan of n triangles around the origin, so that every model of a folder has other bytes.
std::vector<std::uint8_t> fanModel(int n)
{
    std::vector<M3SourceVertex> vertices{{0, 0, 0, 0, 0, 127, 0, 0}};
    std::vector<std::uint16_t> indices;
    for (int i = 0; i <= n; ++i) {
        vertices.push_back({float(i), float(i % 3), 1, 0, 0, 127, std::uint16_t(i * 97), 0});
        if (i > 0)
            indices.insert(indices.end(), {0, std::uint16_t(i), std::uint16_t(i + 1)});
    }
    return M3File{{m3VertexBuffer(vertices, true), m3IndexList(indices)}}.build();
}

// Every file below folder with its bytes, by path relative to folder.
std::map<std::string, std::string> filesBelow(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).generic_string()] = readText(entry.path().string());
    return files;
}

std::vector<std::string> namesOf(const std::map<std::string, std::string>& files)
{
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files)
        names.push_back(name);
    return names;
}

using ConvertFolders = ConvertFolder;

TEST_F(ConvertFolders, AFolderStandsForItsModelsInAnyCaseAndRWalksItsSubfoldersIntoTheSameSubfolders)
{
    writeBytes("in/a.m3", fanModel(1));
    writeBytes("in/B.M3", fanModel(2));
    writeBytes("in/notes.txt", {'x'});
    writeBytes("in/a.m3.bak", fanModel(1));
    writeBytes("in/sub/c.m3", fanModel(3));
    writeBytes("in/sub/deeper/d.M3", fanModel(4));
    fs::create_directories("in/folder.m3"); // a folder with a model's name is not a model
    fs::create_directory_symlink("..", "in/sub/up"); // a link back up is not walked: the walk ends
    fs::create_symlink("a.m3", "in/linked.m3");     // a link to a model is a model

    struct Case {
        const char* what;
        const char* options;
        std::vector<std::string> written;
    };
    const Case cases[] = {
        {"the folder's own models", "", {"B.obj", "a.obj", "linked.obj"}},
        {"with -r, its subfolders' too, mirrored", "-r",
         {"B.obj", "a.obj", "linked.obj", "sub/c.obj", "sub/deeper/d.obj"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all("out");
        const CommandResult run = convert(std::string("-o out ") + c.options + " in");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(namesOf(filesBelow("out")), c.written);
    }
    // Listed in the folder search's order (case ignored), the subfolders after the folder's own.
    EXPECT_EQ(convert("-o out -r -j 1 in").out, "out/a.obj: 3 vertices, 1 triangles\n"
                                                "out/B.obj: 4 vertices, 2 triangles\n"
                                                "out/linked.obj: 3 vertices, 1 triangles\n"
                                                "out/sub/c.obj: 5 vertices, 3 triangles\n"
                                                "out/sub/deeper/d.obj: 6 vertices, 4 triangles\n");

    const CommandResult empty = convert("-o out in/folder.m3");
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_EQ(empty.err, "vantorel-convert: in/folder.m3: no *.m3 file in the folder\n");
}

TEST_F(ConvertFolders, ManyFilesAtATimeWriteTheSameBytesAndPrintTheSameLinesInInputOrder)
{
    // Models of many sizes, one cut inside its tag index (no model: refused), one that cannot be
    // read and a bad texture among them,
    // in every mode, so that the messages of both streams are compared too.
    auto name = [](int i) { return std::string("m").append(std::to_string(i)); };
    for (int i = 0; i < 24; ++i)
        addModel(name(i), fanModel(i * 37 % 300 + 1));
    std::vector<std::uint8_t> damaged = fanModel(50);
    damaged.resize(damaged.size() - 20);
    addModel("m7", damaged);
    fs::remove("Content/models/m11.m3");
    ASSERT_TRUE(plat::makeNamedPipe("Content/models/m11.m3")); // matched by name, then refused unread
    addTexture("m3", {'D', 'D', 'S'});
    for (int i = 0; i < 24; i += 5)
        addTexture(name(i), soundDdsFile(8u + 4u * unsigned(i), 8, "DXT1", 1).build());

    for (const char* mode : {"", "--textured", "--gltf"}) {
        SCOPED_TRACE(mode);
        // Both into out/, so that the lines name the same files.
        fs::remove_all("out");
        const CommandResult one = convert(std::string(mode) + " -j 1 -o out Content/models");
        const auto written = filesBelow("out");
        fs::remove_all("out");
        const CommandResult four = convert(std::string(mode) + " -j 4 -o out Content/models");
        EXPECT_EQ(one.exitCode, 1) << one.err;
        EXPECT_EQ(four.exitCode, one.exitCode);
        EXPECT_EQ(four.out, one.out);
        EXPECT_EQ(four.err, one.err);
        EXPECT_NE(one.err.find("m7.m3: not an M3 model"), std::string::npos) << one.err;
        EXPECT_NE(one.err.find("m11.m3: is not a regular file"), std::string::npos) << one.err;
        EXPECT_GE(written.size(), 22u); // all but the one that cannot be read and the one cut
        EXPECT_TRUE(filesBelow("out") == written) << "the files written differ with -j 4";
    }
}

TEST_F(ConvertFolders, JNConvertsNFilesAtATime)
{
    // Each open of a gated model waits until N of them are open: a run that works on fewer files
    // at a time cannot open them and says so.
    struct Case {
        int workers, models;
    };
    for (const Case c : {Case{1, 1}, Case{2, 4}, Case{4, 8}}) {
        SCOPED_TRACE("-j " + std::to_string(c.workers) + ", " + std::to_string(c.models) + " models");
        fs::remove_all("in"), fs::remove_all("out"), fs::remove_all("gate");
        fs::create_directory("gate");
        for (int i = 0; i < c.models; ++i)
            writeBytes("in/gated" + std::to_string(i) + ".m3", fanModel(i + 1));
        const CommandResult run = runCommand("env LD_PRELOAD=" VT_OPEN_GATE " VT_GATE_DIR=gate VT_GATE_SIZE=" +
                                             std::to_string(c.workers) + " " VT_CONVERTER " -j " +
                                             std::to_string(c.workers) + " -o out in");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(filesBelow("out").size(), std::size_t(c.models));
        EXPECT_TRUE(fs::exists("gate/" + std::to_string(c.models))) << "every model passed the gate";
    }
}

TEST_F(ConvertFolders, TwoInputsThatWouldWriteOneFileAreAnErrorNamingBoth)
{
    writeBytes("a/x.m3", fanModel(1));
    writeBytes("b/X.m3", fanModel(2));
    writeBytes("c/x.m3", fanModel(3));
    const CommandResult run = convert("-o out a/x.m3 b c/x.m3");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "out/x.obj: 3 vertices, 1 triangles\n");
    EXPECT_EQ(run.err, "vantorel-convert: b/X.m3: out/X.obj is written for a/x.m3 already; not converted\n"
                       "vantorel-convert: c/x.m3: out/x.obj is written for a/x.m3 already; not converted\n");
    EXPECT_EQ(namesOf(filesBelow("out")), std::vector<std::string>{"x.obj"});
    EXPECT_EQ(readText("out/x.obj"), (convert("-o alone a/x.m3"), readText("alone/x.obj"))) << "the first input's file";

    // With -r, the same name in a subfolder is written into its own folder: no conflict.
    writeBytes("a/sub/x.m3", fanModel(2));
    EXPECT_EQ(convert("-o mirrored -r a").exitCode, 0);
    EXPECT_TRUE(fs::exists("mirrored/x.obj") && fs::exists("mirrored/sub/x.obj"));
}

TEST_F(ConvertFolders, UsageErrorsOfJAreRefused)
{
    writeBytes("a/x.m3", fanModel(1));
    for (const char* options : {"-j 0", "-j", "-j two", "-j 3x", "-j -1", "-j 257"}) {
        SCOPED_TRACE(options);
        const CommandResult run = convert(std::string(options) + " a/x.m3");
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_FALSE(fs::exists("x.obj"));
    }
    EXPECT_EQ(convert("-j3 -o out a/x.m3").exitCode, 0);
}

TEST_F(ConvertFolders, ProgressIsACountInPlaceOnATerminalOnly)
{
    writeBytes("in/a.m3", fanModel(1));
    writeBytes("in/b.m3", fanModel(2));
    // script(1) gives the converter a terminal for its output.
    const std::string command = std::string("script -qec '") + VT_CONVERTER + " -j 2 -o out in' /dev/null >tty.out 2>&1 </dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string onTerminal = readText("tty.out");
    EXPECT_NE(onTerminal.find("\r1/2"), std::string::npos) << onTerminal;
    EXPECT_NE(onTerminal.find("\r2/2"), std::string::npos) << onTerminal;
    EXPECT_EQ(onTerminal.find("1/2\n"), std::string::npos) << "updated in place, not a line each";
    EXPECT_EQ(convert("-o quiet in").err, "") << "nothing when standard error is a file";
}

} // namespace
