// The DDS texture loader: DXT1/DXT3/DXT5 files read into memory, a checked plan of their
// mip levels, and the upload of those levels as one OpenGL texture.
#pragma once

#include "platform/files.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct DdsImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t format = 0;       // GL_COMPRESSED_RGBA_S3TC_DXT1/3/5_EXT
    std::int32_t numMipMaps = 0;
    std::vector<std::uint8_t> pixels; // the image data as the file supplied it
};

inline constexpr std::int32_t kFormatDxt1 = 0x83F1;
inline constexpr std::int32_t kFormatDxt3 = 0x83F2;
inline constexpr std::int32_t kFormatDxt5 = 0x83F3;

// The magic and the header before a file's image data.
inline constexpr std::size_t kDdsMagicAndHeaderBytes = 128;

// What reading a DDS file gave: the image (nothing when the file was refused) and the text of the
// box the viewer shows for it: why the file was refused, or "dwLinearSize is 0!" for an image read
// without data; empty when there is nothing to say. The text is cut to 255 characters.
struct DdsRead {
    std::optional<DdsImage> image;
    std::string message;
    plat::ReadStatus fileRead = plat::ReadStatus::Ok; // the loader's file read; anything else: no image
    std::uint64_t dataInFile = 0;                     // the bytes the file holds after its header
};

// Reads a DDS file held in memory; path is used only in the message. Shows nothing.
DdsRead readDdsTexture(const std::string& path, const std::uint8_t* data, std::size_t size);
// The same for a file's bytes, without a copy: the image's pixels take over the storage of bytes,
// which is left with the image's former (empty) storage.
DdsRead readDdsTextureInPlace(const std::string& path, std::vector<std::uint8_t>& bytes);
// The loader's message for a file that cannot be read, cut as the reader's are.
std::string ddsCannotLoadMessage(const std::string& path);

// A texture file to load: the path its messages name it by, and the file. A program path
// ("Content\\Textures\\x_diffuse.dds") stands for both; a path typed by the user is named as typed
// and found as the file layer finds it.
struct TextureSource {
    std::string path;
    plat::FilePath file;
    TextureSource(const std::string& programPath) : path(programPath), file(plat::programPath(programPath)) {}
    TextureSource(const char* programPath) : TextureSource(std::string(programPath)) {}
    TextureSource(std::string shownPath, plat::FilePath fileItself) : path(std::move(shownPath)), file(std::move(fileItself)) {}
};

// How a loader's message reaches the user: shown in the viewer's box (a modal box with no owner,
// caption "ERROR", the warning icon and one OK button), or only returned, for the caller to say.
enum class DdsMessage { Shown, Returned };
// Shows a reader's message in the viewer's box (texture/dds_message.cpp).
void showDdsMessage(const std::string& message);
// Reads the texture's file into plat::threadLoadBuffer, whose storage the image's pixels then
// take over; its path names it in the message (the cannot-load one when the file cannot be read),
// which is shown or returned as message says.
DdsRead loadDDSTextureFile(const TextureSource& texture, DdsMessage message = DdsMessage::Shown);

// One level the upload sends: its size in pixels and where its blocks lie in pixels.
struct DdsLevel {
    std::int32_t width;
    std::int32_t height;
    std::uint64_t offset;
    std::uint64_t size;
};

// The bytes of a width x height level of the image's format: one 8-byte (DXT1) or 16-byte
// (DXT3, DXT5) block per 4 x 4 pixels or part of them, a side of 0 taken as 1.
std::uint64_t ddsLevelSize(const DdsImage& image, std::uint64_t width, std::uint64_t height);

// The first count levels of the image, largest first: the header's sides, each halved with a
// floor of 1 for the next, sized by ddsLevelSize, one after another from the start of pixels.
// Ends early at the first level whose bytes are not all inside pixels (or whose size does not
// fit the upload's signed 32-bit size); a count of 0 or less plans nothing.
std::vector<DdsLevel> planDdsLevels(const DdsImage& image, std::int64_t count);
// The levels an upload makes: planDdsLevels for the header's mip-map count, read as signed.
std::vector<DdsLevel> planDdsUpload(const DdsImage& image);

// Whether the current context takes the DXT blocks as they are: it lists
// GL_ARB_texture_compression and GL_EXT_texture_compression_s3tc and offers
// glCompressedTexImage2DARB. Windows' own OpenGL 1.1 (no graphics driver, a remote desktop) does not.
bool contextTakesCompressedTextures();

// A texture the upload made (0 when the file was refused) and the loader's message ("" for none).
struct DdsTexture {
    std::uint32_t texture = 0;
    std::string message;
};
// Loads the texture's file (loadDDSTextureFile) and, when it gives an image, makes a new texture of
// its planned levels, left bound: the blocks as they are where the context takes them, else each
// level decoded to RGBA (texture/dxt_level.h). The image's storage goes back to the thread's load
// buffer for the next load. Needs a current context.
DdsTexture uploadDdsTexture(const TextureSource& texture, DdsMessage message = DdsMessage::Shown);
// Deletes a texture the upload made and sets texture to 0; nothing for 0. Needs the context it
// was made in, current.
void deleteDdsTexture(std::uint32_t& texture);
