// The plain converter the benchmarks hold vantorel-convert against: the model read with C stdio,
// decoded by the same reader, and the OBJ text written line by line with fprintf.
// Usage: vantorel-plain-convert FILE.m3 OUT.obj
#include "bench/bench_support.h"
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
    bench::writeObjWithFprintf(mesh, file);
    return std::fclose(file) == 0 ? 0 : 1;
}
