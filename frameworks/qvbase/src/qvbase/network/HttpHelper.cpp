#include "qvbase/network/HttpHelper.h"

#include "qvbase/network/SecureUrl.h"

#include <mutex>

namespace Network {

namespace {

void InitialiseLibraryOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Frees a libcurl header list when it goes out of scope.
struct HeaderList
{
    curl_slist* list = nullptr;
    ~HeaderList() { curl_slist_free_all(list); }
};

} // namespace

HttpHelper::HttpHelper(Http::RequestState& state, const String& url, checked_value<String> body, std::int32_t timeoutMs)
    : Util::Thread(String(kThreadName), kPriorityCode),
      m_state(state),
      m_url(url),
      m_body(std::move(body)),
      m_timeoutMs(timeoutMs)
{
    InitialiseLibraryOnce();
    m_multi = curl_multi_init();
}

HttpHelper::~HttpHelper()
{
    Interrupt();
    Kill();
    if (m_multi)
        curl_multi_cleanup(m_multi);
}

void HttpHelper::Interrupt()
{
    if (m_multi)
        curl_multi_wakeup(m_multi);
}

bool HttpHelper::IsCancelled() const
{
    return m_state.cancel || IsStopRequested();
}

void HttpHelper::SetErrorText(const char* text)
{
    std::scoped_lock guard(m_state.lock);
    if (m_state.errorText.IsEmpty())
        m_state.errorText = String(text);
}

void HttpHelper::Run()
{
    if (IsCancelled())
        return;
    CURL* easy = m_multi ? curl_easy_init() : nullptr;
    if (!easy) {
        SetErrorText(kNoHandleText);
        return;
    }
    const Outcome outcome = SendRequest(easy);
    curl_easy_cleanup(easy);
    if (outcome == Outcome::kSucceeded && !IsCancelled()) {
        std::scoped_lock guard(m_state.lock);
        m_state.done = true;
    }
}

// Only what CheckSecureUrl accepts is sent, as libcurl wrote it back, and libcurl refuses any scheme but
// https (and http, where tests allow it to the loopback address); certificates and host names are
// always verified and redirects are never followed.
HttpHelper::Outcome HttpHelper::SendRequest(CURL* easy)
{
    const UrlCheck checked = CheckSecureUrl(m_url);
    if (!checked.IsAccepted()) {
        SetErrorText(kSendFailedText);
        return Outcome::kFailed;
    }
    HeaderList headers;
    headers.list = curl_slist_append(nullptr, kContentTypeHeader);
    curl_easy_setopt(easy, CURLOPT_URL, checked.url.Bytes().c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, IsPlainLoopbackHttpAllowed() ? kTestProtocols : kAllowedProtocols);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.list);
    if (m_body) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_body->Length()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, m_body->Bytes().data());
    }
    if (m_timeoutMs >= 0)
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(m_timeoutMs));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpHelper::OnReplyBytes);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);

    const CURLcode result = Perform(easy);
    if (IsCancelled())
        return Outcome::kCancelled;
    if (result == CURLE_OPERATION_TIMEDOUT)
        return Outcome::kFailed; // left for the owner's time-out to report
    if (result != CURLE_OK) {
        SetErrorText(kSendFailedText);
        return Outcome::kFailed;
    }
    std::scoped_lock guard(m_state.lock);
    *m_state.reply = std::move(m_received);
    return Outcome::kSucceeded;
}

CURLcode HttpHelper::Perform(CURL* easy)
{
    if (curl_multi_add_handle(m_multi, easy) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode result = CURLE_FAILED_INIT;
    int running = 1;
    while (!IsCancelled()) {
        if (curl_multi_perform(m_multi, &running) != CURLM_OK)
            break;
        if (running == 0) {
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(m_multi, &queued))
                if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
                    result = message->data.result;
            break;
        }
        if (curl_multi_poll(m_multi, nullptr, 0, kPollMs, nullptr) != CURLM_OK)
            break;
    }
    curl_multi_remove_handle(m_multi, easy);
    return result;
}

std::size_t HttpHelper::OnReplyBytes(char* data, std::size_t size, std::size_t count, void* self)
{
    auto* helper = static_cast<HttpHelper*>(self);
    const std::size_t bytes = size * count;
    const std::size_t room = kMaxReplyBytes - std::min(kMaxReplyBytes, helper->m_received.size());
    helper->m_received.insert(helper->m_received.end(), data, data + std::min(room, bytes));
    return bytes;
}

} // namespace Network
