#include "Canvas/UI/HeadlessHostWindow.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/HeadlessPlatformSupport.h"
#include "ui/draw/PNG.h"
#include "ui/draw/WorkArea.h"

#include <algorithm>
#include <cstring>

namespace UI {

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
    : m_name("Headless"), m_ownsClock(true), m_now(startTick), m_screen(DIBits::CreateSized(0, 0))
{
    m_previousSource = SetTickSource([this] { return m_now; });
    m_frame = std::make_unique<Frame>(&canvas, 0, nullptr, Point(), m_name,
                                      Rect(0, clientSize.width - 1, 0, clientSize.height - 1));
    m_frame->SetHostWindow(this);
    if (HeadlessPlatformSupport* platform = HeadlessPlatformSupport::GetHeadless())
        platform->AddHostWindow(this);
    Create(0, 0, m_name, m_frame->GetRect(), false, {});
    m_visible = true;
    m_frame->SetActive(true);
}

HeadlessHostWindow::HeadlessHostWindow(Canvas& canvas, const String& name, Frame* frame, Util::ConfigFile* config)
    : m_name(name), m_config(config), m_screen(DIBits::CreateSized(0, 0))
{
    m_frame.reset(frame ? frame : new Frame(&canvas, 0, nullptr, Point(), name, Rect(0, 0, 0, 0)));
    m_frame->SetHostWindow(this);
    if (HeadlessPlatformSupport* platform = HeadlessPlatformSupport::GetHeadless())
        platform->AddHostWindow(this);
}

HeadlessHostWindow::~HeadlessHostWindow()
{
    if (HeadlessPlatformSupport* platform = HeadlessPlatformSupport::GetHeadless())
        platform->RemoveHostWindow(this);
    m_frame.reset();
    m_drawContext.reset();
    if (m_ownsClock)
        SetTickSource(std::move(m_previousSource));
}

NativeWindow HeadlessHostWindow::NewNativeHandle()
{
    static NativeWindow last = 0;
    return ++last;
}

void HeadlessHostWindow::Create(NativeWindow owner, NativeWindow childParent, const String& title, const Rect& rect,
                                bool maximized, const Native::HostWindowPlacement& placement)
{
    m_nativeHandle = NewNativeHandle();
    m_owner = owner;
    m_childParent = childParent;
    m_title = title;
    m_maximized = maximized;
    m_placement = placement;
    m_windowRect = rect;
    m_drawContext = std::make_unique<WindowDrawContext>(m_name, m_nativeHandle, std::make_unique<Presenter>(*this));
    m_frame->AttachHost(m_nativeHandle, m_drawContext.get());
    m_frame->SetRect(Rect(0, rect.Width() - 1, 0, rect.Height() - 1));
}

void HeadlessHostWindow::Open(NativeWindow owner, NativeWindow childParent, const String& title, const Rect& rect,
                              bool maximized, bool show, const Native::HostWindowPlacement& placement, bool clamp)
{
    if (m_nativeHandle)
        return;
    Create(owner, childParent, title, clamp && !childParent ? Native::ClampRectToWorkArea(rect) : rect, maximized,
           placement);
    if (show)
        Show(true);
}

void HeadlessHostWindow::OpenWithSavedGeometry(NativeWindow owner, NativeWindow childParent, const String& title,
                                               const Rect& defaultRect, bool defaultMaximized, bool show,
                                               const Native::HostWindowPlacement& placement, bool positionOnly,
                                               bool clamp)
{
    if (!m_config || m_nativeHandle)
        return;
    const String prefix = String("HostWindowGeometry/") + m_name + String(".");
    Rect rect = defaultRect;
    bool ok = false;
    const Rect saved = Rect::FromString(m_config->GetString(prefix + String("Geometry"), String("")), &ok);
    if (ok && !saved.IsEmpty())
        rect = positionOnly ? defaultRect.Offset({saved.left - defaultRect.left, saved.top - defaultRect.top}) : saved;
    const bool maximized = positionOnly ? defaultMaximized : m_config->GetBool(prefix + String("Maximized"), defaultMaximized);
    Open(owner, childParent, title, rect, maximized, show, placement, clamp);
}

void HeadlessHostWindow::Show(bool activate)
{
    m_visible = true;
    HeadlessPlatformSupport* platform = HeadlessPlatformSupport::GetHeadless();
    if (platform && activate)
        platform->SetActiveWindow(m_nativeHandle);
}

void HeadlessHostWindow::SetRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    m_windowRect = Rect(x, x + width - 1, y, y + height - 1);
    m_frame->SetRect(Rect(0, width - 1, 0, height - 1));
}

void HeadlessHostWindow::RaiseToTop(bool show, bool activate)
{
    if (HeadlessPlatformSupport* platform = HeadlessPlatformSupport::GetHeadless())
        platform->RaiseHostWindow(this);
    if (show)
        Show(activate);
}

Point HeadlessHostWindow::GetCursorPosInFrame() const
{
    if (const HeadlessPlatformSupport* platform = HeadlessPlatformSupport::GetHeadless())
        return platform->GetCursorScreenPos() - GetFrameScreenOrigin();
    return m_cursor - m_frame->GetOrigin();
}

Point HeadlessHostWindow::GetFrameScreenOrigin() const { return GetClientScreenOrigin() + m_frame->GetOrigin(); }

bool HeadlessHostWindow::SaveScreenPNG(const FilePath& path) const
{
    return WritePNGFile(*m_screen, m_screen->GetPixelBounds(), path);
}

void HeadlessHostWindow::Advance(std::uint32_t milliseconds)
{
    m_now += milliseconds;
    if (HeadlessPlatformSupport* platform = HeadlessPlatformSupport::GetHeadless()) {
        // A slot of a close may destroy another window: each is looked up again before its turn.
        const std::vector<HeadlessHostWindow*> hosts = platform->GetHostWindows();
        for (HeadlessHostWindow* other : hosts) {
            const std::vector<HeadlessHostWindow*>& live = platform->GetHostWindows();
            if (std::find(live.begin(), live.end(), other) != live.end())
                other->DispatchClose();
        }
    } else {
        DispatchClose();
    }
    m_frame->GetCanvas()->Tick();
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

void HeadlessHostWindow::RequestClose()
{
    if (!m_nativeHandle || IsClosing())
        return;
    SetClosing(true);
    m_closePending = true;
}

bool HeadlessHostWindow::DispatchClose()
{
    if (!m_closePending)
        return false;
    m_closePending = false;
    CloseRequested()();
    HeadlessPlatformSupport* platform = HeadlessPlatformSupport::GetHeadless();
    if (platform && platform->GetActiveWindow() == m_nativeHandle)
        platform->SetActiveWindow(0);
    m_nativeHandle = 0;
    m_visible = false;
    SetClosing(false);
    return true;
}

void HeadlessHostWindow::RequestUpdate()
{
    const std::uint32_t now = GetTickCount();
    if (m_updatePending && !TickReached(now, m_updatePostedAt, kUpdateThrottle))
        return;
    m_updatePending = true;
    m_updatePostedAt = now;
    ++m_postedUpdates;
}

bool HeadlessHostWindow::Mouse(int type, Point point, std::uint32_t flags, std::int32_t extra)
{
    if (!IsInputEnabled())
        return false;
    m_cursor = point;
    if (HeadlessPlatformSupport* platform = HeadlessPlatformSupport::GetHeadless())
        platform->SetCursorScreenPos(GetClientScreenOrigin() + point);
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
