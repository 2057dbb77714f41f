// The plain converter the benchmarks hold vantorel-convert against: the model read with C stdio,
// decoded by the same reader, and the OBJ text written line by line with fprintf.
// Usage: vantorel-plain-convert FILE.m3 OUT.obj
#include "model/mesh.h"

#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "Usage: vantorel-plain-convert FILE.m3 OUT.obj\n");
        return 2;
    }
    std::FILE* in = std::fopen(argv[1], "rb");
    if (!in)
        return 1;
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(in);
    Mesh mesh;
    readM3GeometryFromMemory(mesh, bytes.data(), bytes.size());
    std::FILE* file = std::fopen(argv[2], "wb");
    if (!file)
        return 1;
    for (const VertexRecord& v : mesh.vertices)
        std::fprintf(file, "v %f %f %f\r\n", v.x, v.y, v.z);
    for (const VertexRecord& v : mesh.vertices)
        std::fprintf(file, "vt %f %f\r\n", v.u, 1.0 - v.v);
    for (const VertexRecord& v : mesh.vertices)
        std::fprintf(file, "vn %f %f %f\r\n", v.nx, v.ny, v.nz);
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        int a = mesh.indices[i] + 1, b = mesh.indices[i + 1] + 1, c = mesh.indices[i + 2] + 1;
        std::fprintf(file, "f %d/%d/%d %d/%d/%d %d/%d/%d\r\n", a, a, a, b, b, b, c, c, c);
    }
    return std::fclose(file) == 0 ? 0 : 1;
}
