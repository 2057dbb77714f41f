// The OBJ writer. Formats runs of lines (pieces) with the exact number formatting of
// export/number_format.cpp and hands each piece to a sink (a file being replaced, or memory) in
// file order; a large mesh's pieces are formatted on several threads while this one writes.
#include "export/obj_writer.h"

#include "export/number_format.h"
#include "platform/toolchain_gaps.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The longest line: "vn " and three "%f" texts of floats widened to double (each at most
// 47 bytes: "-", 39 integer digits, the point, six decimals), spaces and CR LF; faces are shorter.
constexpr std::size_t kMaxLineChars = 3 + 3 * 48 + 2;
// Lines of one piece: a few hundred kilobytes of text at most, some tens of them typically.
constexpr std::size_t kPieceLines = 4096;
// Room for a piece: its lines, and the fixed 24-byte copy of the last face corner.
constexpr std::size_t kPieceBytes = kPieceLines * kMaxLineChars + 24;
// Lines of a mesh from which formatting on other threads pays for starting them.
constexpr std::size_t kLinesToShare = 50000;
// Threads that format a large mesh's pieces, besides the one that writes them.
constexpr unsigned kMostFormatters = 4;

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

char* putLineEnd(char* out)
{
    out[0] = '\r';
    out[1] = '\n';
    return out + 2;
}

// The file's blocks in order: the v, vt and vn lines of every vertex, the extras, the f lines.
enum class Section { Positions, TexCoords, Normals, Extras, Faces };

// A run of lines of one section: lines first to first + count - 1 (the extras: all of them).
struct Piece {
    Section section;
    std::size_t first;
    std::size_t count;
};

// What every piece of one mesh is formatted from.
struct ObjText {
    const Mesh& mesh;
    const ObjExtras& extras;
    std::vector<Piece> pieces;
    // Each index k is printed as "k+1/k+1/k+1": that text is made once per vertex, then copied.
    std::vector<Corner, plat::ArrayAllocator<Corner>> corners; // in memory reused model to model
    std::size_t cornerCount = 0;

    ObjText(const Mesh& m, const ObjExtras& e) : mesh(m), extras(e)
    {
        const std::size_t vertices = mesh.vertices.size(), faces = mesh.indices.size() / 3;
        for (Section section : {Section::Positions, Section::TexCoords, Section::Normals})
            addPieces(section, vertices);
        if (!extras.beforeFaces.empty())
            pieces.push_back({Section::Extras, 0, 1});
        addPieces(Section::Faces, faces);
        if (faces) {
            cornerCount = std::min<std::size_t>(vertices, 65536);
            corners.resize(cornerCount ? cornerCount : 1);
            for (std::size_t k = 0; k < cornerCount; ++k)
                makeCorner(static_cast<std::uint32_t>(k), corners[k]);
        }
    }
    void addPieces(Section section, std::size_t lines)
    {
        for (std::size_t first = 0; first < lines; first += kPieceLines)
            pieces.push_back({section, first, std::min(kPieceLines, lines - first)});
    }
    std::size_t lineCount() const { return mesh.vertices.size() * 3 + mesh.indices.size() / 3; }

    // Formats a piece other than the extras into out (kPieceBytes long); returns the end.
    char* format(const Piece& piece, char* out) const
    {
        const VertexRecord* vertex = mesh.vertices.data() + piece.first;
        const VertexRecord* const end = vertex + (piece.section == Section::Faces ? 0 : piece.count);
        switch (piece.section) {
        case Section::Positions:
            for (; vertex != end; ++vertex) {
                *out++ = 'v';
                *out++ = ' ';
                out = formatFixed6(vertex->x, out);
                *out++ = ' ';
                out = formatFixed6(vertex->y, out);
                *out++ = ' ';
                out = formatFixed6(vertex->z, out);
                out = putLineEnd(out);
            }
            return out;
        case Section::TexCoords:
            for (; vertex != end; ++vertex) {
                std::memcpy(out, "vt ", 3);
                out = formatFixed6(vertex->u, out + 3);
                *out++ = ' ';
                out = formatFixed6(1.0 - static_cast<double>(vertex->v), out);
                out = putLineEnd(out);
            }
            return out;
        case Section::Normals:
            for (; vertex != end; ++vertex) {
                std::memcpy(out, "vn ", 3);
                out = formatFixed6(vertex->nx, out + 3);
                *out++ = ' ';
                out = formatFixed6(vertex->ny, out);
                *out++ = ' ';
                out = formatFixed6(vertex->nz, out);
                out = putLineEnd(out);
            }
            return out;
        case Section::Extras:
            return out; // written from the extras' own text
        case Section::Faces:
            break;
        }
        const std::uint16_t* index = mesh.indices.data() + 3 * piece.first;
        for (std::size_t face = 0; face < piece.count; ++face, index += 3) {
            *out++ = 'f';
            for (int corner = 0; corner < 3; ++corner) {
                Corner spare;
                const Corner* c = &spare;
                if (index[corner] < cornerCount)
                    c = &corners[index[corner]];
                else
                    makeCorner(index[corner], spare); // an index past the vertices is printed all the same
                *out++ = ' ';
                std::memcpy(out, c->text, sizeof c->text); // a fixed-size copy; the tail is overwritten
                out += c->length;
            }
            out = putLineEnd(out);
        }
        return out;
    }
    // Formats the piece into buffer and hands it to the sink.
    bool send(const Piece& piece, char* buffer, BlockSink sink) const
    {
        if (piece.section == Section::Extras)
            return sink.write(sink.context, extras.beforeFaces.data(), extras.beforeFaces.size());
        const std::size_t size = static_cast<std::size_t>(format(piece, buffer) - buffer);
        return sink.write(sink.context, buffer, size);
    }
};

// One piece after another on this thread, through the thread's buffer, kept from one file to
// the next (a converter's thread, or a fuzzer, writes many).
bool formatInTurn(const ObjText& text, BlockSink sink)
{
    thread_local std::unique_ptr<char[]> buffer;
    if (!buffer)
        buffer.reset(new char[kPieceBytes]);
    for (const Piece& piece : text.pieces)
        if (!text.send(piece, buffer.get(), sink))
            return false;
    return true;
}

// Formatter threads take the pieces in file order, each into a slot of its own, and this thread
// writes each piece once it is formatted. A piece takes slot (index % slots), once the piece
// that held it before has been written: the memory stays bounded and the writes in order.
struct SharedFormatting {
    const ObjText& text;
    BlockSink sink;
    std::size_t slotCount;
    std::vector<char*> slots; // array memory, reused from one large export to the next
    std::vector<std::size_t> slotSize;
    std::vector<std::size_t> slotPiece; // the piece a slot holds, plus 1; 0 while being formatted
    std::mutex lock;
    std::condition_variable changed;
    std::size_t nextToFormat = 0;
    std::size_t written = 0;
    bool stopped = false;
    bool outOfMemory = false; // a formatter could not have its slot: the writer stops, and throws

    SharedFormatting(const ObjText& t, BlockSink s, std::size_t slotsWanted)
        : text(t), sink(s), slotCount(slotsWanted), slots(slotsWanted), slotSize(slotsWanted), slotPiece(slotsWanted)
    {
    }
    ~SharedFormatting()
    {
        for (char* slot : slots)
            plat::giveBackArrayMemory(slot, kPieceBytes);
    }

    void formatPieces()
    {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            changed.wait(hold, [&] { return stopped || nextToFormat >= text.pieces.size() || nextToFormat < written + slotCount; });
            if (stopped || nextToFormat >= text.pieces.size())
                return;
            const std::size_t piece = nextToFormat++;
            const std::size_t slot = piece % slotCount;
            hold.unlock();
            if (!slots[slot]) {
                try {
                    slots[slot] = static_cast<char*>(plat::takeArrayMemory(kPieceBytes)); // one piece at a time
                } catch (const std::bad_alloc&) {
                    hold.lock();
                    outOfMemory = stopped = true;
                    changed.notify_all();
                    return;
                }
            }
            const Piece& p = text.pieces[piece];
            const std::size_t size = p.section == Section::Extras ? 0 : static_cast<std::size_t>(text.format(p, slots[slot]) - slots[slot]);
            hold.lock();
            slotSize[slot] = size;
            slotPiece[slot] = piece + 1;
            changed.notify_all();
        }
    }

    // Writes the pieces in order as they are formatted; false when the sink refused one.
    bool writePieces()
    {
        bool ok = true;
        for (std::size_t piece = 0; ok && piece < text.pieces.size(); ++piece) {
            const std::size_t slot = piece % slotCount;
            {
                std::unique_lock<std::mutex> hold(lock);
                changed.wait(hold, [&] { return slotPiece[slot] == piece + 1 || outOfMemory; });
                if (outOfMemory)
                    return false;
            }
            const Piece& p = text.pieces[piece];
            if (p.section == Section::Extras)
                ok = sink.write(sink.context, text.extras.beforeFaces.data(), text.extras.beforeFaces.size());
            else
                ok = sink.write(sink.context, slots[slot], slotSize[slot]);
            std::lock_guard<std::mutex> hold(lock);
            slotPiece[slot] = 0;
            written = piece + 1;
            stopped = !ok;
            changed.notify_all();
        }
        return ok;
    }
};

bool formatShared(const ObjText& text, BlockSink sink, unsigned formatters)
{
    SharedFormatting shared(text, sink, 2 * formatters);
    std::vector<std::thread> threads;
    try {
        for (unsigned i = 0; i < formatters; ++i)
            threads.emplace_back([&shared] { shared.formatPieces(); });
    } catch (const std::system_error&) {
        // A thread that cannot start (a limit on processes or memory): fewer format the pieces.
    }
    if (threads.empty())
        return formatInTurn(text, sink);
    const bool ok = shared.writePieces();
    {
        std::lock_guard<std::mutex> hold(shared.lock);
        shared.stopped = true;
    }
    shared.changed.notify_all();
    for (std::thread& thread : threads)
        thread.join();
    if (shared.outOfMemory)
        throw std::bad_alloc(); // as when this thread cannot have memory: the file is abandoned
    return ok;
}

// Large exports under way in the process: the cores are shared out between them, so that a
// converter running one file per core formats each on one more thread (overlapping its writes),
// as before, and a single file gets several.
std::atomic<unsigned> sharedExports{0};

// Formats into pieces for sink: a large mesh on other threads, a small one on this thread.
bool formatObjBlocks(const Mesh& mesh, const ObjExtras& extras, BlockSink sink, bool share)
{
    const ObjText text(mesh, extras);
    if (!share || !plat::kThreadsStart || text.lineCount() <= kLinesToShare)
        return formatInTurn(text, sink);
    const unsigned exports = ++sharedExports;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned formatters = std::clamp(cores / exports, 2u, kMostFormatters + 1) - 1; // this thread writes
    const bool ok = formatShared(text, sink, formatters);
    --sharedExports;
    return ok;
}

} // namespace

bool formatObj(const Mesh& mesh, const ObjExtras& extras, BlockSink sink)
{
    return formatObjBlocks(mesh, extras, sink, false);
}

std::string formatObj(const Mesh& mesh, const ObjExtras& extras)
{
    std::string text;
    formatObj(mesh, extras, appendingSink(text));
    return text;
}

plat::WriteStatus writeObjFile(const Mesh& mesh, const plat::FilePath& path, const ObjExtras& extras)
{
    return writeReplacing(path, [&](BlockSink sink) { return formatObjBlocks(mesh, extras, sink, true); });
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
