#pragma once

// FrameAnimator: moves the windows of one frame over time. Alpha fades, rectangle moves, text revealed a
// byte at a time and float values handed to a window, all linear in GetTickCount time and advanced once
// per UI tick by the frame. Animations can wait for another one to end, carry a tag, be stopped, and call
// a completion function once when they end. Each frame owns one. UI thread.

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"
#include "qvbase/util/Trackable.h"
#include "ui/properties/Geometry.h"

#include <cstdint>
#include <functional>
#include <map>

namespace UI {
class Frame;
class Window;
} // namespace UI

class FrameAnimator : public Trackable
{
public:
    using Tag = checked_value<std::uint32_t>;
    using Alpha = checked_value<std::uint8_t>;
    using Value = checked_value<float>;
    using Completion = std::function<void()>;

    struct Animation
    {
        Tag tag;
        checked_value<std::uint32_t> after;
        std::uint32_t startTick = 0;
        std::uint32_t duration = 0;
        UI::Window* window = nullptr;
        bool animatesAlpha = false;
        bool animatesRect = false;
        bool animatesText = false;
        bool animatesValue = false;
        bool alsoOpacity = false;
        Alpha fromAlpha;
        Alpha toAlpha;
        UI::Rect fromRect;
        UI::Rect toRect;
        String fromText;
        String toText;
        Value fromValue;
        Value toValue;
        Completion completion;
        // Tells a record from a later one that reuses its id.
        std::uint64_t serial = 0;
    };

    explicit FrameAnimator(UI::Frame* frame) : m_frame(frame) {}
    FrameAnimator(const FrameAnimator&) = delete;
    FrameAnimator& operator=(const FrameAnimator&) = delete;

    UI::Frame* GetFrame() const { return m_frame; }
    bool AreAnimationsOn() const { return m_animationsOn; }
    // Off, animations complete at once unless forced.
    void SetAnimationsOn(bool on) { m_animationsOn = on; }
    bool IsAnimatedFocusOn() const { return m_animatedFocusOn; }

    // Each start answers the new animation's id, or 0 when it completed at once (a duration of 0, or
    // animations off without force). An absent alpha or value is the window's own at the start. An after
    // id of 0 means none.
    std::uint32_t AnimateAlpha(Tag tag, UI::Window* window, std::uint32_t duration, Alpha fromAlpha, Alpha toAlpha,
                               std::uint32_t after = 0, Completion completion = {}, bool force = false,
                               bool alsoOpacity = false);
    std::uint32_t AnimateRect(Tag tag, UI::Window* window, std::uint32_t duration, const UI::Rect& fromRect,
                              const UI::Rect& toRect, std::uint32_t after = 0, Completion completion = {},
                              bool force = false);
    std::uint32_t AnimateRectAndAlpha(Tag tag, UI::Window* window, std::uint32_t duration, Alpha fromAlpha,
                                      Alpha toAlpha, const UI::Rect& fromRect, const UI::Rect& toRect,
                                      std::uint32_t after = 0, Completion completion = {}, bool force = false);
    // The window must be a UI::TextTarget; any other window completes at once.
    std::uint32_t AnimateAlphaAndText(Tag tag, UI::Window* window, std::uint32_t duration, Alpha fromAlpha,
                                      Alpha toAlpha, const String& fromText, const String& toText,
                                      std::uint32_t after = 0, Completion completion = {}, bool force = false);
    std::uint32_t AnimateValue(Tag tag, UI::Window* window, std::uint32_t duration, Value fromValue, Value toValue,
                               std::uint32_t after = 0, Completion completion = {}, bool force = false);
    std::uint32_t FadeIn(Tag tag, UI::Window* window, std::uint32_t duration, std::uint32_t after = 0,
                         Completion completion = {}, bool force = false, bool alsoOpacity = false);
    std::uint32_t FadeOut(Tag tag, UI::Window* window, std::uint32_t duration, std::uint32_t after = 0,
                          Completion completion = {}, bool force = false, bool alsoOpacity = false);
    std::uint32_t FadeInText(Tag tag, UI::Window* window, std::uint32_t duration, const String& fromText,
                             const String& toText, std::uint32_t after = 0, Completion completion = {},
                             bool force = false);

    // Calls the completion and removes the animation where the last tick left its window. Followers are
    // removed (without completions) with cancelFollowers, else they start now.
    void Stop(std::uint32_t id, bool cancelFollowers);
    // Removes the tagged animations without completions; their followers keep waiting.
    void RemoveByTag(Tag tag);
    // Removes the animations of the window and of its descendants, and their followers, without
    // completions.
    void RemoveWindow(UI::Window* window);
    void Tick();
    // The smallest positive id not in use.
    std::uint32_t NewId() const;

    const std::map<std::uint32_t, Animation>& GetAnimations() const { return m_animations; }

    static UI::Rect InterpolateRect(std::uint32_t t, std::uint32_t a, std::uint32_t b, const UI::Rect& from,
                                    const UI::Rect& to);

private:
    static Animation Record(Tag tag, UI::Window* window, std::uint32_t duration, Completion completion);
    static void SetAlphas(Animation& animation, Alpha fromAlpha, Alpha toAlpha);
    static void SetRects(Animation& animation, const UI::Rect& fromRect, const UI::Rect& toRect);
    std::uint32_t Start(Animation animation, std::uint32_t after, bool force);
    // Applies the state of the given point of the animation: its start, its end or a tick in between.
    enum class Point { kStart, kEnd };
    static void Apply(const Animation& animation, Point point);
    static void Advance(const Animation& animation, std::uint32_t t, std::uint32_t e);
    void StartFollowers(std::uint32_t id, std::uint32_t now);
    void RemoveFollowers(std::uint32_t id);
    // Calls the completion of the record (once: it is taken out of the record first) and then removes the
    // record, unless the completion already did; serial tells the record from a later one under its id.
    void Complete(std::uint32_t id, std::uint64_t serial);

    UI::Frame* m_frame;
    bool m_animationsOn = true;
    bool m_animatedFocusOn = true;
    std::map<std::uint32_t, Animation> m_animations;
    std::uint64_t m_nextSerial = 1;
};
