// vantorel-make-samples: writes the sample Content folder (procedural M3 models and their DXT textures).
#include "platform/command_line.h"
#include "tools/tool_common.h"
#include "writers/dds_writer.h"
#include "writers/m3_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// stb_dxt's implementation calls memcpy without including <string.h> itself.
#include <string.h>
#define STB_DXT_IMPLEMENTATION
#include <stb/stb_dxt.h>

namespace {

const char kUsage[] =
    "Usage: vantorel-make-samples OUTDIR\n"
    "Writes OUTDIR/Content/models/*.m3, OUTDIR/Content/Textures/<model>_diffuse.dds and an\n"
    "empty OUTDIR/Content/Export/ folder: the viewer's sample content.\n"
    "\n"
    "  -h, --help  show this help and exit\n"
    "  --version   show the version and exit\n";

constexpr double kPi = 3.14159265358979323846;

// ---- Pictures ---------------------------------------------------------------------------

struct Rgba {
    std::uint8_t r, g, b, a;
};
static_assert(sizeof(Rgba) == 4, "Rgba must be 4 bytes, as stb_dxt reads it");

// Pixels top row first, as they are stored in the DDS file.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;
    Rgba& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    const Rgba& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

Image blankImage(int width, int height, Rgba fill)
{
    return Image{width, height, std::vector<Rgba>(static_cast<std::size_t>(width) * height, fill)};
}

// Fills [x0, x1) x [y0, y1), clipped to the image.
void fillRect(Image& image, int x0, int y0, int x1, int y1, Rgba colour)
{
    for (int y = std::max(y0, 0); y < std::min(y1, image.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, image.width); ++x)
            image.at(x, y) = colour;
}

Rgba scaled(Rgba colour, double factor)
{
    auto channel = [factor](std::uint8_t c) {
        return static_cast<std::uint8_t>(std::clamp(std::lround(c * factor), 0L, 255L));
    };
    return Rgba{channel(colour.r), channel(colour.g), channel(colour.b), colour.a};
}

// A fully saturated-ish colour for hue in [0, 1) (cyclic), at brightness value.
Rgba hueColour(double hue, double value)
{
    const double saturation = 0.7;
    double h = (hue - std::floor(hue)) * 6.0;
    int sector = static_cast<int>(h) % 6;
    double f = h - std::floor(h);
    double p = value * (1 - saturation);
    double q = value * (1 - saturation * f);
    double t = value * (1 - saturation * (1 - f));
    double r = 0, g = 0, b = 0;
    switch (sector) {
    case 0: r = value, g = t, b = p; break;
    case 1: r = q, g = value, b = p; break;
    case 2: r = p, g = value, b = t; break;
    case 3: r = p, g = q, b = value; break;
    case 4: r = t, g = p, b = value; break;
    default: r = value, g = p, b = q; break;
    }
    auto channel = [](double c) { return static_cast<std::uint8_t>(std::clamp(std::lround(c * 255), 0L, 255L)); };
    return Rgba{channel(r), channel(g), channel(b), 255};
}

void drawChecker(Image& image, int columns, int rows, Rgba light, Rgba dark)
{
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.at(x, y) = ((x * columns / image.width + y * rows / image.height) % 2) ? dark : light;
}

void drawBorder(Image& image, int thickness, Rgba colour)
{
    fillRect(image, 0, 0, image.width, thickness, colour);
    fillRect(image, 0, image.height - thickness, image.width, image.height, colour);
    fillRect(image, 0, 0, thickness, image.height, colour);
    fillRect(image, image.width - thickness, 0, image.width, image.height, colour);
}

// The letter F in the box at (x, y) of size w x h: a stem and two bars, so that a mirrored or
// turned picture shows at once.
void drawLetterF(Image& image, int x, int y, int w, int h, Rgba ink)
{
    auto box = [&](double left, double top, double right, double bottom) {
        fillRect(image, x + static_cast<int>(left * w), y + static_cast<int>(top * h), x + static_cast<int>(right * w),
                 y + static_cast<int>(bottom * h), ink);
    };
    box(0.22, 0.15, 0.38, 0.85); // stem
    box(0.22, 0.15, 0.80, 0.29); // top bar
    box(0.22, 0.45, 0.66, 0.58); // middle bar
}

// A red square with a white F in the image's top-left corner.
void drawCornerMark(Image& image, int w, int h)
{
    fillRect(image, 0, 0, w, h, Rgba{210, 30, 30, 255});
    drawLetterF(image, 0, 0, w, h, Rgba{255, 255, 255, 255});
}

// Rows of word-like dark blocks with ragged ends, like a printed page; the word lengths come
// from a fixed linear congruential sequence, so every run draws the same page.
void drawTextLines(Image& image, int top, int margin, int lineHeight, int inkHeight, Rgba ink)
{
    std::uint32_t seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(range));
    };
    int line = 0;
    for (int y = top; y + inkHeight <= image.height - margin; y += lineHeight, ++line) {
        bool paragraphEnd = line % 6 == 5;
        int lineEnd = image.width - margin - (paragraphEnd ? image.width / 3 + next(image.width / 4) : 0);
        for (int x = margin + (line % 6 == 0 ? 3 * inkHeight : 0); x < lineEnd;) {
            int word = inkHeight + next(4 * inkHeight);
            fillRect(image, x, y, std::min(x + word, lineEnd), y + inkHeight, ink);
            x += word + inkHeight;
        }
    }
}

// Each level is the 2x2 box average of the one above (sides halve, with a floor of 1).
Image halveImage(const Image& source)
{
    Image out = blankImage(std::max(1, source.width / 2), std::max(1, source.height / 2), Rgba{0, 0, 0, 0});
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            int x0 = std::min(2 * x, source.width - 1), x1 = std::min(2 * x + 1, source.width - 1);
            int y0 = std::min(2 * y, source.height - 1), y1 = std::min(2 * y + 1, source.height - 1);
            const Rgba* p[4] = {&source.at(x0, y0), &source.at(x1, y0), &source.at(x0, y1), &source.at(x1, y1)};
            auto mean = [&p](std::uint8_t Rgba::*channel) {
                return static_cast<std::uint8_t>((p[0]->*channel + p[1]->*channel + p[2]->*channel + p[3]->*channel + 2) / 4);
            };
            out.at(x, y) = Rgba{mean(&Rgba::r), mean(&Rgba::g), mean(&Rgba::b), mean(&Rgba::a)};
        }
    }
    return out;
}

// One level as DXT blocks, left to right and top to bottom. Blocks that stick out past a
// side smaller than 4 repeat the edge pixels.
std::vector<std::uint8_t> compressLevel(const Image& image, bool withAlpha)
{
    const int blockBytes = withAlpha ? 16 : 8;
    const int columns = (image.width + 3) / 4, rows = (image.height + 3) / 4;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(columns) * rows * blockBytes);
    Rgba block[16];
    for (int by = 0; by < rows; ++by) {
        for (int bx = 0; bx < columns; ++bx) {
            for (int i = 0; i < 16; ++i)
                block[i] = image.at(std::min(4 * bx + i % 4, image.width - 1), std::min(4 * by + i / 4, image.height - 1));
            std::uint8_t* dest = out.data() + (static_cast<std::size_t>(by) * columns + bx) * blockBytes;
            stb_compress_dxt_block(dest, reinterpret_cast<const unsigned char*>(block), withAlpha ? 1 : 0, STB_DXT_HIGHQUAL);
        }
    }
    return out;
}

// The DDS file of picture with its full mip chain, as "DXT1" or "DXT5".
std::vector<std::uint8_t> encodeDds(Image picture, const std::string& fourCC)
{
    DdsFile file;
    file.width = static_cast<std::uint32_t>(picture.width);
    file.height = static_cast<std::uint32_t>(picture.height);
    file.fourCC = fourCC;
    file.mipCount = fullMipCount(file.width, file.height);
    for (std::uint32_t level = 0; level < file.mipCount; ++level) {
        if (level > 0)
            picture = halveImage(picture);
        std::vector<std::uint8_t> blocks = compressLevel(picture, fourCC == "DXT5");
        file.data.insert(file.data.end(), blocks.begin(), blocks.end());
    }
    return file.build();
}

// 256x256: an 8x8 checker in cream and slate blue inside a dark frame.
Image cubePicture()
{
    Image image = blankImage(256, 256, Rgba{0, 0, 0, 255});
    drawChecker(image, 8, 8, Rgba{232, 226, 208, 255}, Rgba{70, 92, 136, 255});
    drawBorder(image, 4, Rgba{28, 28, 36, 255});
    drawCornerMark(image, 64, 64);
    return image;
}

// 512x256, laid around the sphere: the hue runs once round (so the seam does not show), the
// poles are darker, with meridians and parallels every 22.5 degrees and a white equator.
Image spherePicture()
{
    Image image = blankImage(512, 256, Rgba{0, 0, 0, 255});
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.at(x, y) = hueColour(double(x) / image.width, 0.55 + 0.45 * std::sin(kPi * (y + 0.5) / image.height));
    const Rgba line{40, 40, 48, 255};
    for (int x = 0; x < image.width; x += 32)
        fillRect(image, x - 1, 0, x + 1, image.height, line);
    for (int y = 32; y < image.height; y += 32)
        fillRect(image, 0, y - 1, image.width, y + 1, line);
    fillRect(image, 0, image.height / 2 - 2, image.width, image.height / 2 + 2, Rgba{250, 250, 250, 255});
    drawCornerMark(image, 64, 64);
    return image;
}

// 256x256: a printed page, a blue heading bar over lines of dark "words" on cream paper.
Image torusPicture()
{
    Image image = blankImage(256, 256, Rgba{240, 233, 212, 255});
    fillRect(image, 56, 12, 244, 36, Rgba{40, 70, 150, 255});
    drawTextLines(image, 52, 12, 12, 6, Rgba{36, 34, 40, 255});
    drawBorder(image, 2, Rgba{120, 100, 70, 255});
    drawCornerMark(image, 48, 48);
    return image;
}

// 1024x1024 for the long knot tube: u runs along the tube (about 11 times its girth), so the
// cells are 32 across and 4 around; the hue runs once along the tube, dark lines part the cells.
Image heavyPicture()
{
    Image image = blankImage(1024, 1024, Rgba{0, 0, 0, 255});
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            bool dark = (x / 32 + y / 256) % 2 == 1;
            bool rule = x % 32 < 3 || y % 256 < 24;
            Rgba colour = hueColour(double(x) / image.width, dark ? 0.62 : 0.95);
            image.at(x, y) = rule ? scaled(colour, 0.3) : colour;
        }
    }
    drawCornerMark(image, 32, 256);
    return image;
}

// ---- Models ------------------------------------------------------------------------------

struct Vec3 {
    double x, y, z;
};
Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec3 normalized(Vec3 a) { return a * (1.0 / std::sqrt(dot(a, a))); }

// Turns about the x axis by angle radians (y towards z).
Vec3 tiltedAboutX(Vec3 a, double angle)
{
    return {a.x, a.y * std::cos(angle) - a.z * std::sin(angle), a.y * std::sin(angle) + a.z * std::cos(angle)};
}

struct Model {
    std::vector<M3SourceVertex> vertices;
    std::vector<std::uint16_t> indices;
};

// Stores a vertex: the normal as a unit vector times 127, texture coordinates times 2048.
std::uint16_t addVertex(Model& model, Vec3 position, Vec3 normal, double u, double v)
{
    Vec3 n = normalized(normal);
    auto quantizeNormal = [](double c) { return static_cast<std::int8_t>(std::lround(c * 127)); };
    auto quantizeCoordinate = [](double c) { return static_cast<std::uint16_t>(std::lround(c * 2048)); };
    model.vertices.push_back(M3SourceVertex{static_cast<float>(position.x), static_cast<float>(position.y),
                                            static_cast<float>(position.z), quantizeNormal(n.x), quantizeNormal(n.y),
                                            quantizeNormal(n.z), quantizeCoordinate(u), quantizeCoordinate(v)});
    return static_cast<std::uint16_t>(model.vertices.size() - 1);
}

Vec3 storedPosition(const Model& model, std::uint16_t index)
{
    const M3SourceVertex& v = model.vertices[index];
    return {v.x, v.y, v.z};
}

Vec3 storedNormal(const Model& model, std::uint16_t index)
{
    const M3SourceVertex& v = model.vertices[index];
    return {double(v.nx), double(v.ny), double(v.nz)};
}

// Adds the triangle wound counter-clockwise as seen from the side its vertex normals face, so
// back-face culling keeps the outside. A triangle of no area (at a sphere's pole) is left out.
void addTriangle(Model& model, std::uint16_t a, std::uint16_t b, std::uint16_t c)
{
    Vec3 pa = storedPosition(model, a);
    Vec3 face = cross(storedPosition(model, b) - pa, storedPosition(model, c) - pa);
    if (dot(face, face) < 1e-20)
        return;
    Vec3 normals = storedNormal(model, a) + storedNormal(model, b) + storedNormal(model, c);
    if (dot(face, normals) < 0)
        std::swap(b, c);
    model.indices.insert(model.indices.end(), {a, b, c});
}

struct SurfacePoint {
    Vec3 position;
    Vec3 normal;
};

// A (columns+1) x (rows+1) vertex grid over s, t in [0, 1], which are also the texture
// coordinates; on a closed surface the seam vertices appear twice, each with its own u or v.
template <class Surface>
void addSurfaceGrid(Model& model, int columns, int rows, Surface surface)
{
    const std::uint16_t first = static_cast<std::uint16_t>(model.vertices.size());
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i <= columns; ++i) {
            double s = double(i) / columns, t = double(j) / rows;
            SurfacePoint point = surface(s, t);
            addVertex(model, point.position, point.normal, s, t);
        }
    }
    auto index = [&](int i, int j) { return static_cast<std::uint16_t>(first + j * (columns + 1) + i); };
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            addTriangle(model, index(i, j), index(i, j + 1), index(i + 1, j + 1));
            addTriangle(model, index(i, j), index(i + 1, j + 1), index(i + 1, j));
        }
    }
}

// A cube of side 1.2: four vertices per face, each face showing the whole picture upright (for
// the top and bottom, with the picture's top towards +y and -y).
Model makeCube()
{
    struct Face {
        Vec3 right, up;
    };
    const Face faces[6] = {
        {{1, 0, 0}, {0, 0, 1}},  // front, -y
        {{-1, 0, 0}, {0, 0, 1}}, // back, +y
        {{0, 1, 0}, {0, 0, 1}},  // right, +x
        {{0, -1, 0}, {0, 0, 1}}, // left, -x
        {{1, 0, 0}, {0, 1, 0}},  // top, +z
        {{1, 0, 0}, {0, -1, 0}}, // bottom, -z
    };
    const double half = 0.6;
    Model model;
    for (const Face& face : faces) {
        Vec3 out = cross(face.right, face.up);
        Vec3 centre = out * half;
        Vec3 r = face.right * half, u = face.up * half;
        std::uint16_t bottomLeft = addVertex(model, centre - r - u, out, 0, 1);
        std::uint16_t bottomRight = addVertex(model, centre + r - u, out, 1, 1);
        std::uint16_t topRight = addVertex(model, centre + r + u, out, 1, 0);
        std::uint16_t topLeft = addVertex(model, centre - r + u, out, 0, 0);
        addTriangle(model, bottomLeft, bottomRight, topRight);
        addTriangle(model, bottomLeft, topRight, topLeft);
    }
    return model;
}

// A unit UV sphere, north pole up. u = 0.25 (a quarter into the picture) faces the camera at
// -y and u grows eastwards (to the viewer's right); v = 0 is the north pole.
Model makeSphere()
{
    Model model;
    addSurfaceGrid(model, 64, 32, [](double s, double t) {
        double longitude = 2 * kPi * s - kPi, colatitude = kPi * t;
        Vec3 p{std::sin(colatitude) * std::cos(longitude), std::sin(colatitude) * std::sin(longitude), std::cos(colatitude)};
        return SurfacePoint{p, p};
    });
    return model;
}

// A torus (ring radius 0.62, tube 0.27) tilted 60 degrees towards the camera so its hole shows.
Model makeTorus()
{
    const double ring = 0.62, tube = 0.27, tilt = kPi / 3;
    Model model;
    addSurfaceGrid(model, 64, 32, [&](double s, double t) {
        double around = 2 * kPi * s, across = 2 * kPi * t;
        Vec3 outward{std::cos(across) * std::cos(around), std::cos(across) * std::sin(around), std::sin(across)};
        Vec3 centre{ring * std::cos(around), ring * std::sin(around), 0};
        return SurfacePoint{tiltedAboutX(centre + outward * tube, tilt), tiltedAboutX(outward, tilt)};
    });
    return model;
}

// A tube along the (2,3) torus knot (a trefoil), 1024 x 64 vertices. The knot lies in a plane
// turned 75 degrees up from the xy plane, facing the camera. Every triangle appears a second
// time with the other winding, which brings the count to 4 per grid cell with 65,536 vertices.
Model makeHeavy()
{
    const double ring = 0.68, swing = 0.32, tube = 0.15, tilt = kPi * 75 / 180;
    const int p = 2, q = 3;
    Model model;
    addSurfaceGrid(model, 1023, 63, [&](double s, double t) {
        double a = 2 * kPi * s, around = 2 * kPi * t;
        double rho = ring + swing * std::cos(q * a), rho1 = -swing * q * std::sin(q * a), rho2 = -swing * q * q * std::cos(q * a);
        Vec3 c{rho * std::cos(p * a), rho * std::sin(p * a), swing * std::sin(q * a)};
        Vec3 d1{rho1 * std::cos(p * a) - rho * p * std::sin(p * a), rho1 * std::sin(p * a) + rho * p * std::cos(p * a),
                swing * q * std::cos(q * a)};
        Vec3 d2{rho2 * std::cos(p * a) - 2 * rho1 * p * std::sin(p * a) - rho * p * p * std::cos(p * a),
                rho2 * std::sin(p * a) + 2 * rho1 * p * std::cos(p * a) - rho * p * p * std::sin(p * a),
                -swing * q * q * std::sin(q * a)};
        // The Frenet frame: the knot's curvature never vanishes, and the frame closes up.
        Vec3 tangent = normalized(d1);
        Vec3 binormal = normalized(cross(d1, d2));
        Vec3 principal = cross(binormal, tangent);
        Vec3 outward = principal * std::cos(around) + binormal * std::sin(around);
        return SurfacePoint{tiltedAboutX(c + outward * tube, tilt), tiltedAboutX(outward, tilt)};
    });
    const std::size_t outwardCount = model.indices.size();
    for (std::size_t i = 0; i < outwardCount; i += 3)
        model.indices.insert(model.indices.end(), {model.indices[i], model.indices[i + 2], model.indices[i + 1]});
    return model;
}

// ---- Output ------------------------------------------------------------------------------

bool writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "vantorel-make-samples: %s: cannot be created\n", path.string().c_str());
        return false;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    written = std::fclose(file) == 0 && written;
    if (!written)
        std::fprintf(stderr, "vantorel-make-samples: %s: cannot be written\n", path.string().c_str());
    return written;
}

struct Sample {
    const char* name;
    Model (*makeModel)();
    bool shortVertices;
    Image (*makePicture)();
    const char* fourCC;
};

const Sample kSamples[] = {
    {"cube", makeCube, false, cubePicture, "DXT1"},
    {"sphere", makeSphere, false, spherePicture, "DXT1"},
    {"torus36", makeTorus, true, torusPicture, "DXT5"},
    {"heavy", makeHeavy, false, heavyPicture, "DXT5"},
};

} // namespace

int main(int argc, char** argv)
{
    tool::setProgram({"vantorel-make-samples", kUsage, "", ""});
    std::vector<std::string> folders;
    bool optionsDone = false;
    for (const std::string& arg : plat::programArguments(argc, argv)) {
        bool done = false;
        if (tool::readProgramArgument(arg, optionsDone, done)) {
            if (done)
                return tool::kExitOk;
        } else if (plat::argumentKind(arg, optionsDone) == plat::ArgumentKind::Operand) {
            folders.push_back(arg);
        } else {
            return tool::usageError("unknown option %s", arg.c_str());
        }
    }
    if (folders.size() != 1)
        return tool::usageError("needs one OUTDIR, the folder to write Content/ into");
    const std::filesystem::path content = std::filesystem::path(folders[0]) / "Content";
    for (const char* folder : {"models", "Textures", "Export"}) {
        std::error_code error;
        std::filesystem::create_directories(content / folder, error);
        if (error) {
            std::fprintf(stderr, "vantorel-make-samples: %s: %s\n", (content / folder).string().c_str(), error.message().c_str());
            return 1;
        }
    }
    for (const Sample& sample : kSamples) {
        Model model = sample.makeModel();
        M3File file;
        file.entries = {m3VertexBuffer(model.vertices, sample.shortVertices), m3IndexList(model.indices)};
        std::filesystem::path modelPath = content / "models" / (std::string(sample.name) + ".m3");
        if (!writeFile(modelPath, file.build()))
            return 1;
        std::printf("%s: %zu vertices, %zu triangles\n", modelPath.string().c_str(), model.vertices.size(), model.indices.size() / 3);

        Image picture = sample.makePicture();
        std::filesystem::path texturePath = content / "Textures" / (std::string(sample.name) + "_diffuse.dds");
        std::printf("%s: %dx%d %s, %u levels\n", texturePath.string().c_str(), picture.width, picture.height, sample.fourCC,
                    fullMipCount(picture.width, picture.height));
        if (!writeFile(texturePath, encodeDds(std::move(picture), sample.fourCC)))
            return 1;
    }
    return 0;
}
