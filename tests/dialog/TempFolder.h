#pragma once

// A fresh folder for one test's files, removed afterwards, with small helpers to write and read files
// in it. With a settings store of its own, the settings database lives there too.

#include "support/ScopedEnvironmentVariable.h"

#include "qvbase/util/FilePath.h"
#include "qvbase/util/String.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace DialogTesting {

namespace fs = std::filesystem;

class TempFolder
{
public:
    explicit TempFolder(bool ownSettings = false)
    {
        std::string pattern = (fs::temp_directory_path() / "dialog-test-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_path = pattern;
        if (ownSettings)
            m_settings.emplace("VENDARO_SETTINGS_DB", (m_path / "settings.sqlite3").c_str());
    }
    ~TempFolder()
    {
        m_settings.reset();
        fs::remove_all(m_path);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& Path() const { return m_path; }

    static FilePath PathOf(const fs::path& path) { return FilePath(String::FromStd(path.string())); }
    static FilePath FolderOf(const fs::path& path) { return FilePath::AsDirectory(String::FromStd(path.string())); }
    static void WriteFile(const fs::path& path, const std::string& bytes)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string ReadFile(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    fs::path m_path;
    std::optional<TestSupport::ScopedEnvironmentVariable> m_settings;
};

} // namespace DialogTesting
