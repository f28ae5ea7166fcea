// The editor binary's only export: the X11 editor, the module's own editor opened as a child of the
// host's parent window. It reaches the plug-in instance through the host's instance access and runs the
// module's UI work from the host's idle calls. Edits go to the host as port writes bracketed by touch
// (automation recording); values the host sets reach the editor through the module (the plug-in passes
// them on in its run), so the editor only keeps the ports' values here to drop echoes.

#include "EditorAccess.h"
#include "HostLog.h"
#include "PortLayout.h"

#include <lv2/core/lv2_util.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/log/log.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstring>
#include <limits>
#include <string>

namespace {

using Lv2Bundle::EditorAccess;
using Lv2Bundle::kControlPortCount;

constexpr std::uint32_t kFloatProtocol = 0; // port_event's format for a control port's float

class Editor final : public EditorAccess::Listener
{
public:
    Editor(EditorAccess& access, LV2UI_Write_Function write, LV2UI_Controller controller, const LV2UI_Touch* touch)
        : m_access(access), m_write(write), m_controller(controller), m_touch(touch)
    {
        for (std::uint32_t port = 0; port < kControlPortCount; ++port)
            m_portValues[port] = std::numeric_limits<float>::quiet_NaN();
    }
    ~Editor() { m_access.CloseEditor(); }
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    EditorAccess::OpenedEditor Open(std::uint64_t parent) { return m_access.OpenEditor(parent, *this); }

    void OnGesture(std::uint32_t port, bool begin) override
    {
        if (m_touch)
            m_touch->touch(m_touch->handle, port, begin);
    }

    // The module's report of a value: an edit in the editor, or the port's own value come back.
    void OnValue(std::uint32_t port, float value) override
    {
        if (value == m_portValues[port])
            return;
        m_portValues[port] = value;
        m_write(m_controller, port, sizeof(float), kFloatProtocol, &value);
    }

    // The host's value of a port: the echo of a write leaves it where it is.
    void PortEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer)
    {
        if (port >= kControlPortCount || format != kFloatProtocol || size != sizeof(float) || !buffer)
            return;
        std::memcpy(&m_portValues[port], buffer, sizeof(float));
    }

    int Idle()
    {
        m_access.DispatchUIWork();
        return 0;
    }

private:
    EditorAccess& m_access;
    LV2UI_Write_Function m_write;
    LV2UI_Controller m_controller;
    const LV2UI_Touch* m_touch;
    float m_portValues[kControlPortCount];
};

Editor& Of(LV2UI_Handle handle)
{
    return *static_cast<Editor*>(handle);
}

LV2UI_Handle Instantiate(const LV2UI_Descriptor*, const char*, const char*, LV2UI_Write_Function write,
                         LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features)
{
    void* parent = nullptr;
    void* instance = nullptr;
    LV2UI_Touch* touch = nullptr;
    LV2UI_Resize* resize = nullptr;
    LV2_URID_Map* map = nullptr;
    LV2_Log_Log* log = nullptr;
    const char* missing = lv2_features_query(
        features, LV2_URID__map, &map, false, LV2_LOG__log, &log, false, LV2_UI__touch, &touch, false, LV2_UI__resize,
        &resize, false, LV2_UI__parent, &parent, true, LV2_INSTANCE_ACCESS_URI, &instance, true, nullptr);
    const Lv2Bundle::HostLog hostLog(log, map);
    if (missing) {
        hostLog.Error(std::string("the editor needs the host feature ") + missing);
        return nullptr;
    }
    if (!write || !widget)
        return nullptr;
    auto editor = new Editor(*static_cast<EditorAccess*>(instance), write, controller, touch);
    const EditorAccess::OpenedEditor opened = editor->Open(reinterpret_cast<std::uintptr_t>(parent));
    if (!opened.window) {
        delete editor;
        hostLog.Error("the module's editor did not open");
        return nullptr;
    }
    *widget = reinterpret_cast<LV2UI_Widget>(static_cast<std::uintptr_t>(opened.window));
    if (resize)
        resize->ui_resize(resize->handle, int(opened.width), int(opened.height));
    return editor;
}

void Cleanup(LV2UI_Handle handle)
{
    delete &Of(handle);
}

void PortEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer)
{
    Of(handle).PortEvent(port, size, format, buffer);
}

int Idle(LV2UI_Handle handle)
{
    return Of(handle).Idle();
}

const LV2UI_Idle_Interface kIdleInterface = {Idle};

const void* ExtensionData(const char* uri)
{
    return std::strcmp(uri, LV2_UI__idleInterface) == 0 ? &kIdleInterface : nullptr;
}

const LV2UI_Descriptor kDescriptor = {Lv2Bundle::kEditorUri, Instantiate, Cleanup, PortEvent, ExtensionData};

} // namespace

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index)
{
    return index == 0 ? &kDescriptor : nullptr;
}
