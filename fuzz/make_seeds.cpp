// vantorel-fuzz-seeds OUTDIR: writes the fuzz targets' seed corpora OUTDIR/m3/, OUTDIR/dds/,
// OUTDIR/texture_png/, OUTDIR/gltf/ and OUTDIR/path/, small sound and damaged files made with the test
// builders, one file per case.
#include "writers/dds_writer.h"
#include "writers/m3_writer.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Vertex i sits at (i % 3, i / 3, 0.5 * i), so no two of the first few share a position; for
// example, i = 4 gives (1, 1, 2), the signed bytes 123 and -124, then 2048 and 0x7FC. The signed
// bytes stay in range because 127 - i and -128 + i cannot wrap for the small counts used here.
std::vector<M3SourceVertex> gridVertices(int count)
{
    std::vector<M3SourceVertex> vertices;
    for (int i = 0; i < count; ++i)
        vertices.push_back({float(i % 3), float(i / 3), 0.5f * i, std::int8_t(127 - i), std::int8_t(-128 + i), 0,
                            std::uint16_t(i * 512), std::uint16_t(0x800 - i)});
    return vertices;
}

// Seeds for the M3 target: sound files in both vertex-buffer forms and in both entry orders, then
// files whose counts or offsets test the reader's bounds, then files cut short.
std::vector<std::pair<std::string, Bytes>> modelSeeds()
{
    std::vector<std::pair<std::string, Bytes>> seeds;
    auto add = [&seeds](const char* name, const M3File& file) { seeds.emplace_back(name, file.build()); };
    const auto four = gridVertices(4);
    // The same triangle is built with the vertex buffer's flag set and then clear, so both stored
    // forms are in the corpus.
    add("triangle_short.m3", M3File{{m3VertexBuffer(gridVertices(3), true), m3IndexList({0, 1, 2})}});
    add("triangle_long.m3", M3File{{m3VertexBuffer(gridVertices(3), false), m3IndexList({0, 1, 2})}});
    add("quad.m3", M3File{{m3VertexBuffer(four, true), m3IndexList({0, 1, 2, 2, 1, 3})}});
    add("indices_first.m3", M3File{{m3IndexList({0, 1, 2, 1, 2, 3}), m3VertexBuffer(four, false)}});
    // The index list names vertex 2, which only the second buffer (four vertices) holds; the first
    // buffer has just two.
    add("two_vertex_buffers.m3", M3File{{m3VertexBuffer(gridVertices(2), false), m3IndexList({0, 1, 2}),
                                         m3VertexBuffer(four, true)}});
    add("two_index_lists.m3", M3File{{m3VertexBuffer(four, true), m3IndexList({0, 1, 2}), m3IndexList({3, 2, 1})}});
    // Five indices: one whole triple and two left over, which the OBJ side must leave out, as
    // fLines == indexCount / 3.
    add("incomplete_triple.m3", M3File{{m3VertexBuffer(four, false), m3IndexList({0, 1, 2, 3, 0})}});
    // Three vertices but indices 9 and 65535, so two of the three triples reach past the vertex
    // array.
    add("index_past_vertices.m3", M3File{{m3VertexBuffer(gridVertices(3), true), m3IndexList({0, 1, 2, 0, 1, 9, 65535, 0, 1})}});
    add("only_indices.m3", M3File{{m3IndexList({0, 1, 2})}});
    add("only_vertices.m3", M3File{{m3VertexBuffer(four, true)}});
    // A file with no entries at all.
    add("empty_index.m3", M3File{});
    M3BuilderEntry other{"LDOM", Bytes(20, 7), 1, {}};
    M3BuilderEntry chars{"RAHC", Bytes{'n', 'a', 'm', 'e', 0}, 5, {}};
    add("other_tags.m3", M3File{{other, chars, m3VertexBuffer(gridVertices(3), false), m3IndexList({2, 1, 0})}});
    // 35 bytes, one fewer than the 36 the M3 target takes as the smallest stored vertex, so no
    // whole vertex fits.
    M3BuilderEntry shortBuffer{"__8U", Bytes(35, 0xFF), 35, {}};
    add("vertex_buffer_35_bytes.m3", M3File{{shortBuffer, m3IndexList({0, 0, 0})}});

    M3File farIndex{{m3VertexBuffer(gridVertices(3), false)}};
    // An offset this close to 2^32 wraps 32-bit arithmetic: 0xFFFFFFF0 + 16 is 2^32, which is 0 in
    // 32 bits.
    farIndex.indexOffsetOverride = 0xFFFFFFF0u;
    add("index_offset_near_2_32.m3", farIndex);
    M3File manyEntries{{m3VertexBuffer(gridVertices(3), false), m3IndexList({0, 1, 2})}};
    manyEntries.indexCountOverride = 0xFFFFFFFFu;
    add("index_count_near_2_32.m3", manyEntries);
    M3BuilderEntry hugeVertices = m3VertexBuffer(gridVertices(3), true);
    hugeVertices.elementCount = 0xFFFFFFFFu;
    add("vertex_count_near_2_32.m3", M3File{{hugeVertices, m3IndexList({0, 1, 2})}});
    M3BuilderEntry wrappingIndices = m3IndexList({0, 1, 2});
    // At two bytes per index, 0x80000001 entries make 0x100000002 bytes, which is 2 when kept in
    // 32 bits.
    wrappingIndices.elementCount = 0x80000001u;
    add("index_bytes_wrap_32_bits.m3", M3File{{m3VertexBuffer(gridVertices(3), true), wrappingIndices}});
    M3BuilderEntry farVertices = m3VertexBuffer(gridVertices(3), false);
    farVertices.offsetOverride = 0xFFFFFFF0u;
    add("vertex_offset_near_2_32.m3", M3File{{farVertices, m3IndexList({0, 1, 2})}});

    // A sound file with its last five bytes removed, so it ends inside its final part.
    Bytes cut = M3File{{m3VertexBuffer(gridVertices(3), true), m3IndexList({0, 1, 2})}}.build();
    cut.resize(cut.size() - 5);
    seeds.emplace_back("cut_in_tag_index.m3", cut);
    // Exactly twelve bytes, the least for which the M3 target expects headerComplete to be true.
    seeds.emplace_back("header_only.m3", Bytes{'4', '3', 'D', 'M', 16, 0, 0, 0, 0, 0, 0, 0});
    return seeds;
}

// Seeds for the DDS loader: sound DXT1, DXT3 and DXT5 files, then one field at a time set out of
// range.
std::vector<std::pair<std::string, Bytes>> textureSeeds()
{
    std::vector<std::pair<std::string, Bytes>> seeds;
    auto add = [&seeds](const char* name, const DdsFile& file) { seeds.emplace_back(name, file.build()); };
    add("dxt1_4x4.dds", soundDdsFile(4, 4, "DXT1", 1));
    // The last argument counts mip levels: 16x16 has five (16, 8, 4, 2, 1), and 32x8 below has six
    // by its wider side.
    add("dxt1_16x16_mips.dds", soundDdsFile(16, 16, "DXT1", 5));
    add("dxt3_8x8_mips.dds", soundDdsFile(8, 8, "DXT3", 4));
    add("dxt5_32x8_mips.dds", soundDdsFile(32, 8, "DXT5", 6));
    add("dxt1_2x1.dds", soundDdsFile(2, 1, "DXT1", 2));
    add("dxt5_no_mip_count.dds", soundDdsFile(8, 8, "DXT5", 0));

    DdsFile zeroLinear = soundDdsFile(4, 4, "DXT1", 1);
    // Each override changes one header field of an otherwise sound file, so only that field is
    // tested.
    zeroLinear.linearSizeOverride = 0;
    add("linear_size_zero.dds", zeroLinear);
    DdsFile hugeLinear = soundDdsFile(4, 4, "DXT5", 3);
    hugeLinear.linearSizeOverride = 0xFFFFFFFFu;
    add("linear_size_near_2_32.dds", hugeLinear);
    DdsFile hugeSides = soundDdsFile(4, 4, "DXT1", 1);
    // 2^31 by 2^31 is 2^62 pixels, which is 0 when multiplied in 32 bits.
    hugeSides.width = 0x80000000u;
    hugeSides.height = 0x80000000u;
    add("sides_2_31.dds", hugeSides);
    DdsFile zeroSides = soundDdsFile(4, 4, "DXT3", 3);
    zeroSides.width = 0;
    zeroSides.height = 0;
    add("sides_zero.dds", zeroSides);
    DdsFile manyMips = soundDdsFile(16, 16, "DXT1", 5);
    manyMips.mipCount = 0xFFFFFFFFu;
    add("mip_count_near_2_32.dds", manyMips);
    // Forty levels for a 1x1 texture, which has only one.
    DdsFile fortyMips = soundDdsFile(1, 1, "DXT5", 40);
    add("mip_count_40.dds", fortyMips);
    DdsFile shortData = soundDdsFile(64, 64, "DXT1", 7);
    // A 64x64 DXT1 top level alone needs 16 x 16 blocks of 8 bytes, that is 2048 bytes, but only
    // 100 remain.
    shortData.data.resize(100);
    add("data_shorter_than_levels.dds", shortData);
    DdsFile wrongMagic = soundDdsFile(4, 4, "DXT1", 1);
    wrongMagic.magic = "DDS\x01";
    add("wrong_magic.dds", wrongMagic);
    DdsFile unknown = soundDdsFile(4, 4, "DXT1", 1);
    unknown.fourCC = "DXT2";
    add("unknown_fourcc.dds", unknown);
    DdsFile cutHeader = soundDdsFile(4, 4, "DXT1", 1);
    // A DDS file's magic and header take 128 bytes, so 127 ends one byte inside the header.
    cutHeader.truncateTo = 127;
    add("cut_in_header.dds", cutHeader);
    return seeds;
}

// One DXT1 block (two colours, then 2-bit indices) repeated count times.
Bytes repeatedBlock(std::initializer_list<std::uint8_t> block, std::size_t count)
{
    Bytes out;
    // Each pass appends the whole block, so the result is the block's size times count; for
    // example, 8 bytes twice gives 16.
    for (std::size_t i = 0; i < count; ++i)
        out.insert(out.end(), block);
    return out;
}

// For the DDS-to-PNG target: the loader's cases, then sides and blocks the decoding treats apart.
std::vector<std::pair<std::string, Bytes>> texturePngSeeds()
{
    // It starts from the loader's seeds, so this corpus holds every one of those as well.
    std::vector<std::pair<std::string, Bytes>> seeds = textureSeeds();
    auto add = [&seeds](const char* name, const DdsFile& file) { seeds.emplace_back(name, file.build()); };
    // Sides that are not multiples of 4: 5x3 needs 2 x 1 blocks, and 13x7 needs 4 x 2, each partly
    // outside the image.
    add("dxt1_5x3.dds", soundDdsFile(5, 3, "DXT1", 1));
    add("dxt3_13x7_mips.dds", soundDdsFile(13, 7, "DXT3", 4));
    add("dxt5_1x1.dds", soundDdsFile(1, 1, "DXT5", 1));
    // DXT1 with the first colour not above the second: three colours and transparent black.
    DdsFile threeColours = soundDdsFile(8, 4, "DXT1", 1);
    // An 8x4 DXT1 image is exactly two 4x4 blocks, which is these 16 bytes.
    threeColours.data = repeatedBlock({0x00, 0x00, 0xFF, 0xFF, 0xE4, 0xE4, 0xE4, 0xE4}, 2);
    add("dxt1_three_colours_and_transparent.dds", threeColours);
    // DXT5 alpha with the first value above the second (eight steps) and not (six, with 0 and 255).
    DdsFile alphaSteps = soundDdsFile(8, 4, "DXT5", 1);
    // Two 16-byte DXT5 blocks, one for each 4x4 half of the 8x4 image; the second swaps the first
    // one's two alpha bytes.
    alphaSteps.data = {0xF0, 0x10, 0x88, 0xC6, 0xFA, 0x88, 0xC6, 0xFA, 0x1F, 0xF8, 0xE0, 0x07, 0x1B, 0x1B, 0x1B, 0x1B,
                       0x10, 0xF0, 0x88, 0xC6, 0xFA, 0x88, 0xC6, 0xFA, 0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};
    add("dxt5_both_alpha_modes.dds", alphaSteps);
    // Sides past the largest texture, and the largest side without the data it needs.
    DdsFile tooWide = soundDdsFile(16385, 4, "DXT1", 1);
    tooWide.data.resize(64);
    add("side_16385.dds", tooWide);
    DdsFile widest = soundDdsFile(16384, 4, "DXT5", 1);
    // A 16384x4 DXT5 top level needs 4096 blocks of 16 bytes, that is 65536 bytes; only 64 are
    // given.
    widest.data.resize(64);
    add("side_16384_short_data.dds", widest);
    return seeds;
}

// A glTF target input: the model's file name, the M3 file after its 16-bit length, the DDS file.
Bytes gltfInput(const std::string& name, const Bytes& model, const Bytes& texture)
{
    // The target reads the name's length from a single byte, so this holds the length and the name
    // follows it.
    Bytes out{static_cast<std::uint8_t>(name.size())};
    out.insert(out.end(), name.begin(), name.end());
    // The low byte comes first, matching the target's m3Size = b0 | b1 << 8.
    out.push_back(static_cast<std::uint8_t>(model.size() & 0xFF));
    out.push_back(static_cast<std::uint8_t>(model.size() >> 8));
    out.insert(out.end(), model.begin(), model.end());
    // The texture takes whatever follows the model, so an empty one means the target builds the
    // glTF with no PNG.
    out.insert(out.end(), texture.begin(), texture.end());
    return out;
}

// For the glTF target: models with and without triangles and textures, triangles to turn or
// leave out, zero normals, positions the file cannot hold, names to escape.
std::vector<std::pair<std::string, Bytes>> gltfSeeds()
{
    std::vector<std::pair<std::string, Bytes>> seeds;
    auto add = [&seeds](const char* seed, const std::string& name, const M3File& model, const Bytes& texture) {
        seeds.emplace_back(seed, gltfInput(name, model.build(), texture));
    };
    const Bytes dxt1 = soundDdsFile(4, 4, "DXT1", 1).build();
    const Bytes dxt5 = soundDdsFile(8, 8, "DXT5", 4).build();
    const auto four = gridVertices(4);
    const M3File quad{{m3VertexBuffer(four, true), m3IndexList({0, 1, 2, 2, 1, 3})}};
    add("quad_textured.bin", "quad.m3", quad, dxt1);
    // An empty texture, so the target passes nullptr rather than a PNG.
    add("quad_untextured.bin", "quad.m3", quad, {});
    add("triangle_dxt5.bin", "tri.m3", M3File{{m3VertexBuffer(gridVertices(3), false), m3IndexList({0, 1, 2})}}, dxt5);
    // Vertices with no index list, so the mesh has no triangles.
    add("points_only.bin", "dots.m3", M3File{{m3VertexBuffer(four, true)}}, dxt1);
    add("no_vertices.bin", "empty.m3", M3File{}, dxt1);
    // A cut DDS file, which does not decode, so the target goes on with an empty PNG.
    add("bad_texture.bin", "quad.m3", quad, Bytes(dxt1.begin(), dxt1.begin() + 100));
    // A quote, a backslash, a byte above 0x7F and two control bytes, all in the name the file
    // carries.
    add("name_to_escape.bin", std::string("a\"b\\c\xE9\x01\x7F.m3"), quad, dxt1);
    add("no_name.bin", "", quad, {});
    // The path has a "." folder, a ".." after a folder, both separators and an empty folder, each
    // of which checkTexturePath requires the texture path to drop.
    add("path_with_folders.bin", "Content\\.\\models\\..\\art/units\\\\tank.m3", quad, dxt1);
    // A rooted path, where checkTexturePath allows no ".." in the texture path.
    add("path_from_root_with_parents.bin", "/../x/../../a.m3", quad, {});
    add("path_of_parents.bin", "..\\..\\b.m3", quad, {});
    // Facing: one triangle wound with its normals (+z), one against them (-z); one without area.
    std::vector<M3SourceVertex> facing = {{0, 0, 0, 0, 0, 127, 0, 0},    {1, 0, 0, 0, 0, 127, 2048, 0},
                                          {0, 1, 0, 0, 0, 127, 0, 2048}, {0, 0, 1, 0, 0, -127, 0, 0},
                                          {1, 0, 1, 0, 0, -127, 0, 0},   {0, 1, 1, 0, 0, -127, 0, 0}};
    // Eleven indices: 0 1 2 at z = 0 turn counter-clockwise with +z normals, 3 4 5 turn the same
    // way with -z normals, 0 0 1 repeats a vertex and has no area, and 2 1 is left over.
    add("turned_and_without_area.bin", "facing.m3",
        M3File{{m3VertexBuffer(facing, false), m3IndexList({0, 1, 2, 3, 4, 5, 0, 0, 1, 2, 1})}}, {});
    // Zero normals: one on a triangle with an area, one on a triangle without, one on none.
    std::vector<M3SourceVertex> zero = {{0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 127, 0, 0}, {0, 1, 0, 0, 0, 127, 0, 0},
                                        {2, 2, 2, 0, 0, 0, 0, 0}, {5, 5, 5, 0, 0, 0, 0, 0}};
    // The triple 0 1 2 has area and holds the zero normal of vertex 0; 3 3 1 repeats vertex 3 and
    // has none; no index names vertex 4.
    add("zero_normals.bin", "zero.m3", M3File{{m3VertexBuffer(zero, true), m3IndexList({0, 1, 2, 3, 3, 1})}}, dxt1);
    // Positions so large that a triangle's area overflows, and one that is not a number.
    std::vector<M3SourceVertex> huge = {{-3e38f, 0, 0, 0, 0, 0, 0, 0}, {3e38f, 0, 0, 0, 0, 0, 0, 0}, {0, 3e38f, 3e38f, 0, 0, 0, 0, 0}};
    add("overflowing_area.bin", "huge.m3", M3File{{m3VertexBuffer(huge, true), m3IndexList({0, 1, 2})}}, {});
    std::vector<M3SourceVertex> notANumber = gridVertices(3);
    // The target's only accepted refusal is a position that is not finite; this seed and the next
    // each earn it on one coordinate.
    notANumber[1].y = std::nanf("");
    add("position_not_a_number.bin", "nan.m3", M3File{{m3VertexBuffer(notANumber, true), m3IndexList({0, 1, 2})}}, dxt1);
    std::vector<M3SourceVertex> infinite = gridVertices(3);
    infinite[2].z = -INFINITY;
    add("position_infinite.bin", "inf.m3", M3File{{m3VertexBuffer(infinite, false), m3IndexList({0, 1, 2})}}, {});
    return seeds;
}

// The path target's input: entries (kind, parent folder, a name in two bytes, a link's target),
// a byte 0xFF, then queries (flags, count, names). Names are of the letters a A b B . and '\'.
std::vector<std::pair<std::string, Bytes>> pathSeeds()
{
    const std::string letters = "aAbB.\\";
    // Each name becomes two bytes: the first letter's index plus 6 × (length - 1), then the
    // second's index plus 6 × the third's. For example, "ab" gives 0 + 6 = 6 and 2 + 0 = 2. Only
    // three letters fit, and every name below has at most three.
    auto name = [&letters](const std::string& text, Bytes& out) {
        const auto at = [&](std::size_t i) { return i < text.size() ? std::uint8_t(letters.find(text[i])) : std::uint8_t(0); };
        out.push_back(std::uint8_t(at(0) + 6 * (text.size() - 1)));
        out.push_back(std::uint8_t(at(1) + 6 * at(2)));
    };
    enum : std::uint8_t { File, Folder, Link };
    struct Entry {
        std::uint8_t kind, parent;
        std::string name;
        std::uint8_t target = 0; // a link's: an entry's index; the entry count: the file outside the tree; one more: nothing
    };
    struct Query {
        std::uint8_t flags; // 1: a typed path, its last (flags >> 1) names the program's; 0x80: replace through it
        std::vector<std::string> names;
    };
    auto seed = [&name](const std::vector<Entry>& entries, const std::vector<Query>& queries) {
        Bytes bytes;
        for (const Entry& entry : entries) {
            bytes.push_back(entry.kind);
            bytes.push_back(entry.parent);
            name(entry.name, bytes);
            // Only links carry the extra target byte.
            if (entry.kind == Link)
                bytes.push_back(entry.target);
        }
        // 0xFF ends the entries; every kind written before it is 0, 1 or 2.
        bytes.push_back(0xFF);
        for (const Query& query : queries) {
            bytes.push_back(query.flags);
            // The count is written as one less than the number of names, so byte 0 means one name
            // and a query always has at least one.
            bytes.push_back(std::uint8_t(query.names.size() - 1));
            for (const std::string& text : query.names)
                name(text, bytes);
        }
        return bytes;
    };
    std::vector<std::pair<std::string, Bytes>> seeds;
    // Names that differ only in case, queried in each case.
    seeds.emplace_back("names_in_other_case.bin",
                       seed({{File, 0, "a"}, {File, 0, "A"}, {File, 0, "ab"}, {File, 0, "aB"}, {Folder, 0, "B"}, {File, 1, "a"}},
                            {{0, {"A"}}, {0, {"AB"}}, {0, {"b", "A"}}, {0, {"b"}}, {0x80, {"b", "ba"}}}));
    seeds.emplace_back("dots.bin", seed({{Folder, 0, "a"}, {File, 1, "b"}, {File, 0, ".."}, {File, 0, "..."}},
                                        {{0, {"A", "..", "A", "B"}}, {0, {".", "A"}}, {0, {"..."}}, {0, {"A", "."}}}));
    seeds.emplace_back("backslashes.bin",
                       seed({{File, 0, "a\\b"}, {Folder, 0, "a"}, {File, 1, "B"}, {File, 0, "b\\"}},
                            {{0, {"a\\b"}}, {1 | 2, {"A\\b"}}, {1 | 2, {"a\\b"}}, {0, {"B\\"}}, {0x80, {"A\\B"}}}));
    // With six entries, a target of 6 is the file outside the tree and 7 is nothing, as the Entry
    // field's comment gives.
    seeds.emplace_back("links.bin", seed({{File, 0, "b"}, {Link, 0, "A", 0}, {Link, 0, "B", 6}, {Link, 0, "ab", 7},
                                          {Folder, 0, "bb"}, {Link, 0, "ba", 4}},
                                         {{0, {"a"}}, {0, {"b"}}, {0, {"AB"}}, {0, {"BA"}}, {0x80, {"a"}}, {0x80, {"Ab"}}}));
    // Flags 1 | 4 give flags >> 1 = 2, so the last two names are the program's; 1 | 2 gives one.
    seeds.emplace_back("typed_folders.bin",
                       seed({{Folder, 0, "A"}, {Folder, 0, "a"}, {Folder, 1, "b"}, {File, 3, "BB"}},
                            {{1 | 4, {"a", "B", "bb"}}, {1 | 2, {"a", "B", "bb"}}, {1 | 4, {"A", "B", "bb"}}, {0x80 | 1 | 6, {"a", "B", "ab"}}}));
    return seeds;
}

// It stops at the first seed that fails to open or write, so later seeds and folders stay
// unwritten. An existing file of the same name is replaced.
bool writeAll(const std::filesystem::path& folder, const std::vector<std::pair<std::string, Bytes>>& seeds)
{
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : seeds) {
        std::ofstream out(folder / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            // A stream that failed to open fails the write as well, so this check covers both.
            std::fprintf(stderr, "vantorel-fuzz-seeds: cannot write %s\n", (folder / name).c_str());
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Wrong arguments exit with 2, and a failed write with 1.
    if (argc != 2) {
        std::fputs("Usage: vantorel-fuzz-seeds OUTDIR\nWrites OUTDIR/m3/, OUTDIR/dds/, OUTDIR/texture_png/, OUTDIR/gltf/ and OUTDIR/path/ seed files.\n",
                   stderr);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    // The && stops at the first folder that fails, so the folders after it are not written.
    return writeAll(out / "m3", modelSeeds()) && writeAll(out / "dds", textureSeeds()) &&
                   writeAll(out / "texture_png", texturePngSeeds()) && writeAll(out / "gltf", gltfSeeds()) &&
                   writeAll(out / "path", pathSeeds())
               ? 0
               : 1;
}
