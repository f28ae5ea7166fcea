#pragma once

// Libraries loaded at run time. Only absolute paths are loaded: a relative or bare name is refused and
// never searched for on the library path (to load a library shipped with the module, join its name to
// the module's folder, Util::GetModuleFolder). Symbols are resolved at load time and stay local to the
// library. One object is used from one thread at a time.

#include "qvbase/util/String.h"

namespace Util {

class DynamicLibrary
{
public:
    explicit DynamicLibrary(const String& path); // loads nothing
    ~DynamicLibrary();                           // unloads unless kept loaded

    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // True at once when loaded; false for an empty, relative or bare path, a path with a NUL byte, or a
    // file that cannot be loaded.
    bool Load();
    bool IsLoaded() const { return m_handle != nullptr; }

    // The address of an exported function or object; null when not loaded or not found.
    void* GetSymbol(const String& name) const;

    // When set, the destructor leaves the library loaded.
    void SetKeepLoaded(bool keepLoaded) { m_keepLoaded = keepLoaded; }

private:
    String m_path;
    void* m_handle = nullptr;
    bool m_keepLoaded = false;
};

// Scope of the process's error mode around a library load. A failed load raises no system dialog here,
// so there is no mode to set: the scope exists for code that brackets loads with it.
class ErrorModeScope
{
public:
    ErrorModeScope() = default;
    ~ErrorModeScope() = default;

    ErrorModeScope(const ErrorModeScope&) = delete;
    ErrorModeScope& operator=(const ErrorModeScope&) = delete;
};

} // namespace Util
