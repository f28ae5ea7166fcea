#pragma once

// WindowFactory: makes windows from their type names, so that layout files and the design tools can
// build windows they do not know at compile time, and tells the type name of a window so that saving a
// layout can write it back. One name per class and one class per name; names are case-sensitive.
// One factory per canvas. UI thread only.

#include "qvbase/util/String.h"

#include <functional>
#include <map>
#include <optional>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace UI {
class Frame;
class Window;
} // namespace UI

class WindowFactory
{
public:
    using Creator = std::function<UI::Window*(UI::Frame*, UI::Window* parent, const String& name)>;

    WindowFactory() = default;
    WindowFactory(const WindowFactory&) = delete;
    WindowFactory& operator=(const WindowFactory&) = delete;

    // Registers when neither the name nor the class is registered yet; otherwise changes nothing and
    // answers false. The creator is consumed either way.
    bool Register(const String& typeName, Creator&& creator, const std::type_info& type);
    template <typename W>
    bool Register(const String& typeName)
    {
        return Register(
            typeName,
            [](UI::Frame* frame, UI::Window* parent, const String& name) -> UI::Window* {
                return new W(frame, parent, name);
            },
            typeid(W));
    }

    // A window of the registered type, marked created-by-factory with the layout role Placed; null for a
    // name that was never registered or a creator that made nothing.
    UI::Window* Create(const String& typeName, UI::Frame* frame, UI::Window* parent, const String& name) const;
    // Every registered type name, in byte order.
    std::vector<String> GetTypeNames() const;
    // The name registered for the window's most-derived class; absent for null and unregistered classes.
    std::optional<String> GetTypeName(const UI::Window* window) const;

private:
    std::map<String, Creator> m_byName;
    std::map<std::type_index, String> m_byType;
};
