#pragma once

// Shared pieces of the analytics tests: a settings database of the test's own, a store that records what
// is read and written, a dispatcher that keeps what it was given, and the split of a hit into its pairs.

#include "analytics/AnalyticsDispatcher.h"
#include "analytics/Event.h"
#include "qvbase/util/ConfigFile.h"
#include "support/RecordingConfigFile.h"
#include "support/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace AnalyticsTesting {

constexpr const char* kStoreKey = "SOFTWARE\\Vendaro\\WX6\\Analytics";

// Every test gets an empty settings database in a folder of its own.
class FreshSettings : public ::testing::Test
{
protected:
    FreshSettings()
        : m_folder(MakeFolder()),
          m_database(m_folder / "settings.sqlite3"),
          m_variable("VENDARO_SETTINGS_DB", m_database.c_str())
    {
    }
    ~FreshSettings() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

private:
    static std::filesystem::path MakeFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "analytics-test-XXXXXX").string();
        return ::mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
    }

    std::filesystem::path m_folder;
    std::filesystem::path m_database;
    TestSupport::ScopedEnvironmentVariable m_variable;
};

// A store on the analytics key that keeps the names it reads and writes, in order.
class RecordingStore : public TestSupport::RecordingConfigFile
{
public:
    RecordingStore()
        : RecordingConfigFile(kStoreKey, [this](Access access, const String& name) {
              (access == Access::kRead ? reads : writes).push_back(name.Bytes());
          })
    {
    }

    std::vector<std::string> reads;
    std::vector<std::string> writes;
};

class RecordingDispatcher : public Analytics::AnalyticsDispatcher
{
public:
    bool Dispatch(const Analytics::Event& event) override
    {
        events.push_back(event);
        return true;
    }
    void Configure(const Analytics::Identity& given, const String& givenEndpoint) override
    {
        identity = given;
        endpoint = givenEndpoint;
        ++configured;
    }

    // category and action of every event, in order
    std::vector<std::pair<std::string, std::string>> Sent() const
    {
        std::vector<std::pair<std::string, std::string>> sent;
        for (const Analytics::Event& event : events)
            sent.emplace_back(event.GetCategory().Bytes(), event.GetAction().Bytes());
        return sent;
    }

    std::vector<Analytics::Event> events;
    Analytics::Identity identity;
    String endpoint;
    int configured = 0;
};

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The hit's name=value pairs in order; values stay escaped.
inline Pairs SplitHit(const std::string& hit)
{
    Pairs pairs;
    std::size_t start = 0;
    while (start <= hit.size()) {
        const std::size_t end = std::min(hit.find('&', start), hit.size());
        const std::string pair = hit.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        pairs.emplace_back(pair.substr(0, equals), equals == std::string::npos ? "" : pair.substr(equals + 1));
        start = end + 1;
    }
    return pairs;
}

inline std::vector<std::string> Names(const Pairs& pairs)
{
    std::vector<std::string> names;
    for (const auto& pair : pairs)
        names.push_back(pair.first);
    return names;
}

} // namespace AnalyticsTesting
