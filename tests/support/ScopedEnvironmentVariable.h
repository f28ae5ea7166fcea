#pragma once

// Sets an environment variable (or unsets it, for a null value) for a scope and restores it afterwards.

#include <cstdlib>
#include <optional>
#include <string>

namespace TestSupport {

class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_saved = old;
        Set(value);
    }
    ~ScopedEnvironmentVariable() { Set(m_saved ? m_saved->c_str() : nullptr); }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    void Set(const char* value) const
    {
        if (value)
            ::setenv(m_name.c_str(), value, 1);
        else
            ::unsetenv(m_name.c_str());
    }

    std::string m_name;
    std::optional<std::string> m_saved;
};

} // namespace TestSupport
