// Speed of the converter's glTF mode on the 65,536-vertex sample model (heavy.m3, 1024 x 1024
// DXT5 texture): whole vantorel-convert runs with --gltf, plain (OBJ) and --textured (OBJ + PNG);
// in process, the GLB built from the mesh and its PNG, against the OBJ of the same mesh and
// against assimp's glTF exporter writing a GLB of the same mesh and PNG from a scene built once.
#include "export/gltf_writer.h"
#include "bench/sample_folder.h"
#include "export/obj_writer.h"
#include "export/png_writer.h"
#include "texture/dxt_decode.h"
#include "model/mesh.h"
#include "platform/files.h"

#include <assimp/Exporter.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

const SampleFolder& samples()
{
    static SampleFolder folder("gltf");
    return folder;
}

std::string heavyModel()
{
    return samples().models() + "/heavy.m3";
}

std::string heavyTexture()
{
    return samples().textures() + "/heavy_diffuse.dds";
}

const Mesh& heavyMesh()
{
    static const Mesh mesh = [] {
        Mesh m;
        m.name = "heavy.m3";
        const std::vector<std::uint8_t> bytes = readSampleFile(heavyModel());
        readM3GeometryFromMemory(m, bytes.data(), bytes.size());
        return m;
    }();
    return mesh;
}

const std::vector<std::uint8_t>& heavyPng()
{
    static const std::vector<std::uint8_t> png = [] {
        const std::vector<std::uint8_t> dds = readSampleFile(heavyTexture());
        RgbaImage image;
        std::vector<std::string> problems;
        std::vector<std::uint8_t> bytes;
        std::string error;
        if (!decodeDdsTopLevel(readDdsTexture("heavy.dds", dds.data(), dds.size()), image, problems) ||
            !encodePng(image, PngKind::Texture, bytes, error))
            std::fprintf(stderr, "gltf_bench: the sample texture did not convert\n");
        return bytes;
    }();
    return png;
}

// vantorel-convert on heavy.m3 with the given mode: wall time, the child processes' CPU time per
// run (child_cpu_ms) and the bytes written.
void ConvertHeavy(benchmark::State& state, const char* mode, std::vector<const char*> outputs)
{
    const std::string command = std::string(VT_CONVERTER) + " " + mode + " -o " + samples().out("") + " " +
                                heavyModel() + " >/dev/null";
    const double cpuBefore = childCpuMilliseconds();
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("vantorel-convert failed");
    state.counters["child_cpu_ms"] = (childCpuMilliseconds() - cpuBefore) / static_cast<double>(state.iterations());
    double bytes = 0;
    for (const char* output : outputs)
        bytes += static_cast<double>(fs::file_size(samples().out(output)));
    state.counters["file_bytes"] = bytes;
}

// The GLB of the mesh and its PNG, in memory, as the glTF mode builds it before writing.
void HeavyGlbInMemory(benchmark::State& state)
{
    const Mesh& mesh = heavyMesh();
    const std::vector<std::uint8_t>& png = heavyPng();
    std::vector<std::uint8_t> glb;
    for (auto _ : state) {
        if (buildGlb(mesh, &png, glb).problem)
            state.SkipWithError("no GLB");
        benchmark::DoNotOptimize(glb.data());
    }
    state.counters["file_bytes"] = static_cast<double>(glb.size());
}

// The OBJ text of the same mesh, in memory.
void HeavyObjInMemory(benchmark::State& state)
{
    const Mesh& mesh = heavyMesh();
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string text = formatObj(mesh);
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["file_bytes"] = static_cast<double>(size);
}

// The DXT5 decode and PNG encode of the texture, which the glTF and textured modes both pay.
void HeavyTextureToPngInMemory(benchmark::State& state)
{
    const std::vector<std::uint8_t> dds = readSampleFile(heavyTexture());
    std::vector<std::uint8_t> png;
    for (auto _ : state) {
        RgbaImage image;
        std::vector<std::string> problems;
        std::string error;
        if (!decodeDdsTopLevel(readDdsTexture("heavy.dds", dds.data(), dds.size()), image, problems) ||
            !encodePng(image, PngKind::Texture, png, error))
            state.SkipWithError("the texture did not convert");
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["png_bytes"] = static_cast<double>(png.size());
}

// The same content as an assimp scene: positions and normals in glTF's axes (normals of unit
// length), texture coordinates, the triangles as the glTF writer winds them, and the PNG as an
// embedded texture that the material names "*0". Read back from the GLB the writer makes, so that
// both exporters get exactly the same numbers.
std::unique_ptr<aiScene> heavyScene()
{
    const Mesh& mesh = heavyMesh();
    std::vector<std::uint8_t> glb;
    const GlbContents contents = buildGlb(mesh, &heavyPng(), glb);
    const GlbLayout layout = planGlbLayout(mesh.vertices.size(), contents.triangles * 3, contents.wideIndices, heavyPng().size());
    // The binary chunk's data follows the 12-byte header, the JSON chunk and its own 8-byte header.
    std::uint32_t jsonSize;
    std::memcpy(&jsonSize, glb.data() + 12, 4);
    const std::uint8_t* bin = glb.data() + 12 + 8 + jsonSize + 8;

    auto scene = std::make_unique<aiScene>();
    auto* out = new aiMesh;
    const unsigned n = static_cast<unsigned>(mesh.vertices.size());
    out->mNumVertices = n;
    out->mVertices = new aiVector3D[n];
    out->mNormals = new aiVector3D[n];
    out->mTextureCoords[0] = new aiVector3D[n];
    out->mNumUVComponents[0] = 2;
    for (unsigned i = 0; i < n; ++i) {
        float p[3], q[3], t[2];
        std::memcpy(p, bin + layout.positionsOffset + 12 * i, 12);
        std::memcpy(q, bin + layout.normalsOffset + 12 * i, 12);
        std::memcpy(t, bin + layout.texCoordsOffset + 8 * i, 8);
        out->mVertices[i] = aiVector3D(p[0], p[1], p[2]);
        out->mNormals[i] = aiVector3D(q[0], q[1], q[2]);
        out->mTextureCoords[0][i] = aiVector3D(t[0], t[1], 0);
    }
    const unsigned faces = static_cast<unsigned>(contents.triangles);
    out->mNumFaces = faces;
    out->mFaces = new aiFace[faces];
    for (unsigned f = 0; f < faces; ++f) {
        out->mFaces[f].mNumIndices = 3;
        out->mFaces[f].mIndices = new unsigned[3];
        for (unsigned k = 0; k < 3; ++k) {
            std::uint32_t index = 0;
            const std::uint8_t* at = bin + layout.indicesOffset + (contents.wideIndices ? 4 : 2) * (3 * f + k);
            std::memcpy(&index, at, contents.wideIndices ? 4 : 2);
            out->mFaces[f].mIndices[k] = index;
        }
    }
    out->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    out->mMaterialIndex = 0;
    out->mName = "heavy";

    auto* material = new aiMaterial;
    const aiString textureName("*0");
    material->AddProperty(&textureName, AI_MATKEY_TEXTURE_DIFFUSE(0));
    auto* texture = new aiTexture;
    const std::vector<std::uint8_t>& png = heavyPng();
    texture->mWidth = static_cast<unsigned>(png.size());
    texture->mHeight = 0; // compressed: mWidth bytes of a PNG
    texture->pcData = new aiTexel[(png.size() + sizeof(aiTexel) - 1) / sizeof(aiTexel)];
    std::memcpy(texture->pcData, png.data(), png.size());
    std::strcpy(texture->achFormatHint, "png");

    scene->mNumMeshes = 1;
    scene->mMeshes = new aiMesh*[1]{out};
    scene->mNumMaterials = 1;
    scene->mMaterials = new aiMaterial*[1]{material};
    scene->mNumTextures = 1;
    scene->mTextures = new aiTexture*[1]{texture};
    scene->mRootNode = new aiNode("heavy");
    scene->mRootNode->mNumMeshes = 1;
    scene->mRootNode->mMeshes = new unsigned[1]{0};
    return scene;
}

// assimp's glTF 2.0 exporter writing a GLB of that scene into memory.
void HeavyAssimpGlbInMemory(benchmark::State& state)
{
    static const std::unique_ptr<aiScene> scene = heavyScene();
    Assimp::Exporter exporter;
    std::size_t size = 0;
    for (auto _ : state) {
        const aiExportDataBlob* blob = exporter.ExportToBlob(scene.get(), "glb2");
        if (!blob) {
            state.SkipWithError(exporter.GetErrorString());
            break;
        }
        size = blob->size;
        benchmark::DoNotOptimize(blob->data);
    }
    state.counters["file_bytes"] = static_cast<double>(size);
}

BENCHMARK_CAPTURE(ConvertHeavy, gltf, "--gltf", {"heavy.glb"})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK_CAPTURE(ConvertHeavy, obj, "", {"heavy.obj"})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK_CAPTURE(ConvertHeavy, textured, "--textured", {"heavy.obj", "heavy.mtl", "heavy.png"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);
BENCHMARK(HeavyGlbInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(HeavyObjInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(HeavyTextureToPngInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(HeavyAssimpGlbInMemory)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
