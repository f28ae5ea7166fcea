#include "Canvas/UI/Frame.h"
#include "Canvas/UI/FrameDesigner.h"

#include "qvbase/util/Clipboard.h"
#include "ui/draw/ClipboardDib.h"
#include "ui/draw/MemoryDrawContext.h"

namespace UI {

void Frame::CopyCaptureToClipboard()
{
    auto* surface = dynamic_cast<MemoryDrawContext*>(m_drawContext);
    if (!surface)
        return;
    const Rect whole{0, m_width - 1, 0, m_height - 1};
    const Rect capture = m_design ? m_design->GetCaptureRect() : whole;
    if (capture.IsEmpty())
        return;

    // Painted once without the overlay for the snapshot, then once more with it as it was.
    const bool wasExcluded = IsDesignMode();
    SetDesignMode(true);
    InvalidateRect(whole, false);
    Paint(true);
    const std::shared_ptr<DIBits> snapshot = surface->Snapshot();
    SetDesignMode(wasExcluded);
    InvalidateRect(whole, false);
    Paint(true);

    if (!snapshot)
        return;
    const std::vector<std::uint8_t> block = MakeClipboardDib(*snapshot, capture);
    Util::Clipboard::SetData(static_cast<Util::Clipboard::Owner>(m_nativeHandle), ClipboardDib::kFormat, block,
                             String());
}

} // namespace UI
