// vantorel-convert: M3 models to OBJ files, with exactly the bytes the viewer's export writes.
#include "export/obj_writer.h"
#include "model/mesh.h"
#include "platform/files.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kUsage[] =
    "Usage: vantorel-convert [-o DIR] FILE.m3...\n"
    "Converts M3 models to Wavefront OBJ files, as the viewer's Space export writes them.\n"
    "\n"
    "  -o DIR       write the OBJ files into DIR (default: the current folder)\n"
    "  -h, --help   show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Each FILE.m3 becomes DIR/FILE.obj (the name without its last three characters).\n"
    "The exit status is 1 if any file could not be converted, 2 for a usage error.\n";

// The last path component of a command-line path.
std::string baseName(const std::string& path)
{
    std::size_t slash = plat::lastFolderSeparator(path); // on Windows a backslash too
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool convertOne(const std::string& input, const std::string& outputFolder)
{
    std::vector<std::uint8_t> bytes;
    plat::ReadStatus read = plat::readWholeFile(plat::nativePath(input), bytes);
    if (read != plat::ReadStatus::Ok) {
        std::fprintf(stderr, "vantorel-convert: %s: %s\n", input.c_str(), plat::describeReadStatus(read));
        return false;
    }
    Mesh mesh;
    mesh.name = baseName(input);
    M3ReadReport report = readM3GeometryFromMemory(mesh, bytes.data(), bytes.size());
    if (const char* problem = report.problem()) {
        std::fprintf(stderr, "vantorel-convert: %s: damaged model: %s\n", input.c_str(), problem);
        return false;
    }
    std::string output = outputFolder + "/" + nameWithoutSuffix(mesh.name) + ".obj";
    plat::WriteStatus written = writeObjFile(mesh, plat::nativePath(output));
    if (written != plat::WriteStatus::Ok) {
        std::fprintf(stderr, "vantorel-convert: %s: %s\n", output.c_str(), plat::describeWriteStatus(written));
        return false;
    }
    std::printf("%s: %u vertices, %u triangles\n", output.c_str(), mesh.vertexCount, mesh.indexCount / 3);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::string outputFolder = ".";
    std::vector<std::string> inputs;
    bool optionsDone = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (!optionsDone && (arg == "-h" || arg == "--help")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (!optionsDone && arg == "--version") {
            std::printf("vantorel-convert %s\n", VANTOREL_VERSION);
            return 0;
        }
        if (!optionsDone && arg == "-o") {
            if (i + 1 >= argc) {
                std::fputs("vantorel-convert: -o needs a folder\n", stderr);
                return 2;
            }
            outputFolder = argv[++i];
            continue;
        }
        if (!optionsDone && arg == "--") {
            optionsDone = true;
            continue;
        }
        if (!optionsDone && arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "vantorel-convert: unknown option %s\n%s", arg.c_str(), kUsage);
            return 2;
        }
        inputs.push_back(arg);
    }
    if (inputs.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    bool allConverted = true;
    for (const std::string& input : inputs)
        allConverted = convertOne(input, outputFolder) && allConverted;
    return allConverted ? 0 : 1;
}
