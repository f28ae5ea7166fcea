// The designer's key commands: the dispatcher and its prompts, alignment, size matching and spacing,
// nudging, deletion, navigation, the A/B compare, the geometry undo history, search by name and
// re-parenting.

#include "ui/design/Design.h"

#include "Canvas/UI/Frame.h"
#include "Canvas/UI/PlatformSupport.h"
#include "Canvas/UI/Window.h"
#include "ui/design/DesignAid.h"
#include "ui/design/DesignLayout.h"
#include "ui/design/PixelZoom.h"
#include "ui/design/WindowTree.h"
#include "ui/native/menus/TextEdit.h"

#include <algorithm>

namespace UI {

namespace {

namespace Key {
constexpr std::uint32_t kBackspace = 8, kTab = 9, kShift = 16, kControl = 17, kAlt = 18, kEscape = 27, kLeft = 37,
                        kUp = 38, kRight = 39, kDown = 40, kDelete = 46, k0 = 48, k1 = 49, k2 = 50, k9 = 57,
                        kOemPlus = 187, kOemMinus = 189, kOem2 = 191, kOem4 = 219, kOem6 = 221;
constexpr std::uint32_t Letter(char c)
{
    return static_cast<std::uint32_t>(c);
}
} // namespace Key

constexpr std::int32_t kEntryLeft = 100;
constexpr std::int32_t kEntryBottomOffset = 50;
constexpr int kEntryWidth = 200;

std::int32_t Near(const Window* w, int axis)
{
    return axis == 0 ? w->GetAbsolutePosition().x : w->GetAbsolutePosition().y;
}
std::int32_t Extent(const Window* w, int axis)
{
    return axis == 0 ? w->GetWidth() : w->GetHeight();
}

// Moves a window so that its absolute near edge along the axis is at, keeping the other coordinate.
void MoveNearEdge(Window* w, int axis, std::int32_t at)
{
    const Point p = w->GetAbsolutePosition();
    if (axis == 0)
        w->SetPosition(at, p.y, w->GetWidth(), w->GetHeight());
    else
        w->SetPosition(p.x, at, w->GetWidth(), w->GetHeight());
}

std::vector<Window*> SortedByNearEdge(std::vector<Window*> windows, int axis)
{
    std::stable_sort(windows.begin(), windows.end(),
                     [axis](const Window* a, const Window* b) { return Near(a, axis) < Near(b, axis); });
    return windows;
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Each character of pattern occurs in text in order, A-Z compared without case.
bool MatchesInOrder(const std::string& text, const std::string& pattern)
{
    std::size_t at = 0;
    for (const char c : pattern) {
        while (at < text.size() && LowerAscii(text[at]) != LowerAscii(c))
            ++at;
        if (at == text.size())
            return false;
        ++at;
    }
    return true;
}

std::string WithoutBlanks(const String& text)
{
    std::string bytes = text.Bytes();
    std::erase(bytes, ' ');
    return bytes;
}

} // namespace

// --- The dispatcher ---------------------------------------------------------------------------------------

bool Design::ExecuteKeyCommand(int type, std::uint32_t key, std::uint8_t, std::uint32_t, bool repeat)
{
    if (type != Frame::kKeyDown)
        return true;
    if (key == Key::kShift || key == Key::kControl || key == Key::kAlt)
        return true;
    if (key >= Key::kLeft && key <= Key::kDown) {
        Nudge(key);
        return true;
    }
    if (key == Key::kEscape)
        DeselectAll();
    if (repeat && key != Key::kTab && key != Key::k0 && key != Key::k9 && key != Key::Letter('F') &&
        key != Key::Letter('Z'))
        return true;
    if (m_promptPending) {
        HandlePrompt(key);
        return true;
    }
    RunCommand(key);
    return true;
}

void Design::RunCommand(std::uint32_t key)
{
    const bool shift = IsShiftKeyDown();
    const bool ctrl = IsControlKeyDown();
    const bool alt = IsAltKeyDown();
    switch (key) {
    case Key::kBackspace:
    case Key::kDelete:
        DeleteSelectedWindows();
        DeleteSelectedGuides();
        break;
    case Key::kTab:
    case Key::Letter('N'):
        SelectSibling(!shift);
        break;
    case Key::k1:
        ToggleNoSelect();
        return;
    case Key::k2:
        ClearNoSelect();
        return;
    case Key::Letter('A'):
        BeginAlign(shift);
        break;
    case Key::Letter('B'):
        ToggleCompare(ctrl);
        break;
    case Key::Letter('C'):
        SelectFirstChild();
        break;
    case Key::Letter('D'):
        if (ctrl)
            ClearSelection();
        else if (m_designAid && m_designAid->IsDesignAidShown())
            m_designAid->ToggleForceDesign();
        break;
    case Key::Letter('E'):
        if (m_designAid)
            m_designAid->TogglePropertyEditor();
        break;
    case Key::Letter('F'):
        if (alt) {
            if (PixelZoom* zoom = m_designAid ? m_designAid->GetPixelZoom() : nullptr)
                zoom->ToggleFreeze();
            break;
        }
        FindWindowByName();
        return;
    case Key::Letter('G'):
        if (m_designAid) {
            m_designAid->ToggleSnapToGuides();
            SetInfoText(
                String(m_designAid->IsSnapToGuides() ? "Snap to guides turned on" : "Snap to guides turned off"));
        }
        return;
    case Key::Letter('H'):
        ToggleDesignAid();
        return;
    case Key::Letter('I'):
        ToggleCrossHair();
        return;
    case Key::Letter('J'):
        DumpWindowTree();
        return;
    case Key::Letter('L'):
        if (ctrl)
            LoadLayout();
        return;
    case Key::Letter('M'):
        if (m_designAid)
            m_designAid->ShowWindowMaker();
        break;
    case Key::Letter('P'):
        SelectParent();
        break;
    case Key::Letter('R'): {
        const bool allDynamic =
            !m_selection.empty() && std::all_of(m_selection.begin(), m_selection.end(),
                                                [](const Window* w) { return w->IsCreatedByFactory(); });
        if (allDynamic)
            BeginReparent(m_selection);
        else
            SetInfoText(String("Select one or more dynamically created windows to allow reparenting"));
        return;
    }
    case Key::Letter('S'):
        if (shift) {
            SaveLayout(alt);
            return;
        }
        BeginSpacing();
        break;
    case Key::Letter('T'):
        if (m_designAid)
            m_designAid->ShowWindowTree();
        break;
    case Key::Letter('Z'):
        if (ctrl) {
            if (shift)
                Redo();
            else
                Undo();
        }
        break;
    case Key::kOem2:
        ToggleSelectionFrames();
        return;
    case Key::kOem4:
        ToggleCentreLines();
        break;
    case Key::kOem6:
        ToggleEdgeLines();
        break;
    case Key::k0:
    case Key::k9:
    case Key::kOemPlus:
    case Key::kOemMinus:
        // The window tree's navigation, once the tool exists.
        if (WindowTree* tree = m_designAid ? m_designAid->GetWindowTree() : nullptr) {
            if (key == Key::k0)
                tree->SelectNext();
            else if (key == Key::k9)
                tree->SelectPrevious();
            else
                tree->ExpandSelected(key == Key::kOemPlus);
        }
        break;
    default:
        break;
    }
    UpdateInfoText();
}

// --- Prompts -------------------------------------------------------------------------------------------

void Design::BeginAlign(bool toMaximum)
{
    if (m_selection.size() < 2) {
        SetInfoText(String("Select two or more windows to align them"));
        return;
    }
    m_promptKind = toMaximum ? kPromptAlignMaximum : kPromptAlignMinimum;
    m_promptPending = true;
    UpdateInfoText();
}

void Design::BeginSpacing()
{
    if (m_selection.size() < 2) {
        SetInfoText(String("Select two or more windows to space them evenly"));
        return;
    }
    m_promptKind = kPromptSpacing;
    m_promptPending = true;
    UpdateInfoText();
}

void Design::BeginReparent(const std::vector<Window*>& windows)
{
    if (windows.empty())
        return;
    m_reparentList = windows;
    m_promptKind = kPromptReparent;
    m_promptPending = true;
    UpdateInfoText();
}

void Design::EndPrompt()
{
    if (m_promptPending && m_promptKind == kPromptPlaceWindow && m_designAid)
        m_designAid->PlacementEnded()();
    m_promptPending = false;
}

void Design::HandlePrompt(std::uint32_t key)
{
    switch (m_promptKind) {
    case kPromptAlignMinimum:
    case kPromptAlignMaximum:
        if (m_selection.size() < 2)
            return;
        InvalidateAroundSelection();
        Align(key, m_promptKind == kPromptAlignMaximum);
        EndPrompt();
        return;
    case kPromptSpacing:
        if (m_selection.size() < 2)
            return;
        InvalidateAroundSelection();
        if (key == Key::Letter('H') || key == Key::Letter('V'))
            SpaceEvenly(key == Key::Letter('H') ? 0 : 1);
        else if (key == Key::Letter('X') || key == Key::Letter('Y'))
            SpaceBy(key == Key::Letter('X') ? 0 : 1);
        else
            SetInfoText(String("Unknown key"));
        EndPrompt();
        return;
    case kPromptPlaceWindow:
    case kPromptReparent:
        return;
    default:
        EndPrompt();
        return;
    }
}

void Design::Align(std::uint32_t key, bool toMaximum)
{
    struct Rule
    {
        char key;
        const char* message;
        // The value each window is measured by, and how a window is moved or sized to it.
        std::int32_t (*measure)(const Window*);
        void (*apply)(Window*, std::int32_t);
    };
    static const Rule rules[] = {
        {'L', "Aligned left", [](const Window* w) { return w->GetAbsolutePosition().x; },
         [](Window* w, std::int32_t v) { MoveNearEdge(w, 0, v); }},
        {'R', "Aligned right", [](const Window* w) { return w->GetAbsoluteRect().right; },
         [](Window* w, std::int32_t v) { MoveNearEdge(w, 0, v - w->GetWidth() + 1); }},
        {'T', "Aligned top", [](const Window* w) { return w->GetAbsolutePosition().y; },
         [](Window* w, std::int32_t v) { MoveNearEdge(w, 1, v); }},
        {'B', "Aligned bottom", [](const Window* w) { return w->GetAbsoluteRect().bottom; },
         [](Window* w, std::int32_t v) { MoveNearEdge(w, 1, v - w->GetHeight() + 1); }},
        {'C', "Aligned horizontal centers",
         [](const Window* w) { return w->GetAbsolutePosition().x + w->GetWidth() / 2; },
         [](Window* w, std::int32_t v) { MoveNearEdge(w, 0, v - w->GetWidth() / 2); }},
        {'V', "Aligned vertical centers",
         [](const Window* w) { return w->GetAbsolutePosition().y + w->GetHeight() / 2; },
         [](Window* w, std::int32_t v) { MoveNearEdge(w, 1, v - w->GetHeight() / 2); }},
        {'W', "Matched widths", [](const Window* w) { return w->GetWidth(); },
         [](Window* w, std::int32_t v) { w->SetRect(w->GetRect().left, w->GetRect().top, v, w->GetHeight()); }},
        {'H', "Matched heights", [](const Window* w) { return w->GetHeight(); },
         [](Window* w, std::int32_t v) { w->SetRect(w->GetRect().left, w->GetRect().top, w->GetWidth(), v); }},
    };
    const auto rule =
        std::find_if(std::begin(rules), std::end(rules), [key](const Rule& r) { return Key::Letter(r.key) == key; });
    if (rule == std::end(rules)) {
        SetInfoText(String("Unknown key"));
        return;
    }
    std::int32_t extreme = rule->measure(m_selection.front());
    for (const Window* window : m_selection)
        extreme = toMaximum ? std::max(extreme, rule->measure(window)) : std::min(extreme, rule->measure(window));
    const std::vector<Window*> windows = m_selection;
    for (Window* window : windows)
        rule->apply(window, extreme);
    OnGeometryChanged(true);
    SetInfoText(String(rule->message));
}

void Design::SpaceEvenly(int axis)
{
    std::int32_t nearest = Near(m_selection.front(), axis);
    std::int32_t farthest = nearest + Extent(m_selection.front(), axis) - 1;
    std::int32_t sizes = 0;
    for (const Window* window : m_selection) {
        nearest = std::min(nearest, Near(window, axis));
        farthest = std::max(farthest, Near(window, axis) + Extent(window, axis) - 1);
        sizes += Extent(window, axis);
    }
    const auto n = static_cast<std::int32_t>(m_selection.size());
    const std::int32_t gap = (farthest - sizes - nearest) / (n - 1);
    std::int32_t p = nearest;
    for (Window* window : SortedByNearEdge(m_selection, axis)) {
        MoveNearEdge(window, axis, p);
        p += Extent(window, axis) + gap;
    }
    OnGeometryChanged(true);
    SetInfoText(String(axis == 0 ? "Spaced windows evenly horizontally" : "Spaced windows evenly vertically"));
}

void Design::SpaceBy(int axis)
{
    m_promptKind = axis == 0 ? kPromptSpaceX : kPromptSpaceY;
    m_promptPending = true;
    UpdateInfoText();
    String text("");
    if (!Native::TextEdit::Run(*m_frame, {kEntryLeft, m_frame->GetHeight() - kEntryBottomOffset}, text, kEntryWidth,
                               0)) {
        UpdateInfoText();
        return;
    }
    const checked_value<int> value = text.IsNull() || text.IsEmpty() ? checked_value<int>() : text.ToInt(10);
    if (!value)
        return;
    const std::int32_t v = *value;
    const std::vector<Window*> windows = SortedByNearEdge(m_selection, axis);
    std::int32_t p = Near(windows.front(), axis);
    for (Window* window : windows) {
        const std::int32_t size = Extent(window, axis);
        std::int32_t t = 0;
        if (const Window* parent = window->GetParent()) {
            const std::int32_t parentNear = Near(parent, axis);
            const std::int32_t parentFar = parentNear + Extent(parent, axis) - 1;
            t = p < parentNear ? parentNear : std::min(p, parentFar - size);
        } else {
            const std::int32_t extent = axis == 0 ? m_frame->GetWidth() : m_frame->GetHeight();
            t = p < 0 ? 0 : std::min(p, extent - size);
        }
        MoveNearEdge(window, axis, t);
        p = t + size + v;
    }
    OnGeometryChanged(true);
    SetInfoText(String("Spaced windows %1 by %2 pixels").Arg(axis == 0 ? "horizontally" : "vertically").Arg(v));
}

// --- Nudging and geometry ---------------------------------------------------------------------------

void Design::Nudge(std::uint32_t key)
{
    Point d = key == Key::kLeft    ? Point{-1, 0}
              : key == Key::kUp    ? Point{0, -1}
              : key == Key::kRight ? Point{1, 0}
                                   : Point{0, 1};
    if (IsShiftKeyDown())
        d = {d.x * 10, d.y * 10};
    InvalidateGuides();
    for (int direction = 0; direction < 2; ++direction) {
        const std::int32_t step = direction == 0 ? d.x : d.y;
        const std::int32_t extent = direction == 0 ? m_frame->GetWidth() : m_frame->GetHeight();
        for (const std::uint32_t index : m_selectedGuides[direction])
            if (index < m_guides[direction].size())
                m_guides[direction][index] = std::clamp(m_guides[direction][index] + step, 0, std::max(extent - 1, 0));
    }
    UpdateStatus();
    InvalidateGuides();
    const bool resize = IsControlKeyDown();
    const std::vector<Window*> windows = m_selection;
    for (Window* window : windows) {
        const Rect r = window->GetRect();
        if (resize)
            ApplyWindowRect(window, {r.left, r.top}, {r.right + d.x, r.bottom + d.y}, 5);
        else
            ApplyWindowRect(window, {r.left + d.x, r.top + d.y}, {r.right + d.x, r.bottom + d.y}, 0);
    }
    UpdateInfoText();
}

void Design::OnGeometryChanged(bool dropCompareStates)
{
    if (dropCompareStates)
        DropCompareStates();
    UpdateStatus();
    InvalidateMarkerArea(false);
    InvalidateAroundSelection();
    UpdateInfoText();
}

void Design::DropCompareStates()
{
    m_compareSelection.clear();
    m_compareAll.clear();
}

// --- Deletion ------------------------------------------------------------------------------------------

void Design::DeleteSelectedWindows()
{
    InvalidateAroundSelection();
    std::vector<Window*> doomed;
    for (Window* window : m_selection)
        if (window->IsCreatedByFactory())
            doomed.push_back(window);
    for (Window* window : doomed) {
        // A window inside one deleted before it is gone already (and left the selection with it).
        if (!IsSelected(window))
            continue;
        delete window;
    }
    if (!doomed.empty()) {
        m_undo.clear();
        m_redo.clear();
    }
    OnSelectionChanged();
}

void Design::DeleteSelectedGuides()
{
    InvalidateGuides();
    for (int direction = 0; direction < 2; ++direction) {
        for (auto index = m_selectedGuides[direction].rbegin(); index != m_selectedGuides[direction].rend(); ++index)
            if (*index < m_guides[direction].size())
                m_guides[direction].erase(m_guides[direction].begin() + *index);
        m_selectedGuides[direction].clear();
    }
    m_guideDrag = {};
    UpdateStatus();
    InvalidateGuides();
}

// --- Navigation ------------------------------------------------------------------------------------------

void Design::ReplaceSelectionBy(Window* window)
{
    if (!window)
        return;
    InvalidateAroundSelection();
    m_selection.clear();
    AddToSelection(window);
    m_edited();
}

void Design::SelectSibling(bool forward)
{
    Window* primary = m_selection.empty() ? nullptr : m_selection.front();
    const std::vector<Window*>& list =
        primary && primary->GetParent() ? primary->GetParent()->GetChildren() : m_frame->GetTopLevelWindows();
    if (list.empty())
        return;
    const std::size_t n = list.size();
    std::size_t next = 0;
    if (primary) {
        const auto found = std::find(list.begin(), list.end(), primary);
        if (found == list.end())
            return;
        const auto i = static_cast<std::size_t>(found - list.begin());
        next = forward ? (i + 1) % n : (i + n - 1) % n;
    }
    ReplaceSelectionBy(list[next]);
}

void Design::SelectFirstChild()
{
    if (m_selection.empty())
        ReplaceSelectionBy(m_frame->GetTopLevelWindow(0));
    else
        ReplaceSelectionBy(m_selection.front()->GetChild(0));
}

void Design::SelectParent()
{
    if (!m_selection.empty())
        ReplaceSelectionBy(m_selection.front()->GetParent());
}

void Design::ClearSelection()
{
    InvalidateGuides();
    InvalidateAroundSelection();
    m_selection.clear();
    OnSelectionChanged();
    m_selectedGuides[0].clear();
    m_selectedGuides[1].clear();
    UpdateStatus();
    InvalidateGuides();
    UpdateInfoText();
}

// --- A/B compare and history --------------------------------------------------------------------------------

void Design::ToggleCompare(bool all)
{
    PushUndoState();
    std::vector<Window*> windows;
    if (all)
        for (const auto& [window, rect] : m_firstSelectionRects)
            windows.push_back(window);
    else
        windows = m_selection;
    InvalidateAroundSelection();
    std::map<Window*, Rect>& compare = all ? m_compareAll : m_compareSelection;
    if (!compare.empty()) {
        for (Window* window : windows) {
            const auto stored = compare.find(window);
            if (stored != compare.end())
                window->SetRect(stored->second.left, stored->second.top, stored->second.Width(),
                                stored->second.Height());
        }
        compare.clear();
    } else {
        for (Window* window : windows) {
            compare[window] = window->GetRect();
            const auto first = m_firstSelectionRects.find(window);
            if (first != m_firstSelectionRects.end())
                window->SetRect(first->second.left, first->second.top, first->second.Width(), first->second.Height());
        }
    }
    UpdateStatus();
    InvalidateMarkerArea(false);
    InvalidateAroundSelection();
    UpdateInfoText();
}

Design::HistoryState Design::RecordState() const
{
    HistoryState state;
    for (const auto& [window, first] : m_firstSelectionRects)
        state[window] = {window->GetRect(), IsSelected(window)};
    return state;
}

void Design::PushUndoState()
{
    m_undo.push_back(RecordState());
    m_redo.clear();
}

void Design::Undo()
{
    StepHistory(m_undo, m_redo);
}

void Design::Redo()
{
    StepHistory(m_redo, m_undo);
}

void Design::StepHistory(std::vector<HistoryState>& from, std::vector<HistoryState>& to)
{
    if (from.empty())
        return;
    to.push_back(RecordState());
    const HistoryState state = std::move(from.back());
    from.pop_back();
    InvalidateAroundSelection();
    m_selection.clear();
    for (const auto& [window, entry] : state) {
        InvalidateAround(window);
        window->SetRect(entry.rect.left, entry.rect.top, entry.rect.Width(), entry.rect.Height());
        if (entry.selected)
            AddToSelection(window);
    }
}

// --- Search by name ----------------------------------------------------------------------------------------

void Design::FindWindowByName()
{
    SetInfoText(String("Enter search text to find a window by name"));
    String text = m_lastFindText.IsNull() ? String("") : m_lastFindText;
    if (!Native::TextEdit::Run(*m_frame, {kEntryLeft, m_frame->GetHeight() - kEntryBottomOffset}, text, kEntryWidth, 0))
        return;
    const std::string pattern = WithoutBlanks(text);
    m_lastFindText = String::FromStd(pattern);

    std::vector<Window*> flat;
    for (const DesignLayout::TreeEntry& entry : DesignLayout::FlattenWindowTree(*m_frame))
        flat.push_back(entry.window);
    if (flat.empty())
        return;
    std::size_t start = 0;
    if (!m_selection.empty()) {
        const auto found = std::find(flat.begin(), flat.end(), m_selection.front());
        if (found != flat.end())
            start = static_cast<std::size_t>(found - flat.begin());
    }
    const std::size_t n = flat.size();
    for (std::size_t k = 1; k <= n; ++k) {
        Window* candidate = flat[(start + k) % n];
        if (!MatchesInOrder(WithoutBlanks(candidate->GetName()), pattern))
            continue;
        InvalidateAroundSelection();
        m_selection.clear();
        OnSelectionChanged();
        AddToSelection(candidate);
        return;
    }
}

// --- Re-parenting --------------------------------------------------------------------------------------------

void Design::ReparentSelection()
{
    Window* parent = m_selection.empty() ? nullptr : m_selection.front();
    bool moved = false;
    const std::vector<Window*> windows = m_reparentList;
    for (Window* window : windows) {
        // Moving a window under itself or under a window inside it would make a cycle.
        if (!parent || !window->IsCreatedByFactory() || parent->IsDescendantOf(window, true))
            continue;
        window->SetParent(parent, parent->GetFrame());
        if (window->GetParent() != parent)
            continue;
        const Rect r = window->GetRect();
        ApplyWindowRect(window, {r.left, r.top}, {r.right, r.bottom}, 0);
        moved = true;
    }
    EndPrompt();
    if (!moved)
        return;
    SetInfoText("Reparented " + JoinWindowNames(m_reparentList));
    if (m_designAid)
        m_designAid->WindowsReparented()();
}

String Design::JoinWindowNames(const std::vector<Window*>& windows)
{
    if (windows.empty())
        return String("");
    if (windows.size() == 1)
        return windows.front()->GetName();
    if (windows.size() == 2)
        return windows[0]->GetName() + " and " + windows[1]->GetName();
    String joined("");
    for (std::size_t i = 0; i + 1 < windows.size(); ++i)
        joined += windows[i]->GetName() + ", ";
    return joined + "and " + windows.back()->GetName();
}

// --- Stale references ---------------------------------------------------------------------------------------

void Design::ForgetWindow(Window* window)
{
    const auto inside = [window](const Window* w) { return w == window || (w && window->IsAncestorOf(w, true)); };
    const std::size_t selected = m_selection.size();
    std::erase_if(m_selection, inside);
    std::erase_if(m_noSelect, inside);
    std::erase_if(m_reparentList, inside);
    const auto eraseKeys = [&inside](auto& map) {
        std::erase_if(map, [&inside](const auto& entry) { return inside(entry.first); });
    };
    eraseKeys(m_startRects);
    eraseKeys(m_firstSelectionRects);
    eraseKeys(m_compareSelection);
    eraseKeys(m_compareAll);
    for (HistoryState& state : m_undo)
        eraseKeys(state);
    for (HistoryState& state : m_redo)
        eraseKeys(state);
    if (window == m_mouseProxy)
        m_mouseProxy = nullptr;
    for (Window** pointer : {&m_singleDragWindow, &m_hoverWindow, &m_marqueeContainer, &m_newWindowParent})
        if (inside(*pointer))
            *pointer = nullptr;
    if (m_selection.size() != selected && m_designAid && !m_frame->IsShuttingDown())
        m_designAid->SetSelection(m_selection);
}

} // namespace UI
