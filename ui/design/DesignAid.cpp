#include "ui/design/DesignAid.h"

#include "Canvas/UI/Frame.h"

namespace UI {

DesignAid::DesignAid(Frame* frame) : Window(frame, nullptr, String("DesignAid")) {}

DesignAid::~DesignAid() = default;

void DesignAid::ShowDesignAid() { m_shown = true; }

void DesignAid::HideDesignAid()
{
    m_shown = false;
    m_forceDesign = false;
}

void DesignAid::OnDesignDeactivated() { HideDesignAid(); }

bool DesignAid::IsDesignAidShown() const { return m_shown; }

void DesignAid::SetDesignFrame(Frame* frame)
{
    if (frame == m_designFrame)
        return;
    m_designFrame = frame;
    m_selection.clear();
    m_designFrameChanged();
    UpdateStatusText();
}

void DesignAid::SetSelection(std::vector<Window*> selection)
{
    if (!selection.empty() && selection.front()->GetFrame() != m_designFrame)
        SetDesignFrame(selection.front()->GetFrame());
    m_selection = std::move(selection);
    UpdateStatusText();
    m_selectionChanged();
}

void DesignAid::UpdateStatusText() {}

void DesignAid::SetInfoText(const String& text) { m_infoText = text; }

String DesignAid::GetInfoText() const { return m_infoText; }

bool DesignAid::IsForceDesignOn() const { return m_forceDesign; }

void DesignAid::ToggleForceDesign() { m_forceDesign = !m_forceDesign; }

bool DesignAid::IsSnapToGuides() const { return m_snapToGuides; }

void DesignAid::ToggleSnapToGuides() { m_snapToGuides = !m_snapToGuides; }

void DesignAid::TogglePropertyEditor() {}

void DesignAid::ApplyPropertyEditorVisibility() {}

void DesignAid::ShowWindowMaker() {}

void DesignAid::ShowWindowTree() {}

} // namespace UI
