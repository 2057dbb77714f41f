// The DDS upload: the planned levels of a read file sent as one compressed OpenGL texture.
#include "texture/dds.h"

#include "model/mesh.h"
#include "platform/gl_context.h"

#include <GL/gl.h>

namespace {

using CompressedTexImage2D = void (*)(GLenum target, GLint level, GLenum format, GLsizei width, GLsizei height,
                                      GLint border, GLsizei imageSize, const void* data);

} // namespace

void uploadDdsImage(const DdsImage& image, Mesh& mesh)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    mesh.texture = name;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const std::vector<DdsLevel> levels = planDdsUpload(image);
    for (std::size_t level = 0; level < levels.size(); ++level) {
        // Looked up for every level, as the context may not offer compressed textures at all.
        auto upload = reinterpret_cast<CompressedTexImage2D>(plat::wglGetProcAddress("glCompressedTexImage2DARB"));
        if (!upload)
            break;
        const DdsLevel& l = levels[level];
        upload(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLenum>(image.format), l.width, l.height, 0,
               static_cast<GLsizei>(l.size), image.pixels.data() + l.offset);
    }
}

std::string attachDdsTexture(const std::string& path, const plat::FilePath& file, Mesh& mesh,
                             std::vector<std::uint8_t>& buffer)
{
    DdsRead read = readDdsTextureFile(path, file, buffer);
    if (read.image) {
        uploadDdsImage(*read.image, mesh);
        buffer.swap(read.image->pixels); // the driver has its copy: the storage serves the next load
    }
    return std::move(read.message);
}
