#pragma once

// Analytics::GoogleAnalyticsDispatcher: turns an event into a measurement-protocol hit (form-encoded
// name=value pairs) and posts it to the configured collector through a pool of request objects that only
// grows. Sends and forgets: replies and outcomes are never read. Only an https URL is accepted as the
// collector, or an http one on the loopback address; without one, or with any identity text empty,
// nothing is sent. The manager's thread.

#include "analytics/AnalyticsDispatcher.h"
#include "qvbase/util/CheckedValue.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Network {
class Http;
}

namespace Analytics {

class GoogleAnalyticsDispatcher : public AnalyticsDispatcher
{
public:
    static constexpr std::int32_t kRequestTimeoutMs = 5000;
    static constexpr std::int32_t kProtocolVersion = 1;
    static constexpr std::int32_t kUserIdDimension = 1;
    static constexpr std::int32_t kFirstCustomDimension = 2;
    static constexpr std::int32_t kLastCustomDimension = 20;
    static constexpr const char* kBlankEscape = "%20";

    GoogleAnalyticsDispatcher();
    ~GoogleAnalyticsDispatcher() override;

    void Configure(const Identity& identity, const String& endpoint) override;
    // True when a request was started; false when the event was refused or the post threw.
    bool Dispatch(const Event& event) override;

    // The hit of an event; absent when the event would be refused.
    checked_value<String> BuildHit(const Event& event) const;
    std::size_t GetPoolSize() const { return m_pool.size(); }

    // What Network::CheckSecureUrl accepts: https with a host and no user info. An endpoint it refuses
    // is said on standard error when it is configured, and nothing is sent.
    static bool IsAcceptedEndpoint(const String& url);

private:
    void AppendBaseParameters(String& hit) const;
    void AppendCustomDimensions(String& hit, const Event& event) const;
    void BuildEventHit(String& hit, const Event& event) const;
    void BuildScreenViewHit(String& hit, const Event& event) const;
    bool HasIdentity() const;
    std::shared_ptr<Network::Http> AcquireHttp();

    Identity m_identity;
    String m_endpoint;
    std::vector<std::shared_ptr<Network::Http>> m_pool;
};

// The levels of event fields in one hit: at most three events' fields appear.
enum class EventLevel { kCategory, kAction, kLabel };

// "&ec=", "&ea=" and the optional "&el=" of the event, then its value at that level.
void AppendEventFields(String& hit, const Event& event, EventLevel level);
void AppendEventValue(String& hit, const Event& event, EventLevel level);
// "&cd=" and the escaped screen name, for a String value.
void AppendScreenName(String& hit, const Event& event);
// The escaping of every value of a hit: letters and digits stay, blank-like bytes become "%20", every
// other byte "%XX".
String EscapeHitValue(const String& text);

} // namespace Analytics
