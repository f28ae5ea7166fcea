#include "Canvas/UI/Canvas.h"

#include "Canvas/UI/DrawnMessageBox.h"

#include <algorithm>

namespace UI {

Canvas::Canvas() : m_styleSheet(std::make_shared<Util::StyleSheet>()), m_palette(std::make_unique<Palette>())
{
    m_typeRegistry.RegisterStandardTypes();
    // From the first editor on, message boxes are drawn by the GUI itself (zenity when it cannot show one).
    InstallDrawnMessageBox();
}

Canvas::~Canvas() = default;

void Canvas::SetPalette(std::unique_ptr<Palette> palette)
{
    if (palette)
        m_palette = std::move(palette);
}

void Canvas::AddFrame(Frame* frame)
{
    if (std::find(m_frames.begin(), m_frames.end(), frame) == m_frames.end())
        m_frames.push_back(frame);
}

void Canvas::RemoveFrame(Frame* frame)
{
    std::erase(m_frames, frame);
    if (m_mainFrame == frame)
        m_mainFrame = nullptr;
    if (m_activeFrame == frame)
        m_activeFrame = nullptr;
}

void Canvas::PopDrawnWindow(Window* window)
{
    const auto found = std::find(m_drawnWindows.rbegin(), m_drawnWindows.rend(), window);
    if (found != m_drawnWindows.rend())
        m_drawnWindows.erase(std::next(found).base());
}

} // namespace UI
