#include "ui/properties/ControlKit.h"

namespace UI {

Window* ControlKit::CreateFocusIndicator(Frame* frame, Window* parent) const
{
    return m_focusIndicator ? m_focusIndicator(frame, parent) : nullptr;
}

Window* ControlKit::CreateToolTip(Frame* frame) const
{
    return m_toolTip ? m_toolTip(frame) : nullptr;
}

Window* ControlKit::CreateScrollBar(Frame* frame, Window* parent, const String& name, int orientation) const
{
    return m_scrollBar ? m_scrollBar(frame, parent, name, orientation) : nullptr;
}

Window* ControlKit::CreateComboBoxPopup(Frame* frame, Window* owner) const
{
    return m_comboBoxPopup ? m_comboBoxPopup(frame, owner) : nullptr;
}

Window* ControlKit::CreateSplitter(Frame* frame, Window* parent, const String& name, int orientation, bool live) const
{
    return m_splitter ? m_splitter(frame, parent, name, orientation, live ? 1 : 0) : nullptr;
}

ControlKit& ControlKit::GetDefault()
{
    static ControlKit kit;
    return kit;
}

} // namespace UI
