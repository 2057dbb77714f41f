// The OBJ writer. Formats into a block buffer with the exact number formatting of
// export/number_format.cpp and hands full blocks to a sink (a file being replaced, or memory).
#include "export/obj_writer.h"

#include "export/number_format.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The longest line: "vn " and three "%f" texts of floats widened to double (each at most
// 47 bytes: "-", 39 integer digits, the point, six decimals), spaces and CR LF; faces are shorter.
constexpr std::size_t kMaxLineChars = 3 + 3 * 48 + 2;
constexpr std::size_t kBlockSize = 256 * 1024;
// Lines of a mesh from which a second thread writing the blocks pays for its start.
constexpr std::size_t kLinesToOverlap = 50000;

// "k/k/k" for one face corner, padded so it can be copied as a fixed 24 bytes.
struct Corner {
    char text[23];
    unsigned char length;
};
static_assert(sizeof(Corner) == 24);

void makeCorner(std::uint32_t index, Corner& corner)
{
    char* p = corner.text;
    char* numberEnd = formatUnsigned(index + 1u, p);
    const std::size_t n = static_cast<std::size_t>(numberEnd - p);
    p = numberEnd;
    *p++ = '/';
    std::memcpy(p, corner.text, n);
    p += n;
    *p++ = '/';
    std::memcpy(p, corner.text, n);
    p += n;
    corner.length = static_cast<unsigned char>(p - corner.text);
}

constexpr std::size_t kBlockAllocation = kBlockSize + kMaxLineChars + sizeof(Corner) * 3;
// Blocks the formatting may run ahead of the writes by; bounds the memory a large export takes.
constexpr std::size_t kBlocksInFlight = 4;

// Passes full blocks to the sink on a thread of its own, so that formatting the next block and
// writing this one overlap; blocks are exchanged, never copied, and go to the sink in order.
struct OverlappedSink {
    ObjSink sink;
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::pair<std::unique_ptr<char[]>, std::size_t>> full;
    std::vector<std::unique_ptr<char[]>> spare;
    std::size_t blocks = 1; // the formatter's block counts too
    bool finished = false;
    bool ok = true;
    std::thread writer;

    explicit OverlappedSink(ObjSink target) : sink(target), writer([this] { writeBlocks(); }) {}

    void writeBlocks()
    {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            changed.wait(hold, [this] { return finished || !full.empty(); });
            if (full.empty())
                return;
            auto [block, size] = std::move(full.front());
            full.pop_front();
            const bool going = ok;
            hold.unlock();
            const bool written = !going || sink.flush(sink.context, block.get(), size);
            hold.lock();
            ok = ok && written;
            spare.push_back(std::move(block));
            changed.notify_all();
        }
    }
    // Queues a full block and gives back an empty one, waiting while kBlocksInFlight are taken.
    std::unique_ptr<char[]> exchange(std::unique_ptr<char[]> block, std::size_t size)
    {
        std::unique_lock<std::mutex> hold(lock);
        full.emplace_back(std::move(block), size);
        changed.notify_all();
        if (spare.empty() && blocks < kBlocksInFlight) {
            ++blocks;
            return std::unique_ptr<char[]>(new char[kBlockAllocation]);
        }
        changed.wait(hold, [this] { return !spare.empty(); });
        std::unique_ptr<char[]> empty = std::move(spare.back());
        spare.pop_back();
        return empty;
    }
    // Waits for every queued block to be written; false when the sink refused one.
    bool finish()
    {
        {
            std::lock_guard<std::mutex> hold(lock);
            finished = true;
        }
        changed.notify_all();
        writer.join();
        return ok;
    }
};

// A block buffer with room for one more line past its nominal size.
struct BlockWriter {
    ObjSink sink;
    OverlappedSink* overlapped = nullptr; // when set, full blocks go to it instead of to sink
    std::unique_ptr<char[]> block{new char[kBlockAllocation]};
    char* out = block.get();
    bool ok = true;

    // Called before each line: passes the block on once it is full.
    char* lineStart()
    {
        if (out - block.get() >= static_cast<std::ptrdiff_t>(kBlockSize))
            flush();
        return out;
    }
    void flush()
    {
        const std::size_t size = static_cast<std::size_t>(out - block.get());
        if (overlapped && size)
            block = overlapped->exchange(std::move(block), size);
        else if (ok && size)
            ok = sink.flush(sink.context, block.get(), size);
        out = block.get();
    }
    // Text of any length, through the blocks.
    void put(const std::string& text)
    {
        for (std::size_t at = 0; at < text.size();) {
            char* start = lineStart();
            const std::size_t room = kBlockAllocation - static_cast<std::size_t>(start - block.get());
            const std::size_t n = std::min(room, text.size() - at);
            std::memcpy(start, text.data() + at, n);
            out = start + n;
            at += n;
        }
    }
};

char* putLineEnd(char* out)
{
    out[0] = '\r';
    out[1] = '\n';
    return out + 2;
}

// Formats into blocks for sink; with overlapped set, on this thread while another writes.
bool formatObjBlocks(const Mesh& mesh, const ObjExtras& extras, ObjSink sink, bool overlapped)
{
    std::optional<OverlappedSink> writes;
    if (overlapped)
        writes.emplace(sink);
    BlockWriter writer{sink, writes ? &*writes : nullptr};
    for (const VertexRecord& vertex : mesh.vertices) {
        char* out = writer.lineStart();
        *out++ = 'v';
        *out++ = ' ';
        out = formatFixed6(vertex.x, out);
        *out++ = ' ';
        out = formatFixed6(vertex.y, out);
        *out++ = ' ';
        out = formatFixed6(vertex.z, out);
        writer.out = putLineEnd(out);
    }
    for (const VertexRecord& vertex : mesh.vertices) {
        char* out = writer.lineStart();
        std::memcpy(out, "vt ", 3);
        out = formatFixed6(vertex.u, out + 3);
        *out++ = ' ';
        out = formatFixed6(1.0 - static_cast<double>(vertex.v), out);
        writer.out = putLineEnd(out);
    }
    for (const VertexRecord& vertex : mesh.vertices) {
        char* out = writer.lineStart();
        std::memcpy(out, "vn ", 3);
        out = formatFixed6(vertex.nx, out + 3);
        *out++ = ' ';
        out = formatFixed6(vertex.ny, out);
        *out++ = ' ';
        out = formatFixed6(vertex.nz, out);
        writer.out = putLineEnd(out);
    }
    writer.put(extras.beforeFaces);

    const std::size_t faceCount = mesh.indices.size() / 3;
    if (faceCount) {
        // Each index k is printed as "k+1/k+1/k+1": make that text once per vertex, then copy it.
        const std::size_t tableSize = std::min<std::size_t>(mesh.vertices.size(), 65536);
        std::unique_ptr<Corner[]> corners(new Corner[tableSize ? tableSize : 1]);
        for (std::size_t k = 0; k < tableSize; ++k)
            makeCorner(static_cast<std::uint32_t>(k), corners[k]);
        const std::uint16_t* index = mesh.indices.data();
        for (std::size_t face = 0; face < faceCount; ++face, index += 3) {
            char* out = writer.lineStart();
            *out++ = 'f';
            for (int corner = 0; corner < 3; ++corner) {
                Corner spare;
                const Corner* c = &spare;
                if (index[corner] < tableSize)
                    c = &corners[index[corner]];
                else
                    makeCorner(index[corner], spare); // an index past the vertices is printed all the same
                *out++ = ' ';
                std::memcpy(out, c->text, sizeof c->text); // a fixed-size copy; the tail is overwritten
                out += c->length;
            }
            writer.out = putLineEnd(out);
        }
    }
    writer.flush();
    return writes ? writes->finish() : writer.ok;
}

} // namespace

bool formatObj(const Mesh& mesh, const ObjExtras& extras, ObjSink sink)
{
    return formatObjBlocks(mesh, extras, sink, false);
}

std::string formatObj(const Mesh& mesh, const ObjExtras& extras)
{
    std::string text;
    auto append = [](void* context, const char* data, std::size_t size) {
        static_cast<std::string*>(context)->append(data, size);
        return true;
    };
    formatObj(mesh, extras, ObjSink{append, &text});
    return text;
}

plat::WriteStatus writeObjFile(const Mesh& mesh, const plat::FilePath& path, const ObjExtras& extras)
{
    plat::WriteStatus status;
    plat::Replacement* file = plat::beginReplacement(path, &status);
    if (!file)
        return status;
    auto write = [](void* context, const char* data, std::size_t size) {
        return plat::writeReplacement(static_cast<plat::Replacement*>(context), data, size);
    };
    // A large mesh is written while its next blocks are formatted; a small one on this thread.
    const bool large = mesh.vertices.size() * 3 + mesh.indices.size() / 3 > kLinesToOverlap;
    formatObjBlocks(mesh, extras, ObjSink{write, file}, large);
    return plat::commitReplacement(file); // a failed block write makes this fail and drop the file
}

std::string objExportPath(const std::string& meshName)
{
    return "Content\\Export\\" + nameWithoutSuffix(meshName) + ".obj";
}

std::string Mesh::exportMeshAsObj() const
{
    if (exportPath.empty()) {
        // The fixed folder's export reports nothing when it fails; the earlier file stays as it was.
        writeObjFile(*this, plat::programPath(objExportPath(name)));
        return {};
    }
    // The Export folder and the file are the program's names, found in any case as the textures are.
    const std::size_t separator = plat::lastFolderSeparator(exportPath);
    const std::string folder = plat::pathOnDisk(plat::nativePathWithProgramNames(exportPath.substr(0, separator), 1));
    std::string problem;
    if (plat::pathKind(plat::nativePath(folder)) == plat::PathKind::Missing &&
        !plat::makeFolders(plat::nativePath(folder), problem))
        return exportPath + ": the folder " + folder + " cannot be made: " + problem;
    const plat::WriteStatus written = writeObjFile(*this, plat::nativePathWithProgramNames(exportPath, 2));
    if (written != plat::WriteStatus::Ok)
        return exportPath + ": " + plat::describeWriteStatus(written);
    return {};
}
