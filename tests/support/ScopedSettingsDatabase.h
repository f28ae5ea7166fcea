#pragma once

// Points the settings store at a database file of its own for a scope, so that a test can store settings
// before the code under test reads them, and writes never reach the shared test database.

#include "support/ScopedEnvironmentVariable.h"
#include "util/TempFolder.h"

#include <string>

namespace TestSupport {

class ScopedSettingsDatabase
{
public:
    ScopedSettingsDatabase() : m_path(m_folder / "settings.sqlite3"), m_variable("VENDARO_SETTINGS_DB", m_path.c_str())
    {
    }

    bool IsValid() const { return m_folder.IsValid(); }
    const std::string& Path() const { return m_path; }

private:
    TempFolder m_folder;
    std::string m_path;
    ScopedEnvironmentVariable m_variable;
};

} // namespace TestSupport
