#include "Canvas/UI/Window.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "Canvas/UI/HostWindow.h"
#include "Canvas/UI/LayoutFile.h"
#include "Canvas/UI/ZOrder.h"
#include "plugincore/controller/BoolParam.h"
#include "ui/draw/DrawContext.h"
#include "ui/properties/PropertyEnums.h"

#include <algorithm>
#include <any>

namespace UI {

namespace {

constexpr std::uint8_t Combine(int a, int b)
{
    return static_cast<std::uint8_t>(std::max(0, a + b - 255));
}

} // namespace

Window::Window(Frame* frame, Window* parent, const String& name) : Object(name), m_frame(frame), m_parent(parent)
{
    m_colour = m_frame->GetDefaultColor(Frame::kDefaultWindowColor);
    AttachStyleSheet(GetCanvas()->GetStyleSheet());
    AddStyleClass("Window");
    if (m_parent)
        m_parent->AddChild(this);
    else
        m_frame->AddTopLevelWindow(this);
    m_frame->OnWindowCreated(this);
    if (m_parent)
        UpdateEffectiveOpacity(m_parent->m_effectiveOpacity);
    UpdateAbsolutePosition();
    RegisterProperties();
}

Window::~Window()
{
    if (m_beingDestroyed)
        return;
    if (IsVisibleUpTo(nullptr))
        m_frame->InvalidateRect(GetAbsoluteRect(), true);
    m_beingDestroyed = true;
    m_destroyedSignal();
    DestroyChildren();
    if (m_parent) {
        m_parent->RemoveChild(this);
        m_parent->OnChildRemoved(this);
    }
    m_frame->OnWindowRemoved(this, true);
}

void Window::RegisterProperties()
{
    PropertyTypeRegistry& registry = GetCanvas()->GetPropertyTypeRegistry();
    if (!registry.HasType(PropertyEnums::Cursor().typeName))
        registry.RegisterEnum<CursorShape>(String(PropertyEnums::Cursor().typeName),
                                           PropertyEnums::Cursor().valueNames);

    AddStringProperty("ToolTip", "String", "");
    Property* colour = AddColorProperty("Color", m_colour);
    Property* alpha = AddUIntProperty("Alpha", "UInt", 255);
    AddStringProperty("UndoPrefix", "String", "");
    AddStringProperty("UndoUnits", "String", "");
    AddStringProperty("HelpLayoutKey", "String", "");
    for (const char* name : {"SaveXPosition", "SaveYPosition", "SaveWidth", "SaveHeight", "SaveProperties"})
        AddBoolProperty(name, "Bool", true);
    Property* controller = AddStringProperty("Enable/Disable Controller", "KeyPath", "");
    AddBoolProperty("Invert Enable/Disable Controller", "Bool", false);
    Property* cursor = AddCursorProperty("Cursor", CursorShape::Arrow);
    AddCheckedRectProperty("Focus Rect Override", checked_value<Rect>());

    if (colour)
        ConnectTrackedSlot(
            colour->Changed(), [this] { OnColorPropertyChanged(); }, *this);
    if (alpha)
        ConnectTrackedSlot(
            alpha->Changed(), [this] { OnAlphaPropertyChanged(); }, *this);
    if (controller)
        ConnectTrackedSlot(
            controller->Changed(), [this] { OnEnableDisableControllerChanged(); }, *this);
    if (cursor)
        ConnectTrackedSlot(
            cursor->Changed(), [this] { OnCursorPropertyChanged(); }, *this);
}

Canvas* Window::GetCanvas() const
{
    return m_frame->GetCanvas();
}

// --- Tree -------------------------------------------------------------------------------------------

Window* Window::FindChild(const String& name) const
{
    const auto found = m_childrenByName.find(name);
    return found == m_childrenByName.end() ? nullptr : found->second;
}

bool Window::HasChild(const Window* window) const
{
    return std::find(m_children.begin(), m_children.end(), window) != m_children.end();
}

void Window::AddChild(Window* child)
{
    if (!child)
        return;
    m_children.push_back(child);
    m_childrenByName.emplace(child->GetName(), child);
    OnChildAdded(child);
}

void Window::RemoveChild(Window* child)
{
    const auto found = std::find(m_children.begin(), m_children.end(), child);
    if (found != m_children.end())
        m_children.erase(found);
    const auto named = m_childrenByName.find(child->GetName());
    if (named != m_childrenByName.end() && named->second == child)
        m_childrenByName.erase(named);
}

void Window::SetParent(Window* newParent, Frame* newFrame)
{
    if (!newFrame)
        newFrame = newParent ? newParent->m_frame : m_frame;
    if (newParent == m_parent && newFrame == m_frame)
        return;
    if (newParent && newParent->IsDescendantOf(this, true))
        return;
    if (newParent && newFrame != newParent->m_frame)
        return;

    Invalidate();
    const bool frameChanges = newFrame != m_frame;
    if (frameChanges)
        m_frame->RemoveFromFocusList(this);
    if (m_parent) {
        m_parent->RemoveChild(this);
        m_parent->OnChildRemoved(this);
    }
    m_frame->OnWindowRemoved(this, frameChanges);
    SetFrameRecursive(newFrame);
    m_parent = newParent;
    if (m_parent)
        m_parent->AddChild(this);
    else
        m_frame->AddTopLevelWindow(this);
    if (m_parent)
        UpdateEffectiveOpacity(m_parent->m_effectiveOpacity);
    UpdateAbsolutePosition();
}

void Window::SetFrameRecursive(Frame* frame)
{
    for (Window* child : m_children)
        child->SetFrameRecursive(frame);
    m_frame = frame;
    frame->UpdateWindowDragTypes(this);
}

void Window::DestroyChildren()
{
    while (!m_children.empty()) {
        Window* child = m_children.back();
        if (child->m_deletedWithParent)
            delete child;
        else
            child->SetParent(nullptr, nullptr);
    }
}

void Window::DeleteOwnedChildren()
{
    std::size_t index = m_children.size();
    while (index > 0) {
        Window* child = m_children[index - 1];
        if (child->m_createdByFactory) {
            const std::size_t before = m_children.size();
            delete child;
            const std::size_t removed = before - m_children.size();
            index = index > removed ? index - removed : 0;
        } else {
            child->DeleteOwnedChildren();
            --index;
        }
        index = std::min(index, m_children.size());
    }
}

bool Window::IsDescendantOf(const Window* window, bool includeSelf) const
{
    if (!window)
        return false;
    for (const Window* w = includeSelf ? this : m_parent; w; w = w->m_parent)
        if (w == window)
            return true;
    return false;
}

bool Window::IsAncestorOf(const Window* window, bool includeSelf) const
{
    return window && window->IsDescendantOf(this, includeSelf);
}

bool Window::IsVisibleUpTo(const Window* stop) const
{
    for (const Window* w = this; w && w != stop; w = w->m_parent)
        if (!w->m_visible)
            return false;
    return true;
}

bool Window::IsEnabledUpTo(const Window* stop) const
{
    for (const Window* w = this; w && w != stop; w = w->m_parent)
        if (!w->m_enabled)
            return false;
    return true;
}

void Window::BringToFront(Window* sibling)
{
    Restack(sibling, true);
}

void Window::SendToBack(Window* sibling)
{
    Restack(sibling, false);
}

void Window::Restack(Window* sibling, bool toFront)
{
    if (!m_parent) {
        if (toFront)
            m_frame->BringTopLevelToFront(this, sibling);
        else
            m_frame->SendTopLevelToBack(this, sibling);
    } else if (!MoveInZOrder(m_parent->m_children, this, sibling, toFront)) {
        return;
    }
    Invalidate();
    if (sibling)
        sibling->Invalidate();
}

// --- Geometry ---------------------------------------------------------------------------------------

Rect Window::GetAbsoluteRect() const
{
    return {m_absolutePosition.x, m_absolutePosition.x + GetWidth() - 1, m_absolutePosition.y,
            m_absolutePosition.y + GetHeight() - 1};
}

void Window::SetRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    if (m_widthLocked)
        width = GetWidth();
    if (m_heightLocked)
        height = GetHeight();
    const bool moved = x != m_rect.left || y != m_rect.top;
    const bool resized = width != GetWidth() || height != GetHeight();
    if (!moved && !resized)
        return;
    const Rect oldAbsolute = GetAbsoluteRect();
    m_rect = {x, x + width - 1, y, y + height - 1};
    if (moved)
        UpdateAbsolutePosition();
    if (m_focused || m_containsFocus)
        m_frame->UpdateFocusIndicator(false);
    OnResize();
    m_rectChanged();
    if (!m_visible)
        return;
    const Rect newAbsolute = GetAbsoluteRect();
    if (oldAbsolute.Intersect(newAbsolute).IsEmpty()) {
        InvalidateIfShown(oldAbsolute);
        InvalidateIfShown(newAbsolute);
    } else {
        InvalidateIfShown(oldAbsolute.Union(newAbsolute));
    }
}

void Window::InvalidateIfShown(const Rect& absolute)
{
    if (IsVisibleUpTo(nullptr))
        m_frame->InvalidateRect(absolute, true);
}

void Window::SetPosition(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    const Point base = m_parent ? m_parent->m_absolutePosition : Point();
    SetRect(x - base.x, y - base.y, width, height);
}

void Window::SetPositionAligned(std::int32_t x, std::int32_t y, std::uint32_t code)
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    struct Shift
    {
        std::int32_t dx, dy;
    };
    const Shift shifts[] = {{0, 0},      {-w, 0},      {0, -h},     {-w, -h},    {-w / 2, -h / 2},
                            {-w / 2, 0}, {-w / 2, -h}, {0, -h / 2}, {-w, -h / 2}};
    if (code >= std::size(shifts))
        return;
    SetRect(x + shifts[code].dx, y + shifts[code].dy, w, h);
}

void Window::SetSize(std::int32_t width, std::int32_t height)
{
    m_widthLocked = m_heightLocked = false;
    if (width != GetWidth() || height != GetHeight())
        SetRect(m_rect.left, m_rect.top, width, height);
    m_widthLocked = m_heightLocked = true;
}

void Window::SetWidth(std::int32_t width)
{
    m_widthLocked = false;
    if (width != GetWidth())
        SetRect(m_rect.left, m_rect.top, width, GetHeight());
    m_widthLocked = true;
}

void Window::SetHeight(std::int32_t height)
{
    m_heightLocked = false;
    if (height != GetHeight())
        SetRect(m_rect.left, m_rect.top, GetWidth(), height);
    m_heightLocked = true;
}

void Window::UpdateAbsolutePosition()
{
    m_absolutePosition = m_rect.TopLeft() + (m_parent ? m_parent->m_absolutePosition : Point());
    for (Window* child : m_children)
        child->UpdateAbsolutePosition();
}

Rect Window::GetVisibleRect() const
{
    Rect r = GetAbsoluteRect();
    for (const Window* w = m_parent; w; w = w->m_parent)
        r = r.Intersect(w->GetAbsoluteRect());
    return r.IsEmpty() ? Rect() : r;
}

// --- State ------------------------------------------------------------------------------------------

void Window::Show()
{
    if (m_visible)
        return;
    m_visible = true;
    OnShow();
    if (m_focused || m_containsFocus)
        m_frame->UpdateFocusIndicator(false);
    Invalidate();
    m_visibilityChanged(true);
}

void Window::Hide()
{
    if (!m_visible)
        return;
    const bool wasShown = IsVisibleUpTo(nullptr);
    m_visible = false;
    OnHide();
    if (m_focused || m_containsFocus)
        m_frame->SetFocus(nullptr);
    if (wasShown)
        Invalidate({}, false, true);
    m_visibilityChanged(false);
}

void Window::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    OnEnabledChanged(enabled);
    if (!enabled && m_frame->GetFocusWindow() == this)
        m_frame->SetFocus(nullptr);
    Invalidate();
}

void Window::SetFocused(bool focused)
{
    if (focused == m_focused)
        return;
    m_focused = focused;
    for (Window* w = m_parent; w; w = w->m_parent)
        w->m_containsFocus = focused;
    if (focused)
        OnFocusGained(true);
    else
        OnFocusLost(false);
    Invalidate();
}

void Window::Invalidate(const checked_value<Rect>& rect, bool absolute, bool force)
{
    if (!force && !IsVisibleUpTo(nullptr))
        return;
    Rect area = GetAbsoluteRect();
    if (rect)
        area = absolute ? *rect : rect->Offset(m_absolutePosition).Intersect(area);
    m_frame->InvalidateRect(area, true);
}

void Window::UpdateEffectiveOpacity(std::uint8_t parentOpacity)
{
    m_effectiveOpacity = Combine(parentOpacity, m_ownOpacity);
    m_drawnOpacity = Combine(m_effectiveOpacity, m_alpha);
    for (Window* child : m_children)
        child->UpdateEffectiveOpacity(m_effectiveOpacity);
}

void Window::SetOpacity(std::uint8_t opacity)
{
    if (opacity == m_ownOpacity)
        return;
    m_ownOpacity = opacity;
    UpdateEffectiveOpacity(m_parent ? m_parent->m_effectiveOpacity : 255);
    Invalidate();
}

// --- Properties -------------------------------------------------------------------------------------

template <typename Assign>
void Window::SetPropertyClearingDefault(const char* name, Assign assign)
{
    const iterator found = FindProperty(name);
    if (found == End())
        return;
    found->isDefault = false;
    assign(*found);
}

void Window::SetToolTip(const String& text)
{
    SetPropertyClearingDefault("ToolTip", [&](Property& p) { Util::PropertyValue::AssignString(p, text); });
}

String Window::GetToolTip() const
{
    const checked_value<String> text = (m_toolTipSource ? m_toolTipSource : this)->GetStringProperty("ToolTip");
    return text ? *text : String("");
}

String Window::GetHelpLayoutKey() const
{
    const checked_value<String> key = GetStringProperty("HelpLayoutKey");
    return key ? *key : String("");
}

void Window::SetUndoPrefixAndUnits(const String& prefix, const String& units)
{
    SetPropertyClearingDefault("UndoPrefix", [&](Property& p) { Util::PropertyValue::AssignString(p, prefix); });
    SetPropertyClearingDefault("UndoUnits", [&](Property& p) { Util::PropertyValue::AssignString(p, units); });
}

void Window::SetColor(std::uint32_t colour)
{
    SetPropertyClearingDefault("Color", [&](Property& p) { Util::PropertyValue::AssignUInt(p, colour); });
}

void Window::SetAlpha(std::uint32_t alpha)
{
    SetPropertyClearingDefault("Alpha", [&](Property& p) { Util::PropertyValue::AssignUInt(p, alpha & 0xFFu); });
}

std::uint32_t Window::GetColor() const
{
    const const_iterator found = FindProperty("Color");
    if (found == End())
        return 0;
    const checked_value<std::uint32_t> value = Util::PropertyValue::GetUInt(*found);
    return value ? *value : 0;
}

void Window::SetSaveSize(bool save)
{
    SetPropertyValue("SaveWidth", Util::ValueHolder::Of(save));
    SetPropertyValue("SaveHeight", Util::ValueHolder::Of(save));
}

checked_value<std::uint32_t> Window::GetPaletteColor(const String& name) const
{
    return GetCanvas()->GetPaletteColor(name);
}

checked_value<std::uint32_t> Window::LookUpPaletteColor(const checked_value<String>& name) const
{
    return name ? GetPaletteColor(*name) : checked_value<std::uint32_t>();
}

void Window::ApplyPaletteRecursive(bool recursive)
{
    if (recursive)
        for (Window* child : m_children)
            child->ApplyPaletteRecursive(true);
    ApplyPalette();
    if (m_visible)
        Invalidate();
}

void Window::SetMetric(std::uint32_t number, std::int32_t value, bool apply)
{
    if (m_metrics.size() <= number)
        m_metrics.resize(number + 1, 0);
    m_metrics[number] = value;
    if (apply)
        ApplyMetric(number, value);
}

bool Window::LoadLayoutFile(const String& key)
{
    return LayoutFile::LoadByKey(key, m_frame, this);
}

bool Window::SaveLayout(bool flag)
{
    return LayoutFile::SaveByKey(m_layoutKey, m_frame, this, LayoutFile::RootFlags::All(flag));
}

void Window::OnColorPropertyChanged()
{
    const std::uint32_t colour = GetColor();
    if (colour == m_colour)
        return;
    m_colour = colour;
    OnColorChanged();
    Invalidate();
}

void Window::OnAlphaPropertyChanged()
{
    const checked_value<std::uint32_t> value = GetPropertyValue<std::uint32_t>("Alpha");
    const std::uint32_t alpha = value ? *value : 0;
    if (alpha == m_alpha)
        return;
    m_alpha = static_cast<std::uint8_t>(alpha & 0xFFu);
    m_drawnOpacity = Combine(m_alpha, m_effectiveOpacity);
    OnAlphaChanged();
    if (m_visible)
        Invalidate();
}

// --- Cursor -----------------------------------------------------------------------------------------

void Window::SetCursor(const Cursor& cursor, bool force)
{
    m_hasOwnCursor = true;
    ApplyCursor(cursor, force);
}

void Window::ResetCursor()
{
    m_hasOwnCursor = false;
    ApplyCursor(Cursor(), false);
}

void Window::OnCursorPropertyChanged()
{
    const checked_value<CursorShape> shape = GetPropertyValue<CursorShape>("Cursor");
    m_hasOwnCursor = true;
    ApplyCursor(Cursor(shape ? *shape : CursorShape::Arrow, 0), true);
}

void Window::ApplyCursor(const Cursor& cursor, bool force)
{
    if (cursor == GetCursor() && !force)
        return;
    if (cursor.IsArrow())
        m_cursor.reset();
    else
        m_cursor = std::make_unique<Cursor>(cursor);
    Native::HostWindow* host = m_frame->GetHostWindow();
    if (!m_frame->GetNativeHandle() || !host)
        return;
    const Point mouse = host->GetCursorPosInFrame();
    Window* capture = m_frame->GetCaptureWindow();
    if (capture && capture != this)
        return;
    if (!capture && !GetAbsoluteRect().Contains(mouse))
        return;
    bool show = force;
    if (host->IsForegroundUnderCursor())
        show = capture == this || force || m_frame->FindCursorWindowAt(mouse, this) == this;
    if (show)
        host->ShowCursor(GetCursor());
}

// --- Controllers ------------------------------------------------------------------------------------

std::vector<Object*> Window::GetControllers(Point point) const
{
    return m_controllersFunction ? m_controllersFunction(point) : std::vector<Object*>();
}

void Window::OnEnableDisableControllerChanged()
{
    const checked_value<String> path = GetStringProperty("Enable/Disable Controller");
    if (!path || path->IsEmpty())
        return;
    const std::any value = m_frame->ValueForKeyPath(*path);
    if (Controller::BoolParam* const* param = std::any_cast<Controller::BoolParam*>(&value))
        BindEnableDisableController(*param);
}

void Window::BindEnableDisableController(Controller::BoolParam* param)
{
    if (!param)
        return;
    ConnectTrackedSlot(
        param->GetValueSignal(), [this](const bool& value) { ApplyEnableDisableValue(value); }, *this);
    const iterator invert = FindProperty("Invert Enable/Disable Controller");
    if (invert != End())
        ConnectTrackedSlot(
            invert->Changed(), [this, param] { ApplyEnableDisableValue(param->LoadValue()); }, *this);
    ApplyEnableDisableValue(param->LoadValue());
}

void Window::ApplyEnableDisableValue(bool value)
{
    const checked_value<bool> invert = GetPropertyValue<bool>("Invert Enable/Disable Controller");
    SetEnabled(invert && *invert ? !value : value);
}

void Window::SetAcceptedDragTypes(std::set<String> types)
{
    m_acceptedDragTypes = std::move(types);
    m_frame->UpdateWindowDragTypes(this);
}

// --- Virtual defaults -------------------------------------------------------------------------------

void Window::TakeFocus()
{
    if (m_visible && m_enabled)
        m_frame->SetFocus(this);
}

Rect Window::GetFocusRect() const
{
    const checked_value<checked_value<Rect>> value = GetPropertyValue<checked_value<Rect>>("Focus Rect Override");
    if (value && *value)
        return (**value).Offset(m_absolutePosition);
    return GetAbsoluteRect();
}

bool Window::ExecuteCommand(const String& name, Window* sender)
{
    return HandleCommand(Command::CommandInvocation{name, sender});
}

bool Window::HandleCommand(const Command::CommandInvocation& invocation)
{
    return m_frame->HandleCommand(invocation);
}

bool Window::HandleAutomationQuery(const String& query, const std::map<String, std::int64_t>&,
                                   std::map<String, std::int64_t>& results)
{
    const Point screen = m_frame->GetScreenPosition() + m_absolutePosition;
    if (query == String("Info")) {
        results["screen-x"] = screen.x;
        results["screen-y"] = screen.y;
        results["width"] = GetWidth();
        results["height"] = GetHeight();
        results["visible"] = m_visible;
        results["enabled"] = m_enabled;
        results["focused"] = m_focused;
        return true;
    }
    if (query == String("GetScreenPos")) {
        results["x"] = screen.x;
        results["y"] = screen.y;
        return true;
    }
    return false;
}

std::int32_t Window::OnDragEnter(Point, const Native::DragInfo& info)
{
    return (info.GetAllowedEffects() & Native::DragInfo::kEffectCopy) ? Native::DragInfo::kEffectCopy
                                                                      : Native::DragInfo::kEffectNone;
}

bool Window::IsChildDrawable(const Window& child, const Rect& clip)
{
    const Rect common = child.GetAbsoluteRect().Intersect(clip);
    return child.m_visible && common.Width() >= 1 && common.Height() >= 1 && child.m_drawnOpacity > 0;
}

void Window::Draw(DrawContext& context)
{
    const Rect clip = context.GetClipRect().Intersect(GetAbsoluteRect());
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        Window* child = m_children[i];
        if (IsChildDrawable(*child, clip))
            DrawWindow(context, *child);
    }
}

void DrawWindow(DrawContext& context, Window& window)
{
    Canvas* canvas = window.GetCanvas();
    canvas->PushDrawnWindow(&window);
    struct Restore
    {
        DrawContext& context;
        Canvas* canvas;
        Window* window;
        Rect clip;
        Point origin;
        ~Restore()
        {
            context.SetClipRect(clip);
            context.SetTranslation(origin);
            canvas->PopDrawnWindow(window);
        }
    } restore{context, canvas, &window, context.GetClipRect(), context.GetTranslation()};

    Rect r = restore.clip;
    if (window.GetParent())
        r = r.Intersect(window.GetParent()->GetAbsoluteRect());
    context.SetTranslation(window.GetAbsolutePosition());
    context.SetClipRect(r.Intersect(window.GetAbsoluteRect()));
    window.Draw(context);
}

bool Window::IsAltHeld() const
{
    const Native::HostWindow* host = m_frame->GetHostWindow();
    return host && host->IsAltKeyDown();
}

bool Window::IsShiftHeld() const
{
    const Native::HostWindow* host = m_frame->GetHostWindow();
    return host && host->IsShiftKeyDown();
}

bool Window::IsControlHeld() const
{
    const Native::HostWindow* host = m_frame->GetHostWindow();
    return host && host->IsControlKeyDown();
}

} // namespace UI
