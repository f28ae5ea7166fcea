#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "plugincore/controller/EnumParamMemory.h"
#include "ui/controls/RadioButton.h"
#include "ui/native/accessibility/AccessibilityServer.h"
#include "ui/native/headless/HeadlessHostWindow.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using UI::Native::AccessibilityServer;
using UI::Native::AccResult;
using UI::Native::GetAccessibleEventId;

struct AccessibilityRadioButtonTest : ::testing::Test
{
    UI::Canvas canvas;
    std::unique_ptr<UI::HeadlessHostWindow> host = std::make_unique<UI::HeadlessHostWindow>(canvas, UI::Size{240, 80});
    UI::Frame& frame = host->GetFrame();
    UI::Window root{&frame, nullptr, "Root"};
    Controller::EnumParamMemory mode{0, value_range<unsigned int>{0, 2}};

    AccessibilityRadioButtonTest() { root.SetRect(0, 0, 240, 80); }

    std::shared_ptr<AccessibilityServer> ServerOf(UI::Window& window)
    {
        std::shared_ptr<AccessibilityServer> server;
        EXPECT_EQ(UI::Native::GetAccessibilityRoot(frame)->GetChild(GetAccessibleEventId(&window), server),
                  AccResult::kOk);
        return server;
    }
};

TEST_F(AccessibilityRadioButtonTest, IsAPushButtonNamedByItsLabelThatPressesToSelect)
{
    UI::RadioButton button(&frame, &root, "Saturation RadioButton Button", &mode, 1);
    button.SetRect(10, 10, 14, 14);
    // No fonts here: a sized label would be empty.
    button.SetPropertyValue(UI::RadioButton::kAutoSizeProperty, Util::ValueHolder::Of(false));
    button.SetLabelText("Saturation");
    const auto server = ServerOf(button);
    ASSERT_TRUE(server);

    String text;
    EXPECT_EQ(server->GetName(0, text), AccResult::kOk);
    EXPECT_EQ(text, String("Saturation")) << "the label's text, not the object name stripped";
    std::int32_t role = 0;
    EXPECT_EQ(server->GetRole(0, role), AccResult::kOk);
    EXPECT_EQ(role, UI::Native::kRolePushButton);
    std::uint32_t state = 0;
    EXPECT_EQ(server->GetState(0, state), AccResult::kOk);
    EXPECT_EQ(state & (UI::Native::kStatePressed | UI::Native::kStateChecked), 0u)
        << "a default-mode button reports neither pressed nor checked";
    EXPECT_NE(state & UI::Native::kStateFocusable, 0u);
    text = String("untouched");
    EXPECT_EQ(server->GetValue(0, text), AccResult::kFalse);
    EXPECT_EQ(text, String("untouched"));
    EXPECT_EQ(server->GetKeyboardShortcut(0, text), AccResult::kFalse);

    EXPECT_EQ(server->GetDefaultAction(0, text), AccResult::kOk);
    EXPECT_EQ(text, String("Press"));
    EXPECT_EQ(server->DoDefaultAction(0), AccResult::kOk);
    EXPECT_TRUE(button.IsSelected());
    EXPECT_EQ(mode.LoadValue(), 1u);

    button.SetEnabled(false);
    EXPECT_EQ(server->GetState(0, state), AccResult::kOk);
    EXPECT_NE(state & UI::Native::kStateReadOnly, 0u);
    EXPECT_EQ(state & UI::Native::kStateFocusable, 0u);
}

TEST_F(AccessibilityRadioButtonTest, AnEmptyLabelGivesAnEmptyName)
{
    UI::RadioButton button(&frame, &root, "Hue Button", String(""));
    button.SetRect(10, 10, 14, 14);
    EXPECT_EQ(UI::Native::GetAccessibleName(&button), String(""));
    button.SetLabelText("Hue");
    EXPECT_EQ(UI::Native::GetAccessibleName(&button), String("Hue"));
}

} // namespace
