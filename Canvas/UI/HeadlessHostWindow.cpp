#include "Canvas/UI/HeadlessHostWindow.h"

#include "ui/draw/PNG.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace UI {

namespace {

NativeWindow NextNativeHandle()
{
    static std::atomic<NativeWindow> next{1};
    return next++;
}

} // namespace

// Copies presented rectangles into the screen image, growing it to the surface's size.
class HeadlessHostWindow::Presenter : public SurfacePresenter
{
public:
    explicit Presenter(HeadlessHostWindow& host) : m_host(host) {}

    void Present(const DIBits& surface, const std::vector<Rect>& rects, Point offset, NativeWindow,
                 NativeDeviceContext) override
    {
        std::shared_ptr<DIBits>& screen = m_host.m_screen;
        const int width = surface.GetWidth() + std::max(0, offset.x);
        const int height = surface.GetHeight() + std::max(0, offset.y);
        if (screen->GetWidth() != width || screen->GetHeight() != height)
            screen = DIBits::CreateSized(width, height, 0u);
        for (const Rect& rect : rects) {
            const Rect r = rect.Intersect(surface.GetPixelBounds());
            for (int y = r.top; y <= r.bottom; ++y) {
                const int sy = y + offset.y, sx = r.left + offset.x;
                if (sy < 0 || sy >= height || sx < 0)
                    continue;
                std::memcpy(screen->Row(sy) + sx, surface.Row(y) + r.left, sizeof(std::uint32_t) * r.Width());
            }
        }
        m_host.m_presented.push_back(rects);
    }

private:
    HeadlessHostWindow& m_host;
};

HeadlessHostWindow::HeadlessHostWindow(Canvas& canvas, Size clientSize, std::uint32_t startTick)
    : m_nativeHandle(NextNativeHandle()), m_now(startTick), m_screen(DIBits::CreateSized(0, 0))
{
    m_previousSource = SetTickSource([this] { return m_now; });
    m_drawContext = std::make_unique<WindowDrawContext>("Headless", m_nativeHandle, std::make_unique<Presenter>(*this));
    m_frame = std::make_unique<Frame>(&canvas, 0, nullptr, Point(), String("Headless"),
                                      Rect(0, clientSize.width - 1, 0, clientSize.height - 1));
    m_frame->SetHostWindow(this);
    m_frame->AttachHost(m_nativeHandle, m_drawContext.get());
    m_frame->SetActive(true);
}

HeadlessHostWindow::~HeadlessHostWindow()
{
    m_frame.reset();
    m_drawContext.reset();
    SetTickSource(std::move(m_previousSource));
}

bool HeadlessHostWindow::SaveScreenPNG(const FilePath& path) const
{
    return WritePNGFile(*m_screen, m_screen->GetPixelBounds(), path);
}

void HeadlessHostWindow::Advance(std::uint32_t milliseconds)
{
    m_now += milliseconds;
    m_frame->ProcessTimers();
    DispatchUpdate();
}

bool HeadlessHostWindow::DispatchUpdate()
{
    if (!m_updatePending)
        return false;
    m_updatePending = false;
    m_frame->PaintPending();
    return true;
}

void HeadlessHostWindow::RequestUpdate()
{
    if (m_updatePending && !TickReached(m_now, m_updatePostedAt, kUpdateThrottle))
        return;
    m_updatePending = true;
    m_updatePostedAt = m_now;
    ++m_postedUpdates;
}

bool HeadlessHostWindow::Mouse(int type, Point point, std::uint32_t flags, std::int32_t extra)
{
    if (!IsInputEnabled())
        return false;
    m_cursor = point;
    if (!m_mouseInside) {
        m_mouseInside = true;
        m_frame->OnMouseEnterHost();
    }
    return m_frame->OnMouse(type, point, flags, extra);
}

void HeadlessHostWindow::MouseLeave()
{
    if (!m_mouseInside)
        return;
    m_mouseInside = false;
    m_frame->OnMouseLeaveHost();
}

void HeadlessHostWindow::SetModifierKeys(bool ctrl, bool shift, bool alt)
{
    m_ctrl = ctrl;
    m_shift = shift;
    m_alt = alt;
}

bool HeadlessHostWindow::Key(int type, std::uint32_t key, std::uint8_t character, std::uint32_t modifiers, bool repeat)
{
    if (!IsInputEnabled())
        return false;
    return m_frame->OnKey(type, key, character, modifiers, repeat);
}

bool HeadlessHostWindow::PressKey(std::uint32_t key, std::uint8_t character, std::uint32_t modifiers)
{
    const bool handled = Key(Frame::kKeyDown, key, character ? character : static_cast<std::uint8_t>(key), modifiers);
    if (character)
        Key(Frame::kKeyChar, key, character, modifiers);
    Key(Frame::kKeyUp, key, static_cast<std::uint8_t>(key), modifiers);
    return handled;
}

void HeadlessHostWindow::SetHostFocus(bool focused)
{
    if (focused == m_hasFocus)
        return;
    m_hasFocus = focused;
    if (focused)
        m_frame->OnHostSetFocus();
    else
        m_frame->OnHostKillFocus();
}

} // namespace UI
