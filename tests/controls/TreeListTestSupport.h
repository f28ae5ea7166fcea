#pragma once

// A tree list on white paper in a headless host, with stand-in windows for nodes to stand for and the
// shown rows as texts.

#include "ControlsTestSupport.h"

#include "ui/controls/Box.h"
#include "ui/controls/ScrollView.h"
#include "ui/controls/TreeList.h"
#include "ui/controls/TreeListItem.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ControlsTest {

struct TreeListFixture : ::testing::Test
{
    static constexpr std::uint32_t kWhite = 0xFFFFFFFF;
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 200;

    UI::Canvas canvas;
    std::unique_ptr<UI::HeadlessHostWindow> host =
        std::make_unique<UI::HeadlessHostWindow>(canvas, UI::Size{kWidth, kHeight});
    UI::Frame& frame = host->GetFrame();
    UI::Box* paper = nullptr;
    // Parent of the windows nodes stand for; hidden, so that it takes no presses.
    UI::Window* holder = nullptr;
    UI::TreeList* tree = nullptr;
    std::map<std::string, UI::Window*> windows;

    TreeListFixture()
    {
        UseNamedFonts(canvas);
        paper = new UI::Box(&frame, nullptr, "Paper", false, 4, kWhite, UI::Rect{0, kWidth - 1, 0, kHeight - 1});
        holder = new UI::Window(&frame, nullptr, "Holder");
        holder->Hide();
        tree = new UI::TreeList(&frame, nullptr, "Tree");
        tree->SetRect(0, 0, kWidth, kHeight);
    }

    UI::Window* Win(const std::string& name)
    {
        UI::Window*& window = windows[name];
        if (!window)
            window = new UI::Window(&frame, holder, String::FromStd(name));
        return window;
    }

    // Adds a node for the window named text under the node of the parent's window (the root for "").
    unsigned Add(const std::string& text, const std::string& parent = "", bool rebuild = true)
    {
        const checked_value<unsigned> id =
            tree->AddItem(String::FromStd(text), rebuild, parent.empty() ? nullptr : Win(parent), Win(text));
        EXPECT_TRUE(id) << text;
        return id ? *id : 0;
    }

    std::vector<std::string> Shown() const
    {
        std::vector<std::string> texts;
        for (const auto& node : tree->GetLineOverlay()->GetRows())
            texts.push_back(node->text.Bytes());
        return texts;
    }

    UI::TreeNode& Node(unsigned id) const { return *tree->FindItem(id)->GetNode(); }

    // Content y of the row's scroll-view entry.
    int ContentY(unsigned id) const
    {
        const UI::ScrollView& view = *tree->GetScrollView();
        const checked_value<unsigned> index = view.FindChild(tree->FindItem(id));
        EXPECT_TRUE(index);
        return index ? view.GetEntries()[*index].contentPosition.y : -1;
    }

    // A press in the middle of the row's text area, with the keys held.
    void Click(unsigned id, bool ctrl = false, bool shift = false)
    {
        const UI::Point at = tree->FindItem(id)->GetAbsolutePosition() + UI::Point{120, 9};
        host->SetModifierKeys(ctrl, shift, false);
        host->Mouse(UI::Frame::kLeftDown, at, UI::ModifierFlags::kLeftButton);
        host->Mouse(UI::Frame::kLeftUp, at);
        host->SetModifierKeys(false, false, false);
    }

    const UI::DIBits& Render()
    {
        frame.RefreshAll();
        host->DispatchUpdate();
        return host->GetScreen();
    }
    void SavePictureOf(const std::string& name) const { SavePicture(*host, name); }
    // Compares the screen with tests/data/controls/<name>.png.
    void ExpectScreenMatchesGolden(const std::string& name) const
    {
        TestSupport::ExpectScreenMatchesGolden(*host, TestSupport::GoldenPath("controls", name));
    }
    std::uint32_t At(int x, int y) const { return host->GetScreen().GetPixel(x, y) | 0xFF000000u; }
};

} // namespace ControlsTest
