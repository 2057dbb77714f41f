// Message boxes for tests and tools without a display: each box is recorded, none is shown.
#include "platform/message_box.h"
#include "platform/message_box_capture.h"

namespace plat {

std::vector<CapturedMessageBox>& capturedMessageBoxes()
{
    static std::vector<CapturedMessageBox> boxes;
    return boxes;
}

int messageBox(Window* owner, const char* text, const char* caption, unsigned type)
{
    capturedMessageBoxes().push_back({owner != nullptr, text ? text : "", caption ? caption : "", type});
    return IDOK;
}

} // namespace plat
