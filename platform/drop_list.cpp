// Dropped files kept by the backend itself: the list behind a drop handle and DragQueryFileA's
// answers on it, for the SDL and the null window backends.
//
// Implemented features:
//  [X] The count (index 0xFFFFFFFF), a path's length (no buffer), a path copied and cut to fit
//  [X] dragFinish frees the drop (a null handle is ignored)
#include "platform/drop_internal.h"

#include <algorithm>
#include <cstring>

namespace plat {

HDROP makeDrop(std::vector<std::string> files)
{
    return new Drop{std::move(files)};
}

UINT dragQueryFile(HDROP drop, UINT index, char* buffer, UINT size)
{
    if (!drop)
        return 0;
    if (index == 0xFFFFFFFFu)
        return static_cast<UINT>(drop->files.size());
    if (index >= drop->files.size())
        return 0;
    const std::string& path = drop->files[index];
    if (!buffer)
        return static_cast<UINT>(path.size());
    if (size == 0)
        return 0;
    const std::size_t copied = std::min<std::size_t>(path.size(), size - 1);
    std::memcpy(buffer, path.data(), copied);
    buffer[copied] = '\0';
    return static_cast<UINT>(copied);
}

void dragFinish(HDROP drop)
{
    delete drop;
}

} // namespace plat
