// The glTF target's check of a written file from its own bytes, parsed with nlohmann's JSON
// parser. It is built without the fuzzer's coverage instrumentation: the parser is the oracle,
// and its branches would only add features that say nothing about the writer.
#include "fuzz/gltf_check.h"

#include "fuzz/fuzz_check.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using nlohmann::json;

std::uint32_t u32At(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

float floatAt(const std::uint8_t* p)
{
    const std::uint32_t bits = u32At(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A member that must be an unsigned integer when present; fallback when absent.
std::uint64_t unsignedMember(const json& object, const char* key, std::uint64_t fallback)
{
    const auto found = object.find(key);
    if (found == object.end())
        return fallback;
    FUZZ_CHECK(found->is_number_unsigned());
    return found->get<std::uint64_t>();
}

std::uint64_t requiredUnsigned(const json& object, const char* key)
{
    FUZZ_CHECK(object.contains(key));
    return unsignedMember(object, key, 0);
}

// An array member, or an empty array when absent.
const json& arrayMember(const json& object, const char* key)
{
    static const json empty = json::array();
    const auto found = object.find(key);
    if (found == object.end())
        return empty;
    FUZZ_CHECK(found->is_array() && !found->empty()); // glTF arrays, when present, are not empty
    return *found;
}

std::uint64_t componentBytes(std::uint64_t componentType)
{
    switch (componentType) {
    case 5120: case 5121: return 1; // BYTE, UNSIGNED_BYTE
    case 5122: case 5123: return 2; // SHORT, UNSIGNED_SHORT
    case 5125: case 5126: return 4; // UNSIGNED_INT, FLOAT
    default: return 0;
    }
}

std::uint64_t componentsOf(const std::string& type)
{
    if (type == "SCALAR") return 1;
    if (type == "VEC2") return 2;
    if (type == "VEC3") return 3;
    if (type == "VEC4" || type == "MAT2") return 4;
    if (type == "MAT3") return 9;
    if (type == "MAT4") return 16;
    return 0;
}

// One accessor, checked against its view and the binary chunk: where its elements lie.
struct Elements {
    const std::uint8_t* first = nullptr; // in the binary chunk
    std::uint64_t count = 0;
    std::uint64_t componentType = 0;
    std::uint64_t components = 0;
    std::uint64_t stride = 0;
    std::uint64_t view = 0;
};

struct Glb {
    json document;
    const std::uint8_t* binary = nullptr; // the binary chunk's data, or null when it has none
    std::uint64_t binarySize = 0;
    std::vector<std::uint64_t> viewOffsets, viewLengths;
};

// The header and chunks, from the bytes alone.
Glb readChunks(const std::vector<std::uint8_t>& file)
{
    Glb glb;
    FUZZ_CHECK(file.size() >= 20 && file.size() % 4 == 0);
    FUZZ_CHECK(std::memcmp(file.data(), "glTF", 4) == 0);
    FUZZ_CHECK(u32At(&file[4]) == 2);
    FUZZ_CHECK(u32At(&file[8]) == file.size());
    const std::uint64_t jsonLength = u32At(&file[12]);
    FUZZ_CHECK(std::memcmp(&file[16], "JSON", 4) == 0);
    FUZZ_CHECK(jsonLength % 4 == 0 && jsonLength <= file.size() - 20);
    // The JSON chunk's padding is spaces; the text before it is one JSON object.
    const std::uint8_t* text = &file[20];
    std::uint64_t textLength = jsonLength;
    while (textLength > 0 && text[textLength - 1] == ' ')
        --textLength;
    FUZZ_CHECK(jsonLength - textLength < 4 && textLength > 0 && text[textLength - 1] == '}');
    glb.document = json::parse(text, text + textLength, nullptr, false);
    FUZZ_CHECK(!glb.document.is_discarded() && glb.document.is_object());

    const std::uint64_t binaryAt = 20 + jsonLength;
    if (binaryAt < file.size()) {
        FUZZ_CHECK(file.size() - binaryAt >= 8);
        glb.binarySize = u32At(&file[binaryAt]);
        FUZZ_CHECK(std::memcmp(&file[binaryAt + 4], "BIN\0", 4) == 0);
        FUZZ_CHECK(glb.binarySize % 4 == 0 && glb.binarySize == file.size() - binaryAt - 8); // the last chunk
        glb.binary = file.data() + binaryAt + 8;
    }
    return glb;
}

// The buffer and its views: one buffer, the binary chunk, every view inside it.
void checkViews(Glb& glb)
{
    const json& buffers = arrayMember(glb.document, "buffers");
    std::uint64_t bufferLength = 0;
    if (glb.binary) {
        FUZZ_CHECK(buffers.size() == 1);
        FUZZ_CHECK(buffers[0].is_object() && !buffers[0].contains("uri"));
        bufferLength = requiredUnsigned(buffers[0], "byteLength");
        FUZZ_CHECK(bufferLength >= 1 && bufferLength <= glb.binarySize && glb.binarySize - bufferLength < 4);
    } else {
        FUZZ_CHECK(buffers.empty());
    }
    for (const json& view : arrayMember(glb.document, "bufferViews")) {
        FUZZ_CHECK(view.is_object());
        FUZZ_CHECK(requiredUnsigned(view, "buffer") < buffers.size());
        const std::uint64_t offset = unsignedMember(view, "byteOffset", 0);
        const std::uint64_t length = requiredUnsigned(view, "byteLength");
        FUZZ_CHECK(length >= 1 && offset <= bufferLength && length <= bufferLength - offset);
        FUZZ_CHECK(!view.contains("byteStride")); // every block is tightly packed
        const std::uint64_t target = unsignedMember(view, "target", 34962);
        FUZZ_CHECK(target == 34962 || target == 34963);
        glb.viewOffsets.push_back(offset);
        glb.viewLengths.push_back(length);
    }
}

Elements accessorElements(const Glb& glb, std::uint64_t index)
{
    const json& accessors = arrayMember(glb.document, "accessors");
    FUZZ_CHECK(index < accessors.size());
    const json& accessor = accessors[index];
    FUZZ_CHECK(accessor.is_object());
    Elements elements;
    elements.view = requiredUnsigned(accessor, "bufferView");
    FUZZ_CHECK(elements.view < glb.viewOffsets.size());
    elements.componentType = requiredUnsigned(accessor, "componentType");
    const std::uint64_t size = componentBytes(elements.componentType);
    FUZZ_CHECK(size != 0);
    FUZZ_CHECK(accessor.contains("type") && accessor["type"].is_string());
    elements.components = componentsOf(accessor["type"].get<std::string>());
    FUZZ_CHECK(elements.components != 0);
    elements.count = requiredUnsigned(accessor, "count");
    FUZZ_CHECK(elements.count >= 1);
    elements.stride = size * elements.components;
    const std::uint64_t offset = unsignedMember(accessor, "byteOffset", 0);
    const std::uint64_t viewLength = glb.viewLengths[elements.view];
    FUZZ_CHECK((glb.viewOffsets[elements.view] + offset) % size == 0);
    FUZZ_CHECK(offset <= viewLength && elements.count <= (viewLength - offset) / elements.stride);
    elements.first = glb.binary + glb.viewOffsets[elements.view] + offset;
    return elements;
}

// A vertex attribute: float components of the given number, one element per vertex, each
// element on a 4-byte boundary as glTF asks of vertex data.
Elements attribute(const Glb& glb, const json& attributes, const char* name, std::uint64_t components, std::uint64_t vertices)
{
    FUZZ_CHECK(attributes.contains(name));
    FUZZ_CHECK(attributes[name].is_number_unsigned());
    const Elements elements = accessorElements(glb, attributes[name].get<std::uint64_t>());
    FUZZ_CHECK(elements.componentType == 5126 && elements.components == components && elements.count == vertices);
    FUZZ_CHECK((elements.first - glb.binary) % 4 == 0);
    FUZZ_CHECK(unsignedMember(arrayMember(glb.document, "bufferViews")[elements.view], "target", 34962) == 34962);
    return elements;
}

bool hasArea(const std::uint16_t* t)
{
    return t[0] != t[1] && t[1] != t[2] && t[0] != t[2];
}

} // namespace

// The file against the mesh and the texture it was made from.
void checkGlb(const std::vector<std::uint8_t>& file, const GlbContents& contents, const Mesh& mesh,
              const std::vector<std::uint8_t>* png)
{
    Glb glb = readChunks(file);
    const json& document = glb.document;
    FUZZ_CHECK(document.contains("asset") && document["asset"].is_object());
    FUZZ_CHECK(document["asset"].value("version", std::string()) == "2.0");
    checkViews(glb);

    const json& scenes = arrayMember(document, "scenes");
    const json& nodes = arrayMember(document, "nodes");
    const json& meshes = arrayMember(document, "meshes");
    FUZZ_CHECK(scenes.size() == 1 && unsignedMember(document, "scene", 0) == 0);
    for (const json& node : nodes)
        FUZZ_CHECK(requiredUnsigned(node, "mesh") < meshes.size());
    if (mesh.vertices.empty()) {
        // Nothing to draw: a scene without nodes and no binary chunk.
        FUZZ_CHECK(!glb.binary && nodes.empty() && meshes.empty());
        FUZZ_CHECK(!scenes[0].contains("nodes") && arrayMember(document, "accessors").empty());
        FUZZ_CHECK(contents.triangles == 0 && !contents.textured);
        return;
    }
    FUZZ_CHECK(glb.binary && nodes.size() == 1 && meshes.size() == 1);
    const json& sceneNodes = arrayMember(scenes[0], "nodes");
    FUZZ_CHECK(sceneNodes.size() == 1 && sceneNodes[0] == 0);
    const json& primitives = arrayMember(meshes[0], "primitives");
    FUZZ_CHECK(primitives.size() == 1 && primitives[0].contains("attributes"));
    const json& primitive = primitives[0];
    const json& attributes = primitive["attributes"];
    const std::uint64_t vertices = mesh.vertices.size();

    // POSITION: the model's (x, y, z) as (x, z, -y), inside exact bounds.
    const Elements positions = attribute(glb, attributes, "POSITION", 3, vertices);
    const json& accessor = arrayMember(document, "accessors")[attributes["POSITION"].get<std::uint64_t>()];
    FUZZ_CHECK(accessor.contains("min") && accessor.contains("max"));
    const json &min = accessor["min"], &max = accessor["max"];
    FUZZ_CHECK(min.is_array() && max.is_array() && min.size() == 3 && max.size() == 3);
    double low[3], high[3];
    for (int k = 0; k < 3; ++k) {
        FUZZ_CHECK(min[k].is_number() && max[k].is_number());
        low[k] = min[k].get<double>();
        high[k] = max[k].get<double>();
    }
    bool lowReached[3] = {false, false, false}, highReached[3] = {false, false, false};
    for (std::uint64_t i = 0; i < vertices; ++i) {
        const VertexRecord& v = mesh.vertices[i];
        const float expected[3] = {v.x, v.z, -v.y};
        for (int k = 0; k < 3; ++k) {
            const float stored = floatAt(positions.first + i * 12 + 4 * k);
            FUZZ_CHECK(std::memcmp(&stored, &expected[k], 4) == 0);
            FUZZ_CHECK(stored >= low[k] && stored <= high[k]);
            lowReached[k] = lowReached[k] || stored == low[k];
            highReached[k] = highReached[k] || stored == high[k];
        }
    }
    for (int k = 0; k < 3; ++k)
        FUZZ_CHECK(lowReached[k] && highReached[k]);

    // NORMAL: unit length.
    const Elements normals = attribute(glb, attributes, "NORMAL", 3, vertices);
    for (std::uint64_t i = 0; i < vertices; ++i) {
        const std::uint8_t* n = normals.first + i * 12;
        const double x = floatAt(n), y = floatAt(n + 4), z = floatAt(n + 8);
        FUZZ_CHECK(std::fabs(std::sqrt(x * x + y * y + z * z) - 1) < 1e-5);
    }

    // TEXCOORD_0 and the image, exactly when there is a texture.
    const bool textured = png && !png->empty();
    FUZZ_CHECK(contents.textured == textured && attributes.contains("TEXCOORD_0") == textured);
    FUZZ_CHECK(arrayMember(document, "images").size() == (textured ? 1u : 0u));
    if (textured) {
        const Elements texCoords = attribute(glb, attributes, "TEXCOORD_0", 2, vertices);
        for (std::uint64_t i = 0; i < vertices; ++i)
            FUZZ_CHECK(std::isfinite(floatAt(texCoords.first + i * 8)) && std::isfinite(floatAt(texCoords.first + i * 8 + 4)));
        const json& image = arrayMember(document, "images")[0];
        FUZZ_CHECK(image.value("mimeType", std::string()) == "image/png" && !image.contains("uri"));
        const std::uint64_t view = requiredUnsigned(image, "bufferView");
        FUZZ_CHECK(view < glb.viewOffsets.size() && glb.viewLengths[view] == png->size());
        FUZZ_CHECK(std::memcmp(glb.binary + glb.viewOffsets[view], png->data(), png->size()) == 0);
        const json& textures = arrayMember(document, "textures");
        FUZZ_CHECK(textures.size() == 1 && requiredUnsigned(textures[0], "source") == 0);
        FUZZ_CHECK(requiredUnsigned(textures[0], "sampler") < arrayMember(document, "samplers").size());
    }
    const json& materials = arrayMember(document, "materials");
    FUZZ_CHECK(requiredUnsigned(primitive, "material") < materials.size());

    // The triangles: the mesh's whole triples that have an area, in order, each either as
    // stored or with its last two corners swapped; every index below the vertex count.
    std::vector<const std::uint16_t*> kept;
    const std::size_t wholeIndices = mesh.indices.size() / 3 * 3;
    for (std::size_t t = 0; t < wholeIndices; t += 3)
        if (hasArea(&mesh.indices[t]))
            kept.push_back(&mesh.indices[t]);
    FUZZ_CHECK(contents.triangles == kept.size() && contents.trianglesWithoutArea == wholeIndices / 3 - kept.size());
    const std::uint64_t mode = unsignedMember(primitive, "mode", 4);
    if (kept.empty()) {
        FUZZ_CHECK(mode == 0 && !primitive.contains("indices")); // points
        return;
    }
    FUZZ_CHECK(mode == 4 && primitive.contains("indices") && primitive["indices"].is_number_unsigned());
    const Elements indices = accessorElements(glb, primitive["indices"].get<std::uint64_t>());
    FUZZ_CHECK(indices.components == 1 && indices.count == kept.size() * 3);
    FUZZ_CHECK(indices.componentType == 5123 || indices.componentType == 5125);
    FUZZ_CHECK(unsignedMember(arrayMember(document, "bufferViews")[indices.view], "target", 0) == 34963);
    const bool wide = indices.componentType == 5125;
    FUZZ_CHECK(contents.wideIndices == wide);
    for (std::size_t t = 0; t < kept.size(); ++t) {
        std::uint32_t corner[3];
        for (int k = 0; k < 3; ++k) {
            const std::uint8_t* p = indices.first + (3 * t + k) * indices.stride;
            corner[k] = wide ? u32At(p) : std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8;
            FUZZ_CHECK(corner[k] < vertices);
            FUZZ_CHECK(corner[k] != (wide ? 0xFFFFFFFFu : 0xFFFFu)); // reserved for primitive restart
        }
        const std::uint16_t* source = kept[t];
        FUZZ_CHECK(corner[0] == source[0]);
        FUZZ_CHECK((corner[1] == source[1] && corner[2] == source[2]) || (corner[1] == source[2] && corner[2] == source[1]));
    }
}
