// Fuzz target for the DDS loader and its upload plan: any bytes must load, from memory and from a
// file alike (the file on the share of inputs fuzzThroughFiles picks), into at most a file's worth of pixels, and every planned level must be exactly its
// blocks and lie inside them.
#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_file.h"
#include "texture/dds.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const DdsRead read = readDdsTexture("Content\\Textures\\fuzz_diffuse.dds", data, size);
    FUZZ_CHECK(read.message.size() < 256); // the box's text fits its 256-character buffer
    // The viewer reads the file from disk, and so gets the same answer.
    if (fuzzThroughFiles(data, size)) {
        const plat::FilePath file = fuzzScratchFile("texture.dds");
        FUZZ_CHECK(plat::replaceFileContents(file, data, size) == plat::WriteStatus::Ok);
        std::vector<std::uint8_t> bytes;
        FUZZ_CHECK(plat::readWholeFile(file, bytes) == plat::ReadStatus::Ok);
        const DdsRead fromFile = readDdsTextureInPlace("Content\\Textures\\fuzz_diffuse.dds", bytes);
        FUZZ_CHECK(fromFile.message == read.message && fromFile.image.has_value() == read.image.has_value());
        FUZZ_CHECK(!read.image || fromFile.image->pixels == read.image->pixels);
    }
    if (!read.image) {
        FUZZ_CHECK(!read.message.empty()); // every refusal says why
        return 0;
    }
    const std::optional<DdsImage>& image = read.image;
    FUZZ_CHECK(size >= 128 && std::memcmp(data, "DDS ", 4) == 0);
    FUZZ_CHECK(image->pixels.size() <= size - 128);
    FUZZ_CHECK(read.message.empty() || read.message == "dwLinearSize is 0!");

    const std::uint64_t blockBytes = image->format == kFormatDxt1 ? 8 : 16;
    const std::vector<DdsLevel> levels = planDdsUpload(*image);
    FUZZ_CHECK(levels.size() <= 32);
    FUZZ_CHECK(levels.size() <= static_cast<std::size_t>(std::max(image->numMipMaps, 0)));
    std::uint64_t offset = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const DdsLevel& level = levels[i];
        // Each side halves from the header's with a floor of 1, and the level holds exactly the
        // 4x4 blocks OpenGL reads for that size.
        const std::int64_t width = std::max<std::int64_t>(1, static_cast<std::int64_t>(image->width) >> i);
        const std::int64_t height = std::max<std::int64_t>(1, static_cast<std::int64_t>(image->height) >> i);
        FUZZ_CHECK(level.width == width && level.height == height);
        const std::uint64_t blocks = static_cast<std::uint64_t>((width + 3) / 4) * static_cast<std::uint64_t>((height + 3) / 4);
        FUZZ_CHECK(level.size == blocks * blockBytes);
        FUZZ_CHECK(level.size <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()));
        FUZZ_CHECK(level.offset == offset);
        FUZZ_CHECK(level.offset <= image->pixels.size() && level.size <= image->pixels.size() - level.offset);
        offset += level.size;
    }
    return 0;
}
