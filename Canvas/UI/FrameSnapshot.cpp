#include "Canvas/UI/Frame.h"
#include "Canvas/UI/FrameDesigner.h"

#include "qvbase/util/Clipboard.h"
#include "ui/draw/ClipboardDib.h"
#include "ui/draw/MemoryDrawContext.h"

namespace UI {

std::shared_ptr<DIBits> Frame::TakeCaptureSnapshot(Rect& capture)
{
    auto* surface = dynamic_cast<MemoryDrawContext*>(m_drawContext);
    if (!surface)
        return nullptr;
    const Rect whole{0, m_width - 1, 0, m_height - 1};
    capture = m_design ? m_design->GetCaptureRect() : whole;
    if (capture.IsEmpty())
        return nullptr;

    // Painted once without the overlay for the snapshot, then once more with it as it was.
    const bool wasExcluded = IsDesignMode();
    SetDesignMode(true);
    InvalidateRect(whole, false);
    Paint(true);
    std::shared_ptr<DIBits> snapshot = surface->Snapshot();
    SetDesignMode(wasExcluded);
    InvalidateRect(whole, false);
    Paint(true);
    return snapshot;
}

void Frame::CopyCaptureToClipboard()
{
    Rect capture;
    const std::shared_ptr<DIBits> snapshot = TakeCaptureSnapshot(capture);
    if (!snapshot)
        return;
    const std::vector<std::uint8_t> block = MakeClipboardDib(*snapshot, capture);
    Util::Clipboard::SetData(static_cast<Util::Clipboard::Owner>(m_nativeHandle), ClipboardDib::kFormat, block,
                             String());
}

} // namespace UI
