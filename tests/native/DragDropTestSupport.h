#pragma once

// Helpers of the drag-and-drop tests: a host window's drag-and-drop end over a headless host window
// whose client area lies at a fixed screen position, a window that takes drags of given types and
// keeps what it was offered, and a drag loop that plays a list of pointer steps.

#include "Canvas/UI/Canvas.h"
#include "ui/native/headless/HeadlessHostWindow.h"
#include "Canvas/UI/Window.h"
#include "ui/native/dragdrop/DropTargetRegistry.h"
#include "ui/native/dragdrop/HostWindowDragDrop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace DragDropTest {

class DropHost : public UI::Native::DragDropWindow
{
public:
    DropHost(UI::Canvas& canvas, UI::Point screenOrigin, UI::NativeWindow handle)
        : headless(canvas, UI::Size{200, 100}), origin(screenOrigin), nativeWindow(handle)
    {
        dragDrop.FilesDraggedOver().Connect([this](UI::Point p) { draggedOver.push_back(p); }, tracker);
        dragDrop.FileDragLeft().Connect([this] { ++dragLeft; }, tracker);
        dragDrop.FilesDropped().Connect([this](const std::vector<String>& names) { dropped.push_back(names); },
                                        tracker);
    }

    UI::Frame* GetDragDropFrame() override { return &headless.GetFrame(); }
    UI::Point GetClientScreenOrigin() const override { return origin; }
    UI::NativeWindow GetDragDropNativeWindow() const override { return nativeWindow; }
    UI::Native::DragLoop* GetDragLoop() override { return loop; }

    UI::HeadlessHostWindow headless;
    UI::Point origin;
    UI::NativeWindow nativeWindow;
    UI::Native::DragLoop* loop = nullptr;
    std::shared_ptr<int> tracker = std::make_shared<int>(0);
    std::vector<UI::Point> draggedOver;
    int dragLeft = 0;
    std::vector<std::vector<String>> dropped;
    UI::Native::HostWindowDragDrop dragDrop{*this};
};

// Takes drags of its accepted types; keeps the points, the types offered and the texts and bytes read
// on the drop.
class DropWindow : public UI::Window
{
public:
    DropWindow(UI::Frame* frame, std::set<String> types, UI::Rect r) : Window(frame, nullptr, "drop")
    {
        SetRect(r.left, r.top, r.Width(), r.Height());
        SetAcceptedDragTypes(std::move(types));
    }

    std::int32_t OnDragEnter(UI::Point point, const UI::Native::DragInfo& info) override
    {
        events.push_back("enter");
        points.push_back(point);
        offered = info.GetTypes();
        return Window::OnDragEnter(point, info);
    }
    std::int32_t OnDragOver(UI::Point point, const UI::Native::DragInfo& info) override
    {
        events.push_back("over");
        points.push_back(point);
        return grants ? Window::OnDragOver(point, info) : 0;
    }
    void OnDragLeave() override { events.push_back("leave"); }
    bool OnDrop(UI::Point point, const UI::Native::DragInfo& info) override
    {
        events.push_back("drop");
        points.push_back(point);
        for (const String& type : info.GetTypes()) {
            String text;
            std::vector<char> bytes;
            if (info.GetBytes(type, bytes))
                droppedBytes.push_back(std::string(bytes.begin(), bytes.end()));
            else if (info.GetString(type, text))
                droppedTexts.push_back(text.Bytes());
        }
        return takesDrop;
    }

    bool grants = true;
    bool takesDrop = true;
    std::vector<std::string> events;
    std::vector<UI::Point> points;
    std::set<String> offered;
    std::vector<std::string> droppedTexts;
    std::vector<std::string> droppedBytes;
};

struct PointerStep
{
    std::shared_ptr<UI::Native::HostWindowDropTarget> target;
    UI::Point point;
    std::uint32_t keyState = UI::Native::Ole::kKeyLeftButton;
    bool escape = false;
};

// Plays its steps until the session ends or the steps run out; keeps the effect granted after each
// step and the drag image seen.
class ScriptedDragLoop : public UI::Native::DragLoop
{
public:
    void Run(UI::Native::DragSession& session) override
    {
        image = session.GetDragImage();
        for (const PointerStep& step : steps) {
            const bool running = session.Step(step.target, step.point, step.keyState, step.escape);
            effects.push_back(session.GetCurrentEffect());
            if (!running)
                break;
        }
        dropEffect = session.GetDropEffect();
    }

    std::vector<PointerStep> steps;
    std::vector<std::int32_t> effects;
    std::optional<UI::Native::DragImage> image;
    std::int32_t dropEffect = -1;
};

} // namespace DragDropTest
