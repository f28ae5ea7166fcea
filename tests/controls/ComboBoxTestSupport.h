#pragma once

// The combo-box tests' screen: the headless platform support, an editor host window of 300 x 400 at the
// screen's origin with the named fonts, the kit's pop-up creator, and an 80 x 21 box at (20, 10).

#include "controls/ControlsTestSupport.h"

#include "ui/native/headless/HeadlessPlatformSupport.h"
#include "plugincore/controller/EnumParamMemory.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/ComboBoxPopup.h"
#include "ui/controls/ScrollView.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ControlsTest {

struct ComboBoxFixture : ::testing::Test
{
    static constexpr UI::Rect kBoxRect{20, 99, 10, 30};

    UI::HeadlessPlatformSupport platform;
    UI::Canvas canvas;
    std::unique_ptr<UI::HeadlessHostWindow> host = std::make_unique<UI::HeadlessHostWindow>(canvas, UI::Size{300, 400});
    UI::Frame& frame = host->GetFrame();

    ComboBoxFixture()
    {
        UseNamedFonts(canvas);
        UI::ControlKit::ComboBoxPopupCreator creator = &UI::ComboBoxPopup::CreateForKit;
        canvas.GetControlKit().SetComboBoxPopupCreator(creator);
        canvas.SetActiveFrame(&frame);
    }

    // A box in the editor's frame, placed at kBoxRect, with the given items.
    UI::ComboBox* MakeBox(const std::vector<String>& items, UI::ComboBox::ParamType* param = nullptr)
    {
        auto* box = new UI::ComboBox(&frame, nullptr, "Quality", String(), param);
        box->SetRect(kBoxRect.left, kBoxRect.top, kBoxRect.Width(), kBoxRect.Height());
        for (const String& item : items)
            box->AddItem(item);
        return box;
    }

    static std::vector<String> Numbered(int count)
    {
        std::vector<String> items;
        for (int i = 0; i < count; ++i)
            items.push_back(String("Item %1").Arg(i));
        return items;
    }

    static UI::HeadlessHostWindow& PopupHost(UI::ComboBox& box)
    {
        return *dynamic_cast<UI::HeadlessHostWindow*>(box.GetPopupHostWindow());
    }
};

} // namespace ControlsTest
