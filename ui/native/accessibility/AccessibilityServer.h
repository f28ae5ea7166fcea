#pragma once

// UI::Native::AccessibilityServer: the in-process accessibility model of one frame. Every window a user
// can operate gets a server, arranged under one root per frame; a slider inside a slider group is
// represented by the group, and an interactive control is one leaf whatever windows it is built from.
// Servers answer the usual accessibility questions (children, parent, name, role, state, value,
// description, default action, location, focus, selection, hit test, navigation) with the codes of
// `AccResult`; focus and value changes are recorded as events tests can read. Parents own their children;
// a server keeps its parent alive until it is detached. UI thread.

#include "Canvas/UI/AccessibilityServerRoot.h"
#include "ui/properties/Geometry.h"

#include "qvbase/util/Object.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace UI {

class Frame;
class Window;

namespace Native {

class AccessibilityServerRootModel;

enum class AccResult { kOk, kFalse, kFail, kInvalidArg, kMemberNotFound, kNotImpl };

inline constexpr std::int32_t kChildSelf = 0;
inline constexpr std::int32_t kRoleClient = 10, kRoleDocument = 15, kRoleList = 33, kRoleListItem = 34,
                              kRoleStaticText = 41, kRoleText = 42, kRolePushButton = 43, kRoleCheckButton = 44,
                              kRoleComboBox = 46, kRoleSlider = 51;
inline constexpr std::uint32_t kStateSelected = 0x2, kStateFocused = 0x4, kStatePressed = 0x8, kStateChecked = 0x10,
                               kStateReadOnly = 0x40, kStateInvisible = 0x8000, kStateFocusable = 0x100000,
                               kStateSelectable = 0x200000;

class AccessibilityServer;

// A child answer: nothing, a child id on the asked server, or a server object.
struct AccChild
{
    enum class Kind { kEmpty, kId, kServer };
    Kind kind = Kind::kEmpty;
    std::int32_t id = 0;
    std::shared_ptr<AccessibilityServer> server;
};

// Left, top, width, height in screen pixels.
struct AccLocation
{
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    bool Contains(Point p) const
    {
        return p.x >= left && p.x <= left + width - 1 && p.y >= top && p.y <= top + height - 1;
    }
};

bool IsInteractiveWindow(const Window* window);
Window* GetAccessibleWindow(Window* window);
Window* GetAccessibleFocusWindow(const Frame* frame);
String GetAccessibleName(const Window* window);
// The window's event id: never positive, 0 only for no window.
std::int32_t GetAccessibleEventId(const Window* window);
bool SetWindowValueFromText(Window* window, const String& text);
Rect GetWindowScreenRect(const Window* window);

class AccessibilityServer : public Object, public std::enable_shared_from_this<AccessibilityServer>
{
public:
    AccessibilityServer(const std::shared_ptr<AccessibilityServer>& parent, Window* window,
                        AccessibilityServerRootModel* root);
    ~AccessibilityServer() override;
    AccessibilityServer(const AccessibilityServer&) = delete;
    AccessibilityServer& operator=(const AccessibilityServer&) = delete;

    using Object::GetName;
    Frame* GetFrame() const { return m_frame; }
    Window* GetWindow() const { return m_window; }
    bool IsDetached() const { return m_frame == nullptr; }

    void SyncChild(Window* window, AccessibilityServerRootModel* root);
    bool Prune();
    void Detach();
    std::shared_ptr<AccessibilityServer> FindChildForWindow(const Window* window) const;
    virtual std::shared_ptr<AccessibilityServer> FindServerByEventId(std::int32_t id) const;

    virtual AccResult GetParent(std::shared_ptr<AccessibilityServer>& out) const;
    virtual AccResult GetChildCount(std::int32_t& out) const;
    virtual AccResult GetChild(std::int32_t id, std::shared_ptr<AccessibilityServer>& out);
    virtual AccResult GetName(std::int32_t id, String& out) const;
    virtual AccResult GetValue(std::int32_t id, String& out) const;
    virtual AccResult GetDescription(std::int32_t id, String& out) const;
    virtual AccResult GetRole(std::int32_t id, std::int32_t& out) const;
    virtual AccResult GetState(std::int32_t id, std::uint32_t& out) const;
    virtual AccResult GetKeyboardShortcut(std::int32_t id, String& out) const;
    virtual AccResult GetFocus(AccChild& out) const;
    virtual AccResult GetSelection(AccChild& out) const;
    virtual AccResult GetDefaultAction(std::int32_t id, String& out) const;
    virtual AccResult Select(std::int32_t flags, std::int32_t id);
    virtual AccResult Location(std::int32_t id, AccLocation& out) const;
    virtual AccResult Navigate(std::int32_t direction, std::int32_t start, AccChild& out) const;
    virtual AccResult HitTest(Point screenPoint, AccChild& out) const;
    virtual AccResult DoDefaultAction(std::int32_t id);
    virtual AccResult SetName(std::int32_t id, const String& name);
    virtual AccResult SetValue(std::int32_t id, const String& value);

protected:
    struct TopLevel
    {
    };
    AccessibilityServer(TopLevel, Frame* frame);

    // The server that answers for a non-zero id; null when the id is unknown.
    std::shared_ptr<AccessibilityServer> Delegate(std::int32_t id) const;
    void OnControlChanged();

    AccessibilityServerRootModel* m_root = nullptr;
    Frame* m_frame = nullptr;
    Window* m_window = nullptr;
    std::shared_ptr<AccessibilityServer> m_parent;
    std::vector<std::shared_ptr<AccessibilityServer>> m_children;
};

// A server whose window's items are simple child elements, id i standing for item i-1: the item answers
// both list kinds share.
class AccessibilityServerItems : public AccessibilityServer
{
public:
    using AccessibilityServer::AccessibilityServer;
    using Object::GetName;

    AccResult GetChildCount(std::int32_t& out) const override;
    AccResult GetChild(std::int32_t id, std::shared_ptr<AccessibilityServer>& out) override;
    AccResult GetDescription(std::int32_t id, String& out) const override;
    AccResult GetRole(std::int32_t id, std::int32_t& out) const override;
    AccResult GetState(std::int32_t id, std::uint32_t& out) const override;
    AccResult GetKeyboardShortcut(std::int32_t id, String& out) const override;
    AccResult HitTest(Point screenPoint, AccChild& out) const override;

protected:
    // Whether the window is of the kind the server expects; the item answers fail otherwise.
    virtual bool HasItems() const = 0;
    virtual std::int32_t ItemCount() const = 0;
    virtual bool IsItemSelected(std::int32_t index) const = 0;
};

// The rows of a list box.
class AccessibilityServerListBox : public AccessibilityServerItems
{
public:
    using AccessibilityServerItems::AccessibilityServerItems;
    using Object::GetName;

    AccResult GetName(std::int32_t id, String& out) const override;
    AccResult GetValue(std::int32_t id, String& out) const override;
    AccResult GetSelection(AccChild& out) const override;
    AccResult GetDefaultAction(std::int32_t id, String& out) const override;
    AccResult Location(std::int32_t id, AccLocation& out) const override;
    AccResult DoDefaultAction(std::int32_t id) override;

protected:
    bool HasItems() const override;
    std::int32_t ItemCount() const override;
    bool IsItemSelected(std::int32_t index) const override;
};

// The items of a combo box's pop-up; the highlighted item counts as selected.
class AccessibilityServerComboBoxPopup : public AccessibilityServerItems
{
public:
    using AccessibilityServerItems::AccessibilityServerItems;
    using Object::GetName;

    AccResult GetName(std::int32_t id, String& out) const override;
    AccResult GetValue(std::int32_t id, String& out) const override;
    AccResult GetSelection(AccChild& out) const override;
    AccResult GetDefaultAction(std::int32_t id, String& out) const override;
    AccResult Location(std::int32_t id, AccLocation& out) const override;
    AccResult DoDefaultAction(std::int32_t id) override;

protected:
    bool HasItems() const override;
    std::int32_t ItemCount() const override;
    bool IsItemSelected(std::int32_t index) const override;
};

// An event a client would be told about: focus moved to, or the value changed of, the window with the id.
struct AccEvent
{
    enum class Kind { kFocus, kValueChange };
    Kind kind;
    std::int32_t childId;
    bool operator==(const AccEvent&) const = default;
};

// The root of one frame: the top-level server plus the maps of the whole tree, the rate-limited sync
// request and the recorded events.
class AccessibilityServerRootModel : public AccessibilityServer, public AccessibilityServerRoot
{
public:
    static constexpr std::uint32_t kSyncSpacingMs = 3000;

    // Builds the root and syncs and prunes the whole tree at once.
    static std::shared_ptr<AccessibilityServerRootModel> Create(Frame* frame);
    ~AccessibilityServerRootModel() override;

    void OnWindowAdded(Window* window) override;
    void OnWindowRemoved(Window* window, bool destroyed) override;
    void OnFocusChanged(Window* window) override;
    void Sync() override;
    void DetachAll() override;

    void RequestSync();
    void RegisterServer(AccessibilityServer* server);
    void UnregisterServer(AccessibilityServer* server);
    std::shared_ptr<AccessibilityServer> FindServerByEventId(std::int32_t id) const override;
    AccessibilityServer* FindServerForWindow(const Window* window) const;
    void RaiseEvent(AccEvent event) { m_events.push_back(event); }

    // How a sync request reaches the host window's queue; the default counts it only.
    void SetSyncPoster(std::function<void()> poster) { m_poster = std::move(poster); }
    int GetPostedSyncCount() const { return m_postedSyncs; }
    const std::vector<AccEvent>& GetEvents() const { return m_events; }
    void ClearEvents() { m_events.clear(); }

    using Object::GetName;
    AccResult GetName(std::int32_t id, String& out) const override;

    explicit AccessibilityServerRootModel(Frame* frame);

private:
    std::map<const Window*, AccessibilityServer*> m_windowMap;
    std::map<std::int32_t, AccessibilityServer*> m_eventIdMap;
    std::uint32_t m_lastSyncRequest = 0;
    bool m_syncRequestedOnce = false;
    std::function<void()> m_poster;
    int m_postedSyncs = 0;
    std::vector<AccEvent> m_events;
};

// The frame's root, made and synced on the first question (a client asking for the host window's
// accessible object).
std::shared_ptr<AccessibilityServerRootModel> GetAccessibilityRoot(Frame& frame);

// Syncs the root with each of the frame's top-level windows, in the frame's order.
void SyncAccessibilityServers(Frame* frame, AccessibilityServerRootModel& root);

} // namespace Native
} // namespace UI
