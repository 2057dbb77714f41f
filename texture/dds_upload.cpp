// The DDS upload: the planned levels of a read file sent as one OpenGL texture, compressed where
// the context takes DXT blocks, decoded to RGBA where it does not.
#include "texture/dds.h"

#include "platform/gl_context.h"
#include "platform/gl_extensions.h"
#include "texture/dxt_level.h"

#include <GL/gl.h>

namespace {

using CompressedTexImage2D = void (*)(GLenum target, GLint level, GLenum format, GLsizei width, GLsizei height,
                                      GLint border, GLsizei imageSize, const void* data);

// Each level decoded and sent as 8-bit RGBA. A level with a side the context refuses is not
// decoded (it would be refused all the same, and could take a gigabyte).
void uploadDecodedLevels(const DdsImage& image, const std::vector<DdsLevel>& levels)
{
    GLint mostSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &mostSide);
    std::vector<std::uint8_t> rgba;
    for (std::size_t level = 0; level < levels.size(); ++level) {
        const DdsLevel& l = levels[level];
        if (l.width > mostSide || l.height > mostSide)
            continue;
        decodeDxtLevel(image.format, l.width, l.height, image.pixels.data() + l.offset, rgba);
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8, l.width, l.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, rgba.data());
    }
}

// A new texture holding the image's planned levels, left bound.
GLuint uploadDdsImage(const DdsImage& image)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const std::vector<DdsLevel> levels = planDdsUpload(image);
    if (!contextTakesCompressedTextures()) {
        uploadDecodedLevels(image, levels);
        return name;
    }
    for (std::size_t level = 0; level < levels.size(); ++level) {
        // Looked up for every level: a context may offer the entry point and still lose it.
        auto upload = reinterpret_cast<CompressedTexImage2D>(plat::wglGetProcAddress("glCompressedTexImage2DARB"));
        if (!upload)
            break;
        const DdsLevel& l = levels[level];
        upload(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLenum>(image.format), l.width, l.height, 0,
               static_cast<GLsizei>(l.size), image.pixels.data() + l.offset);
    }
    return name;
}

} // namespace

bool contextTakesCompressedTextures()
{
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return plat::hasExtension(extensions, "GL_ARB_texture_compression") &&
           plat::hasExtension(extensions, "GL_EXT_texture_compression_s3tc") &&
           plat::wglGetProcAddress("glCompressedTexImage2DARB") != nullptr;
}

DdsTexture uploadDdsTexture(const TextureSource& texture, DdsMessage message)
{
    DdsRead read = loadDDSTextureFile(texture, message);
    DdsTexture made;
    made.message = std::move(read.message);
    if (read.image) {
        made.texture = uploadDdsImage(*read.image);
        plat::threadLoadBuffer().swap(read.image->pixels); // the driver has its copy: the storage serves the next load
    }
    return made;
}

void deleteDdsTexture(std::uint32_t& texture)
{
    if (texture == 0)
        return;
    const GLuint name = texture;
    glDeleteTextures(1, &name);
    texture = 0;
}
