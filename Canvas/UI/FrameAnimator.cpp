#include "Canvas/UI/FrameAnimator.h"

#include "Canvas/UI/MapRange.h"
#include "Canvas/UI/TextTarget.h"
#include "Canvas/UI/TickCount.h"
#include "Canvas/UI/Window.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr std::uint8_t kTransparent = 0;
constexpr std::uint8_t kOpaque = 255;

FrameAnimator::Alpha AlphaOrWindows(FrameAnimator::Alpha alpha, const UI::Window& window)
{
    return alpha ? alpha : FrameAnimator::Alpha(window.GetAlpha());
}

FrameAnimator::Value ValueOrWindows(FrameAnimator::Value value, const UI::Window& window)
{
    return value ? value : FrameAnimator::Value(window.GetAnimatedValue());
}

void SetWindowRect(UI::Window& window, const UI::Rect& r)
{
    window.SetRect(r.left, r.top, r.Width(), r.Height());
}

std::int32_t Signed(std::uint32_t v)
{
    return static_cast<std::int32_t>(v);
}

} // namespace

// --- Starting ---------------------------------------------------------------------------------------

FrameAnimator::Animation FrameAnimator::Record(Tag tag, UI::Window* window, std::uint32_t duration,
                                               Completion completion)
{
    Animation animation;
    animation.tag = tag;
    animation.duration = duration;
    animation.window = window;
    animation.completion = std::move(completion);
    return animation;
}

void FrameAnimator::SetAlphas(Animation& animation, Alpha fromAlpha, Alpha toAlpha)
{
    animation.animatesAlpha = true;
    animation.fromAlpha = fromAlpha;
    animation.toAlpha = toAlpha;
}

void FrameAnimator::SetRects(Animation& animation, const UI::Rect& fromRect, const UI::Rect& toRect)
{
    animation.animatesRect = true;
    animation.fromRect = fromRect;
    animation.toRect = toRect;
}

std::uint32_t FrameAnimator::AnimateAlpha(Tag tag, UI::Window* window, std::uint32_t duration, Alpha fromAlpha,
                                          Alpha toAlpha, std::uint32_t after, Completion completion, bool force,
                                          bool alsoOpacity)
{
    Animation animation = Record(tag, window, duration, std::move(completion));
    SetAlphas(animation, fromAlpha, toAlpha);
    animation.alsoOpacity = alsoOpacity;
    return Start(std::move(animation), after, force);
}

std::uint32_t FrameAnimator::AnimateRect(Tag tag, UI::Window* window, std::uint32_t duration, const UI::Rect& fromRect,
                                         const UI::Rect& toRect, std::uint32_t after, Completion completion, bool force)
{
    Animation animation = Record(tag, window, duration, std::move(completion));
    SetRects(animation, fromRect, toRect);
    return Start(std::move(animation), after, force);
}

std::uint32_t FrameAnimator::AnimateRectAndAlpha(Tag tag, UI::Window* window, std::uint32_t duration, Alpha fromAlpha,
                                                 Alpha toAlpha, const UI::Rect& fromRect, const UI::Rect& toRect,
                                                 std::uint32_t after, Completion completion, bool force)
{
    Animation animation = Record(tag, window, duration, std::move(completion));
    SetAlphas(animation, fromAlpha, toAlpha);
    SetRects(animation, fromRect, toRect);
    return Start(std::move(animation), after, force);
}

std::uint32_t FrameAnimator::AnimateAlphaAndText(Tag tag, UI::Window* window, std::uint32_t duration, Alpha fromAlpha,
                                                 Alpha toAlpha, const String& fromText, const String& toText,
                                                 std::uint32_t after, Completion completion, bool force)
{
    Animation animation = Record(tag, window, duration, std::move(completion));
    SetAlphas(animation, fromAlpha, toAlpha);
    animation.animatesText = true;
    animation.fromText = fromText;
    animation.toText = toText;
    return Start(std::move(animation), after, force);
}

std::uint32_t FrameAnimator::AnimateValue(Tag tag, UI::Window* window, std::uint32_t duration, Value fromValue,
                                          Value toValue, std::uint32_t after, Completion completion, bool force)
{
    Animation animation = Record(tag, window, duration, std::move(completion));
    animation.animatesValue = true;
    animation.fromValue = fromValue;
    animation.toValue = toValue;
    return Start(std::move(animation), after, force);
}

std::uint32_t FrameAnimator::FadeIn(Tag tag, UI::Window* window, std::uint32_t duration, std::uint32_t after,
                                    Completion completion, bool force, bool alsoOpacity)
{
    return AnimateAlpha(tag, window, duration, kTransparent, kOpaque, after, std::move(completion), force, alsoOpacity);
}

std::uint32_t FrameAnimator::FadeOut(Tag tag, UI::Window* window, std::uint32_t duration, std::uint32_t after,
                                     Completion completion, bool force, bool alsoOpacity)
{
    return AnimateAlpha(tag, window, duration, kOpaque, kTransparent, after, std::move(completion), force, alsoOpacity);
}

std::uint32_t FrameAnimator::FadeInText(Tag tag, UI::Window* window, std::uint32_t duration, const String& fromText,
                                        const String& toText, std::uint32_t after, Completion completion, bool force)
{
    return AnimateAlphaAndText(tag, window, duration, kTransparent, kOpaque, fromText, toText, after,
                               std::move(completion), force);
}

std::uint32_t FrameAnimator::Start(Animation animation, std::uint32_t after, bool force)
{
    UI::Window* window = animation.window;
    // Without a window, or text for a window that shows none, there is nothing to advance: the request
    // completes at once.
    const bool advanceable = window && (!animation.animatesText || dynamic_cast<UI::TextTarget*>(window));
    if (window) {
        animation.fromAlpha = AlphaOrWindows(animation.fromAlpha, *window);
        animation.toAlpha = AlphaOrWindows(animation.toAlpha, *window);
        animation.fromValue = ValueOrWindows(animation.fromValue, *window);
        animation.toValue = ValueOrWindows(animation.toValue, *window);
    }
    if (advanceable && (m_animationsOn || force) && animation.duration != 0) {
        Apply(animation, Point::kStart);
        const std::uint32_t id = NewId();
        animation.startTick = UI::GetTickCount();
        if (after != 0)
            animation.after = after;
        animation.serial = m_nextSerial++;
        m_animations[id] = std::move(animation);
        return id;
    }
    if (window)
        Apply(animation, Point::kEnd);
    if (animation.completion)
        animation.completion();
    return 0;
}

void FrameAnimator::Apply(const Animation& animation, Point point)
{
    UI::Window& window = *animation.window;
    const bool start = point == Point::kStart;
    if (animation.animatesAlpha)
        window.SetAlpha(*(start ? animation.fromAlpha : animation.toAlpha));
    if (animation.animatesRect)
        SetWindowRect(window, start ? animation.fromRect : animation.toRect);
    if (animation.animatesText) {
        if (auto* text = dynamic_cast<UI::TextTarget*>(&window))
            text->SetText(start ? animation.fromText : animation.toText);
    }
    if (animation.animatesValue) {
        window.SetAnimatedValue(*(start ? animation.fromValue : animation.toValue));
        window.OnAnimatedValue();
    }
}

std::uint32_t FrameAnimator::NewId() const
{
    std::uint32_t candidate = 1;
    for (const auto& entry : m_animations) {
        if (entry.first == candidate)
            ++candidate;
        else if (entry.first > candidate)
            break;
    }
    return candidate;
}

// --- Ticking ----------------------------------------------------------------------------------------

UI::Rect FrameAnimator::InterpolateRect(std::uint32_t t, std::uint32_t a, std::uint32_t b, const UI::Rect& from,
                                        const UI::Rect& to)
{
    const auto edge = [&](std::int32_t f, std::int32_t e) {
        return f == e ? f : UI::MapRangeSigned(Signed(t), Signed(a), Signed(b), f, e);
    };
    return {edge(from.left, to.left), edge(from.right, to.right), edge(from.top, to.top), edge(from.bottom, to.bottom)};
}

void FrameAnimator::Advance(const Animation& animation, std::uint32_t t, std::uint32_t e)
{
    UI::Window& window = *animation.window;
    if (animation.animatesAlpha) {
        const std::uint8_t from = *animation.fromAlpha, to = *animation.toAlpha;
        const auto alpha =
            static_cast<std::uint8_t>(from == to ? from : UI::MapRangeSigned(Signed(t), 0, Signed(e), from, to));
        window.SetAlpha(alpha);
        if (animation.alsoOpacity)
            window.SetOpacity(alpha);
    }
    if (animation.animatesRect)
        SetWindowRect(window, InterpolateRect(t, 0, e, animation.fromRect, animation.toRect));
    if (animation.animatesText) {
        if (auto* text = dynamic_cast<UI::TextTarget*>(&window)) {
            const unsigned fromLength = animation.fromText.Length(), toLength = animation.toText.Length();
            const unsigned length = fromLength == toLength ? fromLength : UI::MapRange(t, 0, e, fromLength, toLength);
            text->SetText(animation.toText.Left(length));
        }
    }
    if (animation.animatesValue) {
        const float from = *animation.fromValue, to = *animation.toValue;
        window.SetAnimatedValue(from + (static_cast<float>(t) / static_cast<float>(e)) * (to - from));
        window.OnAnimatedValue();
    }
}

void FrameAnimator::Tick()
{
    if (m_animations.empty())
        return;
    const std::uint32_t now = UI::GetTickCount();
    std::vector<std::pair<std::uint32_t, std::uint64_t>> finished;
    // Windows may start or stop animations from the calls below, so the walk finds its next id afresh and
    // advances a copy of each record.
    std::uint32_t id = 0;
    for (auto it = m_animations.upper_bound(id); it != m_animations.end(); it = m_animations.upper_bound(id)) {
        id = it->first;
        const Animation animation = it->second;
        const std::uint32_t t = now - animation.startTick;
        if (animation.after || static_cast<std::int32_t>(t) < 0)
            continue;
        Advance(animation, t, std::max(animation.duration, t));
        if (UI::TickReached(now, animation.startTick, animation.duration))
            finished.emplace_back(id, animation.serial);
    }
    for (const auto& [finishedId, serial] : finished) {
        StartFollowers(finishedId, now);
        Complete(finishedId, serial);
    }
}

// --- Ending -----------------------------------------------------------------------------------------

void FrameAnimator::StartFollowers(std::uint32_t id, std::uint32_t now)
{
    for (auto& [followerId, animation] : m_animations) {
        if (animation.after == checked_value<std::uint32_t>(id)) {
            animation.after.Reset();
            animation.startTick = now;
        }
    }
}

void FrameAnimator::RemoveFollowers(std::uint32_t id)
{
    std::vector<std::uint32_t> followers;
    for (const auto& [followerId, animation] : m_animations) {
        if (animation.after == checked_value<std::uint32_t>(id))
            followers.push_back(followerId);
    }
    for (const std::uint32_t follower : followers) {
        if (m_animations.erase(follower) != 0)
            RemoveFollowers(follower);
    }
}

void FrameAnimator::Complete(std::uint32_t id, std::uint64_t serial)
{
    const auto same = [&] {
        const auto found = m_animations.find(id);
        return found != m_animations.end() && found->second.serial == serial ? found : m_animations.end();
    };
    auto found = same();
    if (found == m_animations.end())
        return;
    if (Completion completion = std::exchange(found->second.completion, {}))
        completion();
    found = same();
    if (found != m_animations.end())
        m_animations.erase(found);
}

void FrameAnimator::Stop(std::uint32_t id, bool cancelFollowers)
{
    if (id == 0)
        return;
    if (cancelFollowers)
        RemoveFollowers(id);
    else
        StartFollowers(id, UI::GetTickCount());
    const auto found = m_animations.find(id);
    if (found != m_animations.end())
        Complete(id, found->second.serial);
}

void FrameAnimator::RemoveByTag(Tag tag)
{
    std::erase_if(m_animations, [&](const auto& entry) { return entry.second.tag == tag; });
}

void FrameAnimator::RemoveWindow(UI::Window* window)
{
    if (!window)
        return;
    std::vector<std::uint32_t> removed;
    for (const auto& [id, animation] : m_animations) {
        if (window->IsAncestorOf(animation.window, true))
            removed.push_back(id);
    }
    for (const std::uint32_t id : removed) {
        if (m_animations.erase(id) != 0)
            RemoveFollowers(id);
    }
}
