#pragma once

// Util::EmbeddedResources: read access by exact name to the entries of the resource archive built into a
// module, with an optional override folder on disk that is searched first.
//
// The archive is a directory of entries, each a NUL-terminated name followed by a 32-bit offset and a
// 32-bit size (little-endian, the offset counted from the archive's first byte), ended by an empty name;
// the entries' bytes follow. A module's archive is registered at load under a resource name and the
// module that holds its bytes (its dladdr base, as in Module.h); Open finds it by both.
//
// One process-wide instance (Instance); any thread may use it. Handed-out bytes stay valid for the life
// of the reader: archive bytes are never freed, and files read from an override folder are read once and
// kept under their full path.

#include "qvbase/util/FilePath.h"
#include "qvbase/util/Module.h"
#include "qvbase/util/String.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace Util {

class EmbeddedResources
{
public:
    // The resource name the module's archive is registered under.
    static constexpr const char* kArchiveResourceName = "QvResEmbed";

    // An entry's bytes; {null, 0} for no entry.
    struct FileData
    {
        const std::uint8_t* data = nullptr;
        std::size_t size = 0;
    };

    // A lookup that tells an empty entry from a missing one.
    struct FoundFile
    {
        bool found = false;
        const std::uint8_t* data = nullptr;
        std::size_t size = 0;
    };

    // The override folder (a directory path ending in "/", null for none) and whether it is in force.
    struct OverrideSettings
    {
        FilePath folder;
        bool enabled = false;
    };

    // Makes an archive known under (module, resource name). The bytes must outlive the process's use of
    // them. A second registration under the same module and name replaces the first.
    static void RegisterArchive(ModuleHandle module, const String& resourceName, const void* data, std::size_t size);
    // The same for archive bytes that are part of a loaded module: the module is the one holding them.
    // Answers true, so that a generated source can register from a static initialiser.
    static bool RegisterModuleArchive(const String& resourceName, const void* data, std::size_t size);

    static EmbeddedResources& Instance();

    EmbeddedResources() = default;
    EmbeddedResources(const EmbeddedResources&) = delete;
    EmbeddedResources& operator=(const EmbeddedResources&) = delete;

    // Finds the archive registered under (module, resource name) and reads its directory. A null module
    // names the host executable. True when the archive is open, also when one was opened before (the
    // arguments are then not looked at). A missing or malformed archive answers false and leaves the
    // reader closed.
    bool Open(ModuleHandle module, const String& resourceName);
    bool IsOpen() const;

    // The override folder is looked in first while enabled: a null folder switches it off. A folder
    // without a trailing separator gets one.
    void SetOverrideFolder(const FilePath& folder);
    OverrideSettings GetOverrideFolder() const;

    // By exact, case-sensitive name: the override folder's file of that name when the override is
    // enabled and the file can be read, else the archive's entry. An empty name finds nothing.
    FoundFile FindFile(const String& name);
    FileData GetFile(const String& name);

    // The names of all archive entries in byte order (override files are not listed).
    std::vector<String> GetFileNames() const;

private:
    using Directory = std::map<String, FileData>;

    static std::optional<Directory> ParseDirectory(const std::uint8_t* archive, std::size_t size);
    const std::vector<std::uint8_t>* ReadOverrideFile(const FilePath& path);

    mutable std::mutex m_mutex;
    bool m_open = false;
    Directory m_directory;
    OverrideSettings m_override;
    std::map<String, std::vector<std::uint8_t>> m_overrideFiles;
};

} // namespace Util
