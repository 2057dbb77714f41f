// vantorel-convert on a folder of 200 models of mixed sizes, with one file at a time against two
// and more, written to a RAM file system and to the disk: the wall time of each run and the child
// processes' CPU time (child_cpu_ms), beside `cp -r` of the same output files on each.
#include "bench/sample_folder.h"
#include "platform/files.h"
#include "writers/dds_writer.h"
#include "writers/m3_writer.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <sys/wait.h>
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

constexpr long kModels = 200;

// 200 models from 64 to 65,536 vertices (most small, a few large, as a game's folder holds), a
// texture beside every fourth; made once per process and removed at exit.
struct MixedFolder {
    fs::path root = "/tmp/vantorel-bench-folder-" + std::to_string(::getpid());
    MixedFolder()
    {
        fs::create_directories(root / "Content" / "models");
        fs::create_directories(root / "Content" / "Textures");
        for (int i = 0; i < kModels; ++i) {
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

// Where the output goes: a RAM file system (the converter's own cost) or the disk the input is on.
struct Target {
    const char* name;
    fs::path folder;
};

const Target& target(bool onDisk)
{
    static const Target ram{"ram", fs::path("/dev/shm") / ("vantorel-bench-out-" + std::to_string(::getpid()))};
    static const Target disk{"disk", mixedFolder().root / "out"};
    return onDisk ? disk : ram;
}

// Removes a run's output outside the timing, so that every run writes new files as a copy does.
void removeOutput(benchmark::State& state, const fs::path& folder)
{
    state.PauseTiming();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    state.ResumeTiming();
}

// The model files a run wrote into folder (.obj or .glb).
long convertedModels(const fs::path& folder)
{
    long count = 0;
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ignored))
        count += entry.path().extension() == ".obj" || entry.path().extension() == ".glb" ? 1 : 0;
    return count;
}

// The folder converted with -j N (state.range(0)) in the given mode, into a RAM file system
// (state.range(1) 0) or onto the disk (1). The textured modes end with status 1, since three
// models in four have no texture to take (each reported): every model's file must be there.
void ConvertFolderAtATime(benchmark::State& state, const char* mode)
{
    const MixedFolder& folder = mixedFolder();
    const fs::path output = target(state.range(1) != 0).folder / "converted";
    const std::string command = std::string(VT_CONVERTER) + " " + mode + " -j " + std::to_string(state.range(0)) +
                                " -o " + output.string() + " " + (folder.root / "Content" / "models").string() +
                                " >/dev/null 2>&1";
    const int allowedStatus = *mode ? 1 : 0;
    const double cpuBefore = childCpuMilliseconds();
    for (auto _ : state) {
        removeOutput(state, output);
        const int status = std::system(command.c_str());
        if (!WIFEXITED(status) || WEXITSTATUS(status) > allowedStatus)
            state.SkipWithError("vantorel-convert failed");
    }
    if (convertedModels(output) != kModels)
        state.SkipWithError("not every model was converted");
    state.counters["child_cpu_ms"] = (childCpuMilliseconds() - cpuBefore) / static_cast<double>(state.iterations());
    state.SetLabel(target(state.range(1) != 0).name);
}

// The floor: `cp -r` of the files one plain conversion writes, to a fresh folder of the same file
// system (state.range(0) 0: RAM, 1: disk), as whole processes like the converter's runs.
void CopyConvertedFolder(benchmark::State& state)
{
    const MixedFolder& folder = mixedFolder();
    const Target& where = target(state.range(0) != 0);
    const fs::path source = where.folder / "source";
    const fs::path copy = where.folder / "copy";
    const std::string convert = std::string(VT_CONVERTER) + " -o " + source.string() + " " +
                                (folder.root / "Content" / "models").string() + " >/dev/null";
    if (!fs::exists(source) && std::system(convert.c_str()) != 0) {
        state.SkipWithError("vantorel-convert failed");
        return;
    }
    const std::string command = "cp -r " + source.string() + " " + copy.string();
    const double cpuBefore = childCpuMilliseconds();
    for (auto _ : state) {
        removeOutput(state, copy);
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("cp -r failed");
    }
    state.counters["child_cpu_ms"] = (childCpuMilliseconds() - cpuBefore) / static_cast<double>(state.iterations());
    state.SetLabel(where.name);
}

// The RAM folder goes with the process, as the input folder does.
struct RamFolderRemoval {
    ~RamFolderRemoval()
    {
        std::error_code ignored;
        fs::remove_all(target(false).folder, ignored);
    }
} ramFolderRemoval;

} // namespace

// Arguments: -j N, then 0 for a RAM file system (/dev/shm) or 1 for the disk.
BENCHMARK_CAPTURE(ConvertFolderAtATime, obj, "")
    ->ArgsProduct({{1, 2, 4, 8}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(CopyConvertedFolder)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK_CAPTURE(ConvertFolderAtATime, textured, "--textured")
    ->ArgsProduct({{1, 2, 4, 8}, {0}})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK_CAPTURE(ConvertFolderAtATime, gltf, "--gltf")
    ->ArgsProduct({{1, 2, 4, 8}, {0}})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

BENCHMARK_MAIN();
