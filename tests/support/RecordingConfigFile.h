#pragma once

// TestSupport::RecordingConfigFile: a settings store that tells a recorder the name of every typed value
// it reads or writes (bool, int, unsigned, float, string), before doing it as the plain store does.

#include "qvbase/util/ConfigFile.h"

#include <functional>
#include <utility>

namespace TestSupport {

class RecordingConfigFile : public Util::ConfigFile
{
public:
    enum class Access { kRead, kWrite };
    using Recorder = std::function<void(Access access, const String& name)>;

    RecordingConfigFile(const String& keyPath, Recorder recorder) : ConfigFile(keyPath), m_recorder(std::move(recorder))
    {
    }

    bool GetBool(const String& name, bool fallback) const override
    {
        m_recorder(Access::kRead, name);
        return ConfigFile::GetBool(name, fallback);
    }
    std::int32_t GetInt(const String& name, std::int32_t fallback) const override
    {
        m_recorder(Access::kRead, name);
        return ConfigFile::GetInt(name, fallback);
    }
    std::uint32_t GetUnsigned(const String& name, std::uint32_t fallback) const override
    {
        m_recorder(Access::kRead, name);
        return ConfigFile::GetUnsigned(name, fallback);
    }
    float GetFloat(const String& name, float fallback) const override
    {
        m_recorder(Access::kRead, name);
        return ConfigFile::GetFloat(name, fallback);
    }
    String GetString(const String& name, const String& fallback) const override
    {
        m_recorder(Access::kRead, name);
        return ConfigFile::GetString(name, fallback);
    }
    bool SetBool(const String& name, bool value) override
    {
        m_recorder(Access::kWrite, name);
        return ConfigFile::SetBool(name, value);
    }
    bool SetInt(const String& name, std::int32_t value) override
    {
        m_recorder(Access::kWrite, name);
        return ConfigFile::SetInt(name, value);
    }
    bool SetUnsigned(const String& name, std::uint32_t value) override
    {
        m_recorder(Access::kWrite, name);
        return ConfigFile::SetUnsigned(name, value);
    }
    void SetFloat(const String& name, float value) override
    {
        m_recorder(Access::kWrite, name);
        ConfigFile::SetFloat(name, value);
    }
    bool SetString(const String& name, const String& value) override
    {
        m_recorder(Access::kWrite, name);
        return ConfigFile::SetString(name, value);
    }

private:
    Recorder m_recorder;
};

} // namespace TestSupport
