#include "qvbase/network/Http.h"

#include "qvbase/network/ConnectionError.h"
#include "qvbase/network/HttpHelper.h"
#include "qvbase/util/Clock.h"

#include <mutex>

namespace Network {

Http::Http() = default;

Http::~Http()
{
    StopHelperThread();
}

void Http::Post(const String& url, const String& body, std::int32_t timeoutMs)
{
    if (m_helper && m_helper->IsRunning())
        QV_THROW(Exception::ConnectionError, String(kRequestPendingText));
    ResetRequest(timeoutMs);
    // The previous helper's thread has ended; its object goes now.
    m_helper = std::make_unique<HttpHelper>(m_state, url, checked_value<String>(body), timeoutMs);
    m_helper->Start();
}

void Http::ResetRequest(std::int32_t timeoutMs)
{
    std::scoped_lock guard(m_state.lock);
    m_state.errorText = String();
    m_state.cancel = false;
    m_state.done = false;
    m_timeoutMs = timeoutMs;
    m_startTick = Util::GetTickCount();
    m_state.reply = std::make_shared<std::vector<std::uint8_t>>();
}

bool Http::IsDone()
{
    if (!GetErrorText().IsEmpty()) {
        StopHelperThread();
        m_state.done = true;
        return true;
    }
    if (m_state.done)
        return true;
    if (m_timeoutMs < 0)
        return false;
    if (Util::GetTickCount() - m_startTick <= static_cast<std::uint32_t>(m_timeoutMs))
        return false;
    StopHelperThread();
    {
        std::scoped_lock guard(m_state.lock);
        if (m_state.errorText.IsEmpty())
            m_state.errorText = String(kTimeoutText);
    }
    m_state.done = true;
    return true;
}

String Http::GetErrorText() const
{
    std::scoped_lock guard(m_state.lock);
    return m_state.errorText;
}

std::vector<std::uint8_t> Http::GetReply() const
{
    std::scoped_lock guard(m_state.lock);
    return *m_state.reply;
}

// The exchange wakes at the interrupt and ends within moments; the grace only bounds the wait for a
// helper that is inside a call libcurl cannot leave early (a name look-up). Past it the helper is left to
// end on its own time-outs, and the destructor of the helper object waits for that.
void Http::StopHelperThread()
{
    m_state.cancel = true;
    if (!m_helper)
        return;
    m_helper->Interrupt();
    m_helper->Join(kStopGraceMs);
}

} // namespace Network
