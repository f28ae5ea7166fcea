#include "qvbase/util/DynamicLibrary.h"

#include <dlfcn.h>

namespace Util {

namespace {

bool IsLoadablePath(const String& path)
{
    const std::string_view text = path.View();
    return !text.empty() && text.front() == '/' && text.find('\0') == std::string_view::npos;
}

} // namespace

DynamicLibrary::DynamicLibrary(const String& path) : m_path(path)
{
}

DynamicLibrary::~DynamicLibrary()
{
    if (m_handle != nullptr && !m_keepLoaded)
        dlclose(m_handle);
}

bool DynamicLibrary::Load()
{
    if (IsLoaded())
        return true;
    if (!IsLoadablePath(m_path))
        return false;
    // A failed dlopen shows nothing to the user: no error mode to set around it.
    m_handle = dlopen(m_path.CStr(), RTLD_NOW | RTLD_LOCAL);
    if (m_handle == nullptr)
        dlerror(); // clear the message; the failure is the answer
    return IsLoaded();
}

void* DynamicLibrary::GetSymbol(const String& name) const
{
    if (!IsLoaded() || name.IsEmpty())
        return nullptr;
    void* symbol = dlsym(m_handle, name.CStr());
    if (symbol == nullptr)
        dlerror();
    return symbol;
}

} // namespace Util
