#include "ui/native/headless/HeadlessHostWindow.h"

#include "Canvas/UI/Canvas.h"
#include "ui/draw/PNG.h"
#include "ui/native/headless/HeadlessPlatformSupport.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace UI {

namespace {

std::map<NativeWindow, NativeWindow>& NativeParents()
{
    static std::map<NativeWindow, NativeWindow> parents;
    return parents;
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
    : Native::HostWindow(&canvas, String("Headless"), nullptr, nullptr),
      m_ownsClock(true),
      m_now(startTick),
      m_screen(DIBits::CreateSized(0, 0)),
      m_handler(*this, MakeBackend())
{
    m_previousSource = SetTickSource([this] { return m_now; });
    if (HeadlessPlatformSupport* platform = HeadlessPlatformSupport::GetHeadless())
        platform->AddHostWindow(this);
    Open(0, 0, GetName(), Rect(0, clientSize.width - 1, 0, clientSize.height - 1), false, false, {}, false);
    SetVisibleFlag(true);
    GetFrame().SetActive(true);
}

HeadlessHostWindow::HeadlessHostWindow(Canvas& canvas, const String& name, Frame* frame, Util::ConfigFile* config)
    : Native::HostWindow(&canvas, name, frame, config),
      m_screen(DIBits::CreateSized(0, 0)),
      m_handler(*this, MakeBackend())
{
    if (HeadlessPlatformSupport* platform = HeadlessPlatformSupport::GetHeadless())
        platform->AddHostWindow(this);
}

HeadlessHostWindow::~HeadlessHostWindow()
{
    Destroy(true);
    if (HeadlessPlatformSupport* platform = HeadlessPlatformSupport::GetHeadless())
        platform->RemoveHostWindow(this);
    SetFrame(nullptr);
    SetDrawContext(nullptr);
    if (m_ownsClock)
        SetTickSource(std::move(m_previousSource));
}

NativeWindow HeadlessHostWindow::NewNativeHandle()
{
    static NativeWindow last = 0;
    return ++last;
}

void HeadlessHostWindow::SetNativeParent(NativeWindow window, NativeWindow parent)
{
    NativeParents()[window] = parent;
}

Native::HostWindowEventHandler::Backend HeadlessHostWindow::MakeBackend()
{
    Native::HostWindowEventHandler::Backend backend;
    backend.getParent = [](NativeWindow window) {
        const auto found = NativeParents().find(window);
        return found == NativeParents().end() ? NativeWindow(0) : found->second;
    };
    backend.getRoot = [](NativeWindow window) {
        for (auto found = NativeParents().find(window); found != NativeParents().end() && found->second;
             found = NativeParents().find(window))
            window = found->second;
        return window;
    };
    backend.getOffsetInRoot = [](NativeWindow window) {
        const Native::HostWindow* host = Native::HostWindow::FromNativeWindow(window);
        return host ? host->GetClientScreenOrigin() : Point();
    };
    backend.forward = [forwarded = m_forwarded](const Native::ForwardRequest& request) {
        forwarded->requests.push_back(request);
        if (forwarded->observer)
            forwarded->observer(request);
    };
    return backend;
}

void HeadlessHostWindow::Create(NativeWindow owner, NativeWindow childParent, const String& title)
{
    const NativeWindow handle = NewNativeHandle();
    SetNativeWindow(handle, owner, childParent);
    NativeParents()[handle] = childParent ? childParent : owner;
    StoreTitle(title);
    SetDrawContext(std::make_unique<WindowDrawContext>(GetName(), handle, std::make_unique<Presenter>(*this)));
}

void HeadlessHostWindow::DestroyNativeWindow()
{
    // A destroyed window is no longer the active one.
    HeadlessPlatformSupport* platform = HeadlessPlatformSupport::GetHeadless();
    if (platform && platform->GetActiveWindow() == GetNativeWindow())
        platform->SetActiveWindow(0);
    NativeParents().erase(GetNativeWindow());
}

std::optional<Size> HeadlessHostWindow::MeasureClientSize() const
{
    return Size{GetWindowRect().Width(), GetWindowRect().Height()};
}

void HeadlessHostWindow::ShowNativeWindow(bool activate)
{
    HeadlessPlatformSupport* platform = HeadlessPlatformSupport::GetHeadless();
    if (platform && activate)
        platform->SetActiveWindow(GetNativeWindow());
}

void HeadlessHostWindow::ApplyStacking(bool top, bool activate)
{
    HeadlessPlatformSupport* platform = HeadlessPlatformSupport::GetHeadless();
    if (!platform)
        return;
    if (top)
        platform->RaiseHostWindow(this);
    if (activate)
        platform->SetActiveWindow(GetNativeWindow());
}

bool HeadlessHostWindow::IsActive() const
{
    const HeadlessPlatformSupport* platform = HeadlessPlatformSupport::GetHeadless();
    return platform && GetNativeWindow() && platform->GetActiveWindow() == GetNativeWindow();
}

void HeadlessHostWindow::RequestClose()
{
    if (!GetNativeWindow() || IsClosing())
        return;
    SetClosing(true);
    m_closePosted = true;
}

bool HeadlessHostWindow::DispatchClose()
{
    if (!m_closePosted)
        return false;
    m_closePosted = false;
    Native::NativeEvent close;
    close.kind = Native::NativeEvent::Kind::CloseRequest;
    Inject(close);
    return true;
}

std::intptr_t HeadlessHostWindow::DeliverMessage(std::int32_t message, std::uint32_t wParam, std::intptr_t lParam)
{
    return m_handler.DispatchMessage(message, wParam, lParam);
}

Point HeadlessHostWindow::GetCursorPosInFrame() const
{
    if (HeadlessPlatformSupport::GetHeadless())
        return HostWindow::GetCursorPosInFrame();
    return m_cursor - GetHostFrame()->GetOrigin();
}

bool HeadlessHostWindow::SaveScreenPNG(const FilePath& path) const
{
    return WritePNGFile(*m_screen, m_screen->GetPixelBounds(), path);
}

void HeadlessHostWindow::Advance(std::uint32_t milliseconds)
{
    m_now += milliseconds;
    // Posted closes first, as a message loop would deliver them; a close may destroy another window, so
    // each is looked up again before its turn.
    if (HeadlessPlatformSupport* platform = HeadlessPlatformSupport::GetHeadless()) {
        const std::vector<HeadlessHostWindow*> hosts = platform->GetHostWindows();
        for (HeadlessHostWindow* other : hosts) {
            const std::vector<HeadlessHostWindow*>& live = platform->GetHostWindows();
            if (std::find(live.begin(), live.end(), other) != live.end())
                other->DispatchClose();
        }
    } else {
        DispatchClose();
    }
    GetFrame().GetCanvas()->Tick();
    DispatchUpdate();
}

bool HeadlessHostWindow::DispatchUpdate()
{
    if (!IsUpdatePending())
        return false;
    DeliverMessage(kCanvasUpdateMessage, 0, 0);
    return true;
}

bool HeadlessHostWindow::Mouse(int type, Point point, std::uint32_t flags, std::int32_t extra)
{
    m_cursor = point;
    if (HeadlessPlatformSupport* platform = HeadlessPlatformSupport::GetHeadless())
        platform->SetCursorScreenPos(GetClientScreenOrigin() + point);
    Native::NativeEvent event;
    if (!m_handler.IsTrackingMouse()) {
        event.kind = Native::NativeEvent::Kind::MouseEnter;
        event.point = point;
        Inject(event);
    }
    event.kind = Native::NativeEvent::Kind::Mouse;
    event.mouseType = type;
    event.point = point;
    event.flags = flags;
    event.extra = extra;
    return Inject(event);
}

void HeadlessHostWindow::MouseLeave()
{
    Native::NativeEvent event;
    event.kind = Native::NativeEvent::Kind::MouseLeave;
    Inject(event);
}

void HeadlessHostWindow::SetModifierKeys(bool ctrl, bool shift, bool alt)
{
    m_ctrl = ctrl;
    m_shift = shift;
    m_alt = alt;
}

bool HeadlessHostWindow::Key(int type, std::uint32_t key, std::uint8_t character, std::uint32_t modifiers, bool repeat)
{
    Native::NativeEvent event;
    event.kind = Native::NativeEvent::Kind::Key;
    event.keyType = type;
    event.keyCode = key;
    event.character = character;
    event.modifiers = modifiers;
    event.repeat = repeat;
    return Inject(event);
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
    Native::NativeEvent event;
    event.kind = focused ? Native::NativeEvent::Kind::FocusGained : Native::NativeEvent::Kind::FocusLost;
    Inject(event);
}

} // namespace UI
