#pragma once

// DSP::ParamSetBase: the automatable parameter set, the ordered list of parameters the host sees. The
// host's parameter index is an entry's position. Each entry has a display name of its own and a copy
// of one element parameter's handle, so host reads and writes go through the element's dispatcher.
// Built and cleared on the thread that initialises the transform; read elsewhere only through the
// handles.

#include "plugincore/dsp/Element.h"
#include "plugincore/dsp/ElementParam.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <vector>

namespace DSP {

struct AutomatableParam
{
    String displayName;
    Element::ParamHandle param;
    // Carried along; 0 and false for every entry built from the table.
    std::uint32_t tag = 0;
    bool flag = false;
};

class ParamSetBase
{
public:
    using Entries = std::vector<AutomatableParam>;

    ParamSetBase() = default;
    virtual ~ParamSetBase() = default;

    ParamSetBase(const ParamSetBase&) = delete;
    ParamSetBase& operator=(const ParamSetBase&) = delete;

    virtual const Entries& GetEntries() const = 0;
    virtual Entries& GetEntries() = 0;
    // The first entry whose handle is the parameter name of element; absent when none is.
    virtual checked_value<std::uint32_t> IndexOf(const Element* element, const String& name) const;
    // Destroys every entry.
    virtual void Clear() = 0;

    // The host index of (element, name): IndexOf.
    checked_value<std::uint32_t> FindParamIndex(const Element* element, const String& name) const
    {
        return IndexOf(element, name);
    }
};

} // namespace DSP
