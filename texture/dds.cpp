// The DDS reader. Reads the magic, the header and the data block, checking each length against
// the file; sizes are computed in 64 bits, and no buffer is larger than the file can fill. Calls
// no GL function (the upload is in texture/dds_upload.cpp) and shows no box (the loader's boxes
// are in texture/dds_message.cpp), so tools can link it without GL or a message-box backend.
#include "texture/dds.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

constexpr std::size_t kMagicAndHeaderSize = kDdsMagicAndHeaderBytes;
constexpr std::size_t kMessageSize = 256;
// Sides are 32-bit, so after 32 halvings every level is 1 x 1; OpenGL accepts no level index
// that large, so the plan never goes past it.
constexpr std::int32_t kMostLevels = 32;
// The upload's size argument is a GLsizei, a signed 32-bit integer.
constexpr std::uint64_t kMostUploadBytes = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
std::string messageText(const char* format, ...)
{
    char text[kMessageSize]; // a long path is cut to fit
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

std::uint32_t readU32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// Reads the header; the image (without pixels) and where its data lies in the file: at
// kMagicAndHeaderSize, taken bytes long.
DdsRead readDdsHeader(const std::string& path, const std::uint8_t* data, std::size_t size, std::uint64_t& taken)
{
    DdsRead read;
    // A file that ends inside the magic or the header is not a DDS file.
    if (size < kMagicAndHeaderSize || std::memcmp(data, "DDS ", 4) != 0) {
        read.message = messageText("The file \"%s\" doesn't appear to be a valid .dds file!", path.c_str());
        return read;
    }
    DdsImage image;
    std::uint64_t factor = 0;
    const std::uint8_t* fourCC = data + 84;
    if (std::memcmp(fourCC, "DXT1", 4) == 0) {
        image.format = kFormatDxt1;
        factor = 2;
    } else if (std::memcmp(fourCC, "DXT3", 4) == 0) {
        image.format = kFormatDxt3;
        factor = 4;
    } else if (std::memcmp(fourCC, "DXT5", 4) == 0) {
        image.format = kFormatDxt5;
        factor = 4;
    } else {
        read.message = messageText("The file \"%s\" doesn't appear to be compressed using DXT1, DXT3, or DXT5!", path.c_str());
        return read;
    }
    const std::uint32_t height = readU32(data + 12);
    const std::uint32_t width = readU32(data + 16);
    const std::uint64_t linearSize = readU32(data + 20);
    const std::uint32_t mipMapCount = readU32(data + 28);
    if (linearSize == 0)
        read.message = "dwLinearSize is 0!"; // said, and the file is read on with no data

    // The header's claim, then only as much of it as the file holds.
    const std::uint64_t claimed = mipMapCount > 1 ? linearSize * factor : linearSize;
    const std::uint64_t available = size - kMagicAndHeaderSize;
    taken = claimed < available ? claimed : available;
    read.dataInFile = available;

    image.width = static_cast<std::int32_t>(width);
    image.height = static_cast<std::int32_t>(height);
    image.numMipMaps = static_cast<std::int32_t>(mipMapCount);
    read.image = std::move(image);
    return read;
}

} // namespace

DdsRead readDdsTexture(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::uint64_t taken = 0;
    DdsRead read = readDdsHeader(path, data, size, taken);
    if (read.image)
        read.image->pixels.assign(data + kMagicAndHeaderSize, data + kMagicAndHeaderSize + taken);
    return read;
}

DdsRead readDdsTextureInPlace(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    std::uint64_t taken = 0;
    DdsRead read = readDdsHeader(path, bytes.data(), bytes.size(), taken);
    if (read.image) {
        // The data moves to the front of the bytes, which the image then holds: no copy is made.
        std::memmove(bytes.data(), bytes.data() + kMagicAndHeaderSize, static_cast<std::size_t>(taken));
        bytes.resize(static_cast<std::size_t>(taken));
        read.image->pixels.swap(bytes);
    }
    return read;
}

std::string ddsCannotLoadMessage(const std::string& path)
{
    return messageText("loadDDSTextureFile couldn't find, or failed to load \"%s\"", path.c_str());
}

std::uint64_t ddsLevelSize(const DdsImage& image, std::uint64_t width, std::uint64_t height)
{
    const std::uint64_t blockSize = image.format == kFormatDxt1 ? 8 : 16;
    const std::uint64_t w = width ? width : 1, h = height ? height : 1;
    // Sides below 2^32 keep the product below 2^64.
    return (w + 3) / 4 * ((h + 3) / 4) * blockSize;
}

std::vector<DdsLevel> planDdsLevels(const DdsImage& image, std::int64_t count)
{
    std::vector<DdsLevel> levels;
    if (image.width < 0 || image.height < 0)
        return levels; // sides past 2^31 - 1 do not fit the signed fields
    std::int64_t w = image.width;
    std::int64_t h = image.height;
    std::uint64_t offset = 0;
    if (count > kMostLevels)
        count = kMostLevels;
    for (std::int64_t level = 0; level < count; ++level) {
        if (w == 0)
            w = 1;
        if (h == 0)
            h = 1;
        const std::uint64_t size = ddsLevelSize(image, static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h));
        if (size > image.pixels.size() - offset || size > kMostUploadBytes)
            break; // the file did not supply this level's blocks
        levels.push_back({static_cast<std::int32_t>(w), static_cast<std::int32_t>(h), offset, size});
        offset += size;
        w /= 2;
        h /= 2;
    }
    return levels;
}

std::vector<DdsLevel> planDdsUpload(const DdsImage& image)
{
    return planDdsLevels(image, image.numMipMaps);
}
