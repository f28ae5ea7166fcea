#pragma once

// Analytics::AnalyticsManager: the usage-analytics client of one instance, made by
// CreateAnalyticsManager with the product's identity, its settings store and the host's name. This is
// the least form of it: it keeps what it was made with and its enabled switch, and sends nothing, so
// it starts no request thread. UI thread.

#include "qvbase/util/String.h"

#include <cstdint>
#include <map>
#include <memory>

namespace Util {
class ConfigFile;
}

namespace Analytics {

class Event
{
public:
    Event(const String& category, const String& action, std::int32_t value, std::int32_t kind)
        : m_category(category), m_action(action), m_value(value), m_kind(kind)
    {
    }

    void SetCustomDimension(std::int32_t index, const String& text) { m_customDimensions[index] = text; }

    const String& GetCategory() const { return m_category; }
    const String& GetAction() const { return m_action; }
    std::int32_t GetValue() const { return m_value; }
    std::int32_t GetKind() const { return m_kind; }
    const std::map<std::int32_t, String>& GetCustomDimensions() const { return m_customDimensions; }

private:
    String m_category;
    String m_action;
    std::int32_t m_value;
    std::int32_t m_kind;
    std::map<std::int32_t, String> m_customDimensions;
};

class AnalyticsManager
{
public:
    struct Identity
    {
        String shortName;
        String versionText;
        String trackingId;
        String hostApplicationName;
    };

    AnalyticsManager(Identity identity, std::shared_ptr<Util::ConfigFile> store, bool enabled);
    virtual ~AnalyticsManager();

    AnalyticsManager(const AnalyticsManager&) = delete;
    AnalyticsManager& operator=(const AnalyticsManager&) = delete;

    virtual void PostEvent(const Event& event, bool sendNow);
    // Whether the use-frequency event was posted (at most once a day); never here.
    virtual bool PostUseFrequency(Util::ConfigFile& store, const String& label);
    virtual void SetEnabled(bool enabled) { m_enabled = enabled; }
    virtual void Flush();

    const Identity& GetIdentity() const { return m_identity; }
    const std::shared_ptr<Util::ConfigFile>& GetStore() const { return m_store; }
    bool IsEnabled() const { return m_enabled; }

private:
    Identity m_identity;
    std::shared_ptr<Util::ConfigFile> m_store;
    bool m_enabled;
};

std::shared_ptr<AnalyticsManager> CreateAnalyticsManager(const String& shortName, const String& versionText,
                                                         const String& trackingId,
                                                         std::shared_ptr<Util::ConfigFile> store,
                                                         const String& hostApplicationName, bool enabled);

} // namespace Analytics
