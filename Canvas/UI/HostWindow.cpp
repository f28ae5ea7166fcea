#include "Canvas/UI/HostWindow.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "Canvas/UI/PlatformSupport.h"
#include "Canvas/UI/TestAutomation.h"
#include "Canvas/UI/TickCount.h"
#include "Canvas/UI/CanvasUICodeToken.h"
#include "qvbase/util/ConfigFile.h"
#include "qvbase/util/RunLoop.h"
#include "qvbase/util/SimpleTimer.h"
#include "ui/draw/WorkArea.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

namespace UI::Native {

namespace {

// What the test-automation hook is told about the native window.
constexpr const char* kShowAction = "Show";
constexpr const char* kHideAction = "Hide";
constexpr const char* kDestroyAction = "Destroy";

// Plays the part of the native window's user data: which host window a native window belongs to, and
// the run loop of the thread that made it (messages posted from other threads go there). Read from any
// thread, hence the lock.
struct Registration
{
    HostWindow* host = nullptr;
    std::weak_ptr<RunLoop> loop;
};

std::mutex& RegistryLock()
{
    static std::mutex lock;
    return lock;
}

std::map<NativeWindow, Registration>& Registry()
{
    static std::map<NativeWindow, Registration> registry;
    return registry;
}

void Unregister(NativeWindow window, const HostWindow* host)
{
    const std::lock_guard<std::mutex> guard(RegistryLock());
    const auto found = Registry().find(window);
    if (found != Registry().end() && found->second.host == host)
        Registry().erase(found);
}

} // namespace

HostWindow::HostWindow(Canvas* canvas, const String& name, Frame* frame, Util::ConfigFile* config)
    : Object(name),
      m_canvas(canvas),
      m_config(config),
      m_codeToken(canvas ? canvas->GetCodeToken() : std::shared_ptr<CanvasUICodeToken>())
{
    m_frame.reset(frame ? frame : new Frame(canvas, 0, nullptr, Point(), name, Rect(0, 0, 0, 0)));
    m_frame->SetHostWindow(this);
    Util::ConnectTrackedSlot(
        m_sizeLimitsChanged, [this] { OnSizeLimitsChanged(); }, *this);
}

HostWindow::~HostWindow()
{
    Unregister(m_nativeWindow, this);
    m_updateTimer.reset();
    m_frame.reset();
    m_drawContext.reset();
}

HostWindow* HostWindow::FromNativeWindow(NativeWindow window)
{
    const std::lock_guard<std::mutex> guard(RegistryLock());
    const auto found = Registry().find(window);
    return window && found != Registry().end() ? found->second.host : nullptr;
}

std::shared_ptr<RunLoop> HostWindow::GetNativeWindowRunLoop(NativeWindow window)
{
    const std::lock_guard<std::mutex> guard(RegistryLock());
    const auto found = Registry().find(window);
    return window && found != Registry().end() ? found->second.loop.lock() : nullptr;
}

// --- Opening and saved geometry ---------------------------------------------------------------------

void HostWindow::Open(NativeWindow owner, NativeWindow childParent, const String& title, const Rect& rect,
                      bool maximized, bool show, const HostWindowPlacement& placement, bool clamp)
{
    if (!m_frame || m_nativeWindow)
        return;
    m_maximized = maximized;
    m_windowRect = clamp && !childParent ? ClampRectToWorkArea(rect) : rect;
    m_restoredRect = m_windowRect;
    m_placement = placement;
    Create(owner, childParent, title);
    m_title = title;
    AttachFrame();
    if (show && m_nativeWindow)
        Show(true);
    UpdateClientSize();
}

String HostWindow::GetGeometryValueName(const char* value) const
{
    return String(kGeometryKey) + String("/") + (m_geometryName.IsEmpty() ? GetName() : m_geometryName) + String(".") +
           String(value);
}

void HostWindow::OpenWithSavedGeometry(NativeWindow owner, NativeWindow childParent, const String& title,
                                       const Rect& defaultRect, bool defaultMaximized, bool show,
                                       const HostWindowPlacement& placement, bool positionOnly, bool clamp)
{
    if (!m_frame || !m_config || m_nativeWindow)
        return;
    Rect rect = defaultRect;
    const String text = m_config->GetString(GetGeometryValueName(kGeometryValue), String(""));
    bool parsed = false;
    const Rect saved = text.IsEmpty() ? Rect() : Rect::FromString(text, &parsed);
    if (parsed && !saved.IsEmpty())
        rect = positionOnly ? defaultRect.Offset({saved.left - defaultRect.left, saved.top - defaultRect.top}) : saved;
    if (clamp && !childParent)
        rect = ClampRectToWorkArea(rect);
    if (HasSizeLimits()) {
        const Rect client = PlatformSupport::WindowToClientRect(rect, false, placement);
        const Rect limited = LimitClientRect(client);
        if (limited != client)
            rect = PlatformSupport::ClientToWindowRect(limited, false, placement);
    }
    m_windowRect = rect;
    m_restoredRect = rect;
    m_maximized =
        positionOnly ? defaultMaximized : m_config->GetBool(GetGeometryValueName(kMaximizedValue), defaultMaximized);
    m_placement = placement;
    Create(owner, childParent, title);
    m_title = title;
    UpdateClientSize();
    AttachFrame();
    m_geometryPersisted = true;
    if (show)
        Show(true);
}

void HostWindow::SaveGeometry()
{
    m_destroying(this);
    if (m_config) {
        if (m_geometryPersisted && !IsFullScreen()) {
            m_config->SetString(GetGeometryValueName(kGeometryValue), GetRestoredRect().ToString());
            m_config->SetBool(GetGeometryValueName(kMaximizedValue), IsMaximized());
        }
        m_config->SetBool(GetGeometryValueName(kFullScreenValue), IsFullScreen());
    }
    m_updateTimer.reset();
    RevokeDragDrop();
    m_visible = false;
    m_maximized = false;
    m_closing = false;
    if (m_frame)
        m_frame->AttachHost(0, nullptr);
}

void HostWindow::Destroy(bool destroyNative)
{
    if (!m_nativeWindow)
        return;
    SaveGeometry();
    if (!m_created || !destroyNative)
        return;
    Unregister(m_nativeWindow, this);
    DestroyNativeWindow();
    m_nativeWindow = 0;
    m_created = false;
    TestAutomation::ReportHostWindowText(String(kDestroyAction), GetTitle(), GetTitle());
}

void HostWindow::NativeWindowDestroyed()
{
    Destroy(false);
    Unregister(m_nativeWindow, this);
    m_nativeWindow = 0;
}

void HostWindow::SetNativeWindow(NativeWindow window, NativeWindow owner, NativeWindow childParent)
{
    Unregister(m_nativeWindow, this);
    m_nativeWindow = window;
    m_owner = owner;
    m_childParent = childParent;
    m_created = true;
    if (window) {
        const std::lock_guard<std::mutex> guard(RegistryLock());
        Registry()[window] = Registration{this, RunLoop::Current()};
    }
}

void HostWindow::SetDrawContext(std::unique_ptr<DrawContext> context)
{
    if (m_frame && m_frame->GetDrawContext() == m_drawContext.get())
        m_frame->AttachHost(m_frame->GetNativeHandle(), nullptr);
    m_drawContext = std::move(context);
}

void HostWindow::AttachFrame()
{
    if (m_frame)
        m_frame->AttachHost(m_nativeWindow, m_drawContext.get());
}

// --- Frame, updates, timer --------------------------------------------------------------------------

void HostWindow::SetFrame(Frame* frame)
{
    if (frame == m_frame.get())
        return;
    m_frame.reset(frame);
    if (!m_frame)
        return;
    m_frame->SetHostWindow(this);
    AttachFrame();
    if (m_nativeWindow)
        UpdateClientSize();
}

void HostWindow::SetRefreshInterval(std::int32_t milliseconds)
{
    if (!m_frame)
        return;
    m_refreshInterval = milliseconds;
    m_refreshEnabled = true;
    if (!m_updateTimer)
        StartUpdateTimer();
}

void HostWindow::StartUpdateTimer()
{
    if (!m_refreshEnabled)
        return;
    m_updateTimer = std::make_unique<SimpleTimer>([this] { OnUpdateTimer(); },
                                                  static_cast<std::uint32_t>(std::max(m_refreshInterval, 0)), false,
                                                  m_codeToken, SimpleTimer::kModeHighResolution);
}

void HostWindow::OnUpdateTimer()
{
    if (m_inUpdateTimer)
        return;
    if (m_updateCallback && m_updateUserData) {
        m_inUpdateTimer = true;
        m_updateCallback(m_updateUserData);
        m_inUpdateTimer = false;
    }
    if (m_canvas)
        m_canvas->Tick();
}

void HostWindow::SetUpdateCallback(UpdateCallback callback, void* userData)
{
    m_updateCallback = callback;
    m_updateUserData = userData;
}

void HostWindow::RequestUpdate()
{
    if (!m_nativeWindow)
        return;
    const std::uint32_t now = GetTickCount();
    if (m_updatePending && !TickReached(now, m_updatePostedAt, kUpdateThrottleMs))
        return;
    m_updatePostedAt = now;
    m_updatePending = true;
    PostUpdateMessage();
}

void HostWindow::OnCanvasUpdate()
{
    m_updatePostedAt = 0;
    m_updatePending = false;
    if (m_frame)
        m_frame->PaintPending();
}

// --- Settings of the event handler ------------------------------------------------------------------

void HostWindow::SetKeyboardMessageHandlers(KeyboardMessageHandler* preFilter, KeyboardMessageHandler* postFilter)
{
    m_keyPreFilter = preFilter;
    m_keyPostFilter = postFilter;
}

void HostWindow::SetUnhandledKeyForwarding(std::uint32_t levels, bool post)
{
    m_forwardingLevels = levels;
    m_forwardingPosts = post;
}

void HostWindow::SetMessageHook(MessageHookPointer function, void* context, const std::vector<std::int32_t>& messages)
{
    m_hookPointer = function;
    m_hookContext = context;
    m_hookMessages = messages;
}

void HostWindow::SetMessageHook(MessageHookFunction function, const std::vector<std::int32_t>& messages)
{
    m_hookFunction = std::move(function);
    m_hookMessages = messages;
}

std::optional<std::intptr_t> HostWindow::CallMessageHook(std::int32_t message, std::uintptr_t wParam,
                                                         std::intptr_t lParam) const
{
    if (std::find(m_hookMessages.begin(), m_hookMessages.end(), message) == m_hookMessages.end())
        return std::nullopt;
    if (m_hookFunction)
        return m_hookFunction(wParam, lParam);
    if (m_hookPointer)
        return m_hookPointer(m_hookContext, wParam, lParam);
    return std::nullopt;
}

// --- Size limits, closing, activation ---------------------------------------------------------------

void HostWindow::SetSizeLimits(checked_value<std::int32_t> minWidth, checked_value<std::int32_t> minHeight,
                               checked_value<std::int32_t> maxWidth, checked_value<std::int32_t> maxHeight)
{
    if (minWidth.IsPresent())
        m_minClientWidth = minWidth.Value();
    if (minHeight.IsPresent())
        m_minClientHeight = minHeight.Value();
    if (maxWidth.IsPresent())
        m_maxClientWidth = maxWidth.Value();
    if (maxHeight.IsPresent())
        m_maxClientHeight = maxHeight.Value();
    m_sizeLimitsChanged();
}

void HostWindow::SetMinClientSize(std::optional<std::int32_t> width, std::optional<std::int32_t> height)
{
    m_minClientWidth = width;
    m_minClientHeight = height;
}

void HostWindow::SetMaxClientSize(std::optional<std::int32_t> width, std::optional<std::int32_t> height)
{
    m_maxClientWidth = width;
    m_maxClientHeight = height;
}

bool HostWindow::HasSizeLimits() const
{
    return m_minClientWidth || m_minClientHeight || m_maxClientWidth || m_maxClientHeight;
}

Rect HostWindow::LimitClientRect(const Rect& client) const
{
    std::int32_t width = client.Width();
    std::int32_t height = client.Height();
    width = std::max(width, m_minClientWidth.value_or(width));
    height = std::max(height, m_minClientHeight.value_or(height));
    width = std::min(width, m_maxClientWidth.value_or(width));
    height = std::min(height, m_maxClientHeight.value_or(height));
    return Rect(client.left, client.left + width - 1, client.top, client.top + height - 1);
}

void HostWindow::ApplySizeLimits()
{
    if (m_applyingSizeLimits || (!m_minClientWidth && !m_minClientHeight))
        return;
    m_applyingSizeLimits = true;
    const Rect limited = LimitClientRect(m_clientRect);
    if (limited != m_clientRect) {
        const Rect outer = PlatformSupport::ClientToWindowRect(limited, false, m_placement);
        SetRect(m_windowRect.left, m_windowRect.top, outer.Width(), outer.Height());
    }
    m_applyingSizeLimits = false;
}

void HostWindow::OnSizeLimitsChanged()
{
    ApplySizeLimits();
}

bool HostWindow::HandleCloseRequest()
{
    m_closeVetoed = false;
    m_closeRequested();
    if (m_closeVetoed) {
        // A vetoed request leaves the window open and able to be asked again.
        m_closing = false;
        return false;
    }
    m_closing = true;
    m_closingSignal(this);
    return true;
}

void HostWindow::HandleActivation(bool active)
{
    bool& emitting = active ? m_emittingActivated : m_emittingDeactivated;
    if (!emitting) {
        emitting = true;
        (active ? m_activated : m_deactivated)();
        emitting = false;
    }
    if (m_frame)
        m_frame->InvalidateRect(m_frame->GetRect(), true);
}

// --- Virtual operations -----------------------------------------------------------------------------

void HostWindow::Close()
{
    if (m_nativeWindow)
        Destroy(true);
}

bool HostWindow::IsMouseOver() const
{
    if (!m_frame || !m_nativeWindow)
        return false;
    const Point point = GetCursorPosInFrame() + m_frame->GetScreenPosition();
    return PlatformSupport::WindowFromPoint(point) == m_nativeWindow;
}

void HostWindow::SetTitle(const String& title, bool modified)
{
    m_title = modified ? title + String("*") : title;
    if (m_nativeWindow)
        ApplyTitle(m_title);
}

void HostWindow::SetResizable(bool resizable, bool force)
{
    if (resizable == m_placement.resizable && !force)
        return;
    m_placement.resizable = resizable;
    if (!m_nativeWindow || m_placement.popup)
        return;
    ApplyResizable(resizable);
    UpdateClientSize();
}

void HostWindow::SetTopMost(bool topmost, bool force)
{
    if (topmost == m_placement.topmost && !force)
        return;
    m_placement.topmost = topmost;
    if (m_nativeWindow)
        ApplyTopMost(topmost);
}

void HostWindow::SetRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    const Rect rect(x, x + width - 1, y, y + height - 1);
    if (!m_nativeWindow || width <= 0 || height <= 0 || rect == m_windowRect)
        return;
    m_windowRect = rect;
    if (!m_maximized)
        m_restoredRect = rect;
    MoveNativeWindow(rect);
    UpdateClientSize();
}

Rect HostWindow::GetRestoredRect() const
{
    if (!m_nativeWindow)
        return Rect(0, -1, 0, -1);
    return m_restoredRect.value_or(m_windowRect);
}

void HostWindow::SetMaximized(bool maximized)
{
    if (!m_nativeWindow || maximized == m_maximized)
        return;
    m_maximized = maximized;
    if (m_visible)
        ApplyMaximized(maximized);
}

void HostWindow::Show(bool activate)
{
    if (!m_nativeWindow || m_visible)
        return;
    ShowNativeWindow(activate);
    m_visible = true;
    TestAutomation::ReportHostWindowText(String(kShowAction), GetTitle(), GetTitle());
}

void HostWindow::Hide()
{
    if (!m_nativeWindow || !m_visible)
        return;
    HideNativeWindow();
    m_visible = false;
    TestAutomation::ReportHostWindowText(String(kHideAction), GetTitle(), GetTitle());
}

void HostWindow::RaiseToTop(bool show, bool activate)
{
    if (show)
        Show(activate);
    if (m_nativeWindow)
        ApplyStacking(true, activate);
}

void HostWindow::SendToBottom(bool show, bool activate)
{
    if (show)
        Show(activate);
    if (m_nativeWindow)
        ApplyStacking(false, activate);
}

void HostWindow::UpdatePlacement(const Rect& rect)
{
    if (!m_nativeWindow || rect == m_windowRect)
        return;
    m_windowRect = rect;
    if (!m_maximized)
        m_restoredRect = rect;
    UpdateClientSize();
}

void HostWindow::UpdateClientSize()
{
    if (!m_nativeWindow)
        return;
    const std::optional<Size> measured = MeasureClientSize();
    if (!measured)
        return;
    m_clientRect = Rect(0, measured->width - 1, 0, measured->height - 1);
    const float inverse = 1.0f / GetScaleFactor();
    const auto width = static_cast<std::int32_t>(std::lround(measured->width * inverse));
    const auto height = static_cast<std::int32_t>(std::lround(measured->height * inverse));
    if (m_frame && (m_frame->GetRect().Width() != width || m_frame->GetRect().Height() != height))
        m_frame->SetRect(Rect(0, width - 1, 0, height - 1));
}

// --- What the frame asks ----------------------------------------------------------------------------

Point HostWindow::GetCursorPosInFrame() const
{
    return m_frame ? PlatformSupport::GetCursorPosInFrame(*m_frame) : Point();
}

Point HostWindow::GetFrameScreenOrigin() const
{
    return m_frame ? PlatformSupport::GetFrameScreenOrigin(*m_frame) : Point();
}

bool HostWindow::IsControlKeyDown() const
{
    return UI::IsControlKeyDown();
}
bool HostWindow::IsShiftKeyDown() const
{
    return UI::IsShiftKeyDown();
}
bool HostWindow::IsAltKeyDown() const
{
    return UI::IsAltKeyDown();
}

} // namespace UI::Native
