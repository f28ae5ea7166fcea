#include "qvbase/util/EmbeddedResources.h"

#include "qvbase/util/File.h"
#include "qvbase/util/Module.h"

#include <cstring>
#include <utility>

namespace Util {

namespace {

constexpr std::size_t kFieldBytes = 4; // each of an entry's offset and size

struct RegisteredArchive
{
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

using ArchiveKey = std::pair<std::uintptr_t, String>;

struct Registry
{
    std::mutex mutex;
    std::map<ArchiveKey, RegisteredArchive> archives;
};

std::uintptr_t ModuleKey(ModuleHandle module)
{
    return reinterpret_cast<std::uintptr_t>(module);
}

Registry& GetRegistry()
{
    static Registry registry;
    return registry;
}

std::optional<RegisteredArchive> FindArchive(ModuleHandle module, const String& resourceName)
{
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    const auto found =
        registry.archives.find({ModuleKey(module != nullptr ? module : GetExecutableModuleHandle()), resourceName});
    if (found == registry.archives.end())
        return std::nullopt;
    return found->second;
}

std::uint32_t ReadLittleEndian32(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

} // namespace

// Nothing when a name runs past the end, an entry's fields or bytes lie outside the archive, or the empty
// name that ends the directory is missing. The first of equal names wins.
std::optional<EmbeddedResources::Directory> EmbeddedResources::ParseDirectory(const std::uint8_t* archive,
                                                                              std::size_t size)
{
    Directory directory;
    std::size_t position = 0;
    while (archive != nullptr && position < size) {
        const std::uint8_t* name = archive + position;
        const auto* end = static_cast<const std::uint8_t*>(std::memchr(name, 0, size - position));
        if (end == nullptr)
            return std::nullopt;
        const auto nameLength = static_cast<std::size_t>(end - name);
        if (nameLength == 0)
            return directory;
        position += nameLength + 1;
        if (size - position < 2 * kFieldBytes)
            return std::nullopt;
        const std::uint32_t offset = ReadLittleEndian32(archive + position);
        const std::uint32_t length = ReadLittleEndian32(archive + position + kFieldBytes);
        position += 2 * kFieldBytes;
        if (offset > size || length > size - offset)
            return std::nullopt;
        directory.try_emplace(String::FromBytes(name, nameLength), FileData{archive + offset, length});
    }
    return std::nullopt;
}

void EmbeddedResources::RegisterArchive(ModuleHandle module, const String& resourceName, const void* data,
                                        std::size_t size)
{
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    registry.archives[{ModuleKey(module), resourceName}] = {static_cast<const std::uint8_t*>(data), size};
}

bool EmbeddedResources::RegisterModuleArchive(const String& resourceName, const void* data, std::size_t size)
{
    RegisterArchive(GetModuleHandleOf(data), resourceName, data, size);
    return true;
}

EmbeddedResources& EmbeddedResources::Instance()
{
    static EmbeddedResources instance;
    return instance;
}

bool EmbeddedResources::Open(ModuleHandle module, const String& resourceName)
{
    std::lock_guard lock(m_mutex);
    if (m_open)
        return true;
    const std::optional<RegisteredArchive> archive = FindArchive(module, resourceName);
    if (!archive)
        return false;
    std::optional<Directory> directory = ParseDirectory(archive->data, archive->size);
    if (!directory)
        return false;
    m_directory = std::move(*directory);
    m_open = true;
    return true;
}

bool EmbeddedResources::IsOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_open;
}

void EmbeddedResources::SetOverrideFolder(const FilePath& folder)
{
    std::lock_guard lock(m_mutex);
    m_override.folder = folder.IsNull() ? FilePath() : FilePath::AsDirectory(folder.GetText());
    m_override.enabled = !m_override.folder.IsNull();
}

EmbeddedResources::OverrideSettings EmbeddedResources::GetOverrideFolder() const
{
    std::lock_guard lock(m_mutex);
    return m_override;
}

EmbeddedResources::FoundFile EmbeddedResources::FindFile(const String& name)
{
    if (name.IsEmpty())
        return {};
    std::lock_guard lock(m_mutex);
    if (m_override.enabled) {
        if (const std::vector<std::uint8_t>* bytes = ReadOverrideFile(m_override.folder + name))
            return {true, bytes->data(), bytes->size()};
    }
    const auto entry = m_directory.find(name);
    if (entry == m_directory.end())
        return {};
    return {true, entry->second.data, entry->second.size};
}

EmbeddedResources::FileData EmbeddedResources::GetFile(const String& name)
{
    const FoundFile file = FindFile(name);
    return {file.data, file.size};
}

std::vector<String> EmbeddedResources::GetFileNames() const
{
    std::lock_guard lock(m_mutex);
    std::vector<String> names;
    names.reserve(m_directory.size());
    for (const auto& entry : m_directory)
        names.push_back(entry.first);
    return names;
}

const std::vector<std::uint8_t>* EmbeddedResources::ReadOverrideFile(const FilePath& path)
{
    const auto cached = m_overrideFiles.find(path.GetText());
    if (cached != m_overrideFiles.end())
        return &cached->second;
    File::BytesResult bytes = File::ReadAll(path);
    if (!bytes)
        return nullptr;
    return &m_overrideFiles.emplace(path.GetText(), std::move(bytes).Value()).first->second;
}

} // namespace Util
