#include "ui/controls/ClipboardValue.h"

#include "Canvas/UI/Frame.h"
#include "ui/controls/Menu.h"

#include "qvbase/util/String.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace UI::ClipboardValue {

namespace {

std::vector<std::uint8_t> FloatToLittleEndian(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
}

float LittleEndianToFloat(const std::vector<std::uint8_t>& bytes)
{
    const std::uint32_t bits = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                               static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

checked_value<float> Finite(checked_value<float> value)
{
    if (!value || !std::isfinite(*value))
        return {};
    return value;
}

checked_value<float> ReadText(Util::Clipboard::Owner owner)
{
    return Finite(Util::Clipboard::GetText(owner, Util::Clipboard::kMaxTextSize).ToFloatNotNaN());
}

} // namespace

void Copy(Util::Clipboard::Owner owner, Util::Clipboard::Format format, float value)
{
    Util::Clipboard::SetData(owner, format, FloatToLittleEndian(value), String("%1").Arg(value, kTextDecimals));
}

bool CanPaste(Util::Clipboard::Owner owner, Util::Clipboard::Format format)
{
    return Util::Clipboard::HasFormat(format) || ReadText(owner);
}

checked_value<float> Read(Util::Clipboard::Owner owner, Util::Clipboard::Format format)
{
    if (!Util::Clipboard::HasFormat(format))
        return ReadText(owner);
    std::vector<std::uint8_t> data;
    Util::Clipboard::GetData(owner, format, data, Util::Clipboard::kMaxDataSize);
    if (data.size() < 4)
        return {};
    return Finite(LittleEndianToFloat(data));
}

bool PopupMenu(Window& window, Point point, Util::Clipboard::Format format, std::function<void(MenuItem)> onItem)
{
    Frame* frame = window.GetFrame();
    if (frame->GetCaptureWindow())
        return true;
    Menu* menu = frame->GetContextMenu();
    if (!menu)
        return false;
    menu->Clear();
    Util::ConnectTrackedSlot(
        menu->AddItem(kMenuCopy), [onItem] { onItem(kCopyItem); }, window);
    if (CanPaste(frame->GetNativeHandle(), format))
        Util::ConnectTrackedSlot(
            menu->AddItem(kMenuPaste), [onItem] { onItem(kPasteItem); }, window);
    const Point p = point + window.GetAbsolutePosition();
    const Point corner{p.x < 0 ? 0 : std::min(p.x, frame->GetWidth() - menu->GetWidth()),
                       p.y < 0 ? 0 : std::min(p.y, frame->GetHeight() - menu->GetHeight())};
    menu->SetPopupPosition(Point{p.x - corner.x, p.y - corner.y});
    menu->SetPosition(corner.x, corner.y, menu->GetWidth(), menu->GetHeight());
    menu->Popup();
    return true;
}

} // namespace UI::ClipboardValue
