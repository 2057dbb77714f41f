// Thumbnails of a 50-model folder by vantorel-thumb, one process for the whole folder, against
// loading the same folder the viewer's way (scanModelFolder on an offscreen context, after the
// viewer's own context and scene set-up): time per model and peak resident memory. And one
// picture of the heavy sample at 800 x 600 with its texture: vantorel-thumb on its M3 against
// F3D (`f3d --output`, which needs an X display) on its textured OBJ. And the fixed cost: the
// cube's 256-pixel --thumbnail against a program that only loads OSMesa and draws one triangle.
#include "app/scene.h"
#include "bench/bench_support.h"
#include "bench/heavy_content.h"
#include "model/catalogue.h"
#include "platform/offscreen.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char kOutput[] = "/tmp/vantorel-thumb-bench";

double peakRssMiB(int who)
{
    rusage usage{};
    ::getrusage(who, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// Per model, from a total over all iterations; the machine may be shared, so CPU time is the
// steadier figure of the two.
double perModel(const benchmark::State& state, double total)
{
    return total / (static_cast<double>(state.iterations()) * heavy::kModels);
}

// Runs the thumbnailer on every model of the folder.
bool runThumbnailer(int width, int height)
{
    std::vector<std::string> args = {VT_THUMB, "-o", kOutput, "--size",
                                     std::to_string(width) + "x" + std::to_string(height)};
    for (int i = 0; i < heavy::kModels; ++i)
        args.push_back("Content/models/" + heavy::modelName(i) + ".m3");
    return bench::runProgram(args, kOutput);
}

// Arguments: the picture's width and height.
void ThumbnailFolder(benchmark::State& state)
{
    heavy::prepareContent();
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    std::filesystem::remove_all(kOutput);
    const double cpuBefore = bench::cpuSeconds(RUSAGE_CHILDREN);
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
    state.counters["cpuPerModel"] = perModel(state, bench::cpuSeconds(RUSAGE_CHILDREN) - cpuBefore);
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
    const double cpuBefore = bench::cpuSeconds(RUSAGE_SELF);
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
    state.counters["cpuPerModel"] = perModel(state, bench::cpuSeconds(RUSAGE_SELF) - cpuBefore);
    state.counters["selfPeakRssMiB"] = peakRssMiB(RUSAGE_SELF);
    releaseGlContext(window);
    plat::destroyOffscreenWindow(window);
}

// The sample content with the heavy sample's textured OBJ, MTL and PNG, made once by the sample
// generator and the converter in a folder of its own.
const char kPeerFolder[] = "/tmp/vantorel-thumb-peer-bench";

bool preparePeerContent()
{
    static const bool ready = [] {
        const std::string root = kPeerFolder;
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root + "/obj");
        return bench::runProgram({VT_MAKE_SAMPLES, root}, root + "/make-samples") &&
               bench::runProgram({VT_CONVERTER, "--textured", "-o", root + "/obj", root + "/Content/models/heavy.m3"},
                          root + "/convert");
    }();
    return ready;
}

// One picture of the heavy sample at 800 x 600, textured, by a whole program; wall-clock time
// and the child's CPU time.
void ThumbnailHeavySample(benchmark::State& state, bool f3d)
{
    if (!preparePeerContent()) {
        state.SkipWithError("the sample content could not be made; see /tmp/vantorel-thumb-peer-bench/*.stderr");
        return;
    }
    if (f3d && !std::getenv("DISPLAY")) {
        state.SkipWithError("F3D needs an X display: run the benchmark under xvfb-run -a");
        return;
    }
    const std::string root = kPeerFolder;
    const std::string picture = f3d ? root + "/f3d.png" : root + "/thumb/heavy.png";
    const std::vector<std::string> args =
        f3d ? std::vector<std::string>{"f3d", "--output=" + picture, "--resolution=800,600", root + "/obj/heavy.obj"}
            : std::vector<std::string>{VT_THUMB, "-o", root + "/thumb", "--size", "800x600", root + "/Content/models/heavy.m3"};
    const double cpuBefore = bench::cpuSeconds(RUSAGE_CHILDREN);
    for (auto _ : state) {
        std::filesystem::remove(picture);
        if (!bench::runProgram(args, root + (f3d ? "/f3d" : "/thumb")) || !std::filesystem::exists(picture)) {
            state.SkipWithError(f3d ? "f3d failed; see /tmp/vantorel-thumb-peer-bench/f3d.stderr"
                                    : "vantorel-thumb failed; see /tmp/vantorel-thumb-peer-bench/thumb.stderr");
            return;
        }
    }
    state.counters["cpuSeconds"] = (bench::cpuSeconds(RUSAGE_CHILDREN) - cpuBefore) / static_cast<double>(state.iterations());
    state.counters["peakRssMiB"] = peakRssMiB(RUSAGE_CHILDREN); // the largest child of this benchmark binary so far
}

// One 256 x 256 thumbnail of the sample cube as a file manager asks for it (--thumbnail), or the
// floor: the OSMesa program that makes a context of that size and draws one triangle.
void ThumbnailCube(benchmark::State& state, bool floor)
{
    if (!preparePeerContent()) {
        state.SkipWithError("the sample content could not be made; see /tmp/vantorel-thumb-peer-bench/*.stderr");
        return;
    }
    const std::string root = kPeerFolder;
    const std::vector<std::string> args =
        floor ? std::vector<std::string>{VT_OSMESA_FLOOR, "256"}
              : std::vector<std::string>{VT_THUMB, "--thumbnail", "256", root + "/Content/models/cube.m3", root + "/cube.png"};
    const double cpuBefore = bench::cpuSeconds(RUSAGE_CHILDREN);
    for (auto _ : state)
        if (!bench::runProgram(args, root + (floor ? "/floor" : "/cube"))) {
            state.SkipWithError(floor ? "the OSMesa floor program failed" : "vantorel-thumb --thumbnail failed");
            return;
        }
    state.counters["cpuSeconds"] = (bench::cpuSeconds(RUSAGE_CHILDREN) - cpuBefore) / static_cast<double>(state.iterations());
}

// Wall-clock time: the thumbnailer's work is done in a child process.
BENCHMARK(ThumbnailFolder)->Args({800, 600})->Args({200, 150})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(ViewerScanFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(ThumbnailHeavySample, vantorel_thumb, false)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(ThumbnailHeavySample, f3d, true)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(ThumbnailCube, vantorel_thumb_256, false)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK_CAPTURE(ThumbnailCube, osmesa_floor_256, true)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace

BENCHMARK_MAIN();
