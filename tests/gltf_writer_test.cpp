// Tests of the glTF writer, read back with tinygltf (its own parser, and stb_image for the PNG):
// each kind of mesh in glTF's axes with exact bounds, unit normals and the triangles facing their
// normals, the texture showing at each corner what the viewer shows there, and the files it refuses.
#include "export/gltf_writer.h"
#include "export/png_writer.h"
#include "texture/dxt_decode.h"
#include "platform/fixture_files.h"
#include "tests/gltf_fixtures.h"
#include "tests/thumb_fixture.h"

#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

// Colours in failure messages as (r, g, b).
void PrintTo(const Rgb& colour, std::ostream* out)
{
    *out << "(" << colour.r << ", " << colour.g << ", " << colour.b << ")";
}

namespace {

using Vec3 = std::array<double, 3>;

Vec3 cross(Vec3 a, Vec3 b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(Vec3 a, Vec3 b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vec3 minus(Vec3 a, Vec3 b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
double length(Vec3 a)
{
    return std::sqrt(dot(a, a));
}

Mesh meshOf(const std::vector<std::uint8_t>& m3, const std::string& name = "model.m3")
{
    Mesh mesh;
    mesh.name = name;
    readM3GeometryFromMemory(mesh, m3.data(), m3.size());
    return mesh;
}

Mesh meshOf(const std::vector<M3SourceVertex>& vertices, const std::vector<std::uint16_t>& indices, bool shortStride = false)
{
    return meshOf(M3File{{m3VertexBuffer(vertices, shortStride), m3IndexList(indices)}}.build());
}

// The PNG the converter puts into the file for an image, made by the textured mode's writer.
std::vector<std::uint8_t> pngOf(const std::vector<std::uint8_t>& dds)
{
    RgbaImage image;
    std::vector<std::string> problems;
    EXPECT_TRUE(decodeDdsTopLevel(readDdsTexture("t.dds", dds.data(), dds.size()), image, problems));
    std::vector<std::uint8_t> png;
    std::string error;
    EXPECT_TRUE(encodePng(image, PngKind::Texture, png, error)) << error;
    return png;
}

struct Loaded {
    bool ok = false;
    std::string errors;
    tinygltf::Model model;
};

Loaded load(const std::vector<std::uint8_t>& glb)
{
    Loaded loaded;
    tinygltf::TinyGLTF reader;
    std::string warnings;
    loaded.ok = reader.LoadBinaryFromMemory(&loaded.model, &loaded.errors, &warnings, glb.data(),
                                            static_cast<unsigned int>(glb.size()));
    loaded.errors += warnings;
    return loaded;
}

// The elements of a float accessor, or the indices of an index accessor, as doubles.
std::vector<std::vector<double>> elements(const tinygltf::Model& model, int accessorIndex)
{
    const tinygltf::Accessor& accessor = model.accessors.at(accessorIndex);
    const tinygltf::BufferView& view = model.bufferViews.at(accessor.bufferView);
    const std::vector<unsigned char>& buffer = model.buffers.at(view.buffer).data;
    const int components = tinygltf::GetNumComponentsInType(accessor.type);
    const int componentBytes = tinygltf::GetComponentSizeInBytes(accessor.componentType);
    const std::size_t stride = view.byteStride ? view.byteStride : std::size_t(components) * componentBytes;
    std::vector<std::vector<double>> out;
    for (std::size_t i = 0; i < accessor.count; ++i) {
        const std::size_t at = view.byteOffset + accessor.byteOffset + i * stride;
        EXPECT_LE(at + std::size_t(components) * componentBytes, view.byteOffset + view.byteLength);
        std::vector<double> element;
        for (int k = 0; k < components; ++k) {
            const unsigned char* p = buffer.data() + at + k * componentBytes;
            if (accessor.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) {
                float f;
                std::memcpy(&f, p, 4);
                element.push_back(f);
            } else if (accessor.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
                element.push_back(p[0] | p[1] << 8);
            } else {
                std::uint32_t u;
                std::memcpy(&u, p, 4);
                element.push_back(u);
            }
        }
        out.push_back(element);
    }
    return out;
}

// 65,536 vertices in a 256 x 256 grid facing +z, every cell two triangles: the last one names
// vertex 65535.
Mesh fullGrid()
{
    std::vector<M3SourceVertex> vertices;
    for (int j = 0; j < 256; ++j)
        for (int i = 0; i < 256; ++i)
            vertices.push_back({float(i), float(j), 0, 0, 0, 127, std::uint16_t(i * 8), std::uint16_t(j * 8)});
    std::vector<std::uint16_t> indices;
    for (int j = 0; j < 255; ++j)
        for (int i = 0; i < 255; ++i) {
            const auto at = [](int x, int y) { return std::uint16_t(y * 256 + x); };
            indices.insert(indices.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    return meshOf(vertices, indices);
}

struct MeshCase {
    const char* what;
    Mesh mesh;
    bool textured;
    int mode;            // -1: no primitive at all
    int indexType;       // 0: no indices
    std::vector<std::uint16_t> triangles; // as written, each wound to face its normals
    std::uint64_t withoutArea;
};

void PrintTo(const MeshCase& c, std::ostream* out)
{
    *out << c.what;
}

std::vector<MeshCase> meshCases()
{
    constexpr int kTriangles = TINYGLTF_MODE_TRIANGLES, kPoints = TINYGLTF_MODE_POINTS;
    constexpr int kU16 = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, kU32 = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
    std::vector<MeshCase> cases;
    cases.push_back({"QuadWoundAgainstItsNormals", meshOf(facingQuad(), {0, 1, 2, 0, 2, 3}), true, kTriangles, kU16,
                     {0, 2, 1, 0, 3, 2}, 0});
    cases.push_back({"QuadWoundWithItsNormals", meshOf(facingQuad(), {0, 2, 1, 0, 3, 2}), true, kTriangles, kU16,
                     {0, 2, 1, 0, 3, 2}, 0});
    cases.push_back({"WithoutTexture", meshOf(facingQuad(), {0, 2, 1}), false, kTriangles, kU16, {0, 2, 1}, 0});
    cases.push_back({"TrailingIncompleteTriangleLeftOut", meshOf(facingQuad(), {0, 2, 1, 0, 3}), true, kTriangles, kU16, {0, 2, 1}, 0});
    cases.push_back({"TrianglesWithoutAreaLeftOut", meshOf(facingQuad(), {0, 0, 1, 0, 2, 1, 3, 2, 3}), true, kTriangles,
                     kU16, {0, 2, 1}, 2});
    cases.push_back({"TrianglesNamingMissingVerticesDropped", meshOf(facingQuad(), {0, 2, 1, 0, 9, 2, 0, 3, 2}), true,
                     kTriangles, kU16, {0, 2, 1, 0, 3, 2}, 0});
    {
        // A zero normal has no direction: it takes that of its first triangle with an area, or up.
        std::vector<M3SourceVertex> vertices = facingQuad();
        vertices.push_back({5, 5, 5, 0, 0, 0, 0, 0});
        for (M3SourceVertex& v : vertices)
            v.ny = 0;
        cases.push_back({"ZeroNormals", meshOf(vertices, {0, 1, 1, 0, 1, 2, 0, 2, 3}), true, kTriangles, kU16,
                         {0, 1, 2, 0, 2, 3}, 1});
    }
    cases.push_back({"PointsOnly", meshOf(facingQuad(), {}), true, kPoints, 0, {}, 0});
    cases.push_back({"OnlyAnIncompleteTriangle", meshOf(facingQuad(), {0, 1}), true, kPoints, 0, {}, 0});
    cases.push_back({"Empty", meshOf(M3File{}.build()), true, -1, 0, {}, 0});
    {
        const std::vector<M3SourceVertex> vertices = everyVertexKind();
        Mesh longStride = meshOf(vertices, stripOver(vertices.size()), false);
        Mesh shortStride = meshOf(vertices, stripOver(vertices.size()), true);
        std::vector<std::uint16_t> none;
        cases.push_back({"EveryVertexKindLong", longStride, true, kTriangles, kU16, none, 0});
        cases.push_back({"EveryVertexKindShort", shortStride, false, kTriangles, kU16, none, 0});
    }
    cases.push_back({"LastOf65536VerticesNeeds32BitIndices", fullGrid(), true, kTriangles, kU32, {}, 0});
    Mesh below = fullGrid();
    below.indices.resize(below.indices.size() - 6); // the last cell, the only one naming vertex 65535
    below.indexCount = static_cast<std::uint32_t>(below.indices.size());
    cases.push_back({"65536VerticesWithout65535StayAt16Bits", below, true, kTriangles, kU16, {}, 0});
    return cases;
}

class GltfMesh : public ::testing::TestWithParam<MeshCase> {};

TEST_P(GltfMesh, ReadsBackInGltfAxesWithItsMaterial)
{
    const MeshCase& c = GetParam();
    const Mesh& mesh = c.mesh;
    const std::vector<std::uint8_t> png = pngOf(soundDdsFile(8, 8, "DXT1", 1).build());
    std::vector<std::uint8_t> glb;
    const GlbContents contents = buildGlb(mesh, c.textured ? &png : nullptr, glb);
    ASSERT_EQ(contents.problem, nullptr);
    const Loaded loaded = load(glb);
    ASSERT_TRUE(loaded.ok) << loaded.errors;
    EXPECT_EQ(loaded.errors, "");
    const tinygltf::Model& model = loaded.model;
    ASSERT_EQ(model.scenes.size(), 1u);
    EXPECT_EQ(model.defaultScene, 0);
    if (c.mode < 0) {
        EXPECT_TRUE(model.scenes[0].nodes.empty());
        EXPECT_TRUE(model.nodes.empty());
        EXPECT_TRUE(model.meshes.empty());
        return;
    }
    ASSERT_EQ(model.scenes[0].nodes, std::vector<int>{0});
    ASSERT_EQ(model.nodes.size(), 1u);
    EXPECT_EQ(model.nodes[0].mesh, 0);
    EXPECT_EQ(model.nodes[0].name, "model");
    EXPECT_TRUE(model.nodes[0].rotation.empty() && model.nodes[0].matrix.empty()); // the data itself is turned
    ASSERT_EQ(model.meshes.size(), 1u);
    ASSERT_EQ(model.meshes[0].primitives.size(), 1u);
    const tinygltf::Primitive& primitive = model.meshes[0].primitives[0];
    EXPECT_EQ(primitive.mode, c.mode);

    // Positions: (x, y, z) becomes (x, z, -y), bit for bit, with the exact bounds of what is there.
    const std::vector<std::vector<double>> positions = elements(model, primitive.attributes.at("POSITION"));
    ASSERT_EQ(positions.size(), mesh.vertices.size());
    std::vector<double> low(3, std::numeric_limits<double>::infinity()), high(3, -std::numeric_limits<double>::infinity());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const VertexRecord& v = mesh.vertices[i];
        const std::vector<double> expected = {v.x, v.z, -v.y};
        ASSERT_EQ(positions[i], expected) << "vertex " << i;
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], expected[k]);
            high[k] = std::max(high[k], expected[k]);
        }
    }
    const tinygltf::Accessor& positionAccessor = model.accessors[primitive.attributes.at("POSITION")];
    EXPECT_EQ(positionAccessor.minValues, low);
    EXPECT_EQ(positionAccessor.maxValues, high);

    // Texture coordinates as they are, only when there is a texture to use them.
    if (c.textured) {
        const std::vector<std::vector<double>> coordinates = elements(model, primitive.attributes.at("TEXCOORD_0"));
        ASSERT_EQ(coordinates.size(), mesh.vertices.size());
        for (std::size_t i = 0; i < coordinates.size(); ++i)
            ASSERT_EQ(coordinates[i], (std::vector<double>{mesh.vertices[i].u, mesh.vertices[i].v})) << "vertex " << i;
    } else {
        EXPECT_EQ(primitive.attributes.count("TEXCOORD_0"), 0u);
    }

    // The triangles: the mesh's own, each wound so that its front faces its stored normals.
    std::vector<std::uint16_t> triangles;
    if (c.indexType) {
        const tinygltf::Accessor& indexAccessor = model.accessors.at(primitive.indices);
        EXPECT_EQ(indexAccessor.componentType, c.indexType);
        for (const std::vector<double>& index : elements(model, primitive.indices))
            triangles.push_back(static_cast<std::uint16_t>(index[0]));
    } else {
        EXPECT_EQ(primitive.indices, -1);
    }
    if (!c.triangles.empty()) {
        EXPECT_EQ(triangles, c.triangles);
    }
    EXPECT_EQ(contents.triangles, triangles.size() / 3);
    EXPECT_EQ(contents.trianglesWithoutArea, c.withoutArea);
    // Each written triangle is the mesh's own in its order, or that one with its last two corners
    // swapped; the contents count the swapped ones.
    std::vector<std::uint16_t> own;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint16_t* i = mesh.indices.data() + t;
        if (i[0] != i[1] && i[1] != i[2] && i[0] != i[2])
            own.insert(own.end(), i, i + 3);
    }
    if (c.indexType) {
        ASSERT_EQ(triangles.size(), own.size());
        std::uint64_t turned = 0;
        for (std::size_t t = 0; t < own.size(); t += 3) {
            const bool same = triangles[t + 1] == own[t + 1] && triangles[t + 2] == own[t + 2];
            const bool swapped = triangles[t + 1] == own[t + 2] && triangles[t + 2] == own[t + 1];
            ASSERT_TRUE(triangles[t] == own[t] && (same || swapped)) << "triangle " << t / 3;
            turned += !same;
        }
        EXPECT_EQ(contents.trianglesTurned, turned);
    }
    auto gltfNormalOf = [&](std::size_t i) { return Vec3{mesh.vertices[i].nx, mesh.vertices[i].nz, -double(mesh.vertices[i].ny)}; };
    auto gltfPositionOf = [&](std::size_t i) { return Vec3{positions[i][0], positions[i][1], positions[i][2]}; };
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const std::uint16_t a = triangles[t], b = triangles[t + 1], c2 = triangles[t + 2];
        const Vec3 face = cross(minus(gltfPositionOf(b), gltfPositionOf(a)), minus(gltfPositionOf(c2), gltfPositionOf(a)));
        const Vec3 normals = {gltfNormalOf(a)[0] + gltfNormalOf(b)[0] + gltfNormalOf(c2)[0], gltfNormalOf(a)[1] + gltfNormalOf(b)[1] + gltfNormalOf(c2)[1],
                              gltfNormalOf(a)[2] + gltfNormalOf(b)[2] + gltfNormalOf(c2)[2]};
        // (The writer sums in the model's axes: allow for rounding in another order.)
        ASSERT_GE(dot(face, normals), -1e-12 * length(face) * length(normals)) << "triangle " << t / 3;
    }

    // Normals: unit length, in the stored direction; a zero normal takes its first triangle's.
    const std::vector<std::vector<double>> normals = elements(model, primitive.attributes.at("NORMAL"));
    ASSERT_EQ(normals.size(), mesh.vertices.size());
    for (std::size_t i = 0; i < normals.size(); ++i) {
        const Vec3 n{normals[i][0], normals[i][1], normals[i][2]};
        ASSERT_NEAR(length(n), 1.0, 1e-6) << "vertex " << i;
        const Vec3 stored = gltfNormalOf(i);
        if (length(stored) > 0) {
            ASSERT_NEAR(length(cross(n, stored)) / length(stored), 0, 1e-6) << "vertex " << i;
            ASSERT_GT(dot(n, stored), 0) << "vertex " << i;
            continue;
        }
        Vec3 expected{0, 1, 0};
        for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
            const std::uint16_t a = triangles[t], b = triangles[t + 1], c2 = triangles[t + 2];
            const Vec3 face = cross(minus(gltfPositionOf(b), gltfPositionOf(a)), minus(gltfPositionOf(c2), gltfPositionOf(a)));
            if ((a == i || b == i || c2 == i) && length(face) > 0 && std::isfinite(length(face))) {
                expected = {face[0] / length(face), face[1] / length(face), face[2] / length(face)};
                break;
            }
        }
        for (int k = 0; k < 3; ++k)
            ASSERT_NEAR(n[k], expected[k], 1e-6) << "zero normal of vertex " << i;
    }

    // The material: the viewer's look, with the texture as the base colour when there is one.
    ASSERT_EQ(model.materials.size(), 1u);
    EXPECT_EQ(primitive.material, 0);
    const tinygltf::Material& material = model.materials[0];
    EXPECT_EQ(material.pbrMetallicRoughness.metallicFactor, 0.0);
    EXPECT_EQ(material.pbrMetallicRoughness.roughnessFactor, 1.0);
    EXPECT_EQ(material.alphaMode, "OPAQUE");
    EXPECT_TRUE(material.doubleSided);
    if (!c.textured) {
        EXPECT_EQ(material.pbrMetallicRoughness.baseColorTexture.index, -1);
        EXPECT_TRUE(model.textures.empty() && model.images.empty());
        return;
    }
    ASSERT_EQ(material.pbrMetallicRoughness.baseColorTexture.index, 0);
    EXPECT_EQ(material.pbrMetallicRoughness.baseColorTexture.texCoord, 0);
    ASSERT_EQ(model.textures.size(), 1u);
    ASSERT_EQ(model.samplers.size(), 1u);
    EXPECT_EQ(model.samplers[0].magFilter, TINYGLTF_TEXTURE_FILTER_LINEAR);
    EXPECT_EQ(model.samplers[0].minFilter, TINYGLTF_TEXTURE_FILTER_LINEAR);
    ASSERT_EQ(model.images.size(), 1u);
    EXPECT_EQ(model.images[0].mimeType, "image/png");
    EXPECT_EQ(model.images[0].uri, "");
    const tinygltf::BufferView& imageView = model.bufferViews.at(model.images[0].bufferView);
    const std::vector<unsigned char>& buffer = model.buffers[0].data;
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin() + imageView.byteOffset, buffer.begin() + imageView.byteOffset + imageView.byteLength), png);
}

INSTANTIATE_TEST_SUITE_P(Cases, GltfMesh, ::testing::ValuesIn(meshCases()),
                         [](const ::testing::TestParamInfo<MeshCase>& info) { return std::string(info.param.what); });

// The viewer shows the texture's first row (v = 0) at the wall's top; glTF's (0, 0) is the top left
// of the image. Each corner of the wall, sampled as a glTF reader samples it, shows the viewer's colour.
TEST(GltfTexture, EachCornerShowsTheViewersQuadrant)
{
    const Mesh mesh = meshOf(quadrantWallModel(), "wall.m3");
    const std::vector<std::uint8_t> png = pngOf(quadrantTexture());
    std::vector<std::uint8_t> glb;
    ASSERT_EQ(buildGlb(mesh, &png, glb).problem, nullptr);
    const Loaded loaded = load(glb);
    ASSERT_TRUE(loaded.ok) << loaded.errors;
    const tinygltf::Model& model = loaded.model;
    const tinygltf::Image& image = model.images.at(0);
    ASSERT_EQ(image.width, 512);
    ASSERT_EQ(image.height, 512);
    ASSERT_EQ(image.bits, 8);
    const tinygltf::Primitive& primitive = model.meshes.at(0).primitives.at(0);
    const std::vector<std::vector<double>> positions = elements(model, primitive.attributes.at("POSITION"));
    const std::vector<std::vector<double>> coordinates = elements(model, primitive.attributes.at("TEXCOORD_0"));
    ASSERT_EQ(positions.size(), 4u);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        // In glTF's axes the wall stands in the z = 0 plane: x to the right, y up.
        const bool right = positions[i][0] > 0, top = positions[i][1] > 1;
        const Rgb expected = kQuadrantRgb[(top ? 0 : 2) + (right ? 1 : 0)];
        // A corner's coordinates are 0 or 1: the texel there is the image's first or last.
        const int x = std::min(int(coordinates[i][0] * image.width), image.width - 1);
        const int y = std::min(int(coordinates[i][1] * image.height), image.height - 1);
        const unsigned char* p = image.image.data() + (std::size_t(y) * image.width + x) * image.component;
        EXPECT_EQ((Rgb{p[0], p[1], p[2]}), expected) << "corner " << i << (top ? " top" : " bottom") << (right ? " right" : " left");
    }
}

TEST(GltfName, NodeMeshAndMaterialCarryTheBaseNameInUtf8)
{
    // Latin-1 bytes become UTF-8 as everywhere else the program hands its text to a UTF-8 service;
    // quotes and backslashes are escaped.
    Mesh mesh = meshOf(facingQuad(), {0, 2, 1});
    mesh.name = "a \"b\" \\ \xE9t\xE9.m3";
    std::vector<std::uint8_t> glb;
    ASSERT_EQ(buildGlb(mesh, nullptr, glb).problem, nullptr);
    Loaded loaded = load(glb);
    ASSERT_TRUE(loaded.ok) << loaded.errors;
    EXPECT_EQ(loaded.model.nodes.at(0).name, "a \"b\" \\ \xC3\xA9t\xC3\xA9");
    EXPECT_EQ(loaded.model.meshes.at(0).name, "a \"b\" \\ \xC3\xA9t\xC3\xA9");
    EXPECT_EQ(loaded.model.materials.at(0).name, "a \"b\" \\ \xC3\xA9t\xC3\xA9");

    mesh.name = "m3"; // no base name left: no names at all
    ASSERT_EQ(buildGlb(mesh, nullptr, glb).problem, nullptr);
    loaded = load(glb);
    ASSERT_TRUE(loaded.ok) << loaded.errors;
    EXPECT_EQ(loaded.model.nodes.at(0).name, "");
}

// Triangles whose winding a sum in floats alone gets wrong: the vertex normals' z parts cancel
// (1e8 + 3 - 1e8 is 0 in floats, 3 in doubles) while a small tilt of the face along y points
// the other way. The written winding follows the exact sum, and so do triangles clear of any
// rounding, and ones that would overflow a float.
TEST(GltfWinding, FollowsTheExactSumWhereFloatsWouldCancelOrOverflow)
{
    struct Case {
        const char* what;
        float tilt;      // c's z, so the face is (0, -tilt, 1) in the model's axes
        float normalY;   // each vertex's y normal
        float middleZ;   // b's z normal, between 1e8 and -1e8
        float scale;     // of every position
        bool turned;
    };
    const Case cases[] = {
        {"cancelling normals, exact sum in front", 0.5f, 1.0f / 3, 3, 1, false},
        {"cancelling normals, exact sum behind", 0.5f, -1.0f / 3, -3, 1, true},
        {"plain, in front", 0, 0, 1e9f, 1, false},
        {"plain, behind", 0, 0, -1e9f, 1, true},
        {"positions whose products overflow a float", 0, 0, -1e9f, 1e30f, true},
    };
    for (const Case& c : cases) {
        Mesh mesh;
        mesh.name = "w.m3";
        mesh.vertices.resize(3);
        const float positions[3][3] = {{0, 0, 0}, {c.scale, 0, 0}, {0, c.scale, c.tilt * c.scale}};
        const float normalZ[3] = {1e8f, c.middleZ, -1e8f};
        for (int i = 0; i < 3; ++i) {
            VertexRecord& v = mesh.vertices[i];
            v = VertexRecord{0, 0, 0, c.normalY, normalZ[i], positions[i][0], positions[i][1], positions[i][2]};
        }
        mesh.indices = {0, 1, 2};
        mesh.vertexCount = 3;
        mesh.indexCount = 3;
        std::vector<std::uint8_t> glb;
        const GlbContents contents = buildGlb(mesh, nullptr, glb);
        ASSERT_EQ(contents.problem, nullptr) << c.what;
        EXPECT_EQ(contents.trianglesTurned, c.turned ? 1u : 0u) << c.what;
        const Loaded loaded = load(glb);
        ASSERT_TRUE(loaded.ok) << c.what << loaded.errors;
        const std::vector<std::vector<double>> written = elements(loaded.model, loaded.model.meshes[0].primitives[0].indices);
        const std::vector<double> expected = c.turned ? std::vector<double>{0, 2, 1} : std::vector<double>{0, 1, 2};
        ASSERT_EQ(written.size(), 3u) << c.what;
        EXPECT_EQ((std::vector<double>{written[0][0], written[1][0], written[2][0]}), expected) << c.what;
    }
}

TEST(GltfRefused, PositionsThatAreNotFiniteNumbers)
{
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        std::vector<M3SourceVertex> vertices = facingQuad();
        vertices[3].y = bad; // a vertex no triangle uses still goes into the file
        std::vector<std::uint8_t> glb(10, 1);
        const GlbContents contents = buildGlb(meshOf(vertices, {0, 2, 1}), nullptr, glb);
        ASSERT_NE(contents.problem, nullptr);
        EXPECT_STREQ(contents.problem, "has a vertex position that is not a finite number");
        EXPECT_TRUE(glb.empty());
    }
}

// A tmpfs of 64 KiB as the output folder: a small file fits, a large one fails part way through
// its blocks and must leave the earlier file and no temporary file behind.
TEST(GltfFile, AFailedWriteKeepsTheEarlierFileAndLeavesNoTemporaryFile)
{
    namespace fs = std::filesystem;
    TempFolder folder;
    ASSERT_TRUE(plat::runsAsRoot()) << "the full-disk test mounts a tmpfs and must run as root (CI does)";
    fs::create_directories("out");
    const fs::path target = fs::absolute("out");
    std::string why;
    ASSERT_TRUE(plat::mountSmallFileSystem(target.c_str(), 64 * 1024, why)) << why;
    struct Unmount {
        fs::path target;
        ~Unmount()
        {
            std::string why;
            EXPECT_TRUE(plat::unmountFileSystem(target.c_str(), why)) << why;
        }
    } unmount{target};
    const plat::FilePath path = plat::nativePath("out/model.glb");
    const Mesh small = meshOf(facingQuad(), {0, 2, 1});
    const Mesh large = fullGrid(); // about 2.4 MB
    std::vector<std::uint8_t> smallBytes;
    buildGlb(small, nullptr, smallBytes);

    GlbWriteResult written = writeGlbFile(small, nullptr, path);
    EXPECT_EQ(written.contents.problem, nullptr);
    EXPECT_EQ(written.written, plat::WriteStatus::Ok);
    written = writeGlbFile(large, nullptr, path);
    EXPECT_EQ(written.written, plat::WriteStatus::WriteFailed);
    const std::string kept = readText("out/model.glb");
    EXPECT_EQ(std::vector<std::uint8_t>(kept.begin(), kept.end()), smallBytes);
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator("out"))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"model.glb"});
}

TEST(GltfLayout, BlocksStartOnFourByteBoundariesAndSizesDoNotWrap)
{
    // An odd number of 16-bit indices and an odd PNG size are padded.
    const GlbLayout odd = planGlbLayout(5, 3, false, 101);
    EXPECT_EQ(odd.normalsOffset, 60u);
    EXPECT_EQ(odd.texCoordsOffset, 120u);
    EXPECT_EQ(odd.indicesOffset, 160u);
    EXPECT_EQ(odd.imageOffset, 168u);
    EXPECT_EQ(odd.binarySize, 272u);
    // Without a texture there are no texture coordinates.
    const GlbLayout plain = planGlbLayout(5, 3, true, 0);
    EXPECT_EQ(plain.indicesOffset, 120u);
    EXPECT_EQ(plain.binarySize, 132u);
    // The most vertices an M3 file can hold (2^32 - 1 bytes of 36-byte vertices), with the most
    // indices: beyond what 32-bit arithmetic holds, and beyond what a GLB can.
    const GlbLayout largest = planGlbLayout(0xFFFFFFFFull / 36, 0xFFFFFFFFull / 3 * 3, true, 0xFFFFFFFFull);
    EXPECT_EQ(largest.binarySize, 0xFFFFFFFFull / 36 * 32 + 0xFFFFFFFFull / 3 * 3 * 4 + 0x100000000ull);
    EXPECT_GT(largest.binarySize, kMostGlbBytes);
}

} // namespace
