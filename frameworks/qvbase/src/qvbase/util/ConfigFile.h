#pragma once

// Util::ConfigFile: the settings store. A typed view of one key (a "\"-separated path below a root) of the
// per-user settings database (see ConfigFileDatabase). Keeps one connection to the database for its
// lifetime and no cache of its own; nothing is reported on failure beyond a false result or the caller's
// default. Another process holding the database costs a call at most one short wait: a write is then
// deferred (it reads back at once and reaches the file when the lock is released).
//
// Value names may contain "/" or "\" separators: every component but the last names a sub-key below the
// store's key, the last names the value; "\/" stands for a literal "/" and "\\" for a literal "\" inside
// one component.

#include "qvbase/util/ConfigFileDatabase.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Util {

class ConfigFile
{
public:
    // Separate trees of the database; the user's own settings live under CurrentUser.
    enum class Root : std::int32_t {
        CurrentUser,
        LocalMachine,
        ClassesRoot,
        Users,
        CurrentConfig,
    };

    // Value types as stored. A getter reads only its own type (and size, for the numbers).
    static constexpr std::uint32_t kTypeString = 1; // UTF-8 text without terminator
    static constexpr std::uint32_t kTypeBinary = 3; // bytes; floats are 4 bytes of the IEEE single
    static constexpr std::uint32_t kTypeDword = 4;  // 4 bytes little-endian: bool, int, unsigned
    static constexpr std::uint32_t kTypeQword = 11; // 8 bytes little-endian
    static constexpr std::size_t kDwordSize = 4;
    static constexpr std::size_t kQwordSize = 8;
    static constexpr std::size_t kFloatSize = 4;
    // Listings stop at the first name of this many UTF-16 units or more.
    static constexpr std::size_t kNameBufferLength = 1024;

    // The key path's "/" become "\". The database is the one of ConfigFileDatabase::DefaultPath() now.
    explicit ConfigFile(const String& keyPath);
    ConfigFile(const String& keyPath, Root root);
    ConfigFile(const ConfigFile&) = delete;
    ConfigFile& operator=(const ConfigFile&) = delete;

    virtual String GetKeyPath() const;
    // Lists the sub-keys or values of the store's key, or of its sub-key subKey ("/"-separated), in the
    // registry's order (ASCII letters folded to upper case); names is emptied first.
    virtual void GetSubKeyNames(std::vector<String>& names, const String& subKey) const;
    virtual void GetValueNames(std::vector<String>& names, const String& subKey) const;

    // Getters give the default when the key or value is missing, of another type or size; they never create
    // anything. Setters create missing keys and give true when the value was stored.
    virtual String GetString(const String& name, const String& defaultValue) const;
    virtual bool SetString(const String& name, const String& value);
    // A shorter binary value is padded with zero bytes, a longer one gives its first four bytes.
    virtual float GetFloat(const String& name, float defaultValue) const;
    virtual void SetFloat(const String& name, float value);
    virtual bool GetBool(const String& name, bool defaultValue) const;
    virtual bool SetBool(const String& name, bool value);
    virtual std::int32_t GetInt(const String& name, std::int32_t defaultValue) const;
    virtual bool SetInt(const String& name, std::int32_t value);
    virtual std::int64_t GetInt64(const String& name, std::int64_t defaultValue) const;
    virtual bool SetInt64(const String& name, std::int64_t value);
    virtual std::uint32_t GetUnsigned(const String& name, std::uint32_t defaultValue) const;
    virtual bool SetUnsigned(const String& name, std::uint32_t value);
    // bytes is emptied when there is no binary value.
    virtual void GetBinaryVector(const String& name, std::vector<std::uint8_t>& bytes) const;
    virtual bool SetBinaryVector(const String& name, const std::vector<std::uint8_t>& bytes);
    // False for a negative count, or a null pointer with a positive count.
    virtual bool SetBinaryData(const String& name, const std::uint8_t* data, std::int32_t count);

    virtual bool DeleteValue(const String& name);
    // Deletes the sub-key named by the last component, with its values; false when it still has sub-keys.
    virtual bool DeleteKey(const String& name);
    // Copies the value of that name, whatever its type, from source's key to this store's key.
    virtual void CopyValueFrom(const String& name, const ConfigFile& source);

    virtual ~ConfigFile();

    // While it lives, the store's writes and deletions of values never touch the file: they are handed to
    // the database's writer thread (and read back at once). For code that must not wait on the file, such
    // as anything under the processing lock. A null store is allowed.
    class WriteBehind
    {
    public:
        explicit WriteBehind(const ConfigFile* store);
        ~WriteBehind();
        WriteBehind(const WriteBehind&) = delete;
        WriteBehind& operator=(const WriteBehind&) = delete;

    private:
        const ConfigFile* m_store;
    };

    Root GetRoot() const { return m_root; }

    // The key (with "\" separators) that holds the value name below keyPath; a "\" inside one of the
    // name's sub-key names cannot be told from a separator in this text.
    static String BuildKeyPath(const String& keyPath, const String& valueName);
    // The last component of a value name.
    static String ValueName(const String& valueName);
    // A listed name (which may hold "/" or "\") as one component of a value name: both escaped. A
    // listed sub-key's components hold the same escapes.
    static String EscapeName(const String& name);

private:
    struct Location
    {
        ConfigFileDatabase::KeyPath key;
        std::string name;
    };

    Location Locate(const String& valueName) const;
    std::optional<ConfigFileDatabase::Value> Read(const String& name, std::uint32_t type) const;
    std::optional<std::uint64_t> ReadNumber(const String& name, std::uint32_t type, std::size_t size) const;
    bool Write(const String& name, std::uint32_t type, std::vector<std::uint8_t> bytes);
    std::vector<String> List(const String& subKey, bool subKeys) const;

    String m_keyPath;
    Root m_root;
    ConfigFileDatabase m_database;
};

} // namespace Util
