// The M3 reader: tag tests, stride marker, decodings, and defined results for damaged files.
#include "model/mesh.h"
#include "tests/temp_folder.h"
#include "writers/m3_writer.h"

#include <gtest/gtest.h>

namespace {

// Lets the reader tests run on in-memory bytes without touching the disk; the report is copied out
// only when the caller asks for it.
Mesh readBytes(const std::vector<std::uint8_t>& bytes, M3ReadReport* report = nullptr)
{
    Mesh mesh;
    M3ReadReport result = readM3GeometryFromMemory(mesh, bytes.data(), bytes.size());
    if (report)
        *report = result;
    return mesh;
}

std::vector<M3SourceVertex> threeVertices()
{
    // Fields run x, y, z, normal bytes, then texture words. The values are picked to give exact
    // decodings: normal 127 / 254 = 0.5, texture 0x0800 = 2048 / 2048 = 1.0 and 0x1000 / 2048 =
    // 2.0, while -128, -1 and 0xFFFF check the ends of each range.
    return {{1.5f, -2.0f, 3.25f, 127, -128, 0, 0x0800, 0x1000},
            {0.0f, 1.0f, 0.0f, -1, 0, 0, 0xFFFF, 0},
            {-7.0f, 0.5f, 1e-3f, 0, 0, 127, 1, 2}};
}

TEST(M3Reader, DecodesVerticesAndCopiesIndices)
{
    // Runs both vertex lengths, so the same expected values hold whether the buffer is written
    // with 36-byte or 40-byte vertices.
    for (bool shortStride : {false, true}) {
        SCOPED_TRACE(shortStride ? "36-byte vertices" : "40-byte vertices");
        M3File file{{m3VertexBuffer(threeVertices(), shortStride), m3IndexList({0, 1, 2, 2, 1, 0})}};
        M3ReadReport report;
        Mesh mesh = readBytes(file.build(), &report);
        EXPECT_EQ(report.problem(), nullptr);
        EXPECT_EQ(mesh.shortVertices, shortStride);
        ASSERT_EQ(mesh.vertexCount, 3u);
        ASSERT_EQ(mesh.vertices.size(), 3u);
        const VertexRecord& a = mesh.vertices[0];
        EXPECT_EQ(a.x, 1.5f);
        EXPECT_EQ(a.y, -2.0f);
        EXPECT_EQ(a.z, 3.25f);
        EXPECT_EQ(a.nx, 0.5f);
        // -128 / 254 is slightly below -1; the decoding is expected to keep it rather than clamp
        // it.
        EXPECT_EQ(a.ny, static_cast<float>(-128 / 254.0));
        EXPECT_EQ(a.nz, 0.0f);
        EXPECT_EQ(a.u, 1.0f);
        EXPECT_EQ(a.v, 2.0f);
        const VertexRecord& b = mesh.vertices[1];
        EXPECT_EQ(b.nx, static_cast<float>(-1 / 254.0));
        EXPECT_EQ(b.u, static_cast<float>(65535 / 2048.0));
        EXPECT_EQ(mesh.vertices[2].z, 1e-3f);
        EXPECT_EQ(mesh.vertices[2].u, static_cast<float>(1 / 2048.0));
        EXPECT_EQ(mesh.indexCount, 6u);
        // Six indices are kept because all of them are below the three vertices.
        EXPECT_EQ(mesh.indices, (IndexArray{0, 1, 2, 2, 1, 0}));
    }
}

TEST(M3Reader, EveryNormalByteAndTextureCoordinateDecodesExactly)
{
    // 259 vertices: every normal byte in each of the three places, texture words across the
    // 16-bit range, and a count that leaves a remainder after any vector width.
    std::vector<M3SourceVertex> vertices(259);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        M3SourceVertex& v = vertices[i];
        v.x = static_cast<float>(i) * -0.375f;
        // The int8 and uint16 casts wrap. Over 259 vertices, each normal position sees all 256
        // byte values, shifted by 85 and 170 so the three differ per vertex. u runs up to 258 *
        // 253 = 65274 and v down to 65535 - 258 * 251 = 777.
        v.nx = static_cast<std::int8_t>(i);
        v.ny = static_cast<std::int8_t>(i + 85);
        v.nz = static_cast<std::int8_t>(i + 170);
        v.u = static_cast<std::uint16_t>(i * 253);
        v.v = static_cast<std::uint16_t>(65535 - i * 251);
    }
    for (bool shortStride : {false, true}) {
        SCOPED_TRACE(shortStride ? "36-byte vertices" : "40-byte vertices");
        Mesh mesh = readBytes(M3File{{m3VertexBuffer(vertices, shortStride)}}.build());
        ASSERT_EQ(mesh.vertices.size(), vertices.size());
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const M3SourceVertex& in = vertices[i];
            const VertexRecord& out = mesh.vertices[i];
            // The reader's float must equal the single rounding of the exact quotient, not merely
            // come close to it.
            EXPECT_EQ(out.nx, static_cast<float>(in.nx / 254.0)) << i;
            EXPECT_EQ(out.ny, static_cast<float>(in.ny / 254.0)) << i;
            EXPECT_EQ(out.nz, static_cast<float>(in.nz / 254.0)) << i;
            EXPECT_EQ(out.u, static_cast<float>(in.u / 2048.0)) << i;
            EXPECT_EQ(out.v, static_cast<float>(in.v / 2048.0)) << i;
            EXPECT_EQ(out.x, in.x) << i;
        }
    }
}

TEST(M3Reader, VertexRecordIsTheInterleavedLayout)
{
    M3File file{{m3VertexBuffer(threeVertices(), false)}};
    Mesh mesh = readBytes(file.build());
    // Reads the records as a flat float array, which only works if each record is exactly 8 floats
    // with no padding.
    const float* floats = reinterpret_cast<const float*>(mesh.vertices.data());
    EXPECT_EQ(floats[8 * 2 + 5], -7.0f); // float 5 of record 2 is its x
    EXPECT_EQ(floats[8 * 0 + 0], 1.0f);  // float 0 is u
}

TEST(M3Reader, StrideMarkerDecidesVertexLengthAndCountDropsRemainder)
{
    struct Case {
        std::uint8_t marker;
        bool shortVertices;
        std::uint32_t vertexCount;
    };
    // The entry claims 100 bytes. With marker 0xFF the vertices are 36 bytes, and 100 / 36 gives 2
    // with 28 left over. Any other marker means 40 bytes, and 100 / 40 gives 2 with 20 left over.
    // Both 0x00 and 0xFE show that only 0xFF selects the short stride.
    for (Case c : {Case{0xFF, true, 2}, Case{0x00, false, 2}, Case{0xFE, false, 2}}) {
        M3BuilderEntry buffer{"__8U", std::vector<std::uint8_t>(100, 0), 100, {}};
        // Byte 35 is the last byte of a 36-byte vertex, where the stride marker sits.
        buffer.data[35] = c.marker;
        M3File file{{buffer}};
        Mesh mesh = readBytes(file.build());
        EXPECT_EQ(mesh.shortVertices, c.shortVertices) << int(c.marker);
        EXPECT_EQ(mesh.vertexCount, c.vertexCount) << int(c.marker);
    }
}

TEST(M3Reader, LastVertexBufferAndFirstIndexListWin)
{
    std::vector<M3SourceVertex> two(2), five(5);
    two[0].x = 2;
    five[0].x = 5;
    // The later buffer replaces the earlier one, so there are 5 short vertices. The first index
    // list is kept; the second would also be in range, so only its contents tell the two apart.
    M3File file{{m3VertexBuffer(two, false), m3IndexList({0, 1, 1}), m3VertexBuffer(five, true), m3IndexList({4, 3, 2})}};
    Mesh mesh = readBytes(file.build());
    EXPECT_EQ(mesh.vertexCount, 5u);
    EXPECT_TRUE(mesh.shortVertices);
    EXPECT_EQ(mesh.vertices[0].x, 5.0f);
    EXPECT_EQ(mesh.indices, (IndexArray{0, 1, 1}));
}

TEST(M3Reader, TagTestsLookOnlyAtTheirBytes)
{
    struct Case {
        const char* vertexTag;
        const char* indexTag;
        bool vertices;
        bool indices;
    };
    // Only the last two bytes of the vertex tag and the last three of the index tag are compared,
    // and they are compared case-sensitively and at fixed positions. That is why "XY8U" matches
    // but "__8u" and "_8U_" do not.
    const Case cases[] = {
        {"__8U", "_61U", true, true},
        {"XY8U", "Z61U", true, true}, // unexamined bytes may hold anything
        {"__8u", "_61u", false, false},
        {"__9U", "_62U", false, false},
        {"_8U_", "61U_", false, false},
    };
    for (const Case& c : cases) {
        M3BuilderEntry vertices = m3VertexBuffer(threeVertices(), false);
        vertices.tag = c.vertexTag;
        M3BuilderEntry indices = m3IndexList({0, 1, 2});
        indices.tag = c.indexTag;
        // A non-geometry entry comes first, so the geometry entries are found by their tags rather
        // than by their position in the index.
        M3File file{{{"RAHC", {'a', 'b'}, 2, {}}, vertices, indices}};
        Mesh mesh = readBytes(file.build());
        EXPECT_EQ(mesh.vertexCount, c.vertices ? 3u : 0u) << c.vertexTag;
        EXPECT_EQ(mesh.indexCount, c.indices ? 3u : 0u) << c.indexTag;
    }
}

TEST(M3Reader, EmptyIndexListAndMissingEntriesGiveEmptyArrays)
{
    Mesh noIndices = readBytes(M3File{{m3VertexBuffer(threeVertices(), false), m3IndexList({})}}.build());
    EXPECT_EQ(noIndices.vertexCount, 3u);
    EXPECT_EQ(noIndices.indexCount, 0u);
    // A file with only an unrelated entry gives zero counts and an empty vertex array.
    Mesh nothing = readBytes(M3File{{{"RAHC", {'x'}, 1, {}}}}.build());
    EXPECT_EQ(nothing.vertexCount, 0u);
    EXPECT_EQ(nothing.indexCount, 0u);
    EXPECT_TRUE(nothing.vertices.empty());
}

TEST(M3Reader, TrianglesNamingMissingVerticesAreDropped)
{
    struct Case {
        const char* what;
        std::vector<std::uint16_t> stored;
        IndexArray kept;
    };
    // Indices are checked in groups of three, and a group is dropped when any member is at or
    // above the vertex count. In the second case, {0, 3, 1} goes because 3 >= 3, so 9 stored
    // indices leave 6 kept and 3 dropped. A trailing partial group is kept when it is in range, as
    // in the first case, and dropped otherwise, as in the third.
    const Case cases[] = {
        {"all in range, kept as stored", {0, 1, 2, 2, 1, 0, 1}, {0, 1, 2, 2, 1, 0, 1}},
        {"middle triangle dropped", {0, 1, 2, 0, 3, 1, 2, 1, 0}, {0, 1, 2, 2, 1, 0}},
        {"trailing group out of range", {0, 1, 2, 1, 65535}, {0, 1, 2}},
        {"every triangle out of range", {3, 4, 5}, {}},
    };
    for (const Case& c : cases) {
        M3ReadReport report;
        Mesh mesh = readBytes(M3File{{m3VertexBuffer(threeVertices(), false), m3IndexList(c.stored)}}.build(), &report);
        EXPECT_EQ(mesh.indices, c.kept) << c.what;
        EXPECT_EQ(mesh.indexCount, c.kept.size()) << c.what;
        // The number dropped is reported as exactly the difference between stored and kept
        // indices.
        EXPECT_EQ(report.indicesDropped, c.stored.size() - c.kept.size()) << c.what;
    }
    // Without a vertex buffer no index can name a vertex.
    Mesh onlyIndices = readBytes(M3File{{m3IndexList({0, 0, 0})}}.build());
    EXPECT_EQ(onlyIndices.indexCount, 0u);
    // Index 65535 names the last of 65536 vertices and a missing one of 65535.
    for (std::uint32_t count : {65535u, 65536u}) {
        std::vector<M3SourceVertex> many(count);
        // Short vertices keep the 65536-vertex buffer at about 2.4 MB. With 65535 vertices the
        // highest valid index is 65534, so {0, 1, 65535} is dropped.
        Mesh mesh = readBytes(M3File{{m3VertexBuffer(many, true), m3IndexList({0, 1, 65535, 2, 1, 0})}}.build());
        EXPECT_EQ(mesh.indices, count == 65536u ? (IndexArray{0, 1, 65535, 2, 1, 0}) : (IndexArray{2, 1, 0})) << count;
    }
}

// Damage that leaves part of the model readable or none of it; each gives a defined mesh.
TEST(M3Reader, DamagedFilesGiveDefinedResults)
{
    const std::vector<std::uint8_t> sound =
        M3File{{m3VertexBuffer(threeVertices(), false), m3IndexList({0, 1, 2})}}.build();
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::uint32_t vertexCount;
        std::uint32_t indexCount;
        const char* problem;
    };
    // Cuts the sound file to its first size bytes.
    auto truncated = [&](std::size_t size) { return std::vector<std::uint8_t>(sound.begin(), sound.begin() + size); };
    // Builds the file after letting damage set the header overrides on it.
    auto withEntries = [](std::vector<M3BuilderEntry> entries, auto damage) {
        M3File file{entries};
        damage(file);
        return file.build();
    };
    std::vector<Case> cases;
    cases.push_back({"empty file", {}, 0, 0, "is too short for the M3 header"});
    cases.push_back({"cut inside the header", truncated(11), 0, 0, "is too short for the M3 header"});
    // Losing the last byte damages only the tag index. The vertex buffer is still read, the index
    // list is lost, and the problem is reported.
    cases.push_back({"cut inside the tag index", truncated(sound.size() - 1), 3, 0,
                     "has a tag index that runs past the end of the file"});
    // After 50 bytes, the expected message is about the tag index, not the vertex data, so the tag
    // index lies past that cut.
    cases.push_back({"cut inside the vertex data", truncated(50), 0, 0,
                     "has a tag index that runs past the end of the file"});
    cases.push_back({"index offset past the end",
                     withEntries({m3VertexBuffer(threeVertices(), false)}, [](M3File& f) { f.indexOffsetOverride = 0xFFFFFFF0u; }),
                     0, 0, "has a tag index that runs past the end of the file"});
    // The vertex buffer is still read although the index count claims far more entries than the
    // file holds.
    cases.push_back({"index count near 2^32",
                     withEntries({m3VertexBuffer(threeVertices(), false)}, [](M3File& f) { f.indexCountOverride = 0xFFFFFFFFu; }),
                     3, 0, "has a tag index that runs past the end of the file"});
    M3BuilderEntry farVertices = m3VertexBuffer(threeVertices(), false);
    farVertices.offsetOverride = 0xFFFFFFF0u;
    // An offset of 0xFFFFFFF0 plus the buffer length wraps a 32-bit sum to a small value. That sum
    // must still be reported as outside the file.
    cases.push_back({"vertex offset wraps past 2^32", withEntries({farVertices}, [](M3File&) {}), 0, 0,
                     "has a vertex buffer that lies outside the file"});
    M3BuilderEntry hugeVertices = m3VertexBuffer(threeVertices(), false);
    hugeVertices.elementCount = 0xFFFFFFFFu;
    // The vertex buffer is rejected, so the valid index list names no vertex and is dropped as
    // well.
    cases.push_back({"vertex count near 2^32", withEntries({hugeVertices, m3IndexList({0, 0, 0})}, [](M3File&) {}), 0, 0,
                     "has a vertex buffer that lies outside the file"});
    M3BuilderEntry hugeIndices = m3IndexList({0, 1, 2});
    // 0x80000001 indices of 2 bytes each is 0x1_0000_0002 bytes, which wraps to 2 in 32 bits and
    // would look as if it fits.
    hugeIndices.elementCount = 0x80000001u; // twice this wraps a 32-bit product
    cases.push_back({"index count whose byte length wraps",
                     withEntries({m3VertexBuffer(threeVertices(), false), hugeIndices}, [](M3File&) {}), 3, 0,
                     "has an index list that lies outside the file"});
    M3BuilderEntry shortBuffer{"__8U", std::vector<std::uint8_t>(35, 0xFF), 35, {}};
    // A 35-byte buffer holds no whole vertex, even a short one. It yields no vertices, and this is
    // not reported as a problem.
    cases.push_back({"vertex buffer shorter than one vertex", withEntries({shortBuffer}, [](M3File&) {}), 0, 0, nullptr});
    M3BuilderEntry badFirstIndices = m3IndexList({0, 1, 2});
    badFirstIndices.offsetOverride = 0x7FFFFFFFu;
    // An index list that cannot be read does not count as the first one. The next list is used,
    // while the problem is still reported.
    cases.push_back({"unreadable index list skipped for the next",
                     withEntries({m3VertexBuffer(threeVertices(), false), badFirstIndices, m3IndexList({2, 1, 0})},
                                 [](M3File&) {}),
                     3, 3, "has an index list that lies outside the file"});

    for (const Case& c : cases) {
        M3ReadReport report;
        Mesh mesh = readBytes(c.bytes, &report);
        EXPECT_EQ(mesh.vertexCount, c.vertexCount) << c.what;
        // Both the counts and the array sizes are checked, so they must agree even on damaged
        // input.
        EXPECT_EQ(mesh.vertices.size(), c.vertexCount) << c.what;
        EXPECT_EQ(mesh.indexCount, c.indexCount) << c.what;
        EXPECT_EQ(mesh.indices.size(), c.indexCount) << c.what;
        if (c.problem)
            EXPECT_STREQ(report.problem(), c.problem) << c.what;
        else
            EXPECT_EQ(report.problem(), nullptr) << c.what;
    }
}

TEST(M3Reader, FilesThatCannotBeReadGiveAnEmptyMesh)
{
    TempFolder folder;
    // A directory with a model's name, a missing file and an empty file must each give a problem
    // and an empty mesh.
    std::filesystem::create_directories("Content/models/folder.m3");
    writeBytes("Content/models/empty.m3", {});
    // A FIFO (POSIX only) is tried in m3_reader_posix_test.cpp.
    for (const char* path : {"Content\\models\\missing.m3", "Content\\models\\folder.m3", "Content\\models\\empty.m3"}) {
        Mesh mesh;
        M3ReadReport report = mesh.readM3Geometry(path);
        EXPECT_NE(report.problem(), nullptr) << path;
        EXPECT_EQ(mesh.vertexCount, 0u) << path;
        EXPECT_EQ(mesh.indexCount, 0u) << path;
    }
}

TEST(M3Reader, ReadsThroughTheProgramsBackslashPaths)
{
    TempFolder folder;
    // The file is written with forward slashes and read back through the backslash form that
    // readM3Geometry receives.
    writeBytes("Content/models/tri.m3", M3File{{m3VertexBuffer(threeVertices(), true), m3IndexList({0, 1, 2})}}.build());
    Mesh mesh;
    EXPECT_EQ(mesh.readM3Geometry("Content\\models\\tri.m3").problem(), nullptr);
    EXPECT_EQ(mesh.vertexCount, 3u);
    EXPECT_EQ(mesh.indexCount, 3u);
}

// The default state is what a mesh keeps when a read fails before anything is filled in.
TEST(Mesh, StartsEmpty)
{
    Mesh mesh;
    EXPECT_EQ(mesh.vertexCount, 0u);
    EXPECT_EQ(mesh.indexCount, 0u);
    EXPECT_EQ(mesh.texture, 0u);
    EXPECT_TRUE(mesh.name.empty());
    EXPECT_FALSE(mesh.shortVertices);
}

} // namespace
