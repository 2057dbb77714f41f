// vantorel-convert: M3 models to OBJ files, with exactly the bytes the viewer's export writes, and
// in textured mode each with its material (MTL) and its texture as PNG.
#include "export/obj_writer.h"
#if VANTOREL_TEXTURED_CONVERT
#include "export/texture_png.h"
#endif
#include "model/mesh.h"
#include "platform/files.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kUsage[] =
    "Usage: vantorel-convert [-o DIR] FILE.m3...\n"
    "       vantorel-convert --textured [-o DIR] [--textures DIR] FILE.m3...\n"
    "Converts M3 models to Wavefront OBJ files, as the viewer's Space export writes them.\n"
    "\n"
    "  -o DIR          write the output files into DIR, made if missing (default: the\n"
    "                  current folder)\n"
    "  --textured      also write each model's material (MTL) and texture (PNG)\n"
    "  --textures DIR  with --textured: read the textures from DIR (default: the\n"
    "                  Textures folder beside the model's folder, as the viewer does)\n"
    "  -h, --help      show this help and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "Each FILE.m3 becomes DIR/FILE.obj (the name without its last three characters).\n"
    "With --textured, FILE.obj names the material FILE of DIR/FILE.mtl, whose diffuse map is\n"
    "DIR/FILE.png: the top level of FILE_diffuse.dds (DXT1, DXT3 or DXT5). A texture that\n"
    "cannot be read is reported; the OBJ and an MTL without the map are written all the same.\n"
    "A damaged model (cut short, or with arrays or triangles that point past what it holds) is\n"
    "converted as the viewer shows and exports it, with a warning on standard error.\n"
    "The exit status is 0 when every file converted cleanly; 1 if any file could not be read or\n"
    "written, or was damaged or had a bad texture (the warnings say which; all that could be\n"
    "written was); 2 for a usage error.\n";

// Textured mode: where the textures are read from; an empty folder means beside the models.
struct TexturedMode {
    bool on = false;
    std::string textureFolder;
};

// Where the viewer would find the model's texture: in the Textures folder beside the model's
// folder, or in the folder given with --textures. The names the viewer adds (the Textures folder
// and the texture's name) are found as the viewer finds them; the typed folders stand as typed.
plat::FilePath texturePath(const std::string& input, const std::string& fileName, const TexturedMode& mode)
{
    if (!mode.textureFolder.empty())
        return plat::nativePathWithProgramNames(mode.textureFolder + "/" + textureFileName(fileName), 1);
    return plat::nativePathWithProgramNames(texturePathBeside(input, plat::kNativeFolderSeparators), 2);
}

// Reads, decodes and writes the texture as PNG; reports each problem and returns false on any.
bool convertTexture(const plat::FilePath& file, const std::string& output)
{
#if !VANTOREL_TEXTURED_CONVERT
    (void)file, (void)output;
    return false; // never called: the option is refused in a build without the decoder
#else
    const std::string& texture = file.native;
    std::vector<std::uint8_t> bytes;
    plat::ReadStatus read = plat::readWholeFile(file, bytes);
    if (read != plat::ReadStatus::Ok) {
        std::fprintf(stderr, "vantorel-convert: %s: texture %s\n", texture.c_str(), plat::describeReadStatus(read));
        return false;
    }
    RgbaImage image;
    std::vector<std::string> problems;
    if (!decodeDdsTopLevel(texture, bytes.data(), bytes.size(), image, problems)) {
        for (const std::string& problem : problems)
            std::fprintf(stderr, "vantorel-convert: %s: bad texture: %s\n", texture.c_str(), problem.c_str());
        return false;
    }
    std::string problem;
    if (!writePngFile(image, PngKind::Texture, plat::nativePath(output), problem)) {
        std::fprintf(stderr, "vantorel-convert: %s: %s\n", output.c_str(), problem.c_str());
        return false;
    }
    std::printf("%s: %ux%u, from %s\n", output.c_str(), image.width, image.height, texture.c_str());
    return true;
#endif
}

// The material: white diffuse so that the texture shows as it is, the fixed-function default
// ambient, no specular (the viewer draws none); the map only when the PNG was written.
std::string materialText(const std::string& name, bool withTexture)
{
    std::string text = "# Material of " + name + ", written by vantorel-convert\r\n"
                       "newmtl " + name + "\r\n"
                       "Ka 0.200000 0.200000 0.200000\r\n"
                       "Kd 1.000000 1.000000 1.000000\r\n"
                       "Ks 0.000000 0.000000 0.000000\r\n"
                       "illum 1\r\n";
    if (withTexture)
        text += "map_Kd " + name + ".png\r\n";
    return text;
}

bool convertOne(const std::string& input, const std::string& outputFolder, const TexturedMode& mode)
{
    std::vector<std::uint8_t> bytes;
    plat::ReadStatus read = plat::readWholeFile(plat::nativePath(input), bytes);
    if (read != plat::ReadStatus::Ok) {
        std::fprintf(stderr, "vantorel-convert: %s: %s\n", input.c_str(), plat::describeReadStatus(read));
        return false;
    }
    Mesh mesh;
    mesh.name = plat::fileNameOf(input);
    const M3ReadReport report = readM3GeometryFromMemory(mesh, bytes.data(), bytes.size());
    bytes = {};
    // A damaged model is converted as the viewer shows and exports it: what the reader could use.
    bool ok = true;
    if (const char* problem = report.problem()) {
        std::fprintf(stderr, "vantorel-convert: %s: warning: damaged model: %s (converted as the viewer shows it)\n",
                     input.c_str(), problem);
        ok = false;
    }
    const std::string name = nameWithoutSuffix(mesh.name);
    const std::string stem = outputFolder + "/" + name;
    ObjExtras extras;
    if (mode.on) {
        // The texture first, so that the material names the map only once the PNG is in place;
        // a bad texture costs the map, never the geometry.
        const bool textured = convertTexture(texturePath(input, mesh.name, mode), stem + ".png");
        ok = textured && ok;
        const std::string material = materialText(name, textured);
        plat::WriteStatus written = plat::replaceFileContents(plat::nativePath(stem + ".mtl"), material.data(), material.size());
        if (written != plat::WriteStatus::Ok) {
            std::fprintf(stderr, "vantorel-convert: %s.mtl: %s\n", stem.c_str(), plat::describeWriteStatus(written));
            ok = false;
        }
        extras.beforeFaces = "mtllib " + name + ".mtl\r\nusemtl " + name + "\r\n";
    }
    std::string output = stem + ".obj";
    plat::WriteStatus written = writeObjFile(mesh, plat::nativePath(output), extras);
    if (written != plat::WriteStatus::Ok) {
        std::fprintf(stderr, "vantorel-convert: %s: %s\n", output.c_str(), plat::describeWriteStatus(written));
        return false;
    }
    std::printf("%s: %u vertices, %u triangles\n", output.c_str(), mesh.vertexCount, mesh.indexCount / 3);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    std::string outputFolder = ".";
    TexturedMode textured;
    bool texturesGiven = false;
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
        if (!optionsDone && arg == "--textured") {
#if !VANTOREL_TEXTURED_CONVERT
            std::fputs("vantorel-convert: --textured is not available in this build (it needs libsquish and libpng)\n", stderr);
            return 2;
#endif
            textured.on = true;
            continue;
        }
        if (!optionsDone && arg == "--textures") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                std::fputs("vantorel-convert: --textures needs a folder\n", stderr);
                return 2;
            }
            textured.textureFolder = argv[++i];
            texturesGiven = true;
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
    if (texturesGiven && !textured.on) {
        std::fprintf(stderr, "vantorel-convert: --textures works only with --textured\n%s", kUsage);
        return 2;
    }
    if (inputs.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string problem;
    if (!plat::makeFolders(plat::nativePath(outputFolder), problem)) {
        std::fprintf(stderr, "vantorel-convert: %s: the folder cannot be made: %s\n", outputFolder.c_str(), problem.c_str());
        return 1;
    }
    bool allConverted = true;
    for (const std::string& input : inputs)
        allConverted = convertOne(input, outputFolder, textured) && allConverted;
    return allConverted ? 0 : 1;
}
