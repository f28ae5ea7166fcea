#include "analytics/GoogleAnalyticsDispatcher.h"

#include "analytics/Event.h"
#include "qvbase/network/ConnectionError.h"
#include "qvbase/network/Http.h"
#include "qvbase/util/Url.h"

#include <cmath>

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

constexpr const char* kSecureScheme = "https";
constexpr const char* kPlainScheme = "http";
constexpr const char* kLoopbackHosts[] = {"127.0.0.1", "localhost", "[::1]"};

String HostWithoutPort(const String& host)
{
    if (host.StartsWith("[")) {
        const checked_value<unsigned> close = host.Find(']');
        return close ? host.Left(*close + 1) : host;
    }
    const checked_value<unsigned> colon = host.Find(':');
    return colon ? host.Left(*colon) : host;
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
    m_endpoint = endpoint;
}

bool GoogleAnalyticsDispatcher::IsAcceptedEndpoint(const String& url)
{
    for (char c : url.View())
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f)
            return false;
    const String scheme = Util::Url::GetScheme(url).ToLower();
    const String host = HostWithoutPort(Util::Url::GetHost(url)).ToLower();
    if (host.IsEmpty() || host.Find('@'))
        return false;
    if (scheme == kSecureScheme)
        return true;
    if (scheme != kPlainScheme)
        return false;
    for (const char* loopback : kLoopbackHosts)
        if (host == loopback)
            return true;
    return false;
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
    case Event::kEventType: BuildEventHit(hit, event); break;
    case Event::kScreenViewType: BuildScreenViewHit(hit, event); break;
    default: return {};
    }
    return hit.ReplaceAll(" ", kBlankEscape);
}

bool GoogleAnalyticsDispatcher::Dispatch(const Event& event)
{
    if (!IsAcceptedEndpoint(m_endpoint))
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
