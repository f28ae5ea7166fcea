#pragma once

// A fixture base for the dialog tests: a fresh folder per test that stands in for the user's home, the
// application data folder and the settings database, removed afterwards.

#include "support/ScopedEnvironmentVariable.h"

#include "qvbase/util/FilePath.h"
#include "qvbase/util/String.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace DialogTesting {

namespace fs = std::filesystem;

class TempFolderFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "dialog-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        m_home.emplace("HOME", m_root.c_str());
        m_data.emplace("XDG_DATA_HOME", (m_root / "data").c_str());
        m_config.emplace("XDG_CONFIG_HOME", (m_root / "config").c_str());
        m_settings.emplace("VENDARO_SETTINGS_DB", (m_root / "settings.sqlite3").c_str());
    }
    void TearDown() override
    {
        m_settings.reset();
        m_config.reset();
        m_data.reset();
        m_home.reset();
        fs::remove_all(m_root);
    }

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

    fs::path m_root;

private:
    std::optional<TestSupport::ScopedEnvironmentVariable> m_home;
    std::optional<TestSupport::ScopedEnvironmentVariable> m_data;
    std::optional<TestSupport::ScopedEnvironmentVariable> m_config;
    std::optional<TestSupport::ScopedEnvironmentVariable> m_settings;
};

} // namespace DialogTesting
