#pragma once

// The styled control set's ties into the GUI core: the layout type names of the styled controls, and the
// styled control kit whose focus-indicator, scroll-bar and combo-pop-up entries a plug-in canvas takes.
// UI thread; the kit is built once and never changed afterwards.

#include "ui/properties/ControlKit.h"

#include "qvbase/util/String.h"

#include <vector>

class WindowFactory;

namespace UI {
class Canvas;
}

namespace UI::Rodudod {

// Registers each styled type name the factory does not know yet; a name or class registered before
// keeps its first registration, so calling it again changes nothing.
void RegisterWindowTypes(WindowFactory& factory);
// The type names RegisterWindowTypes offers, in registration order.
std::vector<String> GetWindowTypeNames();

const ControlKit& GetControlKit();

// A plug-in canvas's set-up: entries 0, 3 and 5 of its kit from the styled kit (an empty styled entry
// keeps the canvas's own), then the type names.
void InstallStyledControls(Canvas& canvas);

} // namespace UI::Rodudod
