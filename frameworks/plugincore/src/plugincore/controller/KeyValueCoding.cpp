#include "plugincore/controller/KeyValueCoding.h"

#include <string_view>

namespace Controller {

namespace {

constexpr char kPathSeparator = '.';

} // namespace

std::any KeyValueCoding::ValueForKey(const String&)
{
    return {};
}

std::any KeyValueCoding::ValueForKeyPath(const String& path)
{
    const std::string_view bytes = path.View();
    const std::size_t separator = bytes.find(kPathSeparator);
    if (separator == std::string_view::npos)
        return ValueForKey(path);

    const std::any head = ValueForKey(String::FromStd(bytes.substr(0, separator)));
    KeyValueCoding* const* child = std::any_cast<KeyValueCoding*>(&head);
    if (!child || !*child)
        return {};
    return (*child)->ValueForKeyPath(String::FromStd(bytes.substr(separator + 1)));
}

std::set<String> KeyValueCoding::AllKeys() const
{
    return {};
}

} // namespace Controller
