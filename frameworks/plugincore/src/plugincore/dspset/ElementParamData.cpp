#include "plugincore/dspset/ElementParamData.h"

namespace DSP {

template <typename T>
checked_value<T> ElementParamData::Get(const String& key) const
{
    const auto found = params.find(key);
    if (found == params.end())
        return {};
    return std::get<T>(found->second);
}

void ElementParamData::SetBool(const String& key, bool value)
{
    params.insert_or_assign(key, Value(std::in_place_type<bool>, value));
}

checked_value<bool> ElementParamData::GetBool(const String& key) const
{
    return Get<bool>(key);
}

void ElementParamData::SetFloat(const String& key, float value)
{
    params.insert_or_assign(key, Value(std::in_place_type<float>, value));
}

checked_value<float> ElementParamData::GetFloat(const String& key) const
{
    return Get<float>(key);
}

void ElementParamData::SetEnum(const String& key, unsigned int value)
{
    params.insert_or_assign(key, Value(std::in_place_type<unsigned int>, value));
}

checked_value<unsigned int> ElementParamData::GetEnum(const String& key) const
{
    return Get<unsigned int>(key);
}

void ElementParamData::SetExtraBytes(std::span<const std::uint8_t> bytes)
{
    extraBytes.assign(bytes.begin(), bytes.end());
}

void ElementParamData::GetExtraBytes(std::vector<std::uint8_t>& bytes) const
{
    bytes = extraBytes;
}

void ElementParamData::RemoveParam(const String& key)
{
    params.erase(key);
}

ElementParamData::Params ElementParamData::GetParams() const
{
    return params;
}

} // namespace DSP
