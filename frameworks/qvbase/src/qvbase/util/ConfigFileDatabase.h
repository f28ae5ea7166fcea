#pragma once

// ConfigFileDatabase: the storage behind Util::ConfigFile. Keys (a tree below each root) and typed values
// live in one SQLite file that several processes share. Every operation opens its own connection and
// closes it again (WAL journal, busy timeout, bound parameters, one transaction per write), so the object
// holds nothing but the file's path and may be used from any thread.
// Names compare case-insensitively (ASCII letters) and keep the case they were created with.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Util {

class ConfigFileDatabase
{
public:
    static constexpr const char* kPathVariable = "VENDARO_SETTINGS_DB";
    static constexpr const char* kMakerFolder = "Vendaro";
    static constexpr const char* kFileName = "settings.sqlite3";
    static constexpr int kBusyTimeoutMs = 5000;

    struct Value
    {
        std::uint32_t type = 0;
        std::vector<std::uint8_t> bytes;

        friend bool operator==(const Value&, const Value&) = default;
    };

    // Components of a key below its root, none of them empty; the empty list is the root itself.
    using KeyPath = std::vector<std::string>;

    // An empty path makes every operation fail.
    explicit ConfigFileDatabase(std::string path);

    // $VENDARO_SETTINGS_DB, else $XDG_CONFIG_HOME (when absolute) or ~/.config, then
    // "Vendaro/settings.sqlite3"; empty when no home folder is known.
    static std::string DefaultPath();

    const std::string& GetPath() const { return m_path; }

    // Reading never creates the file, a key or a value.
    std::optional<Value> ReadValue(std::string_view root, const KeyPath& key, std::string_view name) const;
    std::vector<std::string> SubKeyNames(std::string_view root, const KeyPath& key) const;
    std::vector<std::string> ValueNames(std::string_view root, const KeyPath& key) const;

    // Creates the file (and its folder), the key and its parents as needed.
    bool WriteValue(std::string_view root, const KeyPath& key, std::string_view name, const Value& value) const;
    // True when the value existed and is gone.
    bool DeleteValue(std::string_view root, const KeyPath& key, std::string_view name) const;
    // Deletes a key with its values; false when it is missing, is the root or still has sub-keys.
    bool DeleteKey(std::string_view root, const KeyPath& key) const;

private:
    std::string m_path;
};

} // namespace Util
