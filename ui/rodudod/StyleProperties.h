#pragma once

// The styled controls' style-property helpers: enumeration-typed properties registered by value name
// with the canvas's property-type registry, their starting value resolved like every style property
// (newest style class first, an entry of another type counting as absent, else the coded default).
// UI thread.

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Window.h"
#include "ui/properties/PropertyTypeRegistry.h"

#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <vector>

namespace UI::Rodudod {

// Registers the enumeration type with the window's canvas when it is unknown there (value i written as
// names[i], read ignoring ASCII case, anything else refused), registers the property with that type,
// connects its changed signal to handler tracked by the window and calls the handler once. A window
// without a canvas still gets the property.
template <typename E, typename W>
void AddEnumStyleProperty(const String& typeName, const std::vector<String>& names, W& window,
                          const String& propertyName, E codedDefault, void (W::*handler)())
{
    if (Canvas* canvas = window.GetCanvas())
        canvas->GetPropertyTypeRegistry().template RegisterEnum<E>(typeName, names);
    if (Util::PropertyHolder::Property* property = window.template AddProperty<E>(propertyName, typeName, codedDefault))
        Util::ConnectTrackedSlot(
            property->Changed(), [&window, handler] { (window.*handler)(); }, window);
    (window.*handler)();
}

// The property's enumeration value, or fallback when it holds something else.
template <typename E>
E GetEnumProperty(const Window& window, const String& propertyName, E fallback)
{
    return window.template GetPropertyValue<E>(propertyName).ValueOr(fallback);
}

} // namespace UI::Rodudod
