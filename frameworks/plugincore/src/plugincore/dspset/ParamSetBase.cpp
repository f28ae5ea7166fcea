#include "plugincore/dspset/ParamSetBase.h"

#include <variant>

namespace DSP {

checked_value<std::uint32_t> ParamSetBase::IndexOf(const Element* element, const String& name) const
{
    const Entries& entries = GetEntries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const bool match =
            std::visit([&](const auto& handle) { return handle.IsParam(element, name); }, entries[i].param);
        if (match)
            return static_cast<std::uint32_t>(i);
    }
    return {};
}

} // namespace DSP
