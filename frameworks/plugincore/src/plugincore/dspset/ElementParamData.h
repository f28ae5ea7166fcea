#pragma once

// DSP::ElementParamData: one element's values as read from a saved "DSP Elements" section: its
// parameters by name (float, bool or enum index), the element name, the parameter version and
// whether the record carried one (a record without it is never applied or compared), and the
// element's extra bytes. A plain copyable value; UI thread.

#include "plugincore/dsp/DispatchValue.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <map>
#include <span>
#include <variant>
#include <vector>

namespace DSP {

class ElementParamData
{
public:
    // Alternatives in this order: float, bool, enum index.
    using Value = DispatchValue;
    using Params = std::map<String, Value>;

    ElementParamData() = default;
    ElementParamData(const ElementParamData&) = default;
    ElementParamData& operator=(const ElementParamData&) = default;
    virtual ~ElementParamData() = default;

    // The getters are empty for an absent name and throw std::bad_variant_access for a name stored
    // as another type.
    virtual void SetBool(const String& name, bool value);
    virtual checked_value<bool> GetBool(const String& name) const;
    virtual void SetFloat(const String& name, float value);
    virtual checked_value<float> GetFloat(const String& name) const;
    virtual void SetEnum(const String& name, unsigned int value);
    virtual checked_value<unsigned int> GetEnum(const String& name) const;
    virtual void SetExtraBytes(std::span<const std::uint8_t> bytes);
    // bytes becomes a copy of the stored extra bytes.
    virtual void GetExtraBytes(std::vector<std::uint8_t>& bytes) const;
    virtual void RemoveParam(const String& name);
    virtual Params GetParams() const;

    String GetName() const { return name; }

    // Filled directly by the section's readers.
    Params params;
    String name;
    std::uint32_t version = 0;
    bool hasVersion = false;
    std::vector<std::uint8_t> extraBytes;

private:
    template <typename T>
    checked_value<T> Get(const String& key) const;
};

} // namespace DSP
