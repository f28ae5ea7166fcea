#include "ui/native/HostWindowEventHandler.h"

#include "Canvas/UI/Frame.h"
#include "Canvas/UI/PlatformSupport.h"
#include "Canvas/UI/CanvasUICodeToken.h"
#include "qvbase/util/CriticalSection.h"
#include "qvbase/util/UseCount.h"

#include <memory>

namespace UI::Native {

namespace {

constexpr std::uint32_t kTabKey = 9;

// Holds the token's lock and one use of it for one event.
class TokenScope
{
public:
    explicit TokenScope(std::shared_ptr<CanvasUICodeToken> token)
        : m_token(std::move(token)), m_lock(m_token ? m_token->GetLock() : nullptr)
    {
        if (m_lock)
            m_lock->Enter();
        if (m_token)
            Util::UseCount::AddUse(*m_token);
    }
    ~TokenScope()
    {
        if (m_token)
            Util::UseCount::ReleaseUse(*m_token);
        m_token.reset();
        if (m_lock)
            m_lock->Leave();
    }
    TokenScope(const TokenScope&) = delete;
    TokenScope& operator=(const TokenScope&) = delete;

private:
    std::shared_ptr<CanvasUICodeToken> m_token;
    Atomic::CriticalSection* m_lock;
};

} // namespace

bool& HostWindowEventHandler::TabKeyDownConsumed()
{
    static bool consumed = false;
    return consumed;
}

bool HostWindowEventHandler::Bracketed(const std::function<Outcome()>& body)
{
    // Copies that outlive the host window should it go during the event.
    const std::shared_ptr<bool> forwarding = m_host.GetForwardingFlag();
    const std::function<void(const ForwardRequest&)> forward = m_backend.forward;
    Outcome outcome;
    {
        TokenScope scope(m_host.GetCodeToken());
        const Frame* frame = m_host.GetHostFrame();
        if (!frame || frame->IsShuttingDown())
            return false;
        outcome = body();
    }
    if (!outcome.forward || !forward)
        return outcome.handled;
    *forwarding = true;
    forward(*outcome.forward);
    *forwarding = false;
    return true;
}

bool HostWindowEventHandler::Dispatch(const NativeEvent& event)
{
    // A modal dialog elsewhere has taken this window's input.
    const bool input = event.kind == NativeEvent::Kind::Mouse || event.kind == NativeEvent::Kind::Key;
    if (input && !m_host.IsInputEnabled())
        return false;
    return Bracketed([&] { return HandleEvent(event); });
}

void HostWindowEventHandler::DispatchActivation(bool active)
{
    Bracketed([&] {
        m_host.HandleActivation(active);
        return Outcome{true, {}};
    });
}

std::intptr_t HostWindowEventHandler::DispatchMessage(std::int32_t message, std::uint32_t wParam, std::intptr_t lParam)
{
    std::intptr_t result = 0;
    Bracketed([&] {
        if (message == HostWindow::kCanvasUpdateMessage) {
            m_host.OnCanvasUpdate();
            return Outcome{true, {}};
        }
        // The accessibility tree's sync message has nothing to sync until that tree exists.
        if (message == HostWindow::kSyncAccessibilityTreeMessage) {
            if (Frame* frame = m_host.GetHostFrame(); frame && frame->GetAccessibilityRoot())
                frame->GetAccessibilityRoot()->Sync();
            return Outcome{true, {}};
        }
        const std::optional<std::intptr_t> hooked = m_host.CallMessageHook(message, wParam, lParam);
        result = hooked.value_or(0);
        return Outcome{hooked.has_value(), {}};
    });
    return result;
}

HostWindowEventHandler::Outcome HostWindowEventHandler::HandleEvent(const NativeEvent& event)
{
    Frame& frame = *m_host.GetHostFrame();
    switch (event.kind) {
    case NativeEvent::Kind::Mouse:
        return HandleMouse(event);
    case NativeEvent::Kind::Key:
        return HandleKey(event);
    case NativeEvent::Kind::FocusGained:
        frame.OnHostSetFocus();
        return {true, {}};
    case NativeEvent::Kind::FocusLost:
        frame.OnHostKillFocus();
        return {true, {}};
    case NativeEvent::Kind::MouseEnter:
        if (!m_tracking) {
            m_tracking = true;
            frame.OnMouseEnterHost();
        }
        return {true, {}};
    case NativeEvent::Kind::MouseLeave:
        if (m_tracking) {
            m_tracking = false;
            frame.OnMouseLeaveHost();
        }
        return {true, {}};
    case NativeEvent::Kind::Configure:
        m_host.UpdatePlacement(event.rect);
        return {true, {}};
    case NativeEvent::Kind::CloseRequest:
        if (m_host.HandleCloseRequest())
            m_host.Close();
        return {true, {}};
    case NativeEvent::Kind::Destroyed:
        m_host.NativeWindowDestroyed();
        return {true, {}};
    }
    return {};
}

HostWindowEventHandler::Outcome HostWindowEventHandler::HandleMouse(const NativeEvent& event)
{
    Frame& frame = *m_host.GetHostFrame();
    if (event.mouseType == NativeEvent::kMouseMove && !m_tracking) {
        m_tracking = true;
        frame.OnMouseEnterHost();
    }
    const bool leftPress =
        event.mouseType == NativeEvent::kLeftDown || event.mouseType == NativeEvent::kLeftDoubleClick;
    if (leftPress && m_host.GetForwardClicksToRoot() && (event.flags & NativeEvent::kControl) && UI::IsAltKeyDown() &&
        m_backend.getRoot) {
        ForwardRequest request;
        request.target = m_backend.getRoot(m_host.GetNativeWindow());
        request.event = event;
        if (m_backend.getOffsetInRoot)
            request.event.point = event.point + m_backend.getOffsetInRoot(m_host.GetNativeWindow());
        if (request.target && request.target != m_host.GetNativeWindow())
            return {true, request};
    }
    return {frame.OnMouse(event.mouseType, event.point, event.flags, event.extra), {}};
}

HostWindowEventHandler::Outcome HostWindowEventHandler::HandleKey(const NativeEvent& event)
{
    // A key of this window being passed on right now comes back: it goes no further.
    if (*m_host.GetForwardingFlag())
        return {};
    bool& tabConsumed = TabKeyDownConsumed();
    const bool tabDown = event.keyType == NativeEvent::kKeyDown && event.keyCode == kTabKey;
    if (event.keyType == NativeEvent::kKeyChar && event.keyCode == kTabKey && tabConsumed) {
        tabConsumed = false;
        return {true, {}};
    }
    const std::uint32_t modifiers = event.modifiers & (NativeEvent::kShift | NativeEvent::kControl);
    auto filter = [&](KeyboardMessageHandler* handler, int phase, bool& passOn) {
        return handler && handler->HandleKeyboardMessage(phase, event.keyType, event.keyCode, event.character,
                                                         modifiers, event.repeat, &passOn);
    };
    auto consumed = [&] {
        if (tabDown)
            tabConsumed = true;
        return Outcome{true, {}};
    };
    bool passOn = false;
    if (filter(m_host.GetKeyPreFilter(), 0, passOn))
        return consumed();
    if (!passOn) {
        if (m_host.GetHostFrame()->OnKey(event.keyType, event.keyCode, event.character, modifiers, event.repeat))
            return consumed();
        if (filter(m_host.GetKeyPostFilter(), 1, passOn))
            return consumed();
    }
    return {false, UnhandledKeyForward(event)};
}

std::optional<ForwardRequest> HostWindowEventHandler::UnhandledKeyForward(const NativeEvent& event) const
{
    const NativeWindow self = m_host.GetNativeWindow();
    NativeWindow window = self;
    for (std::uint32_t level = 0; level < m_host.GetForwardingLevels() && window; ++level)
        window = m_backend.getParent ? m_backend.getParent(window) : 0;
    if (!window || window == self)
        return std::nullopt;
    return ForwardRequest{window, event, !m_host.GetForwardingPosts()};
}

} // namespace UI::Native
