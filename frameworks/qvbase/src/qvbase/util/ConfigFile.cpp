#include "qvbase/util/ConfigFile.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <string_view>
#include <utility>

namespace Util {

namespace {

constexpr char kSeparator = '/';
constexpr char kKeySeparator = '\\';
constexpr std::string_view kEscapedSeparator = "\\/";
// Stands for an escaped "/" while the separators are rewritten: a NUL, which no name holds (names end
// at their first NUL), unlike any printable or control byte.
constexpr char kEscapeMark = '\0';

// Text as the database sees it: the bytes before the first NUL.
std::string TextOf(const String& text)
{
    const std::string_view bytes = text.View();
    return std::string(bytes.substr(0, bytes.find('\0')));
}

// "\/" becomes the escape mark, then every "\" a "/".
std::string MarkSeparators(std::string text)
{
    for (std::size_t at = text.find(kEscapedSeparator); at != std::string::npos;
         at = text.find(kEscapedSeparator, at + 1))
        text.replace(at, kEscapedSeparator.size(), 1, kEscapeMark);
    std::replace(text.begin(), text.end(), kKeySeparator, kSeparator);
    return text;
}

std::string UnmarkEscapes(std::string text)
{
    std::replace(text.begin(), text.end(), kEscapeMark, kSeparator);
    return text;
}

// The components of a value name: "/" and "\" separate them; "\/" stands for a "/" and "\\" for a "\"
// inside one component. The last component names the value (empty for the key's default value).
std::vector<std::string> SplitName(std::string_view name)
{
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const char next = i + 1 < name.size() ? name[i + 1] : '\0';
        if (c == kKeySeparator && (next == kSeparator || next == kKeySeparator)) {
            parts.back() += next;
            ++i;
        } else if (c == kSeparator || c == kKeySeparator) {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

// The sub-keys a value name leads through: every component but the last, empty ones left out.
void AppendSubKeys(ConfigFileDatabase::KeyPath& key, const std::vector<std::string>& parts, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (!parts[i].empty())
            key.push_back(parts[i]);
}

ConfigFileDatabase::KeyPath SplitKey(std::string_view path)
{
    ConfigFileDatabase::KeyPath components;
    while (!path.empty()) {
        const std::size_t end = std::min(path.find(kKeySeparator), path.size());
        if (end > 0)
            components.emplace_back(path.substr(0, end));
        path.remove_prefix(std::min(end + 1, path.size()));
    }
    return components;
}

std::string_view RootName(ConfigFile::Root root)
{
    switch (root) {
    case ConfigFile::Root::CurrentUser:
        return "CurrentUser";
    case ConfigFile::Root::LocalMachine:
        return "LocalMachine";
    case ConfigFile::Root::ClassesRoot:
        return "ClassesRoot";
    case ConfigFile::Root::Users:
        return "Users";
    case ConfigFile::Root::CurrentConfig:
        return "CurrentConfig";
    }
    return "CurrentUser";
}

std::vector<std::uint8_t> LittleEndian(std::uint64_t value, std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    return bytes;
}

std::uint64_t FromLittleEndian(const std::uint8_t* bytes, std::size_t size)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value |= std::uint64_t{bytes[i]} << (8 * i);
    return value;
}

// The registry's order of names: ASCII letters folded to upper case, then the bytes.
bool RegistryLess(const std::string& a, const std::string& b)
{
    const auto upper = [](unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; };
    const auto less = [&](char x, char y) {
        return upper(static_cast<unsigned char>(x)) < upper(static_cast<unsigned char>(y));
    };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), less))
        return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), less))
        return false;
    return a < b;
}

std::size_t Utf16Length(std::string_view utf8)
{
    std::size_t units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80)
            ++units;
        if (byte >= 0xF0)
            ++units; // a surrogate pair
    }
    return units;
}

} // namespace

ConfigFile::ConfigFile(const String& keyPath) : ConfigFile(keyPath, Root::CurrentUser)
{
}

ConfigFile::ConfigFile(const String& keyPath, Root root)
    : m_keyPath(keyPath.Replace(kSeparator, kKeySeparator)), m_root(root), m_database(ConfigFileDatabase::DefaultPath())
{
}

ConfigFile::~ConfigFile() = default;

ConfigFile::WriteBehind::WriteBehind(const ConfigFile* store) : m_store(store)
{
    if (m_store)
        m_store->m_database.BeginWriteBehind();
}

ConfigFile::WriteBehind::~WriteBehind()
{
    if (m_store)
        m_store->m_database.EndWriteBehind();
}

String ConfigFile::GetKeyPath() const
{
    return m_keyPath;
}

String ConfigFile::BuildKeyPath(const String& keyPath, const String& valueName)
{
    std::string path = MarkSeparators(TextOf(keyPath));
    std::replace(path.begin(), path.end(), kSeparator, kKeySeparator);
    path = UnmarkEscapes(std::move(path));
    const std::vector<std::string> parts = SplitName(TextOf(valueName));
    if (parts.size() > 1) {
        if (path.empty() || path.back() != kKeySeparator)
            path += kKeySeparator;
        for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
            if (i > 0)
                path += kKeySeparator;
            path += parts[i];
        }
    }
    return String::FromStd(path);
}

String ConfigFile::ValueName(const String& valueName)
{
    return String::FromStd(SplitName(TextOf(valueName)).back());
}

String ConfigFile::EscapeName(const String& name)
{
    std::string escaped;
    for (char c : TextOf(name)) {
        if (c == kSeparator || c == kKeySeparator)
            escaped += kKeySeparator;
        escaped += c;
    }
    return String::FromStd(escaped);
}

ConfigFile::Location ConfigFile::Locate(const String& valueName) const
{
    const std::vector<std::string> parts = SplitName(TextOf(valueName));
    ConfigFileDatabase::KeyPath key = SplitKey(TextOf(m_keyPath));
    AppendSubKeys(key, parts, parts.size() - 1);
    return {std::move(key), parts.back()};
}

std::optional<ConfigFileDatabase::Value> ConfigFile::Read(const String& name, std::uint32_t type) const
{
    const Location location = Locate(name);
    std::optional<ConfigFileDatabase::Value> value =
        m_database.ReadValue(RootName(m_root), location.key, location.name);
    if (!value || value->type != type)
        return std::nullopt;
    return value;
}

std::optional<std::uint64_t> ConfigFile::ReadNumber(const String& name, std::uint32_t type, std::size_t size) const
{
    const std::optional<ConfigFileDatabase::Value> value = Read(name, type);
    if (!value || value->bytes.size() != size)
        return std::nullopt;
    return FromLittleEndian(value->bytes.data(), size);
}

bool ConfigFile::Write(const String& name, std::uint32_t type, std::vector<std::uint8_t> bytes)
{
    const Location location = Locate(name);
    return m_database.WriteValue(RootName(m_root), location.key, location.name, {type, std::move(bytes)});
}

std::vector<String> ConfigFile::List(const String& subKey, bool subKeys) const
{
    // Every component of the sub-key's name is a sub-key, with the escapes of a value name.
    const std::vector<std::string> parts = SplitName(TextOf(subKey));
    ConfigFileDatabase::KeyPath path = SplitKey(TextOf(m_keyPath));
    AppendSubKeys(path, parts, parts.size());
    const std::string_view root = RootName(m_root);
    std::vector<std::string> found = subKeys ? m_database.SubKeyNames(root, path) : m_database.ValueNames(root, path);
    std::sort(found.begin(), found.end(), RegistryLess);

    std::vector<String> names;
    for (const std::string& name : found) {
        if (Utf16Length(name) >= kNameBufferLength)
            break;
        names.push_back(String::FromStd(name));
    }
    return names;
}

void ConfigFile::GetSubKeyNames(std::vector<String>& names, const String& subKey) const
{
    names = List(subKey, true);
}

void ConfigFile::GetValueNames(std::vector<String>& names, const String& subKey) const
{
    names = List(subKey, false);
}

String ConfigFile::GetString(const String& name, const String& defaultValue) const
{
    const std::optional<ConfigFileDatabase::Value> value = Read(name, kTypeString);
    if (!value)
        return defaultValue;
    const auto end = std::find(value->bytes.begin(), value->bytes.end(), std::uint8_t{0});
    return String::FromBytes(value->bytes.data(), static_cast<std::size_t>(end - value->bytes.begin()));
}

bool ConfigFile::SetString(const String& name, const String& value)
{
    const std::string text = TextOf(value);
    return Write(name, kTypeString, std::vector<std::uint8_t>(text.begin(), text.end()));
}

float ConfigFile::GetFloat(const String& name, float defaultValue) const
{
    const std::optional<ConfigFileDatabase::Value> value = Read(name, kTypeBinary);
    if (!value)
        return defaultValue;
    std::uint8_t bytes[kFloatSize] = {};
    std::copy_n(value->bytes.begin(), std::min(value->bytes.size(), kFloatSize), bytes);
    return std::bit_cast<float>(static_cast<std::uint32_t>(FromLittleEndian(bytes, kFloatSize)));
}

void ConfigFile::SetFloat(const String& name, float value)
{
    Write(name, kTypeBinary, LittleEndian(std::bit_cast<std::uint32_t>(value), kFloatSize));
}

bool ConfigFile::GetBool(const String& name, bool defaultValue) const
{
    const std::optional<std::uint64_t> value = ReadNumber(name, kTypeDword, kDwordSize);
    return value ? *value != 0 : defaultValue;
}

bool ConfigFile::SetBool(const String& name, bool value)
{
    return Write(name, kTypeDword, LittleEndian(value ? 1 : 0, kDwordSize));
}

std::int32_t ConfigFile::GetInt(const String& name, std::int32_t defaultValue) const
{
    return static_cast<std::int32_t>(ConfigFile::GetUnsigned(name, static_cast<std::uint32_t>(defaultValue)));
}

bool ConfigFile::SetInt(const String& name, std::int32_t value)
{
    return ConfigFile::SetUnsigned(name, static_cast<std::uint32_t>(value));
}

std::int64_t ConfigFile::GetInt64(const String& name, std::int64_t defaultValue) const
{
    const std::optional<std::uint64_t> value = ReadNumber(name, kTypeQword, kQwordSize);
    return value ? static_cast<std::int64_t>(*value) : defaultValue;
}

bool ConfigFile::SetInt64(const String& name, std::int64_t value)
{
    return Write(name, kTypeQword, LittleEndian(static_cast<std::uint64_t>(value), kQwordSize));
}

std::uint32_t ConfigFile::GetUnsigned(const String& name, std::uint32_t defaultValue) const
{
    const std::optional<std::uint64_t> value = ReadNumber(name, kTypeDword, kDwordSize);
    return value ? static_cast<std::uint32_t>(*value) : defaultValue;
}

bool ConfigFile::SetUnsigned(const String& name, std::uint32_t value)
{
    return Write(name, kTypeDword, LittleEndian(value, kDwordSize));
}

void ConfigFile::GetBinaryVector(const String& name, std::vector<std::uint8_t>& bytes) const
{
    std::optional<ConfigFileDatabase::Value> value = Read(name, kTypeBinary);
    bytes = value ? std::move(value->bytes) : std::vector<std::uint8_t>();
}

bool ConfigFile::SetBinaryVector(const String& name, const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return false;
    return SetBinaryData(name, bytes.empty() ? nullptr : bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

bool ConfigFile::SetBinaryData(const String& name, const std::uint8_t* data, std::int32_t count)
{
    if (count < 0 || (data == nullptr && count > 0))
        return false;
    return Write(name, kTypeBinary, std::vector<std::uint8_t>(data, data + count));
}

bool ConfigFile::DeleteValue(const String& name)
{
    const Location location = Locate(name);
    return m_database.DeleteValue(RootName(m_root), location.key, location.name);
}

bool ConfigFile::DeleteKey(const String& name)
{
    Location location = Locate(name);
    if (location.name.empty())
        return false;
    location.key.push_back(std::move(location.name));
    return m_database.DeleteKey(RootName(m_root), location.key);
}

void ConfigFile::CopyValueFrom(const String& name, const ConfigFile& source)
{
    const Location from = source.Locate(name);
    const std::optional<ConfigFileDatabase::Value> value =
        source.m_database.ReadValue(RootName(source.m_root), from.key, from.name);
    if (!value)
        return;
    const Location to = Locate(name);
    m_database.WriteValue(RootName(m_root), to.key, to.name, *value);
}

} // namespace Util
