// The DDS texture loader: DXT1/DXT3/DXT5 files read into memory, a checked plan of their
// mip levels, and the upload of those levels as a compressed OpenGL texture.
#pragma once

#include "platform/files.h"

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

// What reading a DDS file gave: the image (nothing when the file was refused) and the text of the
// box the viewer shows for it: why the file was refused, or "dwLinearSize is 0!" for an image read
// without data; empty when there is nothing to say. The text is cut to 255 characters.
struct DdsRead {
    std::optional<DdsImage> image;
    std::string message;
};

// Reads a DDS file held in memory; path is used only in the message. Shows nothing.
DdsRead readDdsTexture(const std::string& path, const std::uint8_t* data, std::size_t size);
// Reads the DDS file at file; path names it in the message, the cannot-load one when the file
// cannot be read. Shows nothing.
DdsRead readDdsTextureFile(const std::string& path, const plat::FilePath& file);
// The same, reading into buffer, whose storage the image's pixels then take over (buffer is left
// with the image's former storage): a loader hands the pixels back to read the next file into.
DdsRead readDdsTextureFile(const std::string& path, const plat::FilePath& file, std::vector<std::uint8_t>& buffer);

// Shows a reader's message as the viewer does: a modal box with no owner, caption "ERROR", the
// warning icon and one OK button (texture/dds_message.cpp).
void showDdsMessage(const std::string& message);
// Reads the DDS file at a program path and shows the box for its message, if it has one.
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

// Whether the current context takes the DXT blocks as they are: it lists
// GL_ARB_texture_compression and GL_EXT_texture_compression_s3tc and offers
// glCompressedTexImage2DARB. Windows' own OpenGL 1.1 (no graphics driver, a remote desktop) does not.
bool contextTakesCompressedTextures();
// Gives the mesh a new texture holding the image's planned levels, left bound: the blocks as they
// are where the context takes them, else each level decoded to RGBA (texture/dxt_level.h).
void uploadDdsImage(const DdsImage& image, Mesh& mesh);
// Reads the file at file and, when it gives an image, makes that the mesh's texture; returns the
// reader's message ("" when it had none) and shows nothing. On a refusal the mesh keeps texture 0.
// The file is read into buffer, which keeps its storage for the next load.
std::string attachDdsTexture(const std::string& path, const plat::FilePath& file, Mesh& mesh,
                             std::vector<std::uint8_t>& buffer);
// The viewer's: loads the file at a program path, showing the box for its message, and gives the
// mesh a new texture holding the planned levels, left bound. On failure the mesh keeps texture 0.
void uploadDdsTexture(const std::string& path, Mesh& mesh);
