#include "ui/design/DesignLayout.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Cursor.h"
#include "Canvas/UI/Frame.h"
#include "Canvas/UI/HostWindow.h"
#include "Canvas/UI/Window.h"
#include "ui/design/Design.h"
#include "ui/design/DesignAid.h"

#include <cstdio>
#include <utility>

namespace UI::DesignLayout {

namespace {

DebugOutput& Sink()
{
    static DebugOutput sink;
    return sink;
}

void AppendSubtree(Window* window, int depth, std::vector<TreeEntry>& into)
{
    into.push_back({window, depth});
    const std::vector<Window*>& children = window->GetChildren();
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        AppendSubtree(*child, depth + 1, into);
}

// A dialog of the canvas is shown on this frame.
bool HasCurrentDialog(const Frame& frame)
{
    const Canvas* canvas = frame.GetCanvas();
    if (!canvas)
        return false;
    for (const Window* dialog : canvas->GetShownDialogs())
        if (dialog->GetFrame() == &frame)
            return true;
    return false;
}

// The hourglass for the time of a save, the arrow afterwards.
class BusyCursor
{
public:
    explicit BusyCursor(Frame& frame) : m_host(frame.GetHostWindow())
    {
        if (m_host)
            m_host->ShowCursor(Cursor(CursorShape::Hourglass, 0));
    }
    ~BusyCursor()
    {
        if (m_host)
            m_host->ShowCursor(Cursor());
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    Native::HostWindow* m_host;
};

} // namespace

std::vector<TreeEntry> FlattenWindowTree(const Frame& frame)
{
    std::vector<TreeEntry> entries;
    const std::vector<Window*>& topLevel = frame.GetTopLevelWindows();
    for (auto window = topLevel.rbegin(); window != topLevel.rend(); ++window)
        AppendSubtree(*window, 0, entries);
    return entries;
}

Result LoadLayout(Frame& frame)
{
    Window* root = frame.GetRootWindow();
    bool loaded = false;
    String key;
    if (root) {
        root->DeleteOwnedChildren();
        loaded = root->LoadLayout();
        key = root->GetLayoutKey();
    } else {
        loaded = frame.LoadLayout();
        key = frame.GetLayoutKey();
    }
    if (!loaded)
        return {false, String(kLoadFailedText)};
    return {true, String(kLoadedFormat).Arg(key)};
}

Result SaveLayout(Frame& frame, Window* start, bool innermost)
{
    const bool dialogShown = HasCurrentDialog(frame);
    Window* candidate = nullptr;
    for (Window* window = start ? start : frame.GetRootWindow(); window; window = window->GetParent()) {
        if (window->GetLayoutKey().IsEmpty())
            continue;
        candidate = window;
        if (innermost)
            break;
    }
    BusyCursor busy(frame);
    if (candidate) {
        const bool allRootFlags = candidate->GetLayoutRole() == LayoutRole::PlacedRoot || dialogShown;
        if (!candidate->SaveLayout(allRootFlags))
            return {false, String(kSaveFailedText)};
        return {true, String(kSavedFormat).Arg(candidate->GetLayoutKey())};
    }
    if (frame.GetLayoutKey().IsEmpty())
        return {false, String(kNoFrameKeyText)};
    if (!frame.SaveLayout())
        return {false, String(kSaveFailedText)};
    return {true, String(kSavedFormat).Arg(frame.GetLayoutKey())};
}

std::vector<String> WindowTreeLines(const Frame& frame)
{
    std::vector<String> lines;
    const std::vector<TreeEntry> entries = FlattenWindowTree(frame);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        String line = String(kDumpIndexFormat).Arg(unsigned(i));
        for (int tab = 0; tab <= entries[i].depth; ++tab)
            line += "\t";
        line += entries[i].window->GetName();
        line += "\n";
        lines.push_back(std::move(line));
    }
    return lines;
}

void SetDebugOutput(DebugOutput sink)
{
    Sink() = std::move(sink);
}

void WriteDebugOutput(const String& line)
{
    if (Sink()) {
        Sink()(line);
        return;
    }
    std::fputs(line.Bytes().c_str(), stderr);
}

} // namespace UI::DesignLayout

namespace UI {

bool Design::LoadLayout()
{
    InvalidateAroundSelection();
    const DesignLayout::Result result = DesignLayout::LoadLayout(*m_frame);
    SetInfoText(result.message);
    if (!result.ok)
        return false;
    if (m_designAid)
        m_designAid->LayoutChanged()();
    InvalidateAroundSelection();
    return true;
}

void Design::SaveLayout(bool innermost)
{
    Window* primary = m_selection.empty() ? nullptr : m_selection.front();
    SetInfoText(DesignLayout::SaveLayout(*m_frame, primary, innermost).message);
}

void Design::DumpWindowTree()
{
    for (const String& line : DesignLayout::WindowTreeLines(*m_frame))
        DesignLayout::WriteDebugOutput(line);
    SetInfoText(String(DesignLayout::kTreeDumpedText));
}

} // namespace UI
