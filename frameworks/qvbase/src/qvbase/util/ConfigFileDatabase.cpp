#include "qvbase/util/ConfigFileDatabase.h"

#include <sqlite3.h>

#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

namespace Util {

namespace {

constexpr char kKeySeparator = '\\';

// Names compare as the registry does: case-insensitively over ASCII letters, keeping their own case.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS config_keys ("
    " root TEXT NOT NULL,"
    " parent TEXT NOT NULL COLLATE NOCASE,"
    " name TEXT NOT NULL COLLATE NOCASE,"
    " PRIMARY KEY (root, parent, name)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS config_values ("
    " root TEXT NOT NULL,"
    " key_path TEXT NOT NULL COLLATE NOCASE,"
    " name TEXT NOT NULL COLLATE NOCASE,"
    " type INTEGER NOT NULL,"
    " data BLOB NOT NULL,"
    " PRIMARY KEY (root, key_path, name)) WITHOUT ROWID;";

struct ConnectionCloser
{
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

struct StatementFinalizer
{
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// A prepared statement whose parameters are bound in order. Any failure on the way makes Step fail.
class Statement
{
public:
    Statement(sqlite3* db, const char* sql)
    {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) == SQLITE_OK)
            m_statement.reset(raw);
        m_failed = !m_statement;
    }

    Statement& Bind(std::string_view text)
    {
        if (!m_failed)
            Check(sqlite3_bind_text(m_statement.get(), m_next++, text.data(), static_cast<int>(text.size()),
                                    SQLITE_TRANSIENT));
        return *this;
    }

    Statement& Bind(std::int64_t number)
    {
        if (!m_failed)
            Check(sqlite3_bind_int64(m_statement.get(), m_next++, number));
        return *this;
    }

    Statement& Bind(const std::vector<std::uint8_t>& bytes)
    {
        if (m_failed)
            return *this;
        // A null data pointer would bind SQL NULL; an empty block is a zero-length blob.
        if (bytes.empty())
            Check(sqlite3_bind_zeroblob(m_statement.get(), m_next++, 0));
        else
            Check(sqlite3_bind_blob64(m_statement.get(), m_next++, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
        return *this;
    }

    int Step() { return m_failed ? SQLITE_ERROR : sqlite3_step(m_statement.get()); }
    bool Run() { return Step() == SQLITE_DONE; }

    std::int64_t Integer(int column) const { return sqlite3_column_int64(m_statement.get(), column); }

    std::string Text(int column) const
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement.get(), column));
        return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(m_statement.get(), column)))
                    : std::string();
    }

    std::vector<std::uint8_t> Blob(int column) const
    {
        const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(m_statement.get(), column));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(m_statement.get(), column));
        return data ? std::vector<std::uint8_t>(data, data + size) : std::vector<std::uint8_t>();
    }

private:
    void Check(int result) { m_failed = result != SQLITE_OK; }

    std::unique_ptr<sqlite3_stmt, StatementFinalizer> m_statement;
    int m_next = 1;
    bool m_failed = false;
};

enum class OpenMode
{
    Read,
    Write,
    WriteCreating,
};

Connection Open(const std::string& path, OpenMode mode)
{
    if (path.empty())
        return {};
    int flags = SQLITE_OPEN_NOMUTEX;
    if (mode == OpenMode::Read)
        flags |= SQLITE_OPEN_READONLY;
    else
        flags |= SQLITE_OPEN_READWRITE;
    if (mode == OpenMode::WriteCreating)
        flags |= SQLITE_OPEN_CREATE;
    sqlite3* raw = nullptr;
    const int result = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    Connection db(raw); // closed also when the open failed
    if (result != SQLITE_OK)
        return {};
    sqlite3_busy_timeout(db.get(), ConfigFileDatabase::kBusyTimeoutMs);
    return db;
}

void CreateFolderOf(const std::string& path)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ignored;
    if (!folder.empty())
        std::filesystem::create_directories(folder, ignored);
}

bool IsBusy(int result)
{
    const int primary = result & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

enum class Outcome
{
    Done,
    Busy,
    Failed,
};

// One attempt at running body inside an immediate transaction: all of it is stored, or nothing.
Outcome TryTransaction(const std::string& path, OpenMode mode, const std::function<bool(sqlite3*)>& body)
{
    Connection db = Open(path, mode);
    if (!db)
        return Outcome::Failed;
    const auto step = [&db](const char* sql) { return sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr); };
    // WAL lets readers go on during a write; FULL makes every commit durable. Switching a new file to WAL
    // needs the file to itself, which a busy handler does not always wait for: such answers are retried.
    for (const char* setup : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "BEGIN IMMEDIATE"}) {
        if (const int result = step(setup); result != SQLITE_OK)
            return IsBusy(result) ? Outcome::Busy : Outcome::Failed;
    }
    if ((mode != OpenMode::WriteCreating || step(kSchema) == SQLITE_OK) && body(db.get())) {
        const int committed = step("COMMIT");
        if (committed == SQLITE_OK)
            return Outcome::Done;
        step("ROLLBACK");
        return IsBusy(committed) ? Outcome::Busy : Outcome::Failed;
    }
    const bool busy = IsBusy(sqlite3_errcode(db.get()));
    step("ROLLBACK");
    return busy ? Outcome::Busy : Outcome::Failed;
}

// Runs body inside one immediate transaction, retrying while another process holds the file, for as long
// as the busy timeout.
bool Transaction(const std::string& path, OpenMode mode, const std::function<bool(sqlite3*)>& body)
{
    if (mode == OpenMode::WriteCreating && !path.empty())
        CreateFolderOf(path);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(ConfigFileDatabase::kBusyTimeoutMs);
    for (int attempt = 0;; ++attempt) {
        const Outcome outcome = TryTransaction(path, mode, body);
        if (outcome != Outcome::Busy)
            return outcome == Outcome::Done;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1 + attempt % 10));
    }
}

std::string JoinKey(const ConfigFileDatabase::KeyPath& key, std::size_t count)
{
    std::string joined;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            joined += kKeySeparator;
        joined += key[i];
    }
    return joined;
}

std::string JoinKey(const ConfigFileDatabase::KeyPath& key)
{
    return JoinKey(key, key.size());
}

std::vector<std::string> ReadNames(const std::string& path, const char* sql, std::string_view root,
                                   const std::string& key)
{
    std::vector<std::string> names;
    Connection db = Open(path, OpenMode::Read);
    if (!db)
        return names;
    Statement statement(db.get(), sql);
    statement.Bind(root).Bind(key);
    while (statement.Step() == SQLITE_ROW)
        names.push_back(statement.Text(0));
    return names;
}

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

} // namespace

ConfigFileDatabase::ConfigFileDatabase(std::string path) : m_path(std::move(path)) {}

std::string ConfigFileDatabase::DefaultPath()
{
    if (const char* path = std::getenv(kPathVariable); path && *path)
        return path;
    std::string base;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
        base = config;
    } else {
        const std::string home = HomeFolder();
        if (home.empty())
            return {};
        base = home + "/.config";
    }
    return base + "/" + kMakerFolder + "/" + kFileName;
}

std::optional<ConfigFileDatabase::Value> ConfigFileDatabase::ReadValue(std::string_view root, const KeyPath& key,
                                                                       std::string_view name) const
{
    Connection db = Open(m_path, OpenMode::Read);
    if (!db)
        return std::nullopt;
    Statement statement(db.get(), "SELECT type, data FROM config_values WHERE root = ? AND key_path = ? AND name = ?");
    statement.Bind(root).Bind(JoinKey(key)).Bind(name);
    if (statement.Step() != SQLITE_ROW)
        return std::nullopt;
    return Value{static_cast<std::uint32_t>(statement.Integer(0)), statement.Blob(1)};
}

std::vector<std::string> ConfigFileDatabase::SubKeyNames(std::string_view root, const KeyPath& key) const
{
    return ReadNames(m_path, "SELECT name FROM config_keys WHERE root = ? AND parent = ?", root, JoinKey(key));
}

std::vector<std::string> ConfigFileDatabase::ValueNames(std::string_view root, const KeyPath& key) const
{
    return ReadNames(m_path, "SELECT name FROM config_values WHERE root = ? AND key_path = ?", root, JoinKey(key));
}

bool ConfigFileDatabase::WriteValue(std::string_view root, const KeyPath& key, std::string_view name,
                                    const Value& value) const
{
    return Transaction(m_path, OpenMode::WriteCreating, [&](sqlite3* db) {
        for (std::size_t i = 0; i < key.size(); ++i) {
            Statement create(db, "INSERT OR IGNORE INTO config_keys (root, parent, name) VALUES (?, ?, ?)");
            if (!create.Bind(root).Bind(JoinKey(key, i)).Bind(key[i]).Run())
                return false;
        }
        Statement set(db, "INSERT INTO config_values (root, key_path, name, type, data) VALUES (?, ?, ?, ?, ?)"
                          " ON CONFLICT (root, key_path, name) DO UPDATE SET type = excluded.type, data = excluded.data");
        return set.Bind(root).Bind(JoinKey(key)).Bind(name).Bind(std::int64_t{value.type}).Bind(value.bytes).Run();
    });
}

bool ConfigFileDatabase::DeleteValue(std::string_view root, const KeyPath& key, std::string_view name) const
{
    return Transaction(m_path, OpenMode::Write, [&](sqlite3* db) {
        Statement erase(db, "DELETE FROM config_values WHERE root = ? AND key_path = ? AND name = ?");
        return erase.Bind(root).Bind(JoinKey(key)).Bind(name).Run() && sqlite3_changes(db) > 0;
    });
}

bool ConfigFileDatabase::DeleteKey(std::string_view root, const KeyPath& key) const
{
    if (key.empty())
        return false;
    const std::string parent = JoinKey(key, key.size() - 1);
    const std::string full = JoinKey(key);
    return Transaction(m_path, OpenMode::Write, [&](sqlite3* db) {
        Statement exists(db, "SELECT 1 FROM config_keys WHERE root = ? AND parent = ? AND name = ?");
        if (exists.Bind(root).Bind(parent).Bind(key.back()).Step() != SQLITE_ROW)
            return false;
        Statement child(db, "SELECT 1 FROM config_keys WHERE root = ? AND parent = ? LIMIT 1");
        if (child.Bind(root).Bind(full).Step() != SQLITE_DONE)
            return false;
        Statement values(db, "DELETE FROM config_values WHERE root = ? AND key_path = ?");
        Statement self(db, "DELETE FROM config_keys WHERE root = ? AND parent = ? AND name = ?");
        return values.Bind(root).Bind(full).Run() && self.Bind(root).Bind(parent).Bind(key.back()).Run();
    });
}

} // namespace Util
