#include "ui/design/Design.h"

#include "Canvas/UI/Frame.h"
#include "ui/design/DesignAid.h"

namespace UI {

void Design::DrawOverlay(DrawContext&) {}

void Design::UpdateInfoText() {}

bool Design::LoadLayout() { return false; }

void Design::SaveLayout(bool) {}

void Design::DumpWindowTree() {}

void Design::ToggleCrossHair() { m_showCrossHair = !m_showCrossHair; }

void Design::ToggleSelectionFrames() { m_showSelectionFrames = !m_showSelectionFrames; }

void Design::ToggleCentreLines() { m_showCentreLines = !m_showCentreLines; }

void Design::ToggleEdgeLines() { m_showEdgeLines = !m_showEdgeLines; }

void Design::SetCrossHair(Point point)
{
    m_crossHair[0] = {point.x, point.x, 0, m_frame->GetHeight() - 1};
    m_crossHair[1] = {0, m_frame->GetWidth() - 1, point.y, point.y};
}

void Design::SetGuideImage(const std::shared_ptr<Image>& image) { m_guideImage = image; }

void Design::SetGuideImageOpacity(std::uint8_t alpha) { m_guideImageAlpha = alpha; }

} // namespace UI
