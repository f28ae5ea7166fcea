#pragma once

// UI::FrameDesigner: what a frame asks of its run-time layout designer. The designer lives above the GUI
// core (it knows the controls), so the frame makes it through a creator that the design library
// installs; without one installed a frame has no designer and run-time design never starts. UI thread.

#include "ui/properties/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace UI {

class DrawContext;
class Frame;
class Window;

class FrameDesigner
{
public:
    using Creator = std::function<std::unique_ptr<FrameDesigner>(Frame& frame)>;

    virtual ~FrameDesigner() = default;

    // The creator every new frame uses; an empty one makes frames without a designer.
    static void SetCreator(Creator creator);
    static std::unique_ptr<FrameDesigner> Create(Frame& frame);

    // Design mode is on: the designer takes the frame's input and draws its overlay.
    virtual bool IsActive() const = 0;
    // Re-reads the design gates from the settings store.
    virtual void ReadDesignGates() = 0;
    // Switches design mode on or off from the gates and switches; on every frame tick.
    virtual void UpdateDesignMode() = 0;
    // True takes the event (the frame routes it no further).
    virtual bool HandleKey(int type, std::uint32_t key, std::uint8_t character, std::uint32_t modifiers,
                           bool repeat) = 0;
    virtual bool HandleMouse(int type, Point point, std::uint32_t flags) = 0;
    // A key the designer declined, offered to the canvas's design tools when they exist (the loupe's
    // freeze key); true takes it.
    virtual bool HandleToolKey(int type, std::uint32_t key) = 0;
    // The mouse entered the frame's host window.
    virtual void OnMouseEnterHost() {}
    // Paints over the frame after its windows, clip on the whole frame.
    virtual void DrawOverlay(DrawContext& context) = 0;
    // A window leaves the frame's tree (destroyed, or moved away); the designer drops every reference
    // into that subtree when it is destroyed.
    virtual void OnWindowRemoved(Window* window, bool destroyed) = 0;
    // The part of the frame that snapshots and screenshots take.
    virtual Rect GetCaptureRect() const = 0;
};

} // namespace UI
