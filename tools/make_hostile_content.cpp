// vantorel-make-hostile OUTDIR: writes a Content folder of damaged models and textures and of
// names that try to escape or confuse, for the viewer's hostile end-to-end test.
#include "platform/command_line.h"
#include "platform/fixture_files.h"
#include "writers/dds_writer.h"
#include "writers/m3_writer.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const char kUsage[] =
    "Usage: vantorel-make-hostile OUTDIR\n"
    "Writes OUTDIR/Content/models/ with damaged and oddly named models, OUTDIR/Content/Textures/\n"
    "with damaged textures (each beside a sound model of the same name), OUTDIR/Content/Export/\n"
    "with a read-only file, a folder and a link to OUTDIR/outside.txt where exports will land,\n"
    "and OUTDIR/outside.txt itself. Prints the number of models and textures written.\n";

// Shared by every writer below: the three Content folders, the counts printed at the end, and ok,
// which turns false at the first failed write and stays false while the later files are still
// written.
struct Output {
    fs::path models;
    fs::path textures;
    fs::path exports;
    int modelCount = 0;
    int textureCount = 0;
    bool ok = true;
};

bool writeFile(const fs::path& path, const Bytes& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "vantorel-make-hostile: cannot create %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    // An empty vector skips fwrite, since its data() may be null. fclose is evaluated first on the
    // next line, so the file is closed even after a short write, and a failure reported only at
    // close still counts.
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fclose(file) == 0 && ok;
    if (!ok)
        std::fprintf(stderr, "vantorel-make-hostile: cannot write %s\n", path.c_str());
    return ok;
}

void model(Output& out, const std::string& name, const Bytes& bytes)
{
    // writeFile comes first in the &&, so every file is still tried after an earlier failure; the
    // model is counted whether or not its write succeeded.
    out.ok = writeFile(out.models / name, bytes) && out.ok;
    ++out.modelCount;
}

void texture(Output& out, const std::string& name, const Bytes& bytes)
{
    out.ok = writeFile(out.textures / name, bytes) && out.ok;
    ++out.textureCount;
}

// ---- Sound building blocks -------------------------------------------------------------------

std::vector<M3SourceVertex> cubeVertices()
{
    // Corner i takes x, y and z from bits 0, 1 and 2 as -1 or 1, a normal of the same signs scaled
    // to ±127, and UVs of 0 or 0x800: corner 3 is (1, 1, -1) with UV (0x800, 0x800).
    std::vector<M3SourceVertex> vertices;
    for (int i = 0; i < 8; ++i) {
        const float x = (i & 1) ? 1.0f : -1.0f, y = (i & 2) ? 1.0f : -1.0f, z = (i & 4) ? 1.0f : -1.0f;
        vertices.push_back({x, y, z, std::int8_t(x * 127), std::int8_t(y * 127), std::int8_t(z * 127),
                            std::uint16_t((i & 1) * 0x800), std::uint16_t((i & 2) * 0x400)});
    }
    return vertices;
}

const std::vector<std::uint16_t> kCubeIndices = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                                 2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};

std::vector<M3SourceVertex> triangleVertices()
{
    return {{0, 0, 0, 0, 0, 127, 0, 0}, {1, 0, 0, 0, 0, 127, 0x800, 0}, {0, 1, 0, 0, 0, 127, 0, 0x800}};
}

// A cube with two entries the reader skips around its arrays: the usual shape of a real file.
M3File cubeFile(bool shortStride)
{
    // The two extra entries sit at positions 0 and 2, which puts the vertex buffer at 1 and the
    // index list at 3, the values of kCubeVertexEntry and kCubeIndexEntry.
    M3BuilderEntry name{"RAHC", Bytes{'c', 'u', 'b', 'e', 0}, 5, {}};
    M3BuilderEntry bones{"ENOB", Bytes(48, 0x11), 3, {}};
    return M3File{{name, m3VertexBuffer(cubeVertices(), shortStride), bones, m3IndexList(kCubeIndices)}};
}
constexpr int kCubeVertexEntry = 1;
constexpr int kCubeIndexEntry = 3;

Bytes triangleModel()
{
    return M3File{{m3VertexBuffer(triangleVertices(), true), m3IndexList({0, 1, 2})}}.build();
}

// Overwrites one field of a built file's tag index entry (4: data offset, 8: element count).
Bytes patchEntry(Bytes bytes, int entry, int field, std::uint32_t value)
{
    // Reads the tag index offset from header bytes 4 to 7, low byte first, then writes value at
    // entry * 16 + field past it, since each entry is 16 bytes: entry 3, field 8 lands 56 bytes
    // into the index. The file must hold at least 8 bytes.
    const std::uint32_t indexOffset = std::uint32_t(bytes[4]) | std::uint32_t(bytes[5]) << 8 |
                                      std::uint32_t(bytes[6]) << 16 | std::uint32_t(bytes[7]) << 24;
    putU32(bytes, indexOffset + 16u * entry + field, value);
    return bytes;
}

Bytes patchHeader(Bytes bytes, int field, std::uint32_t value)
{
    putU32(bytes, field, value);
    return bytes;
}

std::string hex(std::uint64_t value)
{
    // Lower-case hex without a prefix, used in file names: 0xFFFFFFF0 becomes fffffff0. 32 bytes
    // hold any 64-bit value.
    char text[32];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
    return text;
}

// ---- Damaged models ------------------------------------------------------------------------

void damagedModels(Output& out)
{
    // The short-stride cube is the base of every patched file below; size gives the offsets
    // measured from the end, such as size - 16.
    const Bytes cube = cubeFile(true).build();
    const Bytes longCube = cubeFile(false).build();
    const auto size = static_cast<std::uint32_t>(cube.size());

    // Cut anywhere: inside the header, the arrays and the tag index.
    for (std::size_t cut : {0, 1, 3, 4, 8, 11, 12, 13, 15, 16, 17, 20, 24, 35, 36, 51, 52, 71, 100})
        model(out, "cut_at_" + std::to_string(cut) + ".m3", Bytes(cube.begin(), cube.begin() + cut));
    // The cut at 100 above assumes the cube is longer than 100 bytes. This loop then cuts every 23
    // bytes from 120 up to the end of the file.
    for (std::size_t cut = 120; cut < cube.size(); cut += 23)
        model(out, "cut_at_" + std::to_string(cut) + ".m3", Bytes(cube.begin(), cube.begin() + cut));
    for (std::size_t back : {1, 4, 8, 12, 15, 16, 17, 31})
        model(out, "cut_last_" + std::to_string(back) + "_bytes.m3", Bytes(cube.begin(), cube.end() - back));
    model(out, "long_stride_cut_in_vertices.m3", Bytes(longCube.begin(), longCube.begin() + 150));

    // The tag index's offset and count: past the end, near 2^32, wrapping when multiplied by 16.
    for (std::uint32_t offset : {0u, 1u, 11u, 12u, size - 16, size - 15, size - 1, size, size + 1, 0x7FFFFFFFu,
                                 0x80000000u, 0xFFFFFFF0u, 0xFFFFFFFFu})
        model(out, "index_offset_" + hex(offset) + ".m3", patchHeader(cube, 4, offset));
    // These counts sit around the multiplication by 16: 0x10000000 entries make 2^32 bytes, which
    // is 0 in 32 bits, and 0x10000001 entries wrap to 16 bytes.
    for (std::uint32_t count : {0u, 1u, 2u, 5u, 64u, 0x0FFFFFFFu, 0x10000000u, 0x10000001u, 0x7FFFFFFFu, 0x80000000u,
                                0xFFFFFFFFu})
        model(out, "index_count_" + hex(count) + ".m3", patchHeader(cube, 8, count));

    // The vertex buffer's offset and byte count.
    for (std::uint32_t offset : {0u, 1u, 12u, size - 36, size - 35, size - 1, size, 0x7FFFFFFFu, 0xFFFFFFDCu,
                                 0xFFFFFFFFu})
        model(out, "vertex_offset_" + hex(offset) + ".m3", patchEntry(cube, kCubeVertexEntry, 4, offset));
    // Byte counts on either side of whole 36- and 40-byte vertices; 8 * 36 + 1 is one byte past
    // the cube's eight short vertices.
    for (std::uint32_t count : {0u, 1u, 35u, 36u, 39u, 40u, 71u, 72u, 8u * 36 + 1, size, size + 1, 0x7FFFFFFFu,
                                0x80000000u, 0xFFFFFFFFu})
        model(out, "vertex_bytes_" + hex(count) + ".m3", patchEntry(cube, kCubeVertexEntry, 8, count));

    // The index list's offset and element count (twice the count is its byte length).
    for (std::uint32_t offset : {0u, size - 2, size - 1, size, 0x7FFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFFFu})
        model(out, "index_list_offset_" + hex(offset) + ".m3", patchEntry(cube, kCubeIndexEntry, 4, offset));
    // Doubled in 32 bits, 0x80000000 elements give 0 bytes and 0x80000001 elements give 2.
    for (std::uint32_t count : {0u, 1u, 2u, 4u, 37u, size, 0x7FFFFFFFu, 0x80000000u, 0x80000001u, 0xFFFFFFFFu})
        model(out, "index_list_count_" + hex(count) + ".m3", patchEntry(cube, kCubeIndexEntry, 8, count));

    // Vertex buffers shorter than one vertex, with the stride marker outside them.
    for (std::uint32_t bytes : {1u, 20u, 34u, 35u}) {
        M3BuilderEntry buffer{"__8U", Bytes(bytes, 0xFF), bytes, {}};
        model(out, "vertex_buffer_of_" + std::to_string(bytes) + "_bytes.m3",
              M3File{{buffer, m3IndexList({0, 0, 0})}}.build());
    }
    // Short vertices whose first marker byte is clear: read as 40-byte vertices that straddle them.
    M3BuilderEntry unmarked = m3VertexBuffer(cubeVertices(), true);
    // Byte 35 is the last byte of the first 36-byte vertex.
    unmarked.data[35] = 0;
    model(out, "short_vertices_without_marker.m3", M3File{{unmarked, m3IndexList(kCubeIndices)}}.build());

    // Index lists that name vertices the file does not have.
    const auto tri = triangleVertices();
    struct IndexCase {
        const char* name;
        std::vector<std::uint16_t> indices;
    };
    // The triangle has vertices 0 to 2, so every index from 3 up is missing. Both trailing-pair
    // cases leave two indices after the last whole triangle, one pair naming a missing vertex and
    // one not.
    const IndexCase indexCases[] = {
        {"index_one_past_vertices.m3", {0, 1, 3}},
        {"index_all_past_vertices.m3", {3, 3, 3, 4, 5, 6}},
        {"index_65535.m3", {65535, 65535, 65535}},
        {"index_good_then_bad.m3", {0, 1, 2, 2, 1, 200, 2, 1, 0}},
        {"index_bad_trailing_pair.m3", {0, 1, 2, 0, 9}},
        {"index_good_trailing_pair.m3", {0, 1, 2, 0, 1}},
        {"index_single.m3", {0}},
    };
    for (const IndexCase& c : indexCases)
        model(out, c.name, M3File{{m3VertexBuffer(tri, true), m3IndexList(c.indices)}}.build());
    model(out, "indices_without_vertices.m3", M3File{{m3IndexList({0, 1, 2, 65535, 7, 7})}}.build());
    model(out, "indices_with_empty_vertex_buffer.m3",
          M3File{{M3BuilderEntry{"__8U", {}, 0, {}}, m3IndexList({0, 1, 2})}}.build());
    model(out, "vertices_without_indices.m3", M3File{{m3VertexBuffer(cubeVertices(), false)}}.build());
    model(out, "empty_tag_index.m3", M3File{}.build());
    std::vector<std::uint16_t> many(30000);
    for (std::size_t i = 0; i < many.size(); ++i)
        many[i] = static_cast<std::uint16_t>(i * 7919);
    model(out, "thirty_thousand_indices_mostly_missing.m3", M3File{{m3VertexBuffer(tri, false), m3IndexList(many)}}.build());

    // More vertices than a 16-bit index can name, and exactly as many.
    for (std::size_t count : {65536u, 65537u}) {
        // Indices 0 to 65535 name exactly 65536 vertices; with 65537 vertices, the last one is
        // named by no index.
        std::vector<M3SourceVertex> vertices(count);
        for (std::size_t i = 0; i < count; ++i)
            vertices[i] = {float(i % 256) / 64, float(i / 256) / 64, 0, 0, 0, 127, std::uint16_t(i), std::uint16_t(i >> 5)};
        model(out, "vertices_" + std::to_string(count) + ".m3",
              M3File{{m3VertexBuffer(vertices, true), m3IndexList({0, 1, 256, 65535, 65534, 65279})}}.build());
    }

    // Values that print oddly: NaN, infinities, the largest float, denormals, extreme normals and UVs.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // -nan flips only the sign bit, which gives a second NaN to print. The normals of -128 are one
    // below the -127 the cube uses.
    std::vector<M3SourceVertex> odd = {{nan, -nan, inf, -128, -128, -128, 0xFFFF, 0xFFFF},
                                       {-inf, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                                        127, 127, 127, 0, 0},
                                       {std::numeric_limits<float>::denorm_min(), -0.0f, 1e-30f, -1, 0, 1, 1, 0x8000}};
    model(out, "nan_inf_and_extremes.m3", M3File{{m3VertexBuffer(odd, true), m3IndexList({0, 1, 2})}}.build());

    // Tag index games: entries pointing at the header, at the index itself, overlapping each other.
    Bytes selfIndex = patchEntry(cube, kCubeIndexEntry, 4, cube[4] | cube[5] << 8);
    model(out, "index_list_is_the_tag_index.m3", selfIndex);
    // Offset 0 and a count of the file's own length make the vertex buffer cover the header, the
    // arrays and the tag index.
    model(out, "vertex_buffer_is_the_whole_file.m3",
          patchEntry(patchEntry(cube, kCubeVertexEntry, 4, 0), kCubeVertexEntry, 8, size));
    M3BuilderEntry farBuffer = m3VertexBuffer(cubeVertices(), true);
    // The far buffer's offset is 0xFFFFFF00, 256 bytes short of 2^32, and a sound triangle buffer
    // comes before it.
    farBuffer.offsetOverride = 0xFFFFFF00u;
    model(out, "sound_then_outside_vertex_buffer.m3",
          M3File{{m3VertexBuffer(tri, true), farBuffer, m3IndexList({0, 1, 2})}}.build());
    M3BuilderEntry farList = m3IndexList({0, 1, 2});
    farList.elementCount = 0xFFFFFFFFu;
    model(out, "outside_then_sound_index_list.m3",
          M3File{{m3VertexBuffer(tri, true), farList, m3IndexList({2, 1, 0})}}.build());
    M3BuilderEntry notIndices = m3IndexList({9, 9, 9});
    notIndices.tag = "_61I";
    model(out, "signed_16_bit_array_not_indices.m3", M3File{{notIndices, m3VertexBuffer(tri, true), m3IndexList({0, 1, 2})}}.build());
    // A thousand 4-byte entries of count 1 come first, so the two entries the triangle needs sit
    // at positions 1000 and 1001.
    std::vector<M3BuilderEntry> thousand(1000, M3BuilderEntry{"LAER", Bytes(4, 0), 1, {}});
    thousand.push_back(m3VertexBuffer(tri, true));
    thousand.push_back(m3IndexList({0, 1, 2}));
    model(out, "a_thousand_other_entries.m3", M3File{thousand}.build());

    // Not M3 files at all.
    model(out, "empty.m3", {});
    model(out, "all_zero.m3", Bytes(4096, 0));
    model(out, "all_ff.m3", Bytes(4096, 0xFF));
    model(out, "text.m3", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'm', 'o', 'd', 'e', 'l', '\n'});
    model(out, "a_texture.m3", soundDdsFile(8, 8, "DXT5", 4).build());
    // The noise and the flipped bytes below draw from this one generator, so their bytes depend on
    // these loops running in this order.
    std::mt19937 random(20240601u); // a fixed seed: the same bytes on every machine
    for (int i = 0; i < 12; ++i) {
        // Sizes are 16 << (i % 8) bytes, so 16 to 2048 bytes, each size twice. The even files get
        // the same four opening bytes copied over their start.
        Bytes noise(static_cast<std::size_t>(16) << (i % 8));
        for (std::uint8_t& byte : noise)
            byte = static_cast<std::uint8_t>(random());
        if (i % 2 == 0)
            std::memcpy(noise.data(), "43DM", 4);
        model(out, "noise_" + std::to_string(i) + ".m3", noise);
    }
    // Cube files with runs of random bytes written over them.
    for (int i = 0; i < 16; ++i) {
        Bytes bytes = cube;
        for (int hit = 0; hit < 4; ++hit)
            bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
        model(out, "cube_with_flipped_bytes_" + std::to_string(i) + ".m3", bytes);
    }
}

// ---- Damaged textures, each beside a sound model that loads it ---------------------------------

void damagedTextures(Output& out)
{
    const Bytes tri = triangleModel();
    // Each texture is written as tex_NAME_diffuse.dds beside a model tex_NAME.m3 that holds the
    // sound triangle, and both files are counted.
    auto pair = [&out, &tri](const std::string& name, const Bytes& dds) {
        model(out, "tex_" + name + ".m3", tri);
        texture(out, "tex_" + name + "_diffuse.dds", dds);
    };
    // 16 x 16 with five levels, at 16, 8, 4, 2 and 1 pixels on a side. Most cases below copy this
    // file and change one field.
    const DdsFile sound = soundDdsFile(16, 16, "DXT5", 5);
    const Bytes soundBytes = sound.build();
    pair("sound_dxt5", soundBytes);
    pair("sound_dxt1_full_chain", soundDdsFile(256, 128, "DXT1", fullMipCount(256, 128)).build());
    pair("sound_dxt3_odd_sides", soundDdsFile(5, 3, "DXT3", 3).build());

    // std::min caps each cut at the file's length, so a cut past the end gives the whole file.
    for (std::size_t cut : {0, 3, 4, 50, 84, 88, 127, 128, 129, 200, 300, 400})
        pair("cut_at_" + std::to_string(cut), Bytes(soundBytes.begin(), soundBytes.begin() + std::min(cut, soundBytes.size())));

    struct Sides {
        std::uint32_t width, height;
    };
    for (Sides s : {Sides{0, 0}, Sides{0, 16}, Sides{16, 0}, Sides{0x80000000u, 0x80000000u},
                    Sides{0x7FFFFFFFu, 0x7FFFFFFFu}, Sides{0xFFFFFFFFu, 0xFFFFFFFFu}, Sides{1, 0x7FFFFFFFu},
                    Sides{65536, 65536}, Sides{4096, 4096}, Sides{3, 1}}) {
        DdsFile file = sound;
        file.width = s.width;
        file.height = s.height;
        pair("sides_" + hex(s.width) + "x" + hex(s.height), file.build());
    }
    // Each linear size is written twice: once with the five-level chain and once with mipCount 1.
    for (std::uint32_t linear : {0u, 1u, 15u, 0x40000000u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        DdsFile file = sound;
        file.linearSizeOverride = linear;
        pair("linear_size_" + hex(linear), file.build());
        file.mipCount = 1;
        pair("linear_size_" + hex(linear) + "_one_level", file.build());
    }
    for (std::uint32_t mips : {0u, 1u, 2u, 6u, 31u, 32u, 33u, 1000u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        DdsFile file = sound;
        file.mipCount = mips;
        pair("mip_count_" + hex(mips), file.build());
    }
    // Claims of gigabytes over a few bytes of data.
    DdsFile gigabytes = soundDdsFile(4, 4, "DXT5", 1);
    gigabytes.width = gigabytes.height = 65536;
    gigabytes.mipCount = 17;
    gigabytes.linearSizeOverride = 0xFFFFFFFFu;
    pair("claims_gigabytes", gigabytes.build());

    for (const char* magic : {"DDS", "dds ", "DDS\x01", "XDDS", "", "\xff\xff\xff\xff"}) {
        DdsFile file = sound;
        file.magic = magic;
        // The name gets one _hex per byte of the magic, so the empty magic is named plain magic;
        // the loop stops at the first zero byte.
        std::string name = "magic";
        for (const char* c = magic; *c; ++c) {
            name += '_'; // appended apart: g++ 12 warns of "_" + hex(...) as an overlapping copy
            name += hex(static_cast<unsigned char>(*c));
        }
        pair(name, file.build());
    }
    for (const char* fourCC : {"DXT2", "DXT4", "DX10", "dxt1", "ATI2", "", "DXT"}) {
        DdsFile file = sound;
        file.fourCC = fourCC;
        pair(std::string("fourcc_") + (*fourCC ? fourCC : "none"), file.build());
    }
    DdsFile noFlags = sound;
    noFlags.flagsOverride = 0;
    noFlags.headerSizeOverride = 0;
    noFlags.pixelFormatFlagsOverride = 0;
    noFlags.pixelFormatSizeOverride = 0xFFFFFFFFu;
    noFlags.capsOverride = 0;
    pair("header_fields_zero_or_wrong", noFlags.build());
    DdsFile extra = sound;
    extra.data.resize(extra.data.size() + 5000, 0xAB);
    pair("data_past_the_levels", extra.build());

    // Texture paths that are not regular files.
    model(out, "tex_is_a_folder.m3", tri);
    // These fs calls throw filesystem_error on failure, and main reports it with exit status 1;
    // the named pipe reports failure only through its return value.
    fs::create_directories(out.textures / "tex_is_a_folder_diffuse.dds" / "inner");
    model(out, "tex_is_a_fifo.m3", tri);
    if (!plat::makeNamedPipe((out.textures / "tex_is_a_fifo_diffuse.dds").c_str()))
        out.ok = false;
    model(out, "tex_is_dev_zero.m3", tri);
    fs::create_symlink("/dev/zero", out.textures / "tex_is_dev_zero_diffuse.dds");
    model(out, "tex_link_loop.m3", tri);
    fs::create_symlink("tex_link_loop_diffuse.dds", out.textures / "tex_link_loop_diffuse.dds");
    model(out, "tex_missing.m3", tri);
}

// ---- Names ---------------------------------------------------------------------------------

void hostileNames(Output& out)
{
    const Bytes tri = triangleModel();
    const Bytes tex = soundDdsFile(8, 8, "DXT1", 4).build();
    const std::string longStem(247, 'L'); // with ".m3" the 250-byte name; its texture name is too long
    // The names hold printf conversions, backslash paths, names made only of dots, names of 250
    // and 255 bytes, invalid and valid UTF-8, control characters and shell patterns; each holds
    // the same triangle.
    const std::string names[] = {
        "%s%n%s%n.m3", "%x%x%x%x%n.m3", "%999999999s%p.m3",   "..\\..\\evil.m3",  "..\\evil.m3",     "sub\\model.m3",
        "...m3",       "..m3",          ".m3",                "....m3",           longStem + ".m3",  std::string(252, 'M') + ".m3",
        "\xff\xfe\xfd.m3", "caf\xc3\xa9.m3", "\x01\x1b[31mred.m3", "tab\tname.m3",  "new\nline.m3",   " spaced name .m3",
        "UPPER.M3",    "mixed.m3.M3",   "-rf.m3",             "*.m3",             "?.m3",            ".hidden.m3",
    };
    // A few stems below also get textures. The four files at the end of this block do not end in
    // .m3 and are written without being counted.
    for (const std::string& name : names)
        model(out, name, tri);
    // Textures for a few of them, so their names reach the upload too.
    for (const char* stem : {"%s%n%s%n", "..", "caf\xc3\xa9", "*"})
        texture(out, std::string(stem) + "_diffuse.dds", tex);
    // Names the search must not deliver.
    for (const char* name : {"noext", "model.m3d", "model.m3 ", "model.m3.bak"})
        out.ok = writeFile(out.models / name, tri) && out.ok;

    // Entries named like models that are not files.
    fs::create_directories(out.models / "dir.m3" / "inner.m3");
    ++out.modelCount;
    if (!plat::makeNamedPipe((out.models / "pipe.m3").c_str()))
        out.ok = false;
    ++out.modelCount;
    fs::create_symlink("/dev/zero", out.models / "dev_zero.m3");
    fs::create_symlink("loop.m3", out.models / "loop.m3");
    fs::create_symlink("nowhere/at/all.m3", out.models / "dangling.m3");
    // The three links go to /dev/zero, to the link itself and to a path that does not exist. With
    // the folder and the pipe, that makes five counted entries, none of them a regular file.
    out.modelCount += 3;
}

// ---- The export folder ---------------------------------------------------------------------

// Models whose exports meet a read-only file, a folder and a link to a file outside the folder.
void exportTraps(Output& out, const fs::path& root)
{
    const Bytes cube = cubeFile(true).build();
    out.ok = writeFile(root / "outside.txt", Bytes{'o', 'u', 't', 's', 'i', 'd', 'e', '\n'}) && out.ok;
    model(out, "link.m3", cube);
    // exports is root/Content/Export, so ../../outside.txt resolves to root/outside.txt, the file
    // written just above.
    fs::create_symlink("../../outside.txt", out.exports / "link.obj");
    model(out, "readonly.m3", cube);
    out.ok = writeFile(out.exports / "readonly.obj", Bytes{'k', 'e', 'e', 'p', '\n'}) && out.ok;
    // Only the read bits are left, with no write bit for anyone.
    fs::permissions(out.exports / "readonly.obj", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    model(out, "folder.m3", cube);
    fs::create_directories(out.exports / "folder.obj");
    model(out, "cube.m3", cube);
}

} // namespace

// Takes one operand, OUTDIR. Help exits 0, while --version and every other option are usage errors
// with status 2.
int main(int argc, char** argv)
{
    std::vector<std::string> operands;
    bool optionsDone = false;
    for (const std::string& arg : plat::programArguments(argc, argv)) {
        switch (plat::argumentKind(arg, optionsDone)) {
        case plat::ArgumentKind::Help:
            std::fputs(kUsage, stdout);
            return 0;
        case plat::ArgumentKind::EndOfOptions:
            optionsDone = true;
            break;
        case plat::ArgumentKind::Operand:
            operands.push_back(arg);
            break;
        case plat::ArgumentKind::Version:
        case plat::ArgumentKind::Option:
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (operands.size() != 1) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const fs::path root = operands[0];
    Output out;
    out.models = root / "Content" / "models";
    out.textures = root / "Content" / "Textures";
    out.exports = root / "Content" / "Export";
    std::error_code error;
    // The error_code overload reports failure instead of throwing, so a folder that cannot be made
    // exits 1 here, before any file is written.
    for (const fs::path& folder : {out.models, out.textures, out.exports}) {
        fs::create_directories(folder, error);
        if (error) {
            std::fprintf(stderr, "vantorel-make-hostile: cannot create %s: %s\n", folder.c_str(), error.message().c_str());
            return 1;
        }
    }
    // The steps run in this order, and the first filesystem exception stops the rest, leaving the
    // files written so far.
    try {
        damagedModels(out);
        damagedTextures(out);
        hostileNames(out);
        exportTraps(out, root);
    } catch (const fs::filesystem_error& failure) {
        std::fprintf(stderr, "vantorel-make-hostile: %s\n", failure.what());
        return 1;
    }
    std::printf("%d models, %d textures\n", out.modelCount, out.textureCount);
    // The counts are printed even after a failed write; ok then makes the exit status 1.
    return out.ok ? 0 : 1;
}
