// Fuzz target for the glTF writer: a mesh read from fuzzed M3 bytes, with the PNG of fuzzed DDS
// bytes as its texture, must give a binary glTF file whose structure a reader can trust, or a
// refusal that names a real fault. The file is checked from its own bytes, with nlohmann's
// JSON parser, not with the writer's layout (fuzz/gltf_check.cpp).
// The file the converter writes must hold the same bytes, and the texture's path found beside
// the model's must be a short form of it.
//
// Input: one byte n, then n bytes of the model's path as a command line gives it (it ends at its
// first NUL); two bytes (little-endian) m, then m bytes of M3 file; the rest is the DDS file
// (none when empty). Short inputs are cut where they end.
#include "export/gltf_writer.h"
#include "export/png_writer.h"
#include "texture/dxt_decode.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/gltf_check.h"
#include "fuzz/scratch_file.h"
#include "model/mesh.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The texture's path beside a model path: the Textures folder and the texture's name after the
// model's folders as short as they go: no empty or "." folder, ".." only at the start and never
// after the root, each kept folder one of the model's in the same order, and only the first of
// the separators written.
void checkTexturePath(const std::string& modelPath, const char* separators)
{
    const std::string texturePath = texturePathBeside(modelPath, separators);
    const char written = separators[0];
    const std::size_t cut = modelPath.find_last_of(separators);
    const std::string fileName = cut == std::string::npos ? modelPath : modelPath.substr(cut + 1);
    const std::string tail = "Textures" + std::string(1, written) + textureFileName(fileName);
    FUZZ_CHECK(texturePath.size() >= tail.size() && texturePath.compare(texturePath.size() - tail.size(), tail.size(), tail) == 0);
    std::string folders = texturePath.substr(0, texturePath.size() - tail.size());
    const bool rooted = cut != std::string::npos && std::string(separators).find(modelPath[0]) != std::string::npos;
    FUZZ_CHECK(rooted == (!folders.empty() && folders[0] == written));
    if (rooted)
        folders.erase(0, 1);
    FUZZ_CHECK(std::all_of(separators + 1, separators + std::strlen(separators),
                           [&folders](char other) { return folders.find(other) == std::string::npos; }));
    std::size_t searchFrom = 0; // where the next kept folder may stand in the model's path
    bool pastParents = false;
    for (std::size_t start = 0; start < folders.size();) {
        const std::size_t end = folders.find(written, start);
        FUZZ_CHECK(end != std::string::npos); // every folder ends in a separator
        const std::string folder = folders.substr(start, end - start);
        FUZZ_CHECK(!folder.empty() && folder != ".");
        if (folder == "..") {
            FUZZ_CHECK(!pastParents && !rooted);
        } else {
            pastParents = true;
            const std::size_t at = modelPath.find(folder, searchFrom);
            FUZZ_CHECK(cut != std::string::npos && at != std::string::npos && at + folder.size() <= cut);
            searchFrom = at + folder.size();
        }
        start = end + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::uint8_t* const inputStart = data;
    const std::uint8_t* end = data + size;
    auto take = [&data, end](std::size_t wanted) {
        const std::size_t length = std::min<std::size_t>(wanted, static_cast<std::size_t>(end - data));
        const std::uint8_t* start = data;
        data += length;
        return std::pair<const std::uint8_t*, std::size_t>{start, length};
    };
    const auto nameLength = take(1);
    const auto name = take(nameLength.second ? nameLength.first[0] : 0);
    const auto modelLength = take(2);
    const std::size_t m3Size = modelLength.second == 2 ? std::size_t{modelLength.first[0]} | std::size_t{modelLength.first[1]} << 8 : 0;
    const auto model = take(m3Size);
    const auto texture = take(static_cast<std::size_t>(end - data));

    // A path as a command line or a folder listing gives it: it ends at a NUL.
    const std::string modelPath(reinterpret_cast<const char*>(name.first), strnlen(reinterpret_cast<const char*>(name.first), name.second));
    // The converter's model and texture, found as it finds them; and the texture path as the
    // viewer's own paths find it.
    Mesh mesh;
    mesh.name = plat::fileNameOf(modelPath);
    readM3GeometryFromMemory(mesh, model.first, model.second);
    checkTexturePath(modelPath, plat::kNativeFolderSeparators);
    checkTexturePath(modelPath, "\\");
    const std::string texturePath = texturePathBeside(modelPath, plat::kNativeFolderSeparators);

    // The converter's texture path; a texture that does not decode gives an empty PNG.
    std::vector<std::uint8_t> png;
    if (texture.second) {
        RgbaImage image;
        std::vector<std::string> problems;
        std::string error;
        if (decodeDdsTopLevel(readDdsTexture(texturePath, texture.first, texture.second), image, problems))
            FUZZ_CHECK(encodePng(image, PngKind::Texture, png, error));
    }
    std::vector<std::uint8_t> file;
    const GlbContents contents = buildGlb(mesh, texture.second ? &png : nullptr, file);
    // The converter's file holds the same bytes; a refused model leaves no file (on the share of
    // inputs fuzzThroughFiles picks).
    if (fuzzThroughFiles(inputStart, size)) {
        const plat::FilePath path = fuzzScratchFile("model.glb");
        std::filesystem::remove(path.native);
        const GlbWriteResult result = writeGlbFile(mesh, texture.second ? &png : nullptr, path);
        std::vector<std::uint8_t> written;
        const plat::ReadStatus read = plat::readWholeFile(path, written);
        FUZZ_CHECK(result.contents.problem == contents.problem && result.written == plat::WriteStatus::Ok);
        FUZZ_CHECK(contents.problem ? read != plat::ReadStatus::Ok : read == plat::ReadStatus::Ok && written == file);
    }
    if (contents.problem) {
        // The only refusal a small input can earn: a position that is not a finite number.
        FUZZ_CHECK(file.empty());
        FUZZ_CHECK(std::any_of(mesh.vertices.begin(), mesh.vertices.end(), [](const VertexRecord& v) {
            return !std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z);
        }));
        return 0;
    }
    checkGlb(file, contents, mesh, texture.second ? &png : nullptr);
    return 0;
}
