#pragma once

// Helpers of the GUI-core tests: a canvas with a headless host window, and a window that records the
// calls it gets and fills itself with its colour when drawn.

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/FocusIndicator.h"
#include "Canvas/UI/Frame.h"
#include "ui/native/headless/HeadlessHostWindow.h"
#include "Canvas/UI/Window.h"
#include "ui/draw/DrawContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace UI {
inline void PrintTo(const Rect& r, std::ostream* out)
{
    *out << r.ToString().CStr();
}
} // namespace UI

namespace CanvasTest {

// Every call is appended to the shared log as "<name>.<event>"; handles says which mouse and key events
// answer true.
class ProbeWindow : public UI::Window
{
public:
    ProbeWindow(UI::Frame* frame, UI::Window* parent, const char* name, std::vector<std::string>* log = nullptr)
        : Window(frame, parent, name), m_log(log)
    {
    }

    bool handlesMouse = false;
    bool handlesKeys = false;
    bool fill = true;
    std::vector<UI::Point> points;
    std::function<void(std::uint32_t)> onTimer;

    void Draw(UI::DrawContext& context) override
    {
        if (fill)
            context.FillRect({0, GetWidth() - 1, 0, GetHeight() - 1}, UI::DrawContext::kDrawModeFill, GetColor(),
                             GetDrawnOpacity());
        Window::Draw(context);
    }
    bool OnLeftButtonDown(UI::Point p, std::uint32_t) override { return Mouse("down", p); }
    bool OnLeftButtonUp(UI::Point p, std::uint32_t) override { return Mouse("up", p); }
    bool OnMouseMove(UI::Point p, std::uint32_t) override { return Mouse("move", p); }
    void OnMouseEnter() override { Log("enter"); }
    void OnMouseLeave() override { Log("leave"); }
    bool OnKeyDown(std::uint32_t key, std::uint32_t, bool) override { return Key("key", key); }
    bool OnChar(std::uint8_t c, std::uint32_t, bool) override { return Key("char", c); }
    void OnFocusGained(bool) override { Log("focus"); }
    void OnFocusLost(bool) override { Log("blur"); }
    void OnFocusHighlightChanged() override { Log("highlight"); }
    void OnResize() override { Log("resize"); }
    void OnHide() override { Log("hide"); }
    void OnTimer(std::uint32_t id) override
    {
        Log("timer" + std::to_string(id));
        if (onTimer)
            onTimer(id);
    }

    void Log(const std::string& event)
    {
        if (m_log)
            m_log->push_back(std::string(GetName().CStr() ? GetName().CStr() : "") + "." + event);
    }

private:
    bool Mouse(const char* event, UI::Point p)
    {
        Log(event);
        points.push_back(p);
        return handlesMouse;
    }
    bool Key(const char* event, std::uint32_t value)
    {
        Log(std::string(event) + std::to_string(value));
        return handlesKeys;
    }

    std::vector<std::string>* m_log;
};

// A canvas and a headless host window of 200 x 100 pixels; Make leaves the log empty.
// Offered types and allowed effects only; it holds no data.
struct OfferedTypes : UI::Native::DragInfo
{
    std::int32_t allowedEffects = 0;
    std::set<String> types;

    std::int32_t GetAllowedEffects() const override { return allowedEffects; }
    std::set<String> GetTypes() const override { return types; }
    bool GetString(const String&, String&) const override { return false; }
    bool GetFixedData(const String&, void*, std::size_t) const override { return false; }
    bool GetBytes(const String&, std::vector<char>&) const override { return false; }
    std::uint64_t GetDataSize(const String&) const override { return 0; }
};

struct HostFixture : ::testing::Test
{
    UI::Canvas canvas;
    std::unique_ptr<UI::HeadlessHostWindow> host = std::make_unique<UI::HeadlessHostWindow>(canvas, UI::Size{200, 100});
    UI::Frame& frame = host->GetFrame();
    std::vector<std::string> log;

    ProbeWindow* Make(UI::Window* parent, const char* name, UI::Rect r)
    {
        auto* w = new ProbeWindow(&frame, parent, name, &log);
        w->SetRect(r.left, r.top, r.Width(), r.Height());
        log.clear();
        return w;
    }
    void Settle()
    {
        host->DispatchUpdate();
        log.clear();
    }
};

} // namespace CanvasTest
