// Speed of the converter's textured mode: the sample folder converted by vantorel-convert with and
// without --textured, and a 1024 x 1024 DXT5 texture's decode and PNG write against the OBJ of
// the 65,536-vertex sample model.
#include "bench/sample_folder.h"
#include "export/obj_writer.h"
#include "export/png_writer.h"
#include "texture/dxt_decode.h"
#include "model/mesh.h"
#include "platform/files.h"
#include "writers/dds_writer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const SampleFolder& samples()
{
    static SampleFolder folder("textured");
    return folder;
}

// The whole program on the four sample models: wall-clock time, and the CPU time of the child
// processes (the shell and vantorel-convert) per run as child_cpu_ms.
void ConvertSampleFolder(benchmark::State& state, bool textured)
{
    const std::string command = std::string(VT_CONVERTER) + (textured ? " --textured" : "") + " -o " +
                                samples().out("") + " " + samples().models() + "/*.m3 >/dev/null";
    const double cpuBefore = childCpuMilliseconds();
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("vantorel-convert failed");
    state.counters["child_cpu_ms"] = (childCpuMilliseconds() - cpuBefore) / static_cast<double>(state.iterations());
}

// Decode and PNG write of one texture, as the textured mode does for each model.
void TextureToPng(benchmark::State& state, const std::vector<std::uint8_t>& dds)
{
    const plat::FilePath path = plat::nativePath(samples().out("bench.png"));
    std::size_t pngSize = 0;
    for (auto _ : state) {
        RgbaImage image;
        std::vector<std::string> problems;
        std::string problem;
        if (!decodeDdsTopLevel(readDdsTexture("bench.dds", dds.data(), dds.size()), image, problems) ||
            !writePngFile(image, PngKind::Texture, path, problem)) {
            state.SkipWithError("the texture did not convert");
            break;
        }
        pngSize = std::filesystem::file_size(path.native);
    }
    state.counters["png_bytes"] = static_cast<double>(pngSize);
}

// The sample heavy.m3 texture: 1024 x 1024 DXT5, a hue ramp in cells with dark rules.
void HeavySampleTextureToPng(benchmark::State& state)
{
    static const std::vector<std::uint8_t> dds = readSampleFile(samples().textures() + "/heavy_diffuse.dds");
    TextureToPng(state, dds);
}

// 1024 x 1024 DXT5 of random blocks: noise, the hardest case for the PNG compressor.
std::vector<std::uint8_t> noiseTexture()
{
    DdsFile file = soundDdsFile(1024, 1024, "DXT5", 1);
    std::uint32_t seed = 12345;
    for (std::uint8_t& byte : file.data) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(seed >> 24);
    }
    return file.build();
}

void NoiseTextureToPng(benchmark::State& state)
{
    static const std::vector<std::uint8_t> dds = noiseTexture();
    TextureToPng(state, dds);
}

// The decode alone, to tell it from the PNG write.
void HeavySampleTextureDecodeOnly(benchmark::State& state)
{
    static const std::vector<std::uint8_t> dds = readSampleFile(samples().textures() + "/heavy_diffuse.dds");
    for (auto _ : state) {
        RgbaImage image;
        std::vector<std::string> problems;
        decodeDdsTopLevel(readDdsTexture("bench.dds", dds.data(), dds.size()), image, problems);
        benchmark::DoNotOptimize(image.pixels.data());
    }
}

// The OBJ of the sample heavy.m3: 65,536 vertices, 257,796 triangles.
void HeavySampleModelObj(benchmark::State& state)
{
    static const Mesh mesh = [] {
        Mesh m;
        const std::vector<std::uint8_t> bytes = readSampleFile(samples().models() + "/heavy.m3");
        readM3GeometryFromMemory(m, bytes.data(), bytes.size());
        return m;
    }();
    const plat::FilePath path = plat::nativePath(samples().out("bench.obj"));
    for (auto _ : state)
        if (writeObjFile(mesh, path) != plat::WriteStatus::Ok)
            state.SkipWithError("the OBJ was not written");
    state.counters["vertices"] = mesh.vertexCount;
}

BENCHMARK_CAPTURE(ConvertSampleFolder, plain, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ConvertSampleFolder, textured, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(HeavySampleTextureToPng)->Unit(benchmark::kMillisecond);
BENCHMARK(NoiseTextureToPng)->Unit(benchmark::kMillisecond);
BENCHMARK(HeavySampleTextureDecodeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(HeavySampleModelObj)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
