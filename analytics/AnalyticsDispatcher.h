#pragma once

// Analytics::AnalyticsDispatcher: what the analytics manager sends its events through. Configure hands
// over the identity of the reports and the collector's URL once consent is given; Dispatch sends one
// event and answers whether a request was started, never its outcome. The manager's thread.

#include "qvbase/util/String.h"

namespace Analytics {

class Event;

// Who reports: the five texts of every hit.
struct Identity
{
    String trackingId;
    String clientId;
    String userId;
    String applicationName;
    String applicationVersion;
};

class AnalyticsDispatcher
{
public:
    virtual ~AnalyticsDispatcher() = default;

    virtual bool Dispatch(const Event& event) = 0;
    virtual void Configure(const Identity& identity, const String& endpoint) = 0;
};

} // namespace Analytics
