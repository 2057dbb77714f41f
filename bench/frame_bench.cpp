// Frame speed of the viewer on Mesa's software renderer: the real setUpScene and renderFrame on an
// 800 x 600 OSMesa surface, for the heaviest sample model with its normals off and on, and for an
// empty model list. Counters: "fps", frames per second, and "cpu_ms", CPU time per frame on all threads.
#include "app/frame.h"
#include "app/scene.h"
#include "app/viewer_state.h"
#include "model/catalogue.h"
#include "platform/gl_context.h"
#include "platform/offscreen.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// CPU seconds the whole process (all of llvmpipe's threads too) has used so far.
double processCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

const char kRoot[] = "/tmp/vantorel-frame-bench";
const char kHeaviest[] = "heavy.m3"; // 65,536 vertices and 257,796 triangles

// The sample folder from vantorel-make-samples, and a folder whose models folder is empty; made
// once per run. Returns the folder to work in for the case.
std::string contentFolder(bool empty)
{
    static bool made = false;
    const std::filesystem::path root = kRoot;
    if (!made) {
        made = true;
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "empty" / "Content" / "models");
        const std::string command = std::string(VT_MAKE_SAMPLES) + " " + (root / "samples").string() + " >/dev/null";
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "frame_bench: %s failed\n", command.c_str());
    }
    return (root / (empty ? "empty" : "samples")).string();
}

// Sets the scene up the viewer's way in the folder, draws frames, and gives everything back.
// Arguments: 1 for the heaviest sample model (0 for the empty list), 1 for normals on.
void Frame(benchmark::State& state)
{
    const bool withModel = state.range(0) != 0;
    const std::string folder = contentFolder(!withModel);
    if (::chdir(folder.c_str()) != 0) {
        state.SkipWithError("cannot enter the content folder");
        return;
    }
    gMeshList.clear();
    gViewerState = ViewerState{};
    plat::HWND window = plat::createOffscreenWindow(800, 600);
    setUpScene(window);
    // Frames back to back: a window's context would wait for the display at each swap. OSMesa's
    // swaps never wait, and it offers no such entry point.
    if (auto setSwapInterval = reinterpret_cast<plat::PFNWGLSWAPINTERVALEXTPROC>(plat::wglGetProcAddress("wglSwapIntervalEXT")))
        setSwapInterval(0);

    if (withModel) {
        std::uint32_t index = 0;
        while (index < gMeshList.size() && gMeshList[index].name != kHeaviest)
            ++index;
        if (index == gMeshList.size() || gMeshList[index].texture == 0) {
            state.SkipWithError("the heaviest sample model or its texture did not load");
            releaseGlContext(window);
            plat::destroyOffscreenWindow(window);
            return;
        }
        gViewerState.currentMesh = index;
        gViewerState.normalsOn = state.range(1) != 0;
        state.SetLabel(std::string(kHeaviest) + (gViewerState.normalsOn ? ", normals on" : ", normals off"));
    } else {
        state.SetLabel("empty list");
    }

    renderFrame(); // the first frame builds llvmpipe's shaders for the state in use
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state)
        renderFrame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // The work a frame takes on all threads, which other load on the machine does not stretch.
    state.counters["cpu_ms"] = 1000.0 * (processCpuSeconds() - cpuBefore) / static_cast<double>(state.iterations());

    releaseGlContext(window);
    plat::destroyOffscreenWindow(window);
    gMeshList.clear();
}

// llvmpipe draws on worker threads, so the rate is taken over wall-clock time.
BENCHMARK(Frame)->ArgNames({"model", "normals"})->Args({1, 0})->Args({1, 1})->Args({0, 0})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
