// The loader: a file read into the thread's load buffer and read as DDS, its message shown in the
// viewer's box or returned.
#include "texture/dds.h"

#include "platform/message_box.h"

void showDdsMessage(const std::string& message)
{
    plat::messageBox(nullptr, message.c_str(), "ERROR", plat::MB_OK | plat::MB_ICONEXCLAMATION);
}

DdsRead loadDDSTextureFile(const TextureSource& texture, DdsMessage message)
{
    std::vector<std::uint8_t>& bytes = plat::threadLoadBuffer();
    DdsRead read;
    read.fileRead = plat::readWholeFile(texture.file, bytes);
    if (read.fileRead == plat::ReadStatus::Ok)
        read = readDdsTextureInPlace(texture.path, bytes);
    else
        read.message = ddsCannotLoadMessage(texture.path);
    if (message == DdsMessage::Shown && !read.message.empty())
        showDdsMessage(read.message);
    return read;
}
