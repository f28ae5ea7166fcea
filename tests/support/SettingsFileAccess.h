#pragma once

// Direct access to a settings database file, past the store and anything this process deferred: a second
// connection that holds the file's write lock, as another process would, and a read of what the file
// itself holds.

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace TestSupport {

class SettingsFileLock
{
public:
    // Holds the write lock from construction (false from IsHeld when that failed) until Release. With
    // blockReaders the connection takes the file for itself (exclusive locking mode): nobody can read it.
    explicit SettingsFileLock(const std::string& path, bool blockReaders = false)
    {
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            return;
        m_held = (!blockReaders || Exec("PRAGMA locking_mode=EXCLUSIVE")) && Exec("PRAGMA journal_mode=WAL") &&
                 Exec("BEGIN IMMEDIATE") && Exec("CREATE TABLE IF NOT EXISTS lock_holder (x INTEGER)") &&
                 Exec("INSERT INTO lock_holder VALUES (1)");
    }
    ~SettingsFileLock() { Release(); }
    SettingsFileLock(const SettingsFileLock&) = delete;
    SettingsFileLock& operator=(const SettingsFileLock&) = delete;

    bool IsHeld() const { return m_held; }

    // Closing the connection also gives up the exclusive locking mode's lock.
    void Release()
    {
        if (m_held)
            Exec("ROLLBACK");
        m_held = false;
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }

private:
    bool Exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    sqlite3* m_db = nullptr;
    bool m_held = false;
};

struct SettingsFileValue
{
    std::uint32_t type = 0;
    std::vector<std::uint8_t> bytes;
};

// The value as the file holds it; keyPath with "\" separators, as the store keeps it.
inline std::optional<SettingsFileValue> ReadSettingsFile(const std::string& path, const std::string& keyPath,
                                                         const std::string& name,
                                                         const std::string& root = "CurrentUser")
{
    sqlite3* db = nullptr;
    std::optional<SettingsFileValue> value;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT type, data FROM config_values WHERE root = ? AND key_path = ? AND name = ?",
                               -1, &statement, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(statement, 1, root.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(statement, 2, keyPath.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(statement, 3, name.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(statement) == SQLITE_ROW) {
                const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, 1));
                const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement, 1));
                value = SettingsFileValue{static_cast<std::uint32_t>(sqlite3_column_int64(statement, 0)),
                                          data ? std::vector<std::uint8_t>(data, data + size)
                                               : std::vector<std::uint8_t>()};
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(db);
    return value;
}

// A 32-bit value (bool, int, unsigned) as the file holds it.
inline std::optional<std::uint32_t> ReadSettingsFileDword(const std::string& path, const std::string& keyPath,
                                                          const std::string& name)
{
    const std::optional<SettingsFileValue> value = ReadSettingsFile(path, keyPath, name);
    if (!value || value->type != 4 || value->bytes.size() != 4)
        return std::nullopt;
    return std::uint32_t{value->bytes[0]} | std::uint32_t{value->bytes[1]} << 8 | std::uint32_t{value->bytes[2]} << 16 |
           std::uint32_t{value->bytes[3]} << 24;
}

} // namespace TestSupport
