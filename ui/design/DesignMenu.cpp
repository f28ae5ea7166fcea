#include "ui/design/DesignMenu.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "Canvas/UI/PlatformSupport.h"
#include "Canvas/UI/Window.h"
#include "ui/design/Design.h"
#include "ui/design/DesignAid.h"
#include "ui/design/WindowTree.h"
#include "ui/native/menus/MenuTextEntrySupport.h"

#include <algorithm>

namespace UI {

namespace DesignMenu {

namespace {

Item Command(const char* text, bool enabled, std::function<void()> command, bool checked = false)
{
    Item item;
    const String raw(text);
    // Only texts naming a chord carry the placeholder; Arg would append the prefix to the others.
    item.text = raw.Find("%1", 0, true) ? raw.Arg(kCommandKeyPrefix) : raw;
    item.enabled = enabled;
    item.checked = checked;
    item.command = std::move(command);
    return item;
}

Item Separator()
{
    Item item;
    item.separator = true;
    return item;
}

} // namespace

std::vector<Item> BuildItems(DesignAid& aid, Design& design)
{
    const std::vector<Window*> selection = design.GetSelection();
    Window* primary = selection.empty() ? nullptr : selection.front();
    Window* parent = primary ? primary->GetParent() : nullptr;
    const bool anyGuides = !design.GetSelectedGuidePositions(0).empty() || !design.GetSelectedGuidePositions(1).empty();
    const bool anySelected = !selection.empty() || anyGuides;
    const bool hasSiblings = parent && parent->GetChildren().size() > 1;
    const std::vector<Window*> aidSelection = aid.GetSelection();
    const bool reparentable =
        !aidSelection.empty() &&
        std::all_of(aidSelection.begin(), aidSelection.end(), [](const Window* w) { return w->IsCreatedByFactory(); });
    const bool several = selection.size() > 1;
    Canvas* canvas = design.GetFrame().GetCanvas();

    return {
        Command("Deselect (%1D)", anySelected, [&design] { design.ClearSelection(); }),
        Command("Select parent (P)", parent != nullptr, [&design] { design.SelectParent(); }),
        Command("Select next sibling (N, tab)", hasSiblings, [&design] { design.SelectSibling(true); }),
        Command("Select previous sibling (shift+N, shift+tab)", hasSiblings,
                [&design] { design.SelectSibling(false); }),
        Command("Select child (C)", primary && !primary->GetChildren().empty(),
                [&design] { design.SelectFirstChild(); }),
        Command(
            "Show selection frames (\\)", true, [&design] { design.ToggleSelectionFrames(); },
            design.AreSelectionFramesShown()),
        Command(
            "Show guides at the centers of selected windows ([)", true, [&design] { design.ToggleCentreLines(); },
            design.AreCentreLinesShown()),
        Command(
            "Show guides at the edges of selected windows (])", true, [&design] { design.ToggleEdgeLines(); },
            design.AreEdgeLinesShown()),
        Command(
            "Show guides projecting from cursor (I)", true, [&design] { design.ToggleCrossHair(); },
            design.IsCrossHairShown()),
        Command("Mark selected windows as no-select (1)", primary != nullptr, [&design] { design.ToggleNoSelect(); }),
        Command("Clear no-select state for all windows. Allows all windows to be selected (2)",
                design.HasNoSelectWindows(), [&design] { design.ClearNoSelect(); }),
        Command("Delete selected windows and guides (delete)", anySelected,
                [&design] {
                    design.DeleteSelectedWindows();
                    design.DeleteSelectedGuides();
                }),
        Separator(),
        Command("Make new window (M)", true, [&aid] { aid.ShowWindowMaker(); }),
        Separator(),
        Command("Reparent selected windows (R)", reparentable,
                [&design] { design.BeginReparent(design.GetSelection()); }),
        Separator(),
        Command("Find window by name (F)", true, [&design] { design.FindWindowByName(); }),
        Command("Dump window tree to debug console (J)", true, [&design] { design.DumpWindowTree(); }),
        Command("Show window tree tool (T)", true, [&aid] { aid.ShowWindowTree(); }),
        Separator(),
        Command("Align objects to min X or Y (A)", several, [&design] { design.BeginAlign(false); }),
        Command("Align objects to max X or Y (shift+A)", several, [&design] { design.BeginAlign(true); }),
        Command("Space objects evenly (S)", several, [&design] { design.BeginSpacing(); }),
        Separator(),
        Command("Undo most recent geometry change (%1Z)", design.CanUndo(), [&design] { design.Undo(); }),
        Command("Redo most recent geometry change (shift+%1Z)", design.CanRedo(), [&design] { design.Redo(); }),
        Command("A/B selected windows between original and current geometries (B)", true,
                [&design] { design.ToggleCompareSelection(); }),
        Command("A/B all windows between original and current geometries (%1B)", true,
                [&design] { design.ToggleCompareAll(); }),
        Command("Reload layout from layout file (%1L)", true, [&design] { design.LoadLayout(); }),
        Separator(),
        // The window tree's items act once the tool exists.
        Command("Show children of selected windows in Window Tree (+)", true,
                [&aid] {
                    if (WindowTree* tree = aid.GetWindowTree())
                        tree->ExpandSelected(true);
                }),
        Command("Hide children of selected windows in Window Tree (-)", true,
                [&aid] {
                    if (WindowTree* tree = aid.GetWindowTree())
                        tree->ExpandSelected(false);
                }),
        Command("Select previous window in Window Tree (9)", true,
                [&aid] {
                    if (WindowTree* tree = aid.GetWindowTree())
                        tree->SelectPrevious();
                }),
        Command("Select next window in Window Tree (0)", true,
                [&aid] {
                    if (WindowTree* tree = aid.GetWindowTree())
                        tree->SelectNext();
                }),
        Separator(),
        Command("Show palette editor (console: 'editpalette')", true,
                [canvas] {
                    if (canvas)
                        canvas->ShowPaletteEditor();
                }),
    };
}

} // namespace DesignMenu

void DesignAid::ShowMoreOptionsMenu()
{
    Design* design = GetLiveDesign();
    if (!design)
        return;
    std::unique_ptr<Native::PopupMenu> menu = Native::CreatePopupMenu();
    if (!menu)
        return;
    const std::vector<DesignMenu::Item> items = DesignMenu::BuildItems(*this, *design);
    for (const DesignMenu::Item& item : items) {
        if (item.separator)
            menu->InsertItem(true, String(""), false, 0, 0, nullptr, {}, {}, nullptr);
        else
            menu->AppendItem(item.text, item.command, *this, item.enabled, item.checked);
    }
    const Native::PlatformSupportFactoryImpl* platform = Native::PlatformSupport::Get();
    const Point at = platform ? platform->GetCursorScreenPos() : Point();
    menu->Track(GetFrame()->GetNativeHandle(), at);
}

} // namespace UI
