#include "qvbase/util/ConfigFileDatabase.h"

#include "qvbase/util/FileReplacement.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <utility>

namespace Util {

namespace {

constexpr char kKeySeparator = '\\';

// Names compare as the registry does: case-insensitively over ASCII letters, keeping their own case.
constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS config_keys ("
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

struct StatementFinalizer
{
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// A prepared statement whose parameters are bound in order. Any failure on the way makes Step fail with
// its code (preparing reads the schema, which another process's lock can refuse).
class Statement
{
public:
    Statement(sqlite3* db, const char* sql)
    {
        sqlite3_stmt* raw = nullptr;
        Check(sqlite3_prepare_v2(db, sql, -1, &raw, nullptr));
        m_statement.reset(raw);
        m_failed = m_failed || !m_statement;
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

    int Step() { return m_failed ? m_failure : sqlite3_step(m_statement.get()); }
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
    void Check(int result)
    {
        m_failed = result != SQLITE_OK;
        m_failure = m_failed ? result : SQLITE_ERROR;
    }

    std::unique_ptr<sqlite3_stmt, StatementFinalizer> m_statement;
    int m_next = 1;
    bool m_failed = false;
    int m_failure = SQLITE_ERROR;
};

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

char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return UpperAscii(x) == UpperAscii(y); });
}

// True when key starts with the components of prefix.
bool KeyStartsWith(const ConfigFileDatabase::KeyPath& key, const ConfigFileDatabase::KeyPath& prefix)
{
    return key.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), key.begin(),
                      [](const std::string& a, const std::string& b) { return EqualIgnoringCase(a, b); });
}

bool Contains(const std::vector<std::string>& names, std::string_view name)
{
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return EqualIgnoringCase(n, name); });
}

using Clock = std::chrono::steady_clock;

// What the last attempt at deferred writes says when another process holds the file at the exit.
constexpr const char* kExitWaitText =
    "Waiting up to %d s for the settings file \"%s\": another process holds it, and %zu %s changed here "
    "must still be stored.\n";
constexpr const char* kExitGaveUpText =
    "The settings file \"%s\" is still held by another process; not stored: %zu %s changed here.\n";

// A read right after the file was found busy does not wait again.
constexpr auto kBusyMemory = std::chrono::seconds(1);

// A damaged file is moved aside under "<base>-damaged-<YYYYMMDD-HHMMSS><ext>", and a new one takes its place.
constexpr const char* kDamagedMark = "-damaged-";
constexpr const char* kMovedAsideText =
    "The settings file \"%s\" is damaged (%s): it was moved aside to \"%s\", and settings are kept in a new "
    "file from now on.\n";
constexpr const char* kNotMovedText =
    "The settings file \"%s\" is damaged (%s) and could not be moved aside (%s): settings changed now are not "
    "kept.\n";
// SQLite's own files beside the database: its journal, moved aside with it, and its shared index, removed.
constexpr const char* kJournalSuffix = "-wal";
constexpr const char* kIndexSuffix = "-shm";

bool IsDamage(int result)
{
    const int primary = result & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Which file a connection opened, to tell whether the path still names it.
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

std::optional<FileIdentity> IdentityOf(const std::string& path)
{
    struct stat status
    {
    };
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

// Why something at the path cannot be a database (a folder, a named pipe, ...); empty for a regular
// file or nothing. A pipe would block the first read of the file for good.
std::string WhyNotAFile(const std::string& path)
{
    struct stat status
    {
    };
    if (::stat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode))
        return {};
    if (S_ISDIR(status.st_mode))
        return "it is a folder";
    if (S_ISFIFO(status.st_mode))
        return "it is a named pipe";
    return "it is not a regular file";
}

// Moves the damaged file at path aside and says so on standard error, once. seen is the file that was
// found damaged (none when the path names no regular file): when the path names another file now, that
// one was put there after the damage was dealt with and is left alone. Before anything moves, release
// gets to drop the connection on the damaged file: with true it may close it, its files still being at
// the path; with false they are not. True when the path is free for a new file. A file that cannot be
// moved is reported once per path.
bool SetDamagedFileAside(const std::string& path, std::optional<FileIdentity> seen, const std::string& reason,
                         const std::function<void(bool)>& release = {})
{
    static std::mutex lock;
    static std::set<std::string> unmovable;
    std::lock_guard guard(lock);
    const std::optional<FileIdentity> now = IdentityOf(path);
    const bool replaced = ::access(path.c_str(), F_OK) != 0 || (now && now != seen);
    if (release)
        release(!replaced);
    if (replaced)
        return true;
    const checked_value<FilePath> aside = SetAside(FilePath(String::FromStd(path)), kDamagedMark);
    if (!aside) {
        const int error = errno;
        if (unmovable.insert(path).second)
            std::fprintf(stderr, kNotMovedText, path.c_str(), reason.c_str(), std::strerror(error));
        return false;
    }
    const std::string moved = aside->ToNativeString().Bytes();
    const std::string journal = path + kJournalSuffix;
    if (::access(journal.c_str(), F_OK) == 0)
        (void)::renameat2(AT_FDCWD, journal.c_str(), AT_FDCWD, (moved + kJournalSuffix).c_str(), RENAME_NOREPLACE);
    (void)::unlink((path + kIndexSuffix).c_str());
    unmovable.erase(path);
    std::fprintf(stderr, kMovedAsideText, path.c_str(), reason.c_str(), moved.c_str());
    return true;
}

} // namespace

// One SQLite connection, opened at its first use and kept. Not thread-safe: its owner serialises it.
class ConfigFileDatabase::Connection
{
public:
    enum class Outcome {
        Done,
        Busy,
        Failed,
    };

    explicit Connection(std::string path) : m_path(std::move(path)) {}
    ~Connection() { Close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The connection, opened now when needed; with create the folder and the file are made. Null when the
    // file cannot be opened. Something at the path that cannot be a database is set aside first.
    sqlite3* Get(bool create)
    {
        // A connection inherited through fork() belongs to the parent: closing it here could checkpoint
        // and remove the parent's journal, so it is left alone.
        if (m_db && m_pid != getpid())
            Forget();
        // The same for a file that was moved away or replaced (a damaged one set aside, here or by another
        // process): closing would remove the journal that now belongs to the file at the path.
        const bool inMemory = m_path == ConfigFileDatabase::kInMemoryPath;
        if (m_db && !inMemory && IdentityOf(m_path) != m_identity)
            Abandon();
        if (m_db || m_path.empty())
            return m_db;
        if (const std::string why = inMemory ? std::string() : WhyNotAFile(m_path);
            !why.empty() && !SetDamagedFileAside(m_path, std::nullopt, why))
            return nullptr;
        if (create && !inMemory)
            CreateFolderOf(m_path);
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
        sqlite3* raw = nullptr;
        const int result = sqlite3_open_v2(m_path.c_str(), &raw, flags, nullptr);
        if (result != SQLITE_OK) {
            sqlite3_close_v2(raw); // also when the open failed
            return nullptr;
        }
        m_db = raw;
        m_pid = getpid();
        m_identity = IdentityOf(m_path);
        return m_db;
    }

    // The wait a read may spend on another process's lock.
    sqlite3* ForReading()
    {
        sqlite3* db = Get(false);
        if (db)
            sqlite3_busy_timeout(db, Clock::now() - m_lastBusy < kBusyMemory ? 0 : kShortWaitMs);
        return db;
    }

    // A read's result: a busy file is remembered, a damaged one set aside.
    void NoteResult(int result)
    {
        if (IsBusy(result))
            m_lastBusy = Clock::now();
        else if (IsDamage(result))
            RecoverFromDamage(result);
    }

    // Runs body inside one immediate transaction: all of it is stored, or nothing. Retries while another
    // process holds the file, for up to waitMs. A damaged file is set aside and the transaction runs once
    // more, on a new file.
    Outcome Transaction(bool create, int waitMs, const std::function<bool(sqlite3*)>& body)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
        bool setAside = false;
        for (int attempt = 0;; ++attempt) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            int result = SQLITE_OK;
            const Outcome outcome =
                TryTransaction(create, static_cast<int>(std::max<std::int64_t>(left.count(), 0)), body, result);
            if (IsDamage(result) && !setAside) {
                setAside = true;
                if (RecoverFromDamage(result))
                    continue;
            }
            if (outcome != Outcome::Busy)
                return outcome;
            if (Clock::now() >= deadline) {
                m_lastBusy = Clock::now();
                return Outcome::Busy;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1 + attempt % 10));
        }
    }

private:
    // result: the failing call's code.
    Outcome TryTransaction(bool create, int waitMs, const std::function<bool(sqlite3*)>& body, int& result)
    {
        sqlite3* db = Get(create);
        if (!db)
            return Outcome::Failed;
        sqlite3_busy_timeout(db, waitMs);
        const auto step = [db](const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); };
        const auto classify = [&result](int failure) {
            result = failure;
            return IsBusy(failure) ? Outcome::Busy : Outcome::Failed;
        };
        // WAL lets readers go on during a write; FULL makes every commit durable. Switching a new file to
        // WAL needs the file to itself, which a busy handler does not always wait for: such answers are
        // retried.
        if (!m_journalReady) {
            for (const char* setup : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"}) {
                if (const int failure = step(setup); failure != SQLITE_OK)
                    return classify(failure);
            }
            m_journalReady = true;
        }
        if (const int failure = step("BEGIN IMMEDIATE"); failure != SQLITE_OK)
            return classify(failure);
        if ((!create || m_schemaReady || step(kSchema) == SQLITE_OK) && body(db)) {
            const int committed = step("COMMIT");
            if (committed == SQLITE_OK) {
                m_schemaReady = m_schemaReady || create;
                return Outcome::Done;
            }
            step("ROLLBACK");
            return classify(committed);
        }
        const int failure = sqlite3_errcode(db);
        step("ROLLBACK");
        return classify(failure);
    }

    // Sets the damaged file aside (result: the code that told) and drops the connection, so that the next
    // call starts a new file. False when the file stays where it is.
    bool RecoverFromDamage(int result)
    {
        return SetDamagedFileAside(m_path, m_identity, sqlite3_errstr(result),
                                   [this](bool mayClose) { mayClose ? Close() : Abandon(); });
    }

    void Close()
    {
        if (m_db && m_pid == getpid())
            sqlite3_close_v2(m_db);
        Forget();
    }

    // Leaves the connection open for good, and reachable, without touching the files at the path.
    void Abandon()
    {
        static std::mutex lock;
        static std::vector<sqlite3*>* abandoned = new std::vector<sqlite3*>();
        std::lock_guard guard(lock);
        abandoned->push_back(m_db);
        Forget();
    }

    void Forget()
    {
        m_db = nullptr;
        m_identity.reset();
        m_journalReady = false;
        m_schemaReady = false;
    }

    std::string m_path;
    sqlite3* m_db = nullptr;
    pid_t m_pid = 0;
    bool m_journalReady = false;
    bool m_schemaReady = false;
    std::optional<FileIdentity> m_identity; // of the open connection's file
    Clock::time_point m_lastBusy{};
};

namespace {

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

// With keepStored a value the file already holds stays as it is.
bool ApplyWrite(sqlite3* db, std::string_view root, const ConfigFileDatabase::KeyPath& key, std::string_view name,
                const ConfigFileDatabase::Value& value, bool keepStored)
{
    for (std::size_t i = 0; i < key.size(); ++i) {
        Statement create(db, "INSERT OR IGNORE INTO config_keys (root, parent, name) VALUES (?, ?, ?)");
        if (!create.Bind(root).Bind(JoinKey(key, i)).Bind(key[i]).Run())
            return false;
    }
    Statement set(db,
                  keepStored
                      ? "INSERT INTO config_values (root, key_path, name, type, data) VALUES (?, ?, ?, ?, ?)"
                        " ON CONFLICT (root, key_path, name) DO NOTHING"
                      : "INSERT INTO config_values (root, key_path, name, type, data) VALUES (?, ?, ?, ?, ?)"
                        " ON CONFLICT (root, key_path, name) DO UPDATE SET type = excluded.type, data = excluded.data");
    return set.Bind(root).Bind(JoinKey(key)).Bind(name).Bind(std::int64_t{value.type}).Bind(value.bytes).Run();
}

// True when the statement ran, whether or not there was a value.
bool ApplyDelete(sqlite3* db, std::string_view root, const ConfigFileDatabase::KeyPath& key, std::string_view name)
{
    Statement erase(db, "DELETE FROM config_values WHERE root = ? AND key_path = ? AND name = ?");
    return erase.Bind(root).Bind(JoinKey(key)).Bind(name).Run();
}

} // namespace

// --- Deferred writes -------------------------------------------------------------------------------------

// The writes to one file that this process could not store yet, in the order they were made; shared by
// every object on that file and by the writer thread.
class ConfigFileDatabase::DeferredWrites
{
public:
    struct Entry
    {
        std::uint64_t sequence = 0;
        std::string root;
        KeyPath key;
        std::string name;
        std::optional<Value> value; // empty: the value is deleted
        bool keepStored = false;    // see ApplyWrite
    };

    explicit DeferredWrites(std::string path) : m_path(std::move(path)) {}

    static std::shared_ptr<DeferredWrites> ForFile(const std::string& path)
    {
        static std::mutex lock;
        static std::map<std::string, std::weak_ptr<DeferredWrites>> files;
        std::lock_guard guard(lock);
        std::erase_if(files, [](const auto& file) { return file.second.expired(); });
        std::weak_ptr<DeferredWrites>& slot = files[path];
        std::shared_ptr<DeferredWrites> file = slot.lock();
        if (!file) {
            file = std::make_shared<DeferredWrites>(path);
            slot = file;
        }
        return file;
    }

    const std::string& GetPath() const { return m_path; }

    bool IsEmpty() const
    {
        std::lock_guard guard(m_lock);
        return m_entries.empty();
    }

    void Add(std::string_view root, const KeyPath& key, std::string_view name, std::optional<Value> value,
             bool keepStored)
    {
        std::lock_guard guard(m_lock);
        m_entries.push_back(
            {++m_lastSequence, std::string(root), key, std::string(name), std::move(value), keepStored});
    }

    // Empty when nothing is deferred for the value; else what was last deferred (empty inside: deleted).
    std::optional<std::optional<Value>> Find(std::string_view root, const KeyPath& key, std::string_view name) const
    {
        std::lock_guard guard(m_lock);
        for (auto entry = m_entries.rbegin(); entry != m_entries.rend(); ++entry) {
            if (entry->root == root && EqualIgnoringCase(entry->name, name) && entry->key.size() == key.size() &&
                KeyStartsWith(entry->key, key))
                return entry->value;
        }
        return std::nullopt;
    }

    // The names found in the file, with the deferred values of the key added and the deferred deletions
    // taken out.
    void MergeValueNames(std::string_view root, const KeyPath& key, std::vector<std::string>& names) const
    {
        std::lock_guard guard(m_lock);
        for (const Entry& entry : m_entries) {
            if (entry.root != root || entry.key.size() != key.size() || !KeyStartsWith(entry.key, key))
                continue;
            if (!entry.value)
                std::erase_if(names, [&](const std::string& n) { return EqualIgnoringCase(n, entry.name); });
            else if (!Contains(names, entry.name))
                names.push_back(entry.name);
        }
    }

    // The sub-keys found in the file, with those that deferred values create added.
    void MergeSubKeyNames(std::string_view root, const KeyPath& key, std::vector<std::string>& names) const
    {
        std::lock_guard guard(m_lock);
        for (const Entry& entry : m_entries) {
            if (entry.root == root && entry.value && entry.key.size() > key.size() && KeyStartsWith(entry.key, key) &&
                !Contains(names, entry.key[key.size()]))
                names.push_back(entry.key[key.size()]);
        }
    }

    std::vector<Entry> Snapshot() const
    {
        std::lock_guard guard(m_lock);
        return std::vector<Entry>(m_entries.begin(), m_entries.end());
    }

    // Drops the entries up to the sequence number: they are stored, or failed for good.
    void Remove(std::uint64_t lastSequence)
    {
        std::lock_guard guard(m_lock);
        while (!m_entries.empty() && m_entries.front().sequence <= lastSequence)
            m_entries.pop_front();
    }

private:
    const std::string m_path;
    mutable std::mutex m_lock;
    std::deque<Entry> m_entries;
    std::uint64_t m_lastSequence = 0;
};

namespace {

using Connection = ConfigFileDatabase::Connection;
using DeferredWrites = ConfigFileDatabase::DeferredWrites;

// The thread that stores deferred writes: it starts with the first one, retries every kRetryPeriodMs with a
// short wait each time, and at the process's exit (or the module's unloading) makes a last attempt with
// the full busy time-out before it is joined. It has a connection of its own per file while writes to
// that file wait.
class DeferredWriter
{
public:
    // Never destroyed, so that a store used during the exit finds it; the thread is stopped by the exit
    // guard below.
    static DeferredWriter& Instance()
    {
        static DeferredWriter* writer = s_instance = new DeferredWriter();
        return *writer;
    }
    // The writer when one was made; none when no write was ever deferred.
    static DeferredWriter* Existing() { return s_instance.load(); }

    void Schedule(const std::shared_ptr<DeferredWrites>& file)
    {
        std::lock_guard guard(m_lock);
        if (m_stopping)
            return;
        if (std::find(m_files.begin(), m_files.end(), file) == m_files.end())
            m_files.push_back(file);
        // A thread started before fork() does not run in the child: the child starts its own.
        if (!m_thread || m_threadProcess != getpid()) {
            m_thread = new std::thread([this] { Run(); });
            m_threadProcess = getpid();
        }
        m_wake.notify_all();
    }

    bool WaitUntilIdle(std::chrono::milliseconds timeout)
    {
        std::unique_lock guard(m_lock);
        return m_idle.wait_for(guard, timeout, [this] { return m_files.empty(); });
    }

    void Stop()
    {
        std::thread* thread = nullptr;
        {
            std::lock_guard guard(m_lock);
            m_stopping = true;
            if (m_threadProcess == getpid())
                thread = std::exchange(m_thread, nullptr);
            m_wake.notify_all();
        }
        if (thread) {
            thread->join();
            delete thread;
        }
    }

private:
    DeferredWriter() = default;

    void Run()
    {
        std::map<std::string, std::unique_ptr<Connection>> connections;
        std::unique_lock guard(m_lock);
        for (;;) {
            m_wake.wait(guard, [this] { return m_stopping || !m_files.empty(); });
            const bool last = m_stopping;
            const std::vector<std::shared_ptr<DeferredWrites>> files = m_files;
            guard.unlock();
            for (const std::shared_ptr<DeferredWrites>& file : files) {
                std::unique_ptr<Connection>& connection = connections[file->GetPath()];
                if (!connection)
                    connection = std::make_unique<Connection>(file->GetPath());
                if (last)
                    FlushAtExit(*file, *connection);
                else
                    Flush(*file, *connection, ConfigFileDatabase::kShortWaitMs);
            }
            guard.lock();
            std::erase_if(m_files, [](const std::shared_ptr<DeferredWrites>& file) { return file->IsEmpty(); });
            std::erase_if(connections, [this](const auto& connection) {
                return std::none_of(m_files.begin(), m_files.end(),
                                    [&](const auto& file) { return file->GetPath() == connection.first; });
            });
            m_idle.notify_all();
            if (last)
                return;
            if (!m_files.empty())
                m_wake.wait_for(guard, std::chrono::milliseconds(ConfigFileDatabase::kRetryPeriodMs),
                                [this] { return m_stopping; });
        }
    }

    // One attempt at storing everything deferred for the file, in one transaction. False when the file
    // was still busy.
    static bool Flush(DeferredWrites& file, Connection& connection, int waitMs)
    {
        const std::vector<DeferredWrites::Entry> entries = file.Snapshot();
        if (entries.empty())
            return true;
        const Connection::Outcome outcome = connection.Transaction(true, waitMs, [&](sqlite3* db) {
            return std::all_of(entries.begin(), entries.end(), [db](const DeferredWrites::Entry& entry) {
                return entry.value ? ApplyWrite(db, entry.root, entry.key, entry.name, *entry.value, entry.keepStored)
                                   : ApplyDelete(db, entry.root, entry.key, entry.name);
            });
        });
        if (outcome == Connection::Outcome::Busy)
            return false;
        file.Remove(entries.back().sequence);
        return true;
    }

    // The last attempt, while the process ends: a file that another process holds delays the exit by up
    // to the full busy time-out, so the wait and its outcome are told on standard error.
    static void FlushAtExit(DeferredWrites& file, Connection& connection)
    {
        if (Flush(file, connection, 0))
            return;
        const std::size_t count = file.Snapshot().size();
        const char* noun = count == 1 ? "setting" : "settings";
        std::fprintf(stderr, kExitWaitText, ConfigFileDatabase::kBusyTimeoutMs / 1000, file.GetPath().c_str(), count,
                     noun);
        if (!Flush(file, connection, ConfigFileDatabase::kBusyTimeoutMs))
            std::fprintf(stderr, kExitGaveUpText, file.GetPath().c_str(), count, noun);
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::vector<std::shared_ptr<DeferredWrites>> m_files;
    std::thread* m_thread = nullptr; // left behind, not deleted, in a forked child
    pid_t m_threadProcess = 0;
    bool m_stopping = false;
    static inline std::atomic<DeferredWriter*> s_instance{nullptr};
};

// Stops the writer when the process exits or the module is unloaded (and makes none that late).
struct DeferredWriterExit
{
    ~DeferredWriterExit()
    {
        if (DeferredWriter* writer = DeferredWriter::Existing())
            writer->Stop();
    }
} g_deferredWriterExit;

std::vector<std::string> ReadNames(Connection& connection, const char* sql, std::string_view root,
                                   const std::string& key)
{
    std::vector<std::string> names;
    sqlite3* db = connection.ForReading();
    if (!db)
        return names;
    Statement statement(db, sql);
    statement.Bind(root).Bind(key);
    int result = SQLITE_ROW;
    while ((result = statement.Step()) == SQLITE_ROW)
        names.push_back(statement.Text(0));
    connection.NoteResult(result);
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

// --- The database ----------------------------------------------------------------------------------------

ConfigFileDatabase::ConfigFileDatabase(std::string path)
    : m_path(std::move(path)),
      m_deferred(m_path.empty() ? nullptr : DeferredWrites::ForFile(m_path)),
      m_connection(std::make_unique<Connection>(m_path))
{
}

ConfigFileDatabase::~ConfigFileDatabase() = default;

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

bool ConfigFileDatabase::WaitForDeferredWrites(std::chrono::milliseconds timeout)
{
    return DeferredWriter::Instance().WaitUntilIdle(timeout);
}

std::optional<ConfigFileDatabase::Value> ConfigFileDatabase::ReadValue(std::string_view root, const KeyPath& key,
                                                                       std::string_view name) const
{
    if (m_deferred) {
        if (std::optional<std::optional<Value>> deferred = m_deferred->Find(root, key, name))
            return *deferred;
    }
    std::lock_guard guard(m_lock);
    sqlite3* db = m_connection->ForReading();
    if (!db)
        return std::nullopt;
    Statement statement(db, "SELECT type, data FROM config_values WHERE root = ? AND key_path = ? AND name = ?");
    statement.Bind(root).Bind(JoinKey(key)).Bind(name);
    const int result = statement.Step();
    m_connection->NoteResult(result);
    NoteRead(root, key, name, result);
    if (result != SQLITE_ROW)
        return std::nullopt;
    return Value{static_cast<std::uint32_t>(statement.Integer(0)), statement.Blob(1)};
}

std::vector<std::string> ConfigFileDatabase::SubKeyNames(std::string_view root, const KeyPath& key) const
{
    return ListNames(true, root, key);
}

std::vector<std::string> ConfigFileDatabase::ValueNames(std::string_view root, const KeyPath& key) const
{
    return ListNames(false, root, key);
}

// What the file lists, with what is deferred merged in.
std::vector<std::string> ConfigFileDatabase::ListNames(bool subKeys, std::string_view root, const KeyPath& key) const
{
    std::vector<std::string> names;
    {
        std::lock_guard guard(m_lock);
        names = ReadNames(*m_connection,
                          subKeys ? "SELECT name FROM config_keys WHERE root = ? AND parent = ?"
                                  : "SELECT name FROM config_values WHERE root = ? AND key_path = ?",
                          root, JoinKey(key));
    }
    if (m_deferred && subKeys)
        m_deferred->MergeSubKeyNames(root, key, names);
    else if (m_deferred)
        m_deferred->MergeValueNames(root, key, names);
    return names;
}

// Writes wait behind those already deferred, so that the file receives them in their order.
bool ConfigFileDatabase::IsDeferring() const
{
    return m_writeBehind.load() > 0 || (m_deferred && !m_deferred->IsEmpty());
}

// A value a lock kept this object from reading is not replaced by its writes: they would be guesses made
// from the caller's default, over the user's setting. A value the file does not hold is stored.
std::string ConfigFileDatabase::UnreadId(std::string_view root, const KeyPath& key, std::string_view name)
{
    std::string id = std::string(root) + '\n' + JoinKey(key) + '\n' + std::string(name);
    std::transform(id.begin(), id.end(), id.begin(), UpperAscii);
    return id;
}

void ConfigFileDatabase::NoteRead(std::string_view root, const KeyPath& key, std::string_view name, int result) const
{
    if (IsBusy(result))
        m_unread.insert(UnreadId(root, key, name));
    else if (result == SQLITE_ROW || result == SQLITE_DONE)
        m_unread.erase(UnreadId(root, key, name));
}

bool ConfigFileDatabase::IsUnread(std::string_view root, const KeyPath& key, std::string_view name) const
{
    return !m_unread.empty() && m_unread.count(UnreadId(root, key, name)) > 0;
}

bool ConfigFileDatabase::Defer(std::string_view root, const KeyPath& key, std::string_view name,
                               std::optional<Value> value, bool keepStored) const
{
    if (!m_deferred)
        return false;
    m_deferred->Add(root, key, name, std::move(value), keepStored);
    DeferredWriter::Instance().Schedule(m_deferred);
    return true;
}

bool ConfigFileDatabase::WriteValue(std::string_view root, const KeyPath& key, std::string_view name,
                                    const Value& value) const
{
    std::unique_lock guard(m_lock);
    const bool keepStored = IsUnread(root, key, name);
    if (IsDeferring()) {
        guard.unlock();
        return Defer(root, key, name, value, keepStored);
    }
    const Connection::Outcome outcome = m_connection->Transaction(
        true, kShortWaitMs, [&](sqlite3* db) { return ApplyWrite(db, root, key, name, value, keepStored); });
    if (outcome == Connection::Outcome::Done)
        m_unread.erase(UnreadId(root, key, name));
    guard.unlock();
    if (outcome == Connection::Outcome::Busy)
        return Defer(root, key, name, value, keepStored);
    return outcome == Connection::Outcome::Done;
}

bool ConfigFileDatabase::DeleteValue(std::string_view root, const KeyPath& key, std::string_view name) const
{
    if (!IsDeferring()) {
        Connection::Outcome outcome;
        {
            std::lock_guard guard(m_lock);
            outcome = m_connection->Transaction(false, kShortWaitMs, [&](sqlite3* db) {
                return ApplyDelete(db, root, key, name) && sqlite3_changes(db) > 0;
            });
        }
        if (outcome != Connection::Outcome::Busy)
            return outcome == Connection::Outcome::Done;
    }
    const bool existed = ReadValue(root, key, name).has_value();
    return existed && Defer(root, key, name, std::nullopt, false);
}

bool ConfigFileDatabase::DeleteKey(std::string_view root, const KeyPath& key) const
{
    if (key.empty() || IsDeferring())
        return false;
    const std::string parent = JoinKey(key, key.size() - 1);
    const std::string full = JoinKey(key);
    std::lock_guard guard(m_lock);
    return m_connection->Transaction(false, kShortWaitMs, [&](sqlite3* db) {
        Statement exists(db, "SELECT 1 FROM config_keys WHERE root = ? AND parent = ? AND name = ?");
        if (exists.Bind(root).Bind(parent).Bind(key.back()).Step() != SQLITE_ROW)
            return false;
        Statement child(db, "SELECT 1 FROM config_keys WHERE root = ? AND parent = ? LIMIT 1");
        if (child.Bind(root).Bind(full).Step() != SQLITE_DONE)
            return false;
        Statement values(db, "DELETE FROM config_values WHERE root = ? AND key_path = ?");
        Statement self(db, "DELETE FROM config_keys WHERE root = ? AND parent = ? AND name = ?");
        return values.Bind(root).Bind(full).Run() && self.Bind(root).Bind(parent).Bind(key.back()).Run();
    }) == Connection::Outcome::Done;
}

} // namespace Util
