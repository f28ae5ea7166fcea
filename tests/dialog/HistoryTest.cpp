// The undo history popover over a real instance: the initial entry, the depth limit and the markers
// it moves, restoring a chosen entry and cutting the redo tail, Clear, and the history kept in the
// product's history file across editors and instances.
#include "dialog/DialogTestSupport.h"

#include "restoration/ui/dialog/History.h"
#include "restoration/ui/dialog/HistoryFile.h"

#include "plugincore/dsp/Element.h"
#include "plugincore/dspset/Global.h"
#include "plugincore/dspset/ProductDSPSet.h"
#include "plugincore/dspset/Vavadariri.h"
#include "ui/controls/ListBoxItem.h"
#include "ui/controls/Text.h"
#include "ui/rodudod/ListBox.h"
#include "ui/rodudod/PushButtons.h"

#include "qvbase/util/File.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace {

using UI::Dialog::History;
using UI::Dialog::HistoryFile;

class HistoryPopover : public DialogTest::InstanceFixture
{
protected:
    std::unique_ptr<History> Make()
    {
        return std::make_unique<History>(&frame, nullptr, *plugin, *plugin->GetDSPSet()->GetGlobal());
    }
    DSP::Element& Decrackle() { return *plugin->GetDSPSet()->GetElement(DSP::Vavadariri::kElementName); }
    void SetStrength(float value)
    {
        const DSP::DispatchValue v = value;
        Decrackle().SetParamValueByName(DSP::Element::kUISide, DSP::Vavadariri::kStrengthName, &v);
    }
    float Strength()
    {
        return std::get<float>(Decrackle().GetParamValueByName(DSP::Element::kUISide, DSP::Vavadariri::kStrengthName));
    }
    void SetDepthIndex(unsigned int index)
    {
        const DSP::DispatchValue v = index;
        plugin->GetDSPSet()->GetGlobal()->SetParamValueByName(DSP::Element::kUISide,
                                                              DSP::Global::kHistoryDepthIndexName, &v);
    }
    // An edit: the strength moves, then the popover records it.
    void Edit(History& history, const std::string& name, float strength)
    {
        SetStrength(strength);
        history.AddEntry(String::FromStd(name));
    }
    static std::vector<std::string> Rows(const History& history) { return DialogTest::RowTexts(*history.GetList()); }
    static std::vector<unsigned int> Selection(const History& history)
    {
        std::vector<unsigned int> selected;
        history.GetList()->GetSelectedIndices(selected);
        return selected;
    }
    std::vector<std::uint8_t> CurrentChunk()
    {
        std::vector<std::uint8_t> chunk(plugin->SaveStateChunk());
        plugin->GetStateChunk(static_cast<std::uint32_t>(chunk.size()), chunk.data());
        return chunk;
    }
    bool HistoryFileExists() { return Util::File(HistoryFile::GetPath(*plugin)).Exists(); }
};

TEST_F(HistoryPopover, AFreshHistoryShowsTheInitialStateSelected)
{
    const auto history = Make();
    EXPECT_EQ(history->GetName(), String("Dialog History"));
    EXPECT_EQ(history->GetCaption(), String("History"));
    EXPECT_EQ(Rows(*history), (std::vector<std::string>{"Initial State"}));
    EXPECT_EQ(Selection(*history), (std::vector<unsigned int>{0}));
    EXPECT_EQ(history->GetHistory().snapshots[0].data, CurrentChunk());
    EXPECT_EQ(history->GetHistory().markers.size(), History::kMarkerCount);

    EXPECT_EQ(history->GetRect(), (UI::Rect{50, 269, 50, 243}));
    EXPECT_EQ(history->GetClearButton()->GetRect(), (UI::Rect{153, 198, 7, 24}));
    EXPECT_EQ(history->GetList()->GetRect(), (UI::Rect{11, 196, 35, 164}));
    EXPECT_EQ(history->GetCaptionText()->GetRect().TopLeft(), (UI::Point{10, 7}));
    EXPECT_EQ(history->GetBackground()->GetRect(), (UI::Rect{0, 219, 0, 193}));
    EXPECT_EQ(history->GetBackground()->GetArrowStyle(), UI::Rodudod::PopoverBackground::ArrowStyle::Right);
}

TEST_F(HistoryPopover, TheDepthLimitDropsTheOldestEntries)
{
    struct Case
    {
        unsigned int depthIndex;
        int edits;
        std::size_t entries;
        const char* oldest;
    };
    const Case cases[] = {
        {0, 60, 50, "Edit 11"},
        {1, 99, 100, "Initial State"}, // the 99th edit fills the history exactly
        {1, 100, 100, "Edit 1"},       // the 100th drops "Initial State"
        {3, 120, 121, "Initial State"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edits);
        HistoryFile::Delete(*plugin);
        SetDepthIndex(c.depthIndex);
        const auto history = Make();
        for (int i = 1; i <= c.edits; ++i)
            history->AddEntry(String("Edit %1").Arg(i));
        ASSERT_EQ(history->GetHistory().snapshots.size(), c.entries);
        EXPECT_EQ(history->GetHistory().snapshots.front().name, String(c.oldest));
        EXPECT_EQ(history->GetList()->GetItemCount(), c.entries);
        EXPECT_EQ(Selection(*history), (std::vector<unsigned int>{static_cast<unsigned int>(c.entries - 1)}));
    }
}

TEST_F(HistoryPopover, DroppingOldEntriesMovesTheMarkersWithThem)
{
    SetDepthIndex(0);
    Util::HistoryList stored;
    stored.markers.resize(History::kMarkerCount);
    for (int i = 0; i < 50; ++i)
        stored.snapshots.push_back({CurrentChunk(), String("Stored %1").Arg(i)});
    stored.markers[0] = {0, true};
    stored.markers[1] = {7, true};
    stored.markers[3] = {49, true};
    HistoryFile::Write(*plugin, stored);

    const auto history = Make();
    ASSERT_EQ(history->GetHistory().snapshots.size(), 50u);
    history->AddEntry(String("New"));
    const auto& markers = history->GetHistory().markers;
    EXPECT_FALSE(markers[0].set) << "its entry went";
    EXPECT_EQ(markers[1].position, 6u);
    EXPECT_FALSE(markers[2].set);
    EXPECT_EQ(markers[3].position, 48u);
    EXPECT_EQ(history->GetHistory().snapshots.front().name, String("Stored 1"));
}

TEST_F(HistoryPopover, ChoosingAnEntryRestoresItAndTheNextEditCutsTheRedoTail)
{
    const float initial = Strength();
    const auto history = Make();
    Edit(*history, "Strength: 2", 2.0f);
    Edit(*history, "Strength: 3", 3.0f);
    Edit(*history, "Strength: 4", 4.0f);
    Edit(*history, "Strength: 5", 5.0f);
    ASSERT_EQ(history->GetList()->GetItemCount(), 5u);

    history->GetList()->ClickItem(2);
    EXPECT_FLOAT_EQ(Strength(), 3.0f) << "entry 2 restored";
    EXPECT_EQ(Selection(*history), (std::vector<unsigned int>{2}));
    EXPECT_EQ(history->GetHistory().snapshots.size(), 5u) << "a restore adds and removes nothing";

    Edit(*history, "Strength: 9", 9.0f);
    EXPECT_EQ(Rows(*history), (std::vector<std::string>{"Initial State", "Strength: 2", "Strength: 3", "Strength: 9"}));
    EXPECT_EQ(Selection(*history), (std::vector<unsigned int>{3}));

    history->GetList()->ClickItem(0);
    EXPECT_FLOAT_EQ(Strength(), initial);
    history->GetList()->ClickItem(3);
    EXPECT_FLOAT_EQ(Strength(), 9.0f) << "the newest entry is the state of the last edit";
}

TEST_F(HistoryPopover, ClickingTheSelectedRowRestoresNothing)
{
    const auto history = Make();
    Edit(*history, "Strength: 2", 2.0f);
    SetStrength(6.0f); // a change the history has not recorded
    history->GetList()->ClickItem(1);
    EXPECT_FLOAT_EQ(Strength(), 6.0f);
    history->RestoreEntry({});
    history->RestoreEntry(7u);
    EXPECT_FLOAT_EQ(Strength(), 6.0f) << "no row, or a row past the entries";
}

TEST_F(HistoryPopover, ClearRemovesTheFileAndStartsFromTheCurrentState)
{
    auto history = Make();
    Edit(*history, "Strength: 2", 2.0f);
    history.reset();
    ASSERT_TRUE(HistoryFileExists());

    history = Make();
    SetStrength(7.0f);
    history->GetClearButton()->Click();
    EXPECT_FALSE(HistoryFileExists());
    EXPECT_EQ(Rows(*history), (std::vector<std::string>{"Initial State"}));
    EXPECT_EQ(history->GetHistory().snapshots[0].data, CurrentChunk()) << "the state of that moment";
    EXPECT_FLOAT_EQ(Strength(), 7.0f) << "the state itself is not changed";
}

TEST_F(HistoryPopover, TheHistorySurvivesClosingTheEditorAndTheInstance)
{
    auto history = Make();
    Edit(*history, "Strength: 2", 2.0f);
    Edit(*history, "Strength: 8", 8.0f);
    history.reset(); // the editor closes

    history = Make();
    EXPECT_EQ(Rows(*history), (std::vector<std::string>{"Initial State", "Strength: 2", "Strength: 8"}));
    history.reset();

    DestroyInstance();
    CreateInstance();
    const float defaults = Strength();
    history = Make();
    // The new instance is at its defaults, not at the newest entry: its state is an entry of its own.
    ASSERT_EQ(Rows(*history),
              (std::vector<std::string>{"Initial State", "Strength: 2", "Strength: 8", "Initial State"}));
    EXPECT_EQ(Selection(*history), (std::vector<unsigned int>{3}));
    EXPECT_EQ(history->GetHistory().snapshots[3].data, CurrentChunk());
    history->GetList()->ClickItem(2);
    EXPECT_FLOAT_EQ(Strength(), 8.0f) << "the last session's newest entry restores at the first click";
    history->GetList()->ClickItem(1);
    EXPECT_FLOAT_EQ(Strength(), 2.0f) << "the stored snapshot restores the new instance";
    history->GetList()->ClickItem(3);
    EXPECT_FLOAT_EQ(Strength(), defaults);

    history.reset();
    history = Make();
    EXPECT_EQ(Rows(*history).size(), 4u) << "at the newest entry's state the next opening adds none";

    // Closed while an earlier entry was restored: that state comes last, nothing is dropped.
    history->GetList()->ClickItem(1);
    history.reset();
    history = Make();
    EXPECT_EQ(Rows(*history), (std::vector<std::string>{"Initial State", "Strength: 2", "Strength: 8", "Initial State",
                                                        "Initial State"}));
    EXPECT_EQ(Selection(*history), (std::vector<unsigned int>{4}));
    EXPECT_FLOAT_EQ(Strength(), 2.0f);
    history->GetList()->ClickItem(2);
    EXPECT_FLOAT_EQ(Strength(), 8.0f);
}

TEST_F(HistoryPopover, TabsThroughTheListThenClearAndOpensAtTheNewestRow)
{
    const auto history = Make();
    for (int i = 1; i <= 30; ++i)
        history->AddEntry(String("Edit %1").Arg(i));
    history->Show();
    EXPECT_EQ(frame.GetFocusList(), (std::vector<UI::Window*>{history->GetList(), history->GetClearButton()}));
    const UI::ListBoxItem* newest = history->GetList()->GetItem(30);
    ASSERT_NE(newest, nullptr);
    EXPECT_TRUE(newest->IsVisibleUpTo(nullptr));
    EXPECT_TRUE(history->GetList()->GetRect().Contains(newest->GetAbsolutePosition() - history->GetAbsolutePosition()))
        << "scrolled to the selected row";
}

} // namespace
