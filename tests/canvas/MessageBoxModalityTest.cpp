#include "CanvasTestSupport.h"

#include "qvbase/util/MessageBox.h"
#include "support/ScriptedMessageBoxes.h"

namespace {

using CanvasTest::ProbeWindow;
using TestSupport::ScriptedMessageBoxes;

TEST(MessageBoxModality, ABoxOfOneEditorTakesTheInputOfTheOtherEditorsWindowsUntilItIsAnswered)
{
    UI::Canvas firstCanvas, secondCanvas;
    UI::HeadlessHostWindow first(firstCanvas, {100, 100});
    UI::HeadlessHostWindow second(secondCanvas, {100, 100});
    UI::HeadlessHostWindow secondTool(secondCanvas, {50, 50});
    EXPECT_NE(first.GetNativeWindow(), second.GetNativeWindow());
    auto* target = new ProbeWindow(&second.GetFrame(), nullptr, "target");
    target->SetRect(0, 0, 100, 100);
    target->handlesMouse = true;

    ScriptedMessageBoxes boxes;
    boxes.Script({ScriptedMessageBoxes::kEnter});
    std::vector<bool> duringBox;
    boxes.whileShown = [&](const UI::MessageBoxRequest&) {
        duringBox = {first.IsInputEnabled(), second.IsInputEnabled(), secondTool.IsInputEnabled(),
                     second.Mouse(UI::Frame::kLeftDown, {5, 5}, UI::ModifierFlags::kLeftButton)};
    };
    EXPECT_FALSE(UI::AskYesNo(first.GetNativeWindow(), "Quit", "Save first?", true, false, 3));
    EXPECT_EQ(duringBox, (std::vector<bool>{true, false, false, false})) << "no input reaches a disabled window";
    EXPECT_TRUE(second.IsInputEnabled());
    EXPECT_TRUE(secondTool.IsInputEnabled());
    EXPECT_TRUE(second.Mouse(UI::Frame::kLeftDown, {5, 5}, UI::ModifierFlags::kLeftButton));
}

} // namespace
