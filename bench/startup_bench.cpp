// Start-up speed: the catalogue's scan of a content folder of 50 heavy models with 1024 x 1024
// DXT5 textures on an OSMesa context, against reading the same files into memory; and the memory
// one scan keeps (run ScanModelFolder/iterations:1 alone, in a fresh process, for that).
#include "bench/heavy_content.h"
#include "model/catalogue.h"
#include "platform/files.h"
#include "app/scene.h"
#include "platform/gl_context.h"
#include "platform/offscreen.h"
#include "writers/dds_writer.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using heavy::kGridSide;
using heavy::kModels;
using heavy::kTextureLevels;
using heavy::kTextureSide;
using heavy::modelName;
using heavy::prepareContent;

// One current OSMesa context for the whole run, made as the viewer makes its own.
bool prepareContext()
{
    static bool ready = [] {
        plat::HWND window = plat::createOffscreenWindow(64, 64);
        plat::HDC dc = window ? plat::getDC(window) : nullptr;
        if (!dc)
            return false;
        plat::PixelFormatDescriptor format = viewerPixelFormat();
        const int index = plat::choosePixelFormat(dc, &format);
        if (index == 0 || !plat::setPixelFormat(dc, index, &format))
            return false;
        plat::HGLRC context = plat::wglCreateContext(dc);
        return context && plat::wglMakeCurrent(dc, context);
    }();
    return ready;
}

// Gives back what a scan made: the textures and the meshes' arrays.
void forgetMeshes()
{
    for (const Mesh& mesh : gMeshList)
        glDeleteTextures(1, &mesh.texture);
    MeshList().swap(gMeshList);
    glFinish();
}

double peakRssMiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// The resident set now, from /proc/self/statm (its second field, in pages).
double currentRssMiB()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

long minorFaults()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void ScanModelFolder(benchmark::State& state)
{
    prepareContent();
    if (!prepareContext()) {
        state.SkipWithError("no OSMesa context");
        return;
    }
    forgetMeshes();
    const double rssEmpty = currentRssMiB();
    double rssLoaded = 0;
    double rssKept = 0;
    long faults = 0;
    std::uint64_t arrays = 0;
    for (auto _ : state) {
        state.PauseTiming();
        forgetMeshes();
        const long faultsBefore = minorFaults();
        state.ResumeTiming();
        scanModelFolder();
        glFinish(); // the driver has taken every level
        state.PauseTiming();
        faults += minorFaults() - faultsBefore;
        rssLoaded = currentRssMiB();
        malloc_trim(0); // heap pages freed during the scan go back: what stays is what the content holds
        rssKept = currentRssMiB();
        arrays = 0;
        for (const Mesh& mesh : gMeshList)
            arrays += mesh.vertices.capacity() * sizeof(VertexRecord) + mesh.indices.capacity() * sizeof(std::uint16_t);
        bool complete = gMeshList.size() == kModels;
        for (const Mesh& mesh : gMeshList)
            complete = complete && mesh.texture != 0 && mesh.vertexCount == kGridSide * kGridSide;
        if (!complete)
            state.SkipWithError("the scan did not load every model with its texture");
        state.ResumeTiming();
    }
    // What the loaded content needs at the least: the meshes' arrays, one model file buffer and
    // one image buffer at a time, and the compressed levels the driver keeps for every texture.
    const std::uint64_t modelFile = std::filesystem::file_size("Content/models/model00.m3");
    const std::uint64_t textureData = std::filesystem::file_size("Content/Textures/model00_diffuse.dds") - 128;
    const std::uint64_t driver = kModels * dxtChainSize(kTextureSide, kTextureSide, 16, kTextureLevels);
    state.counters["needMiB"] = static_cast<double>(arrays + modelFile + textureData + driver) / (1024.0 * 1024.0);
    // Resident memory with a context and no meshes, and what one scan added to it.
    state.counters["rssEmptyMiB"] = rssEmpty;
    state.counters["rssAddedMiB"] = rssLoaded - rssEmpty;
    state.counters["rssKeptMiB"] = rssKept - rssEmpty;
    state.counters["rssPeakMiB"] = peakRssMiB();
    state.counters["faultsPerScan"] = static_cast<double>(faults) / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kModels *
                            static_cast<std::int64_t>(modelFile + textureData + 128));
    forgetMeshes();
}

void ReadFilesIntoMemory(benchmark::State& state)
{
    prepareContent();
    std::vector<std::string> paths;
    for (int i = 0; i < kModels; ++i) {
        paths.push_back("Content\\models\\" + modelName(i) + ".m3");
        paths.push_back("Content\\Textures\\" + modelName(i) + "_diffuse.dds");
    }
    std::int64_t bytesRead = 0;
    for (auto _ : state) {
        bytesRead = 0;
        for (const std::string& path : paths) {
            std::vector<std::uint8_t> bytes; // a fresh buffer per file, as the loaders take one
            if (plat::readWholeFile(plat::programPath(path), bytes) != plat::ReadStatus::Ok)
                state.SkipWithError("a content file could not be read");
            benchmark::DoNotOptimize(bytes.data());
            bytesRead += static_cast<std::int64_t>(bytes.size());
        }
    }
    state.counters["rssPeakMiB"] = peakRssMiB();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytesRead);
}

BENCHMARK(ScanModelFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadFilesIntoMemory)->Unit(benchmark::kMillisecond);
// One scan only: run alone (--benchmark_filter=ScanModelFolder/iterations:1) in a fresh process
// for the memory a start-up takes, as a real start-up does it once.
BENCHMARK(ScanModelFolder)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
