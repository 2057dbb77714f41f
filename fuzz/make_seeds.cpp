// vantorel-fuzz-seeds OUTDIR: writes the fuzz targets' seed corpora OUTDIR/m3/ and OUTDIR/dds/,
// small sound and damaged files made with the test builders, one file per case.
#include "writers/dds_writer.h"
#include "writers/m3_writer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::vector<M3SourceVertex> gridVertices(int count)
{
    std::vector<M3SourceVertex> vertices;
    for (int i = 0; i < count; ++i)
        vertices.push_back({float(i % 3), float(i / 3), 0.5f * i, std::int8_t(127 - i), std::int8_t(-128 + i), 0,
                            std::uint16_t(i * 512), std::uint16_t(0x800 - i)});
    return vertices;
}

std::vector<std::pair<std::string, Bytes>> modelSeeds()
{
    std::vector<std::pair<std::string, Bytes>> seeds;
    auto add = [&seeds](const char* name, const M3File& file) { seeds.emplace_back(name, file.build()); };
    const auto four = gridVertices(4);
    add("triangle_short.m3", M3File{{m3VertexBuffer(gridVertices(3), true), m3IndexList({0, 1, 2})}});
    add("triangle_long.m3", M3File{{m3VertexBuffer(gridVertices(3), false), m3IndexList({0, 1, 2})}});
    add("quad.m3", M3File{{m3VertexBuffer(four, true), m3IndexList({0, 1, 2, 2, 1, 3})}});
    add("indices_first.m3", M3File{{m3IndexList({0, 1, 2, 1, 2, 3}), m3VertexBuffer(four, false)}});
    add("two_vertex_buffers.m3", M3File{{m3VertexBuffer(gridVertices(2), false), m3IndexList({0, 1, 2}),
                                         m3VertexBuffer(four, true)}});
    add("two_index_lists.m3", M3File{{m3VertexBuffer(four, true), m3IndexList({0, 1, 2}), m3IndexList({3, 2, 1})}});
    add("incomplete_triple.m3", M3File{{m3VertexBuffer(four, false), m3IndexList({0, 1, 2, 3, 0})}});
    add("index_past_vertices.m3", M3File{{m3VertexBuffer(gridVertices(3), true), m3IndexList({0, 1, 2, 0, 1, 9, 65535, 0, 1})}});
    add("only_indices.m3", M3File{{m3IndexList({0, 1, 2})}});
    add("only_vertices.m3", M3File{{m3VertexBuffer(four, true)}});
    add("empty_index.m3", M3File{});
    M3BuilderEntry other{"LDOM", Bytes(20, 7), 1, {}};
    M3BuilderEntry chars{"RAHC", Bytes{'n', 'a', 'm', 'e', 0}, 5, {}};
    add("other_tags.m3", M3File{{other, chars, m3VertexBuffer(gridVertices(3), false), m3IndexList({2, 1, 0})}});
    M3BuilderEntry shortBuffer{"__8U", Bytes(35, 0xFF), 35, {}};
    add("vertex_buffer_35_bytes.m3", M3File{{shortBuffer, m3IndexList({0, 0, 0})}});

    M3File farIndex{{m3VertexBuffer(gridVertices(3), false)}};
    farIndex.indexOffsetOverride = 0xFFFFFFF0u;
    add("index_offset_near_2_32.m3", farIndex);
    M3File manyEntries{{m3VertexBuffer(gridVertices(3), false), m3IndexList({0, 1, 2})}};
    manyEntries.indexCountOverride = 0xFFFFFFFFu;
    add("index_count_near_2_32.m3", manyEntries);
    M3BuilderEntry hugeVertices = m3VertexBuffer(gridVertices(3), true);
    hugeVertices.elementCount = 0xFFFFFFFFu;
    add("vertex_count_near_2_32.m3", M3File{{hugeVertices, m3IndexList({0, 1, 2})}});
    M3BuilderEntry wrappingIndices = m3IndexList({0, 1, 2});
    wrappingIndices.elementCount = 0x80000001u;
    add("index_bytes_wrap_32_bits.m3", M3File{{m3VertexBuffer(gridVertices(3), true), wrappingIndices}});
    M3BuilderEntry farVertices = m3VertexBuffer(gridVertices(3), false);
    farVertices.offsetOverride = 0xFFFFFFF0u;
    add("vertex_offset_near_2_32.m3", M3File{{farVertices, m3IndexList({0, 1, 2})}});

    Bytes cut = M3File{{m3VertexBuffer(gridVertices(3), true), m3IndexList({0, 1, 2})}}.build();
    cut.resize(cut.size() - 5);
    seeds.emplace_back("cut_in_tag_index.m3", cut);
    seeds.emplace_back("header_only.m3", Bytes{'4', '3', 'D', 'M', 16, 0, 0, 0, 0, 0, 0, 0});
    return seeds;
}

std::vector<std::pair<std::string, Bytes>> textureSeeds()
{
    std::vector<std::pair<std::string, Bytes>> seeds;
    auto add = [&seeds](const char* name, const DdsFile& file) { seeds.emplace_back(name, file.build()); };
    add("dxt1_4x4.dds", soundDdsFile(4, 4, "DXT1", 1));
    add("dxt1_16x16_mips.dds", soundDdsFile(16, 16, "DXT1", 5));
    add("dxt3_8x8_mips.dds", soundDdsFile(8, 8, "DXT3", 4));
    add("dxt5_32x8_mips.dds", soundDdsFile(32, 8, "DXT5", 6));
    add("dxt1_2x1.dds", soundDdsFile(2, 1, "DXT1", 2));
    add("dxt5_no_mip_count.dds", soundDdsFile(8, 8, "DXT5", 0));

    DdsFile zeroLinear = soundDdsFile(4, 4, "DXT1", 1);
    zeroLinear.linearSizeOverride = 0;
    add("linear_size_zero.dds", zeroLinear);
    DdsFile hugeLinear = soundDdsFile(4, 4, "DXT5", 3);
    hugeLinear.linearSizeOverride = 0xFFFFFFFFu;
    add("linear_size_near_2_32.dds", hugeLinear);
    DdsFile hugeSides = soundDdsFile(4, 4, "DXT1", 1);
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
    DdsFile fortyMips = soundDdsFile(1, 1, "DXT5", 40);
    add("mip_count_40.dds", fortyMips);
    DdsFile shortData = soundDdsFile(64, 64, "DXT1", 7);
    shortData.data.resize(100);
    add("data_shorter_than_levels.dds", shortData);
    DdsFile wrongMagic = soundDdsFile(4, 4, "DXT1", 1);
    wrongMagic.magic = "DDS\x01";
    add("wrong_magic.dds", wrongMagic);
    DdsFile unknown = soundDdsFile(4, 4, "DXT1", 1);
    unknown.fourCC = "DXT2";
    add("unknown_fourcc.dds", unknown);
    DdsFile cutHeader = soundDdsFile(4, 4, "DXT1", 1);
    cutHeader.truncateTo = 127;
    add("cut_in_header.dds", cutHeader);
    return seeds;
}

bool writeAll(const std::filesystem::path& folder, const std::vector<std::pair<std::string, Bytes>>& seeds)
{
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : seeds) {
        std::ofstream out(folder / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "vantorel-fuzz-seeds: cannot write %s\n", (folder / name).c_str());
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("Usage: vantorel-fuzz-seeds OUTDIR\nWrites OUTDIR/m3/ and OUTDIR/dds/ seed files.\n", stderr);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    return writeAll(out / "m3", modelSeeds()) && writeAll(out / "dds", textureSeeds()) ? 0 : 1;
}
