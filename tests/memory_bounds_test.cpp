// Memory bounds: a texture claiming gigabytes and a model claiming 2^32 elements load with peak
// memory bounded by the file's size, not by its claims. Each load runs in a child process that
// measures its own peak (and, without ASan's huge shadow mappings, runs under an address-space
// limit a few hundred MiB above its size, so that following a claim fails outright).
#include "model/mesh.h"
#include "platform/message_box_capture.h"
#include "tests/temp_folder.h"
#include "texture/dds.h"
#include "writers/dds_writer.h"
#include "writers/m3_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define VT_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VT_UNDER_ASAN 1
#endif
#endif

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

// The process's peak resident size so far (VmHWM), in bytes; 0 when it cannot be read.
std::uint64_t peakRssBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoull(line.substr(6)) * 1024;
    return 0;
}

// Gives free heap pages back and lowers the peak to the current resident size, so that a child
// measures its own load: not what its parent held, nor pages its allocations would reuse.
bool resetPeakRss()
{
    ::malloc_trim(0);
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
    clearRefs.flush();
    return static_cast<bool>(clearRefs);
}

#ifndef VT_UNDER_ASAN
// The process's current virtual size, from /proc/self/statm (in pages).
std::uint64_t virtualSizeBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}
#endif

struct ChildResult {
    bool exitedZero;
    std::uint64_t peakGrowth; // bytes the child's peak resident size grew by during the load
};

// Runs load in a child; load returns whether the result looked as expected.
ChildResult loadInChild(const std::function<bool()>& load)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {false, 0};
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
#ifndef VT_UNDER_ASAN
        struct rlimit limit;
        limit.rlim_cur = limit.rlim_max = virtualSizeBytes() + 256 * kMiB;
        ::setrlimit(RLIMIT_AS, &limit);
#endif
        const bool reset = resetPeakRss();
        const std::uint64_t before = peakRssBytes();
        const bool ok = reset && before > 0 && load();
        const std::uint64_t growth = peakRssBytes() - before;
        const bool sent = ::write(pipeEnds[1], &growth, sizeof growth) == static_cast<ssize_t>(sizeof growth);
        ::_exit(ok && sent ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    std::uint64_t growth = 0;
    const bool got = ::read(pipeEnds[0], &growth, sizeof growth) == static_cast<ssize_t>(sizeof growth);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return {got && WIFEXITED(status) && WEXITSTATUS(status) == 0, growth};
}

// A bound for loading a file of this size: a few copies of it (file buffer, decoded arrays) and
// some slack for the allocator; far below any of the claims.
std::uint64_t boundFor(std::uint64_t fileSize)
{
    return 3 * fileSize + 32 * kMiB;
}

TEST(MemoryBounds, TextureClaimingGigabytesLoadsWithinItsFileSize)
{
    TempFolder folder;
    // 65536 x 65536 DXT5 with 17 levels and a linear size of 2^32 - 1: the header claims 16 GiB.
    DdsFile file = soundDdsFile(4, 4, "DXT5", 1);
    file.width = file.height = 65536;
    file.mipCount = 17;
    file.linearSizeOverride = 0xFFFFFFFFu;
    file.data.assign(4 * kMiB, 0x5A);
    const std::vector<std::uint8_t> bytes = file.build();
    writeBytes("Content/Textures/huge_diffuse.dds", bytes);

    const ChildResult result = loadInChild([&] {
        std::optional<DdsImage> image = loadDDSTextureFile("Content\\Textures\\huge_diffuse.dds").image;
        return image && image->pixels.size() == 4 * kMiB && planDdsUpload(*image).empty();
    });
    ASSERT_TRUE(result.exitedZero) << "the load failed, ran out of its address-space limit, or the peak could not be measured";
    std::printf("[ measured ] %zu-byte texture claiming 16 GiB: peak grew by %.1f MiB\n", bytes.size(),
                double(result.peakGrowth) / kMiB);
    EXPECT_LT(result.peakGrowth, boundFor(bytes.size()));
}

TEST(MemoryBounds, ModelClaimingTwoToThe32ElementsLoadsWithinItsFileSize)
{
    TempFolder folder;
    // A real vertex buffer of 100000 vertices (3.6 MB), then entries that claim 2^32 - 1 bytes of
    // vertices and 2^32 - 1 indices, and a tag index that claims 2^32 - 1 entries.
    std::vector<M3SourceVertex> vertices(100000);
    for (std::size_t i = 0; i < vertices.size(); ++i)
        vertices[i].x = static_cast<float>(i);
    M3BuilderEntry claimedVertices = m3VertexBuffer({{}, {}}, true);
    claimedVertices.elementCount = 0xFFFFFFFFu;
    M3BuilderEntry claimedIndices = m3IndexList({0, 1, 2});
    claimedIndices.elementCount = 0xFFFFFFFFu;
    M3File model{{m3VertexBuffer(vertices, true), claimedVertices, claimedIndices, m3IndexList({0, 1, 2})}};
    model.indexCountOverride = 0xFFFFFFFFu;
    const std::vector<std::uint8_t> bytes = model.build();
    writeBytes("Content/models/huge.m3", bytes);

    const ChildResult result = loadInChild([] {
        Mesh mesh;
        M3ReadReport report = mesh.readM3Geometry("Content\\models\\huge.m3");
        return report.indexTruncated && mesh.vertexCount == 100000 && mesh.indexCount == 3;
    });
    ASSERT_TRUE(result.exitedZero) << "the load failed, ran out of its address-space limit, or the peak could not be measured";
    std::printf("[ measured ] %zu-byte model claiming 2^32 elements: peak grew by %.1f MiB\n", bytes.size(),
                double(result.peakGrowth) / kMiB);
    EXPECT_LT(result.peakGrowth, boundFor(bytes.size()));
}

} // namespace
