// vantorel-convert on a folder of 200 models of mixed sizes, with one file at a time against two
// and more: the wall time of each run, and the child processes' CPU time (child_cpu_ms).
#include "bench/sample_folder.h"
#include "platform/files.h"
#include "writers/dds_writer.h"
#include "writers/m3_writer.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// A side x side grid of vertices, two triangles a cell.
std::vector<std::uint8_t> gridModel(int side)
{
    std::vector<M3SourceVertex> vertices;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i)
            vertices.push_back({i * 0.01f, j * 0.01f, (i * j % 7) * 0.001f, 0, 0, 127, std::uint16_t(i * 65535 / side),
                                std::uint16_t(j * 65535 / side)});
    std::vector<std::uint16_t> indices;
    for (int j = 0; j + 1 < side; ++j)
        for (int i = 0; i + 1 < side; ++i) {
            const auto a = std::uint16_t(j * side + i), b = std::uint16_t(a + 1), c = std::uint16_t(a + side),
                       d = std::uint16_t(c + 1);
            indices.insert(indices.end(), {a, b, d, a, d, c});
        }
    return M3File{{m3VertexBuffer(vertices, true), m3IndexList(indices)}}.build();
}

// 200 models from 64 to 65,536 vertices (most small, a few large, as a game's folder holds), a
// texture beside every fourth; made once per process and removed at exit.
struct MixedFolder {
    fs::path root = "/tmp/vantorel-bench-folder-" + std::to_string(::getpid());
    MixedFolder()
    {
        fs::create_directories(root / "Content" / "models");
        fs::create_directories(root / "Content" / "Textures");
        for (int i = 0; i < 200; ++i) {
            const int side = i % 25 == 0 ? 256 : 8 + (i * 37) % 96;
            const std::string name = "model" + std::to_string(i);
            const std::vector<std::uint8_t> model = gridModel(side);
            plat::replaceFileContents(plat::nativePath((root / "Content" / "models" / (name + ".m3")).string()),
                                      model.data(), model.size());
            if (i % 4 == 0) {
                const std::vector<std::uint8_t> texture = soundDdsFile(256, 256, "DXT5", 1).build();
                plat::replaceFileContents(
                    plat::nativePath((root / "Content" / "Textures" / (name + "_diffuse.dds")).string()),
                    texture.data(), texture.size());
            }
        }
    }
    ~MixedFolder()
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

const MixedFolder& mixedFolder()
{
    static const MixedFolder folder;
    return folder;
}

// The folder converted with -j N (state.range(0)) in the given mode.
void ConvertFolderAtATime(benchmark::State& state, const char* mode)
{
    const MixedFolder& folder = mixedFolder();
    const std::string command = std::string(VT_CONVERTER) + " " + mode + " -j " + std::to_string(state.range(0)) +
                                " -o " + (folder.root / "out").string() + " " +
                                (folder.root / "Content" / "models").string() + " >/dev/null";
    const double cpuBefore = childCpuMilliseconds();
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("vantorel-convert failed");
    state.counters["child_cpu_ms"] = (childCpuMilliseconds() - cpuBefore) / static_cast<double>(state.iterations());
}

} // namespace

BENCHMARK_CAPTURE(ConvertFolderAtATime, obj, "")->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK_CAPTURE(ConvertFolderAtATime, textured, "--textured")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK_CAPTURE(ConvertFolderAtATime, gltf, "--gltf")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

BENCHMARK_MAIN();
