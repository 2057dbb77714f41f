// Thumbnails of a 50-model folder by vantorel-thumb, one process for the whole folder, against
// loading the same folder the viewer's way (scanModelFolder on an offscreen context, after the
// viewer's own context and scene set-up): time per model and peak resident memory.
#include "app/scene.h"
#include "bench/heavy_content.h"
#include "model/catalogue.h"
#include "platform/offscreen.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

const char kOutput[] = "/tmp/vantorel-thumb-bench";

double peakRssMiB(int who)
{
    rusage usage{};
    ::getrusage(who, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// User and system time of this process, or of its finished children.
double cpuSeconds(int who)
{
    rusage usage{};
    ::getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Per model, from a total over all iterations; the machine may be shared, so CPU time is the
// steadier figure of the two.
double perModel(const benchmark::State& state, double total)
{
    return total / (static_cast<double>(state.iterations()) * heavy::kModels);
}

// Runs the thumbnailer on every model of the folder; its standard error goes to a file.
bool runThumbnailer(int width, int height)
{
    std::vector<std::string> args = {VT_THUMB, "-o", kOutput, "--size",
                                     std::to_string(width) + "x" + std::to_string(height)};
    for (int i = 0; i < heavy::kModels; ++i)
        args.push_back("Content/models/" + heavy::modelName(i) + ".m3");
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string errors = std::string(kOutput) + ".stderr";
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, VT_THUMB, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned == 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Arguments: the picture's width and height.
void ThumbnailFolder(benchmark::State& state)
{
    heavy::prepareContent();
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    std::filesystem::remove_all(kOutput);
    const double cpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    for (auto _ : state) {
        if (!runThumbnailer(width, height)) {
            state.SkipWithError("vantorel-thumb failed; see /tmp/vantorel-thumb-bench.stderr");
            return;
        }
    }
    const auto pictures = std::distance(std::filesystem::directory_iterator(kOutput), std::filesystem::directory_iterator());
    if (pictures != heavy::kModels)
        state.SkipWithError("not every model got its picture");
    state.counters["perModel"] = benchmark::Counter(heavy::kModels, benchmark::Counter::kIsIterationInvariantRate |
                                                                        benchmark::Counter::kInvert);
    state.counters["cpuPerModel"] = perModel(state, cpuSeconds(RUSAGE_CHILDREN) - cpuBefore);
    // The largest thumbnailer process of this benchmark binary.
    state.counters["thumbPeakRssMiB"] = peakRssMiB(RUSAGE_CHILDREN);
}

// The viewer's start-up on the same folder: its context and fixed state, then the catalogue's
// scan, which keeps every mesh and texture. Released between iterations, outside the timing.
void ViewerScanFolder(benchmark::State& state)
{
    heavy::prepareContent();
    plat::HWND window = plat::createOffscreenWindow(800, 600);
    createSceneContext(window);
    if (!gRenderingContext) {
        state.SkipWithError("no OSMesa context");
        return;
    }
    setUpSceneState();
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    for (auto _ : state) {
        scanModelFolder();
        glFinish(); // the driver has taken every level
        state.PauseTiming();
        bool complete = gMeshList.size() == static_cast<std::size_t>(heavy::kModels);
        for (const Mesh& mesh : gMeshList) {
            complete = complete && mesh.texture != 0;
            glDeleteTextures(1, &mesh.texture);
        }
        MeshList().swap(gMeshList);
        if (!complete)
            state.SkipWithError("the scan did not load every model with its texture");
        state.ResumeTiming();
    }
    state.counters["perModel"] = benchmark::Counter(heavy::kModels, benchmark::Counter::kIsIterationInvariantRate |
                                                                        benchmark::Counter::kInvert);
    state.counters["cpuPerModel"] = perModel(state, cpuSeconds(RUSAGE_SELF) - cpuBefore);
    state.counters["selfPeakRssMiB"] = peakRssMiB(RUSAGE_SELF);
    releaseGlContext(window);
    plat::destroyOffscreenWindow(window);
}

// Wall-clock time: the thumbnailer's work is done in a child process.
BENCHMARK(ThumbnailFolder)->Args({800, 600})->Args({200, 150})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(ViewerScanFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
