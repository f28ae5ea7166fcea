#include "CanvasTestSupport.h"

#include "Canvas/UI/TestAutomation.h"

#include "qvbase/util/MessageBox.h"
#include "support/ScriptedMessageBoxes.h"

#include <string>
#include <vector>

namespace {

using CanvasTest::ProbeWindow;
using TestSupport::ScriptedMessageBoxes;

TEST(MessageBoxModality, ABoxTakesTheInputOfItsOwnerAndTheOtherEditorsWindowsUntilItIsAnswered)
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
    EXPECT_EQ(duringBox, (std::vector<bool>{false, false, false, false}))
        << "the owner's own box blocks it too; no input reaches a disabled window";
    EXPECT_TRUE(first.IsInputEnabled());
    EXPECT_TRUE(second.IsInputEnabled());
    EXPECT_TRUE(secondTool.IsInputEnabled());
    EXPECT_TRUE(second.Mouse(UI::Frame::kLeftDown, {5, 5}, UI::ModifierFlags::kLeftButton));
}

// While automation is on, a box is reported as shown with its texts and, once answered, dismissed
// under its text (its title when the text is empty).
TEST(MessageBoxModality, AutomationSeesEveryBoxShownAndDismissed)
{
    std::vector<std::string> reports;
    const auto text = [](const String& s) { return std::string(s.CStr() ? s.CStr() : ""); };
    TestAutomation::SetEnabled(true);
    TestAutomation::SetMessageBoxLog([&](const String& title, const String& message, const String& buttons) {
        reports.push_back("shown " + text(title) + "|" + text(message) + "|" + text(buttons));
    });
    TestAutomation::SetEventLog([&](const String& event, const String& name, int value) {
        reports.push_back(text(event) + " " + text(name) + " " + std::to_string(value));
    });
    {
        ScriptedMessageBoxes boxes;
        boxes.Script({ScriptedMessageBoxes::kEnter, ScriptedMessageBoxes::kEnter});
        UI::ShowMessageBox(0, "Presets", "Saved.", false, 4);
        UI::ShowMessageBox(0, "Presets", "", false, 0);
    }
    TestAutomation::SetEventLog({});
    TestAutomation::SetMessageBoxLog({});
    TestAutomation::SetEnabled(false);
    EXPECT_EQ(reports, (std::vector<std::string>{"shown Presets|Saved.|Buttons", "DLOG Dismissed Saved. 0",
                                                 "shown Presets||Buttons", "DLOG Dismissed Presets 0"}));
}

} // namespace
