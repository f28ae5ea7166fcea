#pragma once

// Network::HttpHelper: the thread that runs one request of a Network::Http through libcurl. The exchange
// waits in the multi interface's poll, so the owner's cancel (flag plus Interrupt) ends it at once; the
// request's own time-out bounds it besides. No failure leaves the thread: it becomes the error text, or
// leaves the request unfinished for the owner's time-out to report.

#include "qvbase/network/Http.h"
#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/Thread.h"

#include <curl/curl.h>

namespace Network {

class HttpHelper : public Util::Thread, public Trackable
{
public:
    static constexpr const char* kThreadName = "HTTP Helper Thread";
    static constexpr int kPriorityCode = 3;
    static constexpr const char* kUserAgent = "Vendaro";
    static constexpr const char* kContentTypeHeader = "Content-Type: application/x-www-form-urlencoded";
    static constexpr const char* kNoHandleText = "Unable to obtain internet handle.";
    static constexpr const char* kSendFailedText = "Unable to query size information.";
    static constexpr const char* kAllowedProtocols = "https";
    // While a test allows plain http to the loopback address (Network::AddPlainLoopbackHttpPermitForTests).
    static constexpr const char* kTestProtocols = "http,https";
    // A reply is kept up to this many bytes; the rest is read and dropped.
    static constexpr std::size_t kMaxReplyBytes = 65536;
    // The longest wait in one poll when nothing happens.
    static constexpr int kPollMs = 1000;

    // body present: a POST. A negative time-out leaves the transfer without a limit of its own.
    HttpHelper(Http::RequestState& state, const String& url, checked_value<String> body, std::int32_t timeoutMs);
    ~HttpHelper() override;

    // Wakes a waiting exchange so that it sees the cancel flag. Any thread, while this object lives.
    void Interrupt();

protected:
    void Run() override;

private:
    enum class Outcome { kSucceeded, kFailed, kCancelled };

    Outcome SendRequest(CURL* easy);
    CURLcode Perform(CURL* easy);
    bool IsCancelled() const;
    void SetErrorText(const char* text);
    static std::size_t OnReplyBytes(char* data, std::size_t size, std::size_t count, void* self);

    Http::RequestState& m_state;
    String m_url;
    checked_value<String> m_body;
    std::int32_t m_timeoutMs;
    CURLM* m_multi = nullptr;
    std::vector<std::uint8_t> m_received;
};

} // namespace Network
