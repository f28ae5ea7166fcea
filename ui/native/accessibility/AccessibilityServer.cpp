#include "ui/native/accessibility/AccessibilityServer.h"

#include "Canvas/UI/Frame.h"
#include "Canvas/UI/HostWindow.h"
#include "Canvas/UI/TickCount.h"
#include "Canvas/UI/Window.h"
#include "ui/controls/Button.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/ComboBoxPopup.h"
#include "ui/controls/Edit.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/PixmapButton.h"
#include "ui/controls/RadioButton.h"
#include "ui/controls/Slider.h"
#include "ui/controls/SliderGroupBase.h"
#include "ui/controls/Text.h"

namespace UI::Native {

namespace {

constexpr std::int32_t kIdValueText = -13, kIdLowerBound = -14, kIdUpperBound = -15, kIdClassName = -16;

template <typename T>
const T* As(const Window* window)
{
    return dynamic_cast<const T*>(window);
}

String Strip(String text, const char* suffix)
{
    const String s(suffix);
    if (text.EndsWith(s, false))
        text.Truncate(text.Length() - s.Length());
    return text;
}

AccLocation ToLocation(const Rect& r)
{
    return {r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1};
}

// The first child whose location contains the point, else the id of the asked object itself.
template <typename LocationOf>
AccResult HitTestItems(const Rect& own, Point p, std::int32_t count, LocationOf locationOf, AccChild& out)
{
    if (!ToLocation(own).Contains(p)) {
        out = {};
        return AccResult::kFalse;
    }
    for (std::int32_t i = 1; i <= count; ++i) {
        if (auto hit = locationOf(i); hit.kind != AccChild::Kind::kEmpty) {
            out = hit;
            return AccResult::kOk;
        }
    }
    out = {AccChild::Kind::kId, 0, nullptr};
    return AccResult::kOk;
}

} // namespace

bool IsInteractiveWindow(const Window* window)
{
    return window && !window->IsPassive();
}

Window* GetAccessibleWindow(Window* window)
{
    if (dynamic_cast<Slider*>(window) && window->GetParent())
        return window->GetParent();
    return window;
}

Window* GetAccessibleFocusWindow(const Frame* frame)
{
    return frame ? GetAccessibleWindow(frame->GetFocusWindow()) : nullptr;
}

std::int32_t GetAccessibleEventId(const Window* window)
{
    const auto id = static_cast<std::int32_t>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(window)));
    return id > 0 ? -id : id;
}

String GetAccessibleName(const Window* window)
{
    const String& name = window->GetName();
    if (As<PixmapButton>(window))
        return Strip(Strip(name, " PushButton"), " Button");
    if (const auto* radio = As<RadioButton>(window))
        return radio->GetLabelText();
    if (As<Button>(window))
        return Strip(name, " Button");
    if (const auto* group = As<SliderGroupBase>(window); group && !group->GetLabelText().IsEmpty())
        return group->GetLabelText();
    if (As<SliderGroupBase>(window) || As<Slider>(window))
        return Strip(Strip(name, " Slider"), " SliderGroup");
    if (As<Edit>(window))
        return Strip(Strip(name, " Edit"), " Text");
    if (As<ListBox>(window))
        return Strip(name, " ListBox");
    if (As<Text>(window))
        return Strip(name, " Label");
    if (As<ComboBox>(window))
        return Strip(name, " ComboBox");
    return name;
}

bool SetWindowValueFromText(Window* window, const String& text)
{
    if (auto* edit = dynamic_cast<Edit*>(window)) {
        edit->SetText(text);
        edit->edited();
        return true;
    }
    if (auto* group = dynamic_cast<SliderGroupBase*>(window)) {
        const checked_value<float> value = text.ToFloat();
        if (!value)
            return false;
        group->SetValue(*value);
        return true;
    }
    if (auto* slider = dynamic_cast<Slider*>(window)) {
        const checked_value<unsigned> position = text.ToUnsigned(10);
        if (!position)
            return false;
        slider->SetPosition(*position);
        slider->userPositionChanged(*position);
        return true;
    }
    if (auto* combo = dynamic_cast<ComboBox*>(window))
        return combo->SelectItemByText(text);
    if (auto* box = dynamic_cast<CheckBox*>(window)) {
        const String word = text.ToLower();
        if (word != String("true") && word != String("false"))
            return false;
        box->SetChecked(word == String("true"));
        return true;
    }
    return false;
}

Rect GetWindowScreenRect(const Window* window)
{
    const Point origin = window->GetFrame()->GetScreenPosition();
    Rect r = window->GetAbsoluteRect();
    r.left += origin.x;
    r.right += origin.x;
    r.top += origin.y;
    r.bottom += origin.y;
    return r;
}

// --- AccessibilityServer ------------------------------------------------------------------------------

AccessibilityServer::AccessibilityServer(const std::shared_ptr<AccessibilityServer>& parent, Window* window,
                                         AccessibilityServerRootModel* root)
    : Object(String("AccessibilityServer (%1)").Arg(window->GetName())),
      m_root(root),
      m_frame(parent->m_frame),
      m_window(window),
      m_parent(parent)
{
    m_root->RegisterServer(this);
    const auto changed = [this](auto&&...) { OnControlChanged(); };
    if (auto* group = dynamic_cast<SliderGroupBase*>(window))
        Util::ConnectTrackedSlot(group->changed, changed, *this);
    else if (auto* slider = dynamic_cast<Slider*>(window))
        Util::ConnectTrackedSlot(slider->userPositionChanged, changed, *this);
    else if (auto* list = dynamic_cast<ListBox*>(window))
        Util::ConnectTrackedSlot(list->selectionChanged, changed, *this);
    else if (auto* combo = dynamic_cast<ComboBox*>(window))
        Util::ConnectTrackedSlot(combo->selectionChanged, changed, *this);
    else if (auto* popup = dynamic_cast<ComboBoxPopup*>(window))
        Util::ConnectTrackedSlot(popup->highlightMoved, changed, *this);
}

AccessibilityServer::AccessibilityServer(TopLevel, Frame* frame)
    : Object(String("AccessibilityServer (Top-Level)")), m_frame(frame)
{
}

AccessibilityServer::~AccessibilityServer() = default;

std::shared_ptr<AccessibilityServer> AccessibilityServer::FindChildForWindow(const Window* window) const
{
    for (const auto& child : m_children)
        if (child->m_window == window)
            return child;
    return nullptr;
}

void AccessibilityServer::SyncChild(Window* window, AccessibilityServerRootModel* root)
{
    std::shared_ptr<AccessibilityServer> child = FindChildForWindow(window);
    if (!child) {
        if (dynamic_cast<ListBox*>(window))
            child = std::make_shared<AccessibilityServerListBox>(shared_from_this(), window, root);
        else if (dynamic_cast<ComboBoxPopup*>(window))
            child = std::make_shared<AccessibilityServerComboBoxPopup>(shared_from_this(), window, root);
        else
            child = std::make_shared<AccessibilityServer>(shared_from_this(), window, root);
        m_children.push_back(child);
    }
    if (!IsInteractiveWindow(window))
        for (Window* grandChild : window->GetChildren())
            child->SyncChild(grandChild, root);
}

bool AccessibilityServer::Prune()
{
    bool survivor = false;
    for (std::size_t i = 0; i < m_children.size();) {
        if (m_children[i]->Prune()) {
            const std::shared_ptr<AccessibilityServer> gone = m_children[i];
            m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(i));
            gone->Detach();
        } else {
            ++i;
            survivor = true;
        }
    }
    return !survivor && !IsInteractiveWindow(m_window);
}

void AccessibilityServer::Detach()
{
    if (!m_frame)
        return;
    const std::shared_ptr<AccessibilityServer> keep = shared_from_this();
    for (const auto& child : m_children)
        child->Detach();
    m_children.clear();
    if (m_root)
        m_root->UnregisterServer(this);
    m_root = nullptr;
    m_frame = nullptr;
    m_window = nullptr;
    m_parent.reset();
}

std::shared_ptr<AccessibilityServer> AccessibilityServer::FindServerByEventId(std::int32_t id) const
{
    return id != 0 && m_root ? m_root->FindServerByEventId(id) : nullptr;
}

std::shared_ptr<AccessibilityServer> AccessibilityServer::Delegate(std::int32_t id) const
{
    return FindServerByEventId(id);
}

void AccessibilityServer::OnControlChanged()
{
    if (m_frame && m_root)
        m_root->RaiseEvent({AccEvent::Kind::kValueChange, GetAccessibleEventId(m_window)});
}

// Delegates a question with a non-zero id to the server of that event id, or refuses the id.
#define ACC_DELEGATE(id, call)                                                                                         \
    do {                                                                                                               \
        if ((id) != kChildSelf) {                                                                                      \
            const std::shared_ptr<AccessibilityServer> target = Delegate(id);                                          \
            return target ? target->call : AccResult::kInvalidArg;                                                     \
        }                                                                                                              \
    } while (false)

AccResult AccessibilityServer::GetParent(std::shared_ptr<AccessibilityServer>& out) const
{
    if (!m_frame)
        return AccResult::kFail;
    out = m_parent;
    return out ? AccResult::kOk : AccResult::kFalse;
}

AccResult AccessibilityServer::GetChildCount(std::int32_t& out) const
{
    if (!m_frame)
        return AccResult::kFail;
    out = static_cast<std::int32_t>(m_children.size());
    return AccResult::kOk;
}

AccResult AccessibilityServer::GetChild(std::int32_t id, std::shared_ptr<AccessibilityServer>& out)
{
    if (!m_frame)
        return AccResult::kFail;
    if (id == kChildSelf)
        out = shared_from_this();
    else if (id >= 1 && static_cast<std::size_t>(id) <= m_children.size())
        out = m_children[static_cast<std::size_t>(id) - 1];
    else
        out = FindServerByEventId(id);
    return out ? AccResult::kOk : AccResult::kInvalidArg;
}

AccResult AccessibilityServer::GetName(std::int32_t id, String& out) const
{
    if (!m_frame)
        return AccResult::kFail;
    if (id == kIdValueText || id == kIdClassName) {
        out = !m_window ? String("") : id == kIdValueText ? m_window->GetValueText() : m_window->GetClassName();
        return AccResult::kOk;
    }
    ACC_DELEGATE(id, GetName(kChildSelf, out));
    out = GetAccessibleName(m_window);
    return AccResult::kOk;
}

AccResult AccessibilityServer::GetValue(std::int32_t id, String& out) const
{
    if (!m_frame)
        return AccResult::kFail;
    const auto* slider = As<Slider>(m_window);
    if (id == kIdLowerBound || id == kIdUpperBound) {
        const auto* group = As<SliderGroupBase>(m_window);
        if (group && group->GetParam()) {
            const value_range<float> range = group->GetParam()->GetRange();
            out = String("%1").Arg(id == kIdLowerBound ? range.min : range.max);
        } else if (slider) {
            out = id == kIdLowerBound ? String("0")
                                      : String("%1").Arg(static_cast<unsigned>(slider->GetMaximumPosition()));
        } else {
            out = String("");
        }
        return AccResult::kOk;
    }
    ACC_DELEGATE(id, GetValue(kChildSelf, out));
    if (const auto* edit = As<Edit>(m_window)) {
        out = edit->GetText();
    } else if (As<CheckBox>(m_window)) {
        out = As<CheckBox>(m_window)->IsChecked() ? String("1") : String("0");
    } else if (const auto* list = As<ListBox>(m_window)) {
        out = list->selection ? list->GetItemText(*list->selection) : String("No selection");
    } else if (const auto* combo = As<ComboBox>(m_window)) {
        const checked_value<unsigned> index = combo->GetSelectedIndex();
        out = index && *index < combo->GetItemCount() ? combo->GetItemText(*index) : String("No selection");
    } else if (const auto* group = As<SliderGroupBase>(m_window)) {
        const auto* param = group->GetParam();
        out = param ? String("%1").Arg(param->LoadValue(), 1) : String("");
    } else if (const auto* text = As<Text>(m_window)) {
        out = text->GetText();
    } else if (slider) {
        out = String("%1").Arg(slider->GetPosition());
    } else {
        return AccResult::kFalse;
    }
    return AccResult::kOk;
}

AccResult AccessibilityServer::GetDescription(std::int32_t id, String& out) const
{
    if (!m_frame)
        return AccResult::kFail;
    ACC_DELEGATE(id, GetDescription(kChildSelf, out));
    out = m_window ? m_window->GetToolTip() : String("");
    return AccResult::kOk;
}

AccResult AccessibilityServer::GetRole(std::int32_t id, std::int32_t& out) const
{
    if (!m_frame)
        return AccResult::kFail;
    ACC_DELEGATE(id, GetRole(kChildSelf, out));
    if (!m_window)
        out = kRoleDocument;
    else if (As<Edit>(m_window))
        out = kRoleText;
    else if (As<CheckBox>(m_window))
        out = kRoleCheckButton;
    else if (As<Button>(m_window))
        out = kRolePushButton;
    else if (As<SliderGroupBase>(m_window) || As<Slider>(m_window))
        out = kRoleSlider;
    else if (As<ListBox>(m_window))
        out = kRoleList;
    else if (As<ComboBox>(m_window))
        out = kRoleComboBox;
    else if (As<ComboBoxPopup>(m_window))
        out = kRoleList;
    else if (As<Text>(m_window))
        out = kRoleStaticText;
    else
        out = kRoleClient;
    return AccResult::kOk;
}

AccResult AccessibilityServer::GetState(std::int32_t id, std::uint32_t& out) const
{
    if (!m_frame)
        return AccResult::kFail;
    ACC_DELEGATE(id, GetState(kChildSelf, out));
    out = 0;
    if (!m_window)
        return AccResult::kOk;
    if (!m_window->IsVisibleUpTo(nullptr))
        out |= kStateInvisible;
    if (const auto* box = As<CheckBox>(m_window)) {
        if (box->IsChecked())
            out |= kStateChecked;
    } else if (const auto* button = As<Button>(m_window)) {
        if (button->mode == Button::MODE_STICKY || (button->mode == Button::MODE_TOGGLEONMOUSEPRESS && button->IsOn()))
            out |= kStatePressed;
    }
    if (!m_window->IsEnabled())
        out |= kStateReadOnly;
    else if (IsInteractiveWindow(m_window))
        out |= kStateFocusable;
    if (m_window == GetAccessibleFocusWindow(m_frame))
        out |= kStateFocused;
    return AccResult::kOk;
}

AccResult AccessibilityServer::GetKeyboardShortcut(std::int32_t id, String& out) const
{
    if (!m_frame)
        return AccResult::kFail;
    ACC_DELEGATE(id, GetKeyboardShortcut(kChildSelf, out));
    if (!m_window)
        return AccResult::kFail;
    if (As<Edit>(m_window) || As<PixmapButton>(m_window) || As<CheckBox>(m_window) || As<ComboBox>(m_window) ||
        As<SliderGroupBase>(m_window) || As<Slider>(m_window)) {
        out = String("Enter");
        return AccResult::kOk;
    }
    out = String("");
    return AccResult::kFalse;
}

AccResult AccessibilityServer::GetFocus(AccChild& out) const
{
    if (!m_frame)
        return AccResult::kFail;
    out = {};
    const Window* focus = GetAccessibleFocusWindow(m_frame);
    if (!m_window || !focus)
        return AccResult::kOk;
    if (focus == m_window) {
        out = {AccChild::Kind::kId, kChildSelf, nullptr};
        return AccResult::kOk;
    }
    if (!m_window->IsAncestorOf(focus, false))
        return AccResult::kOk;
    for (const auto& child : m_children)
        if (child->m_window && child->m_window->IsAncestorOf(focus, true)) {
            out = {AccChild::Kind::kServer, 0, child};
            break;
        }
    return AccResult::kOk;
}

AccResult AccessibilityServer::GetSelection(AccChild& out) const
{
    if (!m_frame)
        return AccResult::kFail;
    out = {};
    return AccResult::kOk;
}

AccResult AccessibilityServer::GetDefaultAction(std::int32_t id, String& out) const
{
    if (!m_frame)
        return AccResult::kFail;
    ACC_DELEGATE(id, GetDefaultAction(kChildSelf, out));
    if (As<Button>(m_window))
        out = String("Press");
    else if (As<Slider>(m_window) || As<SliderGroupBase>(m_window) || As<Edit>(m_window))
        out = String("Edit");
    else if (As<ComboBox>(m_window))
        out = String("Expand");
    else
        return AccResult::kFalse;
    return AccResult::kOk;
}

AccResult AccessibilityServer::Select(std::int32_t, std::int32_t)
{
    return m_frame ? AccResult::kOk : AccResult::kFail;
}

AccResult AccessibilityServer::Location(std::int32_t id, AccLocation& out) const
{
    if (!m_frame)
        return AccResult::kFail;
    ACC_DELEGATE(id, Location(kChildSelf, out));
    if (!m_window) {
        const Point origin = m_frame->GetScreenPosition();
        out = ToLocation({origin.x, origin.x + m_frame->GetWidth() - 1, origin.y, origin.y + m_frame->GetHeight() - 1});
    } else {
        out = ToLocation(GetWindowScreenRect(m_window));
    }
    return AccResult::kOk;
}

AccResult AccessibilityServer::Navigate(std::int32_t, std::int32_t, AccChild& out) const
{
    out = {};
    return AccResult::kMemberNotFound;
}

AccResult AccessibilityServer::HitTest(Point p, AccChild& out) const
{
    if (!m_frame)
        return AccResult::kFail;
    AccLocation own;
    Location(kChildSelf, own);
    const Rect ownRect{own.left, own.left + own.width - 1, own.top, own.top + own.height - 1};
    return HitTestItems(
        ownRect, p, static_cast<std::int32_t>(m_children.size()),
        [&](std::int32_t i) {
            const auto& child = m_children[static_cast<std::size_t>(i) - 1];
            AccLocation at;
            if (child->Location(kChildSelf, at) == AccResult::kOk && at.Contains(p))
                return AccChild{AccChild::Kind::kServer, 0, child};
            return AccChild{};
        },
        out);
}

AccResult AccessibilityServer::DoDefaultAction(std::int32_t id)
{
    if (!m_frame)
        return AccResult::kFail;
    ACC_DELEGATE(id, DoDefaultAction(kChildSelf));
    auto* button = dynamic_cast<Button*>(m_window);
    if (!button)
        return AccResult::kMemberNotFound;
    button->Click();
    return AccResult::kOk;
}

AccResult AccessibilityServer::SetName(std::int32_t, const String&)
{
    return AccResult::kNotImpl;
}

AccResult AccessibilityServer::SetValue(std::int32_t id, const String& value)
{
    if (!m_frame)
        return AccResult::kFail;
    ACC_DELEGATE(id, SetValue(kChildSelf, value));
    return SetWindowValueFromText(m_window, value) ? AccResult::kOk : AccResult::kInvalidArg;
}

// --- AccessibilityServerItems ---------------------------------------------------------------------------

AccResult AccessibilityServerItems::GetChildCount(std::int32_t& out) const
{
    if (!m_frame || !HasItems())
        return AccResult::kFail;
    out = ItemCount();
    return AccResult::kOk;
}

AccResult AccessibilityServerItems::GetChild(std::int32_t, std::shared_ptr<AccessibilityServer>& out)
{
    out = nullptr;
    return m_frame ? AccResult::kFalse : AccResult::kFail;
}

AccResult AccessibilityServerItems::GetDescription(std::int32_t id, String& out) const
{
    if (id == kChildSelf)
        return AccessibilityServer::GetDescription(id, out);
    return m_frame ? AccResult::kFalse : AccResult::kFail;
}

AccResult AccessibilityServerItems::GetRole(std::int32_t id, std::int32_t& out) const
{
    if (id == kChildSelf)
        return AccessibilityServer::GetRole(id, out);
    if (!m_frame)
        return AccResult::kFail;
    out = kRoleListItem;
    return AccResult::kOk;
}

AccResult AccessibilityServerItems::GetState(std::int32_t id, std::uint32_t& out) const
{
    if (id == kChildSelf)
        return AccessibilityServer::GetState(id, out);
    if (!m_frame || !HasItems())
        return AccResult::kFail;
    out = kStateSelectable;
    if (IsItemSelected(id - 1))
        out |= kStateSelected;
    return AccResult::kOk;
}

AccResult AccessibilityServerItems::GetKeyboardShortcut(std::int32_t, String&) const
{
    return m_frame ? AccResult::kFalse : AccResult::kFail;
}

AccResult AccessibilityServerItems::HitTest(Point p, AccChild& out) const
{
    if (!m_frame || !HasItems())
        return AccResult::kFail;
    return HitTestItems(
        GetWindowScreenRect(m_window), p, ItemCount(),
        [&](std::int32_t i) {
            AccLocation at;
            if (Location(i, at) == AccResult::kOk && at.Contains(p))
                return AccChild{AccChild::Kind::kId, i, nullptr};
            return AccChild{};
        },
        out);
}

// --- AccessibilityServerListBox -------------------------------------------------------------------------

namespace {

const ListBox* ListOf(const Window* window)
{
    return As<ListBox>(window);
}

} // namespace

bool AccessibilityServerListBox::HasItems() const
{
    return ListOf(m_window) != nullptr;
}

std::int32_t AccessibilityServerListBox::ItemCount() const
{
    const ListBox* list = ListOf(m_window);
    return list ? static_cast<std::int32_t>(list->GetItemCount()) : 0;
}

bool AccessibilityServerListBox::IsItemSelected(std::int32_t index) const
{
    return index >= 0 && ListOf(m_window)->IsItemSelected(static_cast<unsigned>(index));
}

AccResult AccessibilityServerListBox::GetName(std::int32_t id, String& out) const
{
    if (id == kChildSelf || id < 0)
        return AccessibilityServer::GetName(id, out);
    if (!m_frame || !HasItems())
        return AccResult::kFail;
    out = ListOf(m_window)->GetItemText(static_cast<unsigned>(id - 1));
    return AccResult::kOk;
}

AccResult AccessibilityServerListBox::GetValue(std::int32_t id, String& out) const
{
    if (id == kChildSelf || id < 0)
        return AccessibilityServer::GetValue(id, out);
    return GetName(id, out);
}

AccResult AccessibilityServerListBox::GetSelection(AccChild& out) const
{
    if (!m_frame || !HasItems())
        return AccResult::kFail;
    std::vector<unsigned> selected;
    ListOf(m_window)->GetSelectedIndices(selected);
    out = {};
    if (selected.size() > 1)
        return AccResult::kMemberNotFound;
    if (selected.size() == 1)
        out = {AccChild::Kind::kId, static_cast<std::int32_t>(selected[0]) + 1, nullptr};
    return AccResult::kOk;
}

AccResult AccessibilityServerListBox::GetDefaultAction(std::int32_t, String&) const
{
    return m_frame ? AccResult::kFalse : AccResult::kFail;
}

AccResult AccessibilityServerListBox::Location(std::int32_t id, AccLocation& out) const
{
    if (id == kChildSelf)
        return AccessibilityServer::Location(id, out);
    if (!m_frame || !HasItems())
        return AccResult::kFail;
    if (id < 1 || id > ItemCount())
        return AccResult::kInvalidArg;
    out = ToLocation(GetWindowScreenRect(ListOf(m_window)->GetItem(static_cast<unsigned>(id - 1))));
    return AccResult::kOk;
}

AccResult AccessibilityServerListBox::DoDefaultAction(std::int32_t)
{
    return m_frame ? AccResult::kMemberNotFound : AccResult::kFail;
}

// --- AccessibilityServerComboBoxPopup -------------------------------------------------------------------

namespace {

const ComboBoxPopup* PopupOf(const Window* window)
{
    return As<ComboBoxPopup>(window);
}

} // namespace

bool AccessibilityServerComboBoxPopup::HasItems() const
{
    return PopupOf(m_window) != nullptr;
}

std::int32_t AccessibilityServerComboBoxPopup::ItemCount() const
{
    const ComboBoxPopup* popup = PopupOf(m_window);
    return popup && popup->GetOwner() ? static_cast<std::int32_t>(popup->GetOwner()->GetItemCount()) : 0;
}

bool AccessibilityServerComboBoxPopup::IsItemSelected(std::int32_t index) const
{
    const checked_value<unsigned> highlight = PopupOf(m_window)->GetHighlightedIndex();
    return highlight && static_cast<std::int32_t>(*highlight) == index;
}

AccResult AccessibilityServerComboBoxPopup::GetName(std::int32_t id, String& out) const
{
    if (id == kChildSelf || id < 0)
        return AccessibilityServer::GetName(id, out);
    if (!m_frame || !HasItems())
        return AccResult::kFail;
    if (id > ItemCount())
        return AccResult::kInvalidArg;
    out = PopupOf(m_window)->GetOwner()->GetItemText(static_cast<unsigned>(id - 1));
    return AccResult::kOk;
}

AccResult AccessibilityServerComboBoxPopup::GetValue(std::int32_t id, String& out) const
{
    if (id != kChildSelf)
        return GetName(id, out);
    if (!m_frame || !HasItems())
        return AccResult::kFail;
    const checked_value<unsigned> highlight = PopupOf(m_window)->GetHighlightedIndex();
    if (!highlight || static_cast<std::int32_t>(*highlight) >= ItemCount())
        return AccResult::kFalse;
    out = PopupOf(m_window)->GetOwner()->GetItemText(*highlight);
    return AccResult::kOk;
}

AccResult AccessibilityServerComboBoxPopup::GetSelection(AccChild& out) const
{
    if (!m_frame || !HasItems())
        return AccResult::kFail;
    const checked_value<unsigned> highlight = PopupOf(m_window)->GetHighlightedIndex();
    out = highlight ? AccChild{AccChild::Kind::kId, static_cast<std::int32_t>(*highlight) + 1, nullptr} : AccChild{};
    return AccResult::kOk;
}

AccResult AccessibilityServerComboBoxPopup::GetDefaultAction(std::int32_t, String& out) const
{
    if (!m_frame)
        return AccResult::kFail;
    out = String("Select");
    return AccResult::kOk;
}

AccResult AccessibilityServerComboBoxPopup::Location(std::int32_t id, AccLocation& out) const
{
    if (id == kChildSelf)
        return AccessibilityServer::Location(id, out);
    if (!m_frame || !HasItems())
        return AccResult::kFail;
    if (id < 1 || id > ItemCount())
        return AccResult::kInvalidArg;
    const Rect screen = GetWindowScreenRect(m_window);
    out = ToLocation(PopupOf(m_window)->GetItemRect(id - 1).Offset(screen.TopLeft()));
    return AccResult::kOk;
}

AccResult AccessibilityServerComboBoxPopup::DoDefaultAction(std::int32_t id)
{
    auto* popup = dynamic_cast<ComboBoxPopup*>(m_window);
    if (!m_frame || !popup)
        return AccResult::kFail;
    if (id < 0 || id > ItemCount())
        return AccResult::kInvalidArg;
    std::int32_t chosen = id - 1;
    if (id == kChildSelf) {
        // With nothing highlighted there is no item to choose.
        const checked_value<unsigned> highlight = popup->GetHighlightedIndex();
        if (!highlight || static_cast<std::int32_t>(*highlight) >= ItemCount())
            return AccResult::kMemberNotFound;
        chosen = static_cast<std::int32_t>(*highlight);
    }
    popup->EmitItemChosen(chosen);
    popup->Close();
    return AccResult::kOk;
}

// --- AccessibilityServerRootModel -----------------------------------------------------------------------

AccessibilityServerRootModel::AccessibilityServerRootModel(Frame* frame) : AccessibilityServer(TopLevel{}, frame)
{
}

std::shared_ptr<AccessibilityServerRootModel> GetAccessibilityRoot(Frame& frame)
{
    if (auto* existing = dynamic_cast<AccessibilityServerRootModel*>(frame.GetAccessibilityRoot()))
        return std::static_pointer_cast<AccessibilityServerRootModel>(existing->shared_from_this());
    std::shared_ptr<AccessibilityServerRootModel> root = AccessibilityServerRootModel::Create(&frame);
    frame.SetAccessibilityRoot(root);
    return root;
}

AccessibilityServerRootModel::~AccessibilityServerRootModel()
{
    m_windowMap.clear();
    m_eventIdMap.clear();
}

std::shared_ptr<AccessibilityServerRootModel> AccessibilityServerRootModel::Create(Frame* frame)
{
    auto root = std::make_shared<AccessibilityServerRootModel>(frame);
    SyncAccessibilityServers(frame, *root);
    root->Prune();
    return root;
}

void SyncAccessibilityServers(Frame* frame, AccessibilityServerRootModel& root)
{
    for (Window* window : frame->GetTopLevelWindows())
        if (window && !window->GetParent())
            root.SyncChild(window, &root);
}

// A window joins the frame from its base constructor, before its own kind answers, so every arrival asks
// for a sync; the sync keeps only what is interactive.
void AccessibilityServerRootModel::OnWindowAdded(Window*)
{
    RequestSync();
}

void AccessibilityServerRootModel::OnWindowRemoved(Window* window, bool)
{
    if (AccessibilityServer* server = FindServerForWindow(window))
        server->Detach();
}

void AccessibilityServerRootModel::OnFocusChanged(Window* window)
{
    if (m_frame)
        RaiseEvent({AccEvent::Kind::kFocus, GetAccessibleEventId(GetAccessibleWindow(window))});
}

void AccessibilityServerRootModel::Sync()
{
    if (!m_frame)
        return;
    SyncAccessibilityServers(m_frame, *this);
    Prune();
}

void AccessibilityServerRootModel::DetachAll()
{
    Detach();
}

void AccessibilityServerRootModel::RequestSync()
{
    if (!m_frame || !m_frame->GetHostWindow())
        return;
    const std::uint32_t now = GetTickCount();
    if (m_syncRequestedOnce && !TickReached(now, m_lastSyncRequest, kSyncSpacingMs))
        return;
    m_lastSyncRequest = now;
    m_syncRequestedOnce = true;
    ++m_postedSyncs;
    if (m_poster)
        m_poster();
}

void AccessibilityServerRootModel::RegisterServer(AccessibilityServer* server)
{
    m_windowMap[server->GetWindow()] = server;
    m_eventIdMap[GetAccessibleEventId(server->GetWindow())] = server;
}

void AccessibilityServerRootModel::UnregisterServer(AccessibilityServer* server)
{
    if (auto it = m_windowMap.find(server->GetWindow()); it != m_windowMap.end() && it->second == server)
        m_windowMap.erase(it);
    if (auto it = m_eventIdMap.find(GetAccessibleEventId(server->GetWindow()));
        it != m_eventIdMap.end() && it->second == server)
        m_eventIdMap.erase(it);
}

std::shared_ptr<AccessibilityServer> AccessibilityServerRootModel::FindServerByEventId(std::int32_t id) const
{
    const auto it = m_eventIdMap.find(id);
    return id != 0 && it != m_eventIdMap.end() ? it->second->shared_from_this() : nullptr;
}

AccessibilityServer* AccessibilityServerRootModel::FindServerForWindow(const Window* window) const
{
    const auto it = m_windowMap.find(window);
    return it != m_windowMap.end() ? it->second : nullptr;
}

AccResult AccessibilityServerRootModel::GetName(std::int32_t id, String& out) const
{
    if (!m_frame)
        return AccResult::kFail;
    if (id != kChildSelf)
        return AccessibilityServer::GetName(id, out);
    out = m_frame->GetHostWindow() ? m_frame->GetHostWindow()->GetTitle() : String("");
    return AccResult::kOk;
}

} // namespace UI::Native
