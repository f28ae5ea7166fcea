// Compiled into every target that links the design tools (an interface source of the library), so that
// every frame gets its designer and the canvas can make its Design Aid.

#include "Canvas/UI/Canvas.h"
#include "ui/design/Design.h"
#include "ui/design/DesignAid.h"
#include "ui/design/PaletteEditor.h"

#include <memory>

namespace {

struct DesignToolsInstaller
{
    DesignToolsInstaller()
    {
        UI::FrameDesigner::SetCreator([](UI::Frame& frame) { return std::make_unique<UI::Design>(frame); });
        UI::Canvas::SetDesignAidCreator([](UI::Frame* frame) { return std::make_shared<UI::DesignAid>(frame); });
        UI::PaletteEditor::Install();
    }
};

const DesignToolsInstaller g_designToolsInstaller;

} // namespace
