// The DDS texture loader: DXT1/DXT3/DXT5 files read into memory, a checked plan of their
// mip levels, and the upload of those levels as a compressed OpenGL texture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Mesh;

struct DdsImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t components = 0;   // 3 for DXT1, 4 for DXT3 and DXT5
    std::int32_t format = 0;       // GL_COMPRESSED_RGBA_S3TC_DXT1/3/5_EXT
    std::int32_t numMipMaps = 0;
    std::vector<std::uint8_t> pixels; // the image data as the file supplied it
};

inline constexpr std::int32_t kFormatDxt1 = 0x83F1;
inline constexpr std::int32_t kFormatDxt3 = 0x83F2;
inline constexpr std::int32_t kFormatDxt5 = 0x83F3;

// Reads a DDS file held in memory; path is used only in the messages. Shows a message box and
// returns nothing when the bytes are not a DXT-compressed DDS file.
std::optional<DdsImage> loadDDSTextureFromMemory(const std::string& path, const std::uint8_t* data, std::size_t size);
// Reads the DDS file at a program path; shows the cannot-load message when it cannot be read.
std::optional<DdsImage> loadDDSTextureFile(const std::string& path);

// One level the upload sends: its size in pixels and where its blocks lie in pixels.
struct DdsLevel {
    std::int32_t width;
    std::int32_t height;
    std::uint64_t offset;
    std::uint64_t size;
};

// The levels an upload makes, largest first: one per mip-map count, each side halved with a
// floor of 1, ending early at the first level whose bytes are not all inside pixels.
std::vector<DdsLevel> planDdsUpload(const DdsImage& image);

// Loads the file and gives the mesh a new texture holding the planned levels, left bound.
// On failure the mesh keeps texture 0.
void uploadDdsTexture(const std::string& path, Mesh& mesh);
