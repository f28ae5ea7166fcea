#include "analytics/GoogleAnalyticsDispatcher.h"

#include "analytics/Event.h"
#include "qvbase/network/ConnectionError.h"
#include "qvbase/network/Http.h"
#include "qvbase/network/SecureUrl.h"
#include "qvbase/util/Url.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace Analytics {

namespace {

constexpr const char* kVersionPattern = "v=%1";
constexpr const char* kTrackingIdKey = "&tid=";
constexpr const char* kClientIdKey = "&cid=";
constexpr const char* kUserIdKey = "&uid=";
constexpr const char* kApplicationNameKey = "&an=";
constexpr const char* kApplicationVersionKey = "&av=";
constexpr const char* kCustomDimensionPattern = "&cd%1=%2";
constexpr const char* kEventTypePair = "&t=event";
constexpr const char* kScreenViewTypePair = "&t=screenview";
constexpr const char* kScreenNameKey = "&cd=";
constexpr const char* kCategoryPattern = "&ec=%1";
constexpr const char* kActionPattern = "&ea=%1";
constexpr const char* kNamedPairPattern = "&%1=";
constexpr const char* kNumberPairPattern = "&%1=%2";
constexpr const char* kLabelName = "el";
constexpr const char* kValueName = "ev";

// Said once, when the dispatcher is configured with an endpoint that it will never send to.
constexpr const char* kRefusedEndpointText = "Usage analytics: the collector %s is refused (%s); nothing is sent.\n";

// A refused endpoint is shown up to this many bytes; a longer one (any text may stand in the settings)
// is cut, never inside a UTF-8 sequence, and its length said. Answers the text in quotes.
constexpr std::size_t kShownEndpointBytes = 200;

std::string ShowEndpoint(const std::string& endpoint)
{
    if (endpoint.size() <= kShownEndpointBytes)
        return "\"" + endpoint + "\"";
    std::size_t kept = kShownEndpointBytes;
    while (kept > 0 && (static_cast<unsigned char>(endpoint[kept]) & 0xC0) == 0x80)
        --kept;
    return "\"" + endpoint.substr(0, kept) + "...\" (" + std::to_string(endpoint.size()) + " bytes)";
}

void AppendNumber(String& hit, std::int64_t number)
{
    hit += String(kNumberPairPattern).Arg(kValueName).Arg(number);
}

} // namespace

String EscapeHitValue(const String& text)
{
    return Util::Url::Escape(text, GoogleAnalyticsDispatcher::kBlankEscape);
}

GoogleAnalyticsDispatcher::GoogleAnalyticsDispatcher() = default;

GoogleAnalyticsDispatcher::~GoogleAnalyticsDispatcher() = default;

void GoogleAnalyticsDispatcher::Configure(const Identity& identity, const String& endpoint)
{
    m_identity = identity;
    const Network::UrlCheck checked = Network::CheckSecureUrl(endpoint);
    m_endpoint = checked.IsAccepted() ? checked.url : String();
    if (!checked.IsAccepted() && !endpoint.IsEmpty())
        std::fprintf(stderr, kRefusedEndpointText, ShowEndpoint(endpoint.Bytes()).c_str(),
                     checked.refusal.Bytes().c_str());
}

bool GoogleAnalyticsDispatcher::IsAcceptedEndpoint(const String& url)
{
    return Network::CheckSecureUrl(url).IsAccepted();
}

bool GoogleAnalyticsDispatcher::HasIdentity() const
{
    return !m_identity.trackingId.IsEmpty() && !m_identity.clientId.IsEmpty() && !m_identity.userId.IsEmpty() &&
           !m_identity.applicationName.IsEmpty() && !m_identity.applicationVersion.IsEmpty();
}

checked_value<String> GoogleAnalyticsDispatcher::BuildHit(const Event& event) const
{
    if (!event.IsValid() || !HasIdentity())
        return {};
    String hit;
    AppendBaseParameters(hit);
    AppendCustomDimensions(hit, event);
    switch (*event.GetType()) {
    case Event::kEventType:
        BuildEventHit(hit, event);
        break;
    case Event::kScreenViewType:
        BuildScreenViewHit(hit, event);
        break;
    default:
        return {};
    }
    return hit.ReplaceAll(" ", kBlankEscape);
}

bool GoogleAnalyticsDispatcher::Dispatch(const Event& event)
{
    if (m_endpoint.IsEmpty())
        return false;
    const checked_value<String> hit = BuildHit(event);
    if (!hit)
        return false;
    try {
        AcquireHttp()->Post(m_endpoint, *hit, kRequestTimeoutMs);
    } catch (const Network::Exception::ConnectionError&) {
        return false;
    }
    return true;
}

void GoogleAnalyticsDispatcher::AppendBaseParameters(String& hit) const
{
    hit += String(kVersionPattern).Arg(kProtocolVersion);
    hit += kTrackingIdKey + EscapeHitValue(m_identity.trackingId);
    hit += kClientIdKey + EscapeHitValue(m_identity.clientId);
    hit += kUserIdKey + EscapeHitValue(m_identity.userId);
    hit += kApplicationNameKey + EscapeHitValue(m_identity.applicationName);
    hit += kApplicationVersionKey + EscapeHitValue(m_identity.applicationVersion);
}

void GoogleAnalyticsDispatcher::AppendCustomDimensions(String& hit, const Event& event) const
{
    hit += String(kCustomDimensionPattern).Arg(kUserIdDimension).Arg(EscapeHitValue(m_identity.userId));
    for (const auto& [index, text] : event.GetCustomDimensions())
        if (index >= kFirstCustomDimension && index <= kLastCustomDimension)
            hit += String(kCustomDimensionPattern).Arg(index).Arg(EscapeHitValue(text));
}

void GoogleAnalyticsDispatcher::BuildEventHit(String& hit, const Event& event) const
{
    hit += kEventTypePair;
    AppendEventFields(hit, event, EventLevel::kCategory);
}

void GoogleAnalyticsDispatcher::BuildScreenViewHit(String& hit, const Event& event) const
{
    hit += kScreenViewTypePair;
    AppendScreenName(hit, event);
}

// The first finished request object, else a new one.
std::shared_ptr<Network::Http> GoogleAnalyticsDispatcher::AcquireHttp()
{
    for (const std::shared_ptr<Network::Http>& http : m_pool)
        if (http->IsDone())
            return http;
    m_pool.push_back(std::make_shared<Network::Http>());
    return m_pool.back();
}

void AppendEventFields(String& hit, const Event& event, EventLevel level)
{
    hit += String(kCategoryPattern).Arg(EscapeHitValue(event.GetCategory()));
    hit += String(kActionPattern).Arg(EscapeHitValue(event.GetAction()));
    if (event.GetLabel())
        hit += String(kNamedPairPattern).Arg(kLabelName) + EscapeHitValue(*event.GetLabel());
    AppendEventValue(hit, event, level);
}

void AppendEventValue(String& hit, const Event& event, EventLevel level)
{
    const EventValue& value = event.GetValue();
    if (const auto* number = std::get_if<std::int32_t>(&value))
        AppendNumber(hit, *number);
    else if (const auto* count = std::get_if<std::uint32_t>(&value))
        AppendNumber(hit, *count);
    else if (const auto* real = std::get_if<float>(&value))
        AppendNumber(hit, std::isfinite(*real) ? std::llround(*real) : 0);
    else if (const auto* text = std::get_if<String>(&value))
        hit += String(kNamedPairPattern).Arg(kLabelName) + EscapeHitValue(*text);
    else if (const auto* flag = std::get_if<bool>(&value))
        AppendNumber(hit, *flag ? 1 : 0);
    else if (const auto* nested = std::get_if<std::shared_ptr<Event>>(&value)) {
        if (!*nested || level == EventLevel::kLabel)
            return;
        AppendEventFields(hit, **nested, level == EventLevel::kCategory ? EventLevel::kAction : EventLevel::kLabel);
    }
}

void AppendScreenName(String& hit, const Event& event)
{
    if (const auto* name = std::get_if<String>(&event.GetValue()))
        hit += kScreenNameKey + EscapeHitValue(*name);
}

} // namespace Analytics
