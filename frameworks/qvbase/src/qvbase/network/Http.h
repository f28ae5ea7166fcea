#pragma once

// Network::Http: one HTTP request at a time without blocking its caller. Post starts a form-encoded POST
// on a helper thread of its own (Network::HttpHelper) and returns at once; IsDone answers whether the
// request has finished and ends one that ran past its time-out. The owner's thread calls Post, IsDone and
// the destructor; the helper writes the shared request state only under the request lock. Stopping a
// request never kills its thread: the cancel flag wakes the exchange, which then ends on its own.

#include "qvbase/util/CriticalSection.h"
#include "qvbase/util/String.h"
#include "qvbase/util/Trackable.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Network {

class HttpHelper;

class Http : public Trackable
{
public:
    static constexpr const char* kRequestLockName = "HTTP Query";
    static constexpr const char* kRequestPendingText = "Request already pending.";
    static constexpr const char* kTimeoutText = "HTTP Timeout";
    // How long stopping waits for the helper to end.
    static constexpr std::uint32_t kStopGraceMs = 5000;

    // What the owner and the helper share; the lock guards the error text, the writing of done and the
    // reply. The Http outlives every helper that uses it.
    struct RequestState
    {
        Atomic::CriticalSection lock{String(kRequestLockName)};
        String errorText;
        std::atomic<bool> cancel{false};
        std::atomic<bool> done{false};
        std::shared_ptr<std::vector<std::uint8_t>> reply = std::make_shared<std::vector<std::uint8_t>>();
    };

    Http();
    ~Http() override;

    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    // Starts a POST of body to url; a negative time-out never expires. Throws
    // Network::Exception::ConnectionError "Request already pending." while the previous request's
    // thread is starting or running, leaving that request undisturbed.
    virtual void Post(const String& url, const String& body, std::int32_t timeoutMs);
    // True once the request has finished or has just been abandoned for its time-out; false while it
    // runs and for an object that never posted.
    virtual bool IsDone();

    // Empty while no failure happened.
    String GetErrorText() const;
    // The reply's bytes as far as they arrived.
    std::vector<std::uint8_t> GetReply() const;

private:
    void ResetRequest(std::int32_t timeoutMs);
    void StopHelperThread();

    mutable RequestState m_state;
    std::int32_t m_timeoutMs = -1;
    std::uint32_t m_startTick = 0;
    std::unique_ptr<HttpHelper> m_helper;
};

} // namespace Network
