// Export and read speed: the OBJ writer against a plain fprintf writer, against assimp's OBJ
// exporter (on a scene built once from the same mesh) and against writing the already formatted
// bytes; the converter as a whole process (OBJ and glTF) against cp of its output; the M3
// reader against reading the same file into memory.
#include "bench/bench_support.h"
#include "export/obj_writer.h"
#include "model/mesh.h"
#include "platform/files.h"
#include "writers/dds_writer.h"
#include "writers/m3_writer.h"

#include <assimp/Exporter.hpp>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::uint32_t kVertices = 65536;
constexpr std::uint32_t kIndices = 1'000'000;

// A 256 x 256 wavy grid, as a scanned or sculpted model lays out its vertices.
std::vector<M3SourceVertex> heavyVertices()
{
    std::vector<M3SourceVertex> vertices(kVertices);
    for (std::uint32_t i = 0; i < kVertices; ++i) {
        const float s = static_cast<float>(i % 256) / 255.0f, t = static_cast<float>(i / 256) / 255.0f;
        M3SourceVertex& v = vertices[i];
        v.x = 2.0f * s - 1.0f;
        v.y = 2.0f * t - 1.0f;
        v.z = 0.2f * std::sin(9.0f * s) * std::cos(7.0f * t);
        v.nx = static_cast<std::int8_t>(40.0f * std::cos(9.0f * s));
        v.ny = static_cast<std::int8_t>(40.0f * std::sin(7.0f * t));
        v.nz = 110;
        v.u = static_cast<std::uint16_t>(s * 2048);
        v.v = static_cast<std::uint16_t>(t * 2048);
    }
    return vertices;
}

// Two triangles per grid cell, each cell split along both diagonals, repeated up to 1,000,000 indices.
std::vector<std::uint16_t> heavyIndices()
{
    std::vector<std::uint16_t> cells;
    for (std::uint32_t row = 0; row < 255; ++row)
        for (std::uint32_t column = 0; column < 255; ++column) {
            const auto at = [](std::uint32_t r, std::uint32_t c) { return static_cast<std::uint16_t>(r * 256 + c); };
            const std::uint16_t a = at(row, column), b = at(row, column + 1), c = at(row + 1, column + 1),
                                d = at(row + 1, column);
            cells.insert(cells.end(), {a, b, c, a, c, d, a, b, d, b, c, d});
        }
    std::vector<std::uint16_t> indices(kIndices);
    for (std::uint32_t i = 0; i < kIndices; ++i)
        indices[i] = cells[i % cells.size()];
    return indices;
}

const std::vector<std::uint8_t>& heavyFile()
{
    static std::vector<std::uint8_t> bytes =
        M3File{{m3VertexBuffer(heavyVertices(), false), m3IndexList(heavyIndices())}}.build();
    return bytes;
}

const Mesh& heavyMesh()
{
    static Mesh mesh = [] {
        Mesh m;
        readM3GeometryFromMemory(m, heavyFile().data(), heavyFile().size());
        return m;
    }();
    return mesh;
}

std::string benchPath(const char* name)
{
    return "/tmp/vantorel-bench-" + std::to_string(::getpid()) + "-" + name;
}

void ExportObj(benchmark::State& state)
{
    const Mesh& mesh = heavyMesh();
    plat::FilePath path = plat::nativePath(benchPath("ours.obj"));
    for (auto _ : state)
        writeObjFile(mesh, path);
    ::unlink(path.native.c_str());
}

void ExportObjWithFprintf(benchmark::State& state)
{
    const Mesh& mesh = heavyMesh();
    std::string path = benchPath("fprintf.obj");
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "wb");
        bench::writeObjWithFprintf(mesh, file);
        std::fclose(file);
    }
    ::unlink(path.c_str());
}

// The mesh as an assimp scene: one node, one triangle mesh with positions, normals and one set of
// two-component texture coordinates (v flipped as our OBJ writes it), one default material.
aiScene* assimpScene(const Mesh& mesh)
{
    auto* scene = new aiScene;
    scene->mRootNode = new aiNode;
    scene->mRootNode->mNumMeshes = 1;
    scene->mRootNode->mMeshes = new unsigned[1]{0};
    scene->mNumMaterials = 1;
    scene->mMaterials = new aiMaterial*[1]{new aiMaterial};
    auto* m = new aiMesh;
    scene->mNumMeshes = 1;
    scene->mMeshes = new aiMesh*[1]{m};
    const unsigned n = static_cast<unsigned>(mesh.vertices.size());
    m->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    m->mNumVertices = n;
    m->mVertices = new aiVector3D[n];
    m->mNormals = new aiVector3D[n];
    m->mTextureCoords[0] = new aiVector3D[n];
    m->mNumUVComponents[0] = 2;
    for (unsigned i = 0; i < n; ++i) {
        const VertexRecord& v = mesh.vertices[i];
        m->mVertices[i] = aiVector3D(v.x, v.y, v.z);
        m->mNormals[i] = aiVector3D(v.nx, v.ny, v.nz);
        m->mTextureCoords[0][i] = aiVector3D(v.u, 1.0f - v.v, 0.0f);
    }
    m->mNumFaces = static_cast<unsigned>(mesh.indices.size() / 3);
    m->mFaces = new aiFace[m->mNumFaces];
    for (unsigned f = 0; f < m->mNumFaces; ++f) {
        aiFace& face = m->mFaces[f];
        face.mNumIndices = 3;
        face.mIndices = new unsigned[3]{mesh.indices[3 * f], mesh.indices[3 * f + 1], mesh.indices[3 * f + 2]};
    }
    return scene;
}

// assimp's own OBJ exporter without the material file, as our plain export writes none.
void ExportObjWithAssimp(benchmark::State& state)
{
    static const aiScene* scene = assimpScene(heavyMesh()); // built once, outside the timing
    const std::string path = benchPath("assimp.obj");
    Assimp::Exporter exporter;
    for (auto _ : state)
        if (exporter.Export(scene, "objnomtl", path) != aiReturn_SUCCESS) {
            state.SkipWithError(exporter.GetErrorString());
            break;
        }
    ::unlink(path.c_str());
}

void WritePreformattedBytes(benchmark::State& state)
{
    std::string text = formatObj(heavyMesh());
    plat::FilePath path = plat::nativePath(benchPath("bytes.obj"));
    for (auto _ : state)
        plat::replaceFileContents(path, text.data(), text.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    ::unlink(path.native.c_str());
}

void ReadM3Geometry(benchmark::State& state)
{
    std::string path = benchPath("heavy.m3");
    plat::replaceFileContents(plat::nativePath(path), heavyFile().data(), heavyFile().size());
    for (auto _ : state) {
        Mesh mesh;
        std::vector<std::uint8_t> bytes;
        plat::readWholeFile(plat::nativePath(path), bytes);
        readM3GeometryFromMemory(mesh, bytes.data(), bytes.size());
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    ::unlink(path.c_str());
}

void ReadFileIntoMemory(benchmark::State& state)
{
    std::string path = benchPath("heavy-raw.m3");
    plat::replaceFileContents(plat::nativePath(path), heavyFile().data(), heavyFile().size());
    for (auto _ : state) {
        std::vector<std::uint8_t> bytes;
        plat::readWholeFile(plat::nativePath(path), bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    ::unlink(path.c_str());
}

// What a whole-process row runs: the converter to OBJ or to binary glTF, the plain fprintf
// converter, or cp of the converter's output file (the floor a converter is held against).
enum class Process { Convert, ConvertGltf, Plain, CopyObj, CopyGlb };

// The heavy mesh's M3 file converted by a whole converter process (start-up, reading,
// formatting and writing), or its output copied by cp. Wall-clock time, and the child's CPU
// time as cpuMs.
void RunAsProcess(benchmark::State& state, Process process)
{
    // The model in a folder with a Textures folder beside it: the glTF mode reads the model's
    // texture, here a 4 x 4 one so that the rows time the geometry.
    const std::string content = benchPath("process");
    const std::string input = content + "/models/heavy.m3";
    std::filesystem::create_directories(content + "/models");
    std::filesystem::create_directories(content + "/Textures");
    plat::replaceFileContents(plat::nativePath(input), heavyFile().data(), heavyFile().size());
    const std::vector<std::uint8_t> texture = soundDdsFile(4, 4, "DXT1", 1).build();
    plat::replaceFileContents(plat::nativePath(content + "/Textures/heavy_diffuse.dds"), texture.data(), texture.size());
    const std::string folder = content + "/out";
    std::filesystem::create_directories(folder);
    std::vector<std::string> args;
    switch (process) {
    case Process::Convert:
        args = {VT_CONVERTER, "-o", folder, input};
        break;
    case Process::ConvertGltf:
        args = {VT_CONVERTER, "--gltf", "-o", folder, input};
        break;
    case Process::Plain:
        args = {VT_PLAIN_CONVERTER, input, folder + "/plain.obj"};
        break;
    case Process::CopyObj:
    case Process::CopyGlb: {
        const bool glb = process == Process::CopyGlb;
        std::vector<std::string> convert = {VT_CONVERTER, "-o", folder, input};
        if (glb)
            convert.insert(convert.begin() + 1, "--gltf");
        if (!bench::runProgram(convert)) {
            state.SkipWithError("the converter failed");
            return;
        }
        const std::string made = folder + (glb ? "/heavy.glb" : "/heavy.obj");
        args = {"cp", made, made + ".copy"};
        break;
    }
    }
    const double cpuBefore = bench::cpuSeconds(RUSAGE_CHILDREN);
    for (auto _ : state)
        if (!bench::runProgram(args)) {
            state.SkipWithError("the process failed");
            break;
        }
    state.counters["cpuMs"] = (bench::cpuSeconds(RUSAGE_CHILDREN) - cpuBefore) * 1e3 / static_cast<double>(state.iterations());
    std::filesystem::remove_all(content);
}

BENCHMARK(ExportObj)->Unit(benchmark::kMillisecond);
BENCHMARK(ExportObjWithFprintf)->Unit(benchmark::kMillisecond);
BENCHMARK(ExportObjWithAssimp)->Unit(benchmark::kMillisecond);
BENCHMARK(WritePreformattedBytes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunAsProcess, vantorel_convert, Process::Convert)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(RunAsProcess, cp_of_its_obj, Process::CopyObj)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(RunAsProcess, vantorel_convert_gltf, Process::ConvertGltf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(RunAsProcess, cp_of_its_glb, Process::CopyGlb)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(RunAsProcess, plain_fprintf, Process::Plain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadM3Geometry)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadFileIntoMemory)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
