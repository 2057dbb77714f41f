// The loader as the viewer runs it: the reader's message, when it has one, shown in a box.
#include "texture/dds.h"

#include "platform/message_box.h"

void showDdsMessage(const std::string& message)
{
    plat::messageBox(nullptr, message.c_str(), "ERROR", plat::MB_OK | plat::MB_ICONEXCLAMATION);
}

std::optional<DdsImage> loadDDSTextureFile(const std::string& path)
{
    DdsRead read = readDdsTextureFile(path, plat::programPath(path), plat::threadLoadBuffer());
    if (!read.message.empty())
        showDdsMessage(read.message);
    return std::move(read.image);
}

void uploadDdsTexture(const std::string& path, Mesh& mesh)
{
    std::optional<DdsImage> image = loadDDSTextureFile(path);
    if (!image)
        return;
    uploadDdsImage(*image, mesh);
    plat::threadLoadBuffer().swap(image->pixels); // the driver has its copy: the storage serves the next load
}
