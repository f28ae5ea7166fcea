#pragma once

// ConfigFileDatabase: the storage behind Util::ConfigFile. Keys (a tree below each root) and typed values
// live in one SQLite file that several processes share (WAL journal, bound parameters, one transaction per
// write). Each object keeps one connection for its lifetime, opened at its first use; it may be used from
// any thread.
//
// Another process holding the file's lock costs a caller at most one short wait: a write that cannot be
// stored then is deferred, and so is every later write to the same file from this process until the
// deferred ones are stored, which keeps them in order. A writer thread of the process retries them and
// makes a last attempt, with the full busy time-out, when the process exits. Until they are stored they
// read back (values and listings) from every object of this process on that file. A lock that also keeps
// readers out gives the caller its default; the object's later write of such a value does not replace
// one the file holds.
// A damaged file (not a database, or a malformed one) or something at the path that cannot be one (a
// folder, a named pipe) is moved aside, with SQLite's journal beside it, to "<base>-damaged-<YYYYMMDD-
// HHMMSS><ext>", never over another file; standard error says so once, and a new file takes its place,
// so that the settings written from then on are kept. A busy file is never moved. A connection whose
// file the path no longer names (moved aside by another object or process) is left open unused, since
// closing it could remove the journal of the file now at the path, and a new one is opened.
//
// Names compare case-insensitively (ASCII letters) and keep the case they were created with.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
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
    // As a path: every object keeps a database of its own in memory, gone with the object (for fuzzing).
    static constexpr const char* kInMemoryPath = ":memory:";
    // The longest a caller waits for another process's lock before its write is deferred.
    static constexpr int kShortWaitMs = 100;
    // Deferred writes are retried this often, each time with a short wait.
    static constexpr int kRetryPeriodMs = 100;
    // The wait of the last attempt at deferred writes, when the process exits.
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
    ~ConfigFileDatabase();
    ConfigFileDatabase(const ConfigFileDatabase&) = delete;
    ConfigFileDatabase& operator=(const ConfigFileDatabase&) = delete;

    // $VENDARO_SETTINGS_DB, else $XDG_CONFIG_HOME (when absolute) or ~/.config, then
    // "Vendaro/settings.sqlite3"; empty when no home folder is known.
    static std::string DefaultPath();

    const std::string& GetPath() const { return m_path; }

    // Reading never creates the file, a key or a value.
    std::optional<Value> ReadValue(std::string_view root, const KeyPath& key, std::string_view name) const;
    std::vector<std::string> SubKeyNames(std::string_view root, const KeyPath& key) const;
    std::vector<std::string> ValueNames(std::string_view root, const KeyPath& key) const;

    // Creates the file (and its folder), the key and its parents as needed. True when the value was
    // stored or deferred.
    bool WriteValue(std::string_view root, const KeyPath& key, std::string_view name, const Value& value) const;
    // True when the value existed and is gone (or its deletion is deferred).
    bool DeleteValue(std::string_view root, const KeyPath& key, std::string_view name) const;
    // Deletes a key with its values; false when it is missing, is the root, still has sub-keys, or
    // writes to the file are deferred.
    bool DeleteKey(std::string_view root, const KeyPath& key) const;

    // While the count is above zero, writes and deletions of values are deferred without touching the
    // file: for callers that must not wait on it at all.
    void BeginWriteBehind() const { ++m_writeBehind; }
    void EndWriteBehind() const { --m_writeBehind; }

    // Waits until every write this process deferred is stored (or failed for good); false when the time
    // ran out first.
    static bool WaitForDeferredWrites(std::chrono::milliseconds timeout);

    class Connection;
    class DeferredWrites;

private:
    std::vector<std::string> ListNames(bool subKeys, std::string_view root, const KeyPath& key) const;
    bool IsDeferring() const;
    bool Defer(std::string_view root, const KeyPath& key, std::string_view name, std::optional<Value> value,
               bool keepStored) const;
    static std::string UnreadId(std::string_view root, const KeyPath& key, std::string_view name);
    // Under m_lock.
    void NoteRead(std::string_view root, const KeyPath& key, std::string_view name, int result) const;
    bool IsUnread(std::string_view root, const KeyPath& key, std::string_view name) const;

    std::string m_path;
    std::shared_ptr<DeferredWrites> m_deferred;
    mutable std::mutex m_lock; // serialises the use of the connection
    std::unique_ptr<Connection> m_connection;
    mutable std::set<std::string> m_unread; // values a lock kept from being read; under m_lock
    mutable std::atomic<int> m_writeBehind{0};
};

} // namespace Util
