#include "ui/design/Design.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/CanvasUICodeToken.h"
#include "Canvas/UI/Cursor.h"
#include "Canvas/UI/Frame.h"
#include "Canvas/UI/HostWindow.h"
#include "Canvas/UI/PlatformSupport.h"
#include "Canvas/UI/Window.h"
#include "plugincore/controller/BoolParamConfigFile.h"
#include "qvbase/util/ConfigFile.h"
#include "qvbase/util/SimpleTimer.h"
#include "ui/design/DesignAid.h"
#include "ui/design/PixelZoom.h"
#include "ui/design/ScreenshotCommand.h"
#include "plugincore/controller/BoolParam.h"
#include "plugincore/controller/FloatParam.h"
#include "ui/draw/Image.h"

#include <algorithm>

namespace UI {

namespace {

constexpr std::uint32_t kKeyF4 = 115;
constexpr std::uint32_t kKeySpace = 32;

} // namespace

Design::Design(Frame& frame) : m_frame(&frame), m_settings(frame.GetCanvas()->GetConfigFile())
{
    m_designAidVisible =
        std::make_unique<Controller::BoolParamConfigFile>(true, m_settings.get(), String(kDesignAidVisibleSetting),
                                                          Controller::BoolParamConfigFile::Storage::WriteOnDestroy);
    // Owned by the frame like any top-level window; it holds the capture while the designer drags.
    m_mouseProxy = new Window(m_frame, nullptr, String(kMouseProxyName));
    m_mouseProxy->SetLayoutRole(LayoutRole::Unplaced);
    m_mouseProxy->Hide();
    ReadDesignGates();
    UpdateDesignMode();
    ScreenshotCommand::Install(*frame.GetCanvas());
}

Design::~Design()
{
    m_hoverTimer.reset();
    m_hostWindow.reset();
    if (m_designAid && m_designAid->GetDesignFrame() == m_frame)
        m_designAid->SetDesignFrame(nullptr);
}

bool Design::IsSuppressed() const
{
    return m_frame->IsDesignMode();
}

void Design::ReadDesignGates()
{
    if (!m_settings) {
        m_prevented = false;
        m_notEnabled = true;
        return;
    }
    m_prevented = m_settings->GetBool(String(kPreventSetting), false);
    m_notEnabled = !m_settings->GetBool(String(kEnableSetting), false);
}

void Design::UpdateDesignMode()
{
    Canvas* canvas = m_frame->GetCanvas();
    bool wanted = false;
    bool onlySwitchesOff = false;
    if (!m_prevented && !m_notEnabled && !IsSuppressed()) {
        const bool requested = canvas->IsRuntimeDesignOn() || (m_designAid && m_designAid->IsForceDesignOn());
        wanted = requested && canvas->IsDesignAllowed();
        onlySwitchesOff = !wanted;
        // A host window hides until its native window exists; every host window here made its own.
        const Native::HostWindow* host = m_frame->GetHostWindow();
        if (!host || !m_frame->GetNativeHandle() || !host->IsVisible())
            wanted = false;
    }
    if (wanted == m_active)
        return;
    m_active = wanted;

    InvalidateMarquee();
    ClearMarquee();
    InvalidateAroundSelection();
    m_selection.clear();
    OnSelectionChanged();
    m_dragOrigin = {};
    m_dragging = false;
    m_dragHandle = 0;
    EndPromptOnModeChange();

    if (m_active) {
        const bool allowed = canvas->IsDesignAllowed();
        canvas->SetDesignAllowed(false);
        m_hostWindow.reset();
        m_hostWindow = Native::PlatformSupport::CreateHostWindow(canvas, String(kHostWindowName), nullptr, nullptr);
        if (m_hostWindow) {
            Native::HostWindowPlacement placement;
            placement.popup = true;
            placement.toolWindow = true;
            m_hostWindow->Open(0, 0, String(kHostWindowTitle), Rect(1, 1, 1, 1), false, false, placement, true);
            if (Frame* hostFrame = m_hostWindow->GetHostFrame()) {
                hostFrame->SetActive(true);
                hostFrame->SetDesignMode(true);
            }
        }
        canvas->SetDesignAllowed(allowed);
        if (m_hostWindow) {
            const Rect rect = m_hostWindow->GetWindowRect();
            const Point origin = m_frame->GetScreenPosition();
            m_hostWindow->SetRect(origin.x, origin.y + m_frame->GetHeight(), rect.Width(), rect.Height());
            m_hostWindow->Show(false);
            m_hostWindow->SetTopMost(true, false);
        }
        UpdateInfoText();
        if (!m_designAid) {
            m_designAid = canvas->GetDesignAid();
            ConnectGridSettings();
        }
        if (m_designAid) {
            m_designAid->SetDesignFrame(m_frame);
            if (m_designAidVisible->LoadValue())
                m_designAid->ShowDesignAid();
            else
                m_designAid->HideDesignAid();
            m_designAid->ApplyPropertyEditorVisibility();
        }
        m_hoverTimer =
            std::make_unique<SimpleTimer>([this] { TrackHover(); }, kHoverIntervalMs, true, canvas->GetCodeToken());
    } else {
        m_hostWindow.reset();
        if (onlySwitchesOff && m_designAid)
            m_designAid->OnDesignDeactivated();
        m_hoverTimer.reset();
        ShowCursor(CursorShape::Arrow);
    }
    if (!m_active && m_frame->GetCaptureWindow() == m_mouseProxy)
        m_frame->ReleaseCapture();

    InvalidateAroundSelection();
    InvalidateGuides();
    InvalidateMarkerArea(true);
    m_frame->InvalidateRect(m_crossHair[0], true);
    m_frame->InvalidateRect(m_crossHair[1], true);
    if (m_guideImage)
        m_frame->InvalidateRect(Rect(0, m_guideImage->GetSize().width - 1, 0, m_guideImage->GetSize().height - 1),
                                true);
    m_frame->InvalidateRect(Rect(0, m_frame->GetWidth() - 1, 0, m_frame->GetHeight() - 1), true);
}

void Design::ConnectGridSettings()
{
    const PixelZoom* zoom = m_designAid ? m_designAid->GetPixelZoom() : nullptr;
    if (!zoom)
        return;
    Frame* frame = m_frame;
    const auto connect = [frame](auto* param) {
        if (param)
            Util::ConnectTrackedSlot(
                param->GetValueSignal(),
                [frame](const auto&) {
                    frame->InvalidateRect({0, frame->GetWidth() - 1, 0, frame->GetHeight() - 1}, true);
                },
                *frame);
    };
    for (std::size_t grid = 0; grid < zoom->GetDesignGridCount(); ++grid) {
        connect(zoom->GetShowDesignGridParam(grid));
        connect(zoom->GetDesignGridSizeParam(grid, 0));
        connect(zoom->GetDesignGridSizeParam(grid, 1));
    }
    connect(zoom->GetShowGridsOnWindowParam());
    connect(zoom->GetDesignGridOpacityParam());
}

void Design::EndPromptOnModeChange()
{
    if (m_promptPending && m_promptKind == kPromptPlaceWindow && m_designAid)
        m_designAid->PlacementEnded()();
    m_promptPending = false;
}

bool Design::HandleKey(int type, std::uint32_t key, std::uint8_t character, std::uint32_t modifiers, bool repeat)
{
    if (!m_active)
        return false;
    if (IsAltKeyDown() && (key == kKeyF4 || key == kKeySpace))
        return false;
    const bool result = ExecuteKeyCommand(type, key, character, modifiers, repeat);
    if (result && !m_selection.empty())
        m_edited();
    return result;
}

bool Design::HandleMouse(int type, Point point, std::uint32_t)
{
    if (!m_active)
        return false;
    const bool result = ProcessMouse(type, point);
    if (result && !m_selection.empty())
        m_edited();
    return result;
}

DesignAid* Design::ExistingDesignAid() const
{
    // Asking the canvas for one before its host window is made would make it.
    Canvas* canvas = m_frame->GetCanvas();
    if (!canvas || !canvas->GetDesignAidHostWindow())
        return nullptr;
    return canvas->GetDesignAid().get();
}

bool Design::HandleToolKey(int type, std::uint32_t key)
{
    DesignAid* aid = ExistingDesignAid();
    return aid && aid->HandleFreezeLoupeKey(type, key);
}

void Design::OnMouseEnterHost()
{
    if (IsSuppressed())
        return;
    DesignAid* aid = ExistingDesignAid();
    if (PixelZoom* zoom = aid ? aid->GetPixelZoom() : nullptr)
        zoom->SetTargetFrame(m_frame);
}

void Design::NotifyDesignAid(Window* window)
{
    if (m_designAid)
        m_designAid->WindowRemoved()(window);
}

void Design::OnWindowRemoved(Window* window, bool destroyed)
{
    NotifyDesignAid(window);
    if (destroyed)
        ForgetWindow(window);
}

void Design::SetCaptureRect(const Rect& rect)
{
    m_captureRect = rect;
    m_captureRectSet = true;
}

Rect Design::GetCaptureRect() const
{
    if (m_captureRectSet)
        return m_captureRect;
    return {0, m_frame->GetWidth() - 1, 0, m_frame->GetHeight() - 1};
}

void Design::ToggleDesignAid()
{
    m_designAidVisible->SetValue(!m_designAidVisible->LoadValue());
    String message;
    if (m_designAidVisible->LoadValue() && m_active) {
        if (m_designAid)
            m_designAid->ShowDesignAid();
        message = String("Design Aid shown");
    } else {
        if (m_designAid)
            m_designAid->HideDesignAid();
        message = String("Design Aid hidden (press H to show)");
    }
    SetInfoText(message);
}

void Design::SetInfoText(const String& text)
{
    if (m_designAid)
        m_designAid->SetInfoText(text);
}

void Design::UpdateStatus()
{
    if (m_designAid)
        m_designAid->UpdateStatusText();
}

void Design::ShowCursor(CursorShape shape)
{
    if (Native::HostWindow* host = m_frame->GetHostWindow())
        host->ShowCursor(Cursor(shape, 0));
}

bool Design::IsInDesignFrame(const Window* window) const
{
    return window && window->GetFrame() == m_frame;
}

} // namespace UI
