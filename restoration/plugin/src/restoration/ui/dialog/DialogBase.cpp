#include "restoration/ui/dialog/DialogBase.h"

#include "Canvas/UI/Frame.h"
#include "Canvas/UI/FrameAnimator.h"
#include "Canvas/UI/TestAutomation.h"
#include "ui/controls/Box.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/Line.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/MultiText.h"
#include "ui/controls/PixmapButton.h"
#include "ui/controls/PushButton.h"
#include "ui/controls/RadioButton.h"
#include "ui/controls/SliderGroupBase.h"
#include "ui/controls/Tab.h"
#include "ui/controls/Text.h"

#include <algorithm>

namespace UI::Dialog {

namespace {

constexpr std::int32_t kInitialLeft = 50;
constexpr std::int32_t kInitialTop = 50;
constexpr std::int32_t kInitialWidth = 300;
constexpr std::int32_t kInitialHeight = 100;
constexpr std::int32_t kCaptionLeft = 13;
constexpr std::int32_t kCaptionTop = 18;

Rect RectAt(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    return {x, x + width - 1, y, y + height - 1};
}

// The empty rectangle at a point, from which a box grows and into which it shrinks.
Rect EmptyAt(Point p)
{
    return {p.x, p.x - 1, p.y, p.y - 1};
}

// The rectangle's top row only.
Rect TopRowOf(const Rect& r)
{
    return {r.left, r.right, r.top, r.top};
}

// Zero width at the left edge.
Rect LeftEdgeOf(const Rect& r)
{
    return {r.left, r.left - 1, r.top, r.bottom};
}

Rect MovedBy(const Rect& r, std::int32_t dy)
{
    return r.Offset({0, dy});
}

} // namespace

Base::Base(Frame* frame, Window* parent, const String& name, const String& caption, std::int32_t placementMode,
           bool exclusive, bool hideCaption)
    : Window(frame, parent, String("Dialog %1").Arg(name)),
      m_borderBox(new Box(frame, this, String("Border Box"), true)),
      m_topBox(new Box(frame, this, String("Top Box"))),
      m_interiorBox(new Box(frame, this, String("Interior Box"))),
      m_captionText(new Text(frame, this, String("Caption Text"), caption, {}, static_cast<int>(LayoutRole::Container),
                             {}, {}, {}, true)),
      m_captionLine(new Line(frame, this, String("Caption Line"))),
      m_caption(caption),
      m_placementMode(placementMode),
      m_exclusive(exclusive),
      m_hideCaption(hideCaption)
{
    if (m_hideCaption || m_placementMode == kSlideFromAbove || m_placementMode == kUnroll) {
        m_captionText->Hide();
        m_captionLine->Hide();
    }
    ApplyPalette();
    Window::Hide();
    SetRect(kInitialLeft, kInitialTop, kInitialWidth, kInitialHeight);
    m_fadeRoots.push_back(this);
}

Base::~Base() = default;

void Base::UseOwnBackground()
{
    m_animateCaption = false;
    m_captionLine->Hide();
    m_borderBox->Hide();
    m_interiorBox->Hide();
    m_topBox->Hide();
}

void Base::SetDurations(std::uint32_t box, std::uint32_t caption, std::uint32_t fade)
{
    m_boxDuration = box;
    m_captionDuration = caption;
    m_fadeDuration = fade;
}

// --- Layout and colours -----------------------------------------------------------------------------

Base::BoxRects Base::LaidOutRects() const
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    BoxRects rects{RectAt(0, 0, w, h), {}, {}};
    switch (m_placementMode) {
    case kSlideFromBelow:
        rects.top = RectAt(1, 1, w - 2, kTopBoxHeight);
        rects.interior = RectAt(1, 1 + kTopBoxHeight, w - 2, h - 1 - kTopBoxHeight);
        break;
    case kSlideFromAbove:
        rects.top = RectAt(1, h - 1 - kTopBoxHeight, w - 2, kTopBoxHeight);
        rects.interior = RectAt(1, 1, w - 2, h - 2 - kTopBoxHeight);
        break;
    case kUnroll:
    case kGrow:
    case kImmediate:
        rects.top = RectAt(0, 0, 0, 0);
        rects.interior = RectAt(1, 1, w - 2, h - 2);
        break;
    default:
        rects.top = m_topBox->GetRect();
        rects.interior = m_interiorBox->GetRect();
        break;
    }
    return rects;
}

void Base::OnResize()
{
    const auto place = [](Window* window, const Rect& r) { window->SetRect(r.left, r.top, r.Width(), r.Height()); };
    const BoxRects rects = LaidOutRects();
    place(m_borderBox, rects.border);
    if (m_placementMode < kSlideFromBelow || m_placementMode > kImmediate)
        return;
    place(m_topBox, rects.top);
    place(m_interiorBox, rects.interior);

    m_captionText->MoveTo(kCaptionLeft, kCaptionTop);
    const Rect& caption = m_captionText->GetRect();
    m_captionLine->SetRect(caption.left, caption.bottom + 1, GetWidth() - 2 * caption.left, 1);
    if (m_captionText->IsVisible())
        m_captionText->BringToFront();
    if (m_captionLine->IsVisible())
        m_captionLine->BringToFront();
}

void Base::ApplyPalette()
{
    const std::uint32_t background = GetPaletteColor(String(kBackgroundColorName)).ValueOr(kDefaultBackgroundColor);
    const std::uint32_t foreground = GetPaletteColor(String(kForegroundColorName)).ValueOr(kDefaultForegroundColor);
    for (Box* box : {m_borderBox, m_topBox}) {
        box->SetColor(foreground);
        box->SetAlpha(foreground >> 24);
    }
    m_interiorBox->SetColor(background);
    m_interiorBox->SetAlpha(background >> 24);
    m_captionText->SetColor(foreground);
    m_captionLine->SetColor(foreground);
}

// --- Fading -----------------------------------------------------------------------------------------

bool Base::IsFadeTarget(const Window* window)
{
    return dynamic_cast<const SliderGroupBase*>(window) || dynamic_cast<const PushButton*>(window) ||
           dynamic_cast<const CheckBox*>(window) || dynamic_cast<const Text*>(window) ||
           dynamic_cast<const ComboBox*>(window) || dynamic_cast<const ListBox*>(window) ||
           dynamic_cast<const RadioButton*>(window) || dynamic_cast<const MultiText*>(window) ||
           dynamic_cast<const Edit*>(window) || dynamic_cast<const Tab*>(window) ||
           dynamic_cast<const PixmapButton*>(window);
}

bool Base::FadesWithContents(const Window* window) const
{
    if (window == m_captionText && m_animateCaption)
        return false;
    return IsFadeTarget(window) ||
           std::find(m_extraFadeWindows.begin(), m_extraFadeWindows.end(), window) != m_extraFadeWindows.end();
}

void Base::FadeInTree(Window* window, std::uint32_t after, bool& firstDone)
{
    const std::vector<Window*> children = window->GetChildren();
    for (Window* child : children)
        FadeInTree(child, after, firstDone);
    if (!FadesWithContents(window))
        return;
    FrameAnimator::Completion completion;
    if (!firstDone) {
        firstDone = true;
        completion = [this] { FinishShow(); };
    }
    GetFrame()->GetAnimator().FadeIn(kAnimationTag, window, m_fadeDuration, after, std::move(completion));
}

void Base::FadeOutTree(Window* window, bool& firstDone)
{
    const std::vector<Window*> children = window->GetChildren();
    for (Window* child : children)
        FadeOutTree(child, firstDone);
    if (!FadesWithContents(window))
        return;
    const std::uint32_t id = GetFrame()->GetAnimator().AnimateAlpha(kAnimationTag, window, m_fadeDuration, 255, 0);
    if (!firstDone) {
        firstDone = true;
        m_chainAnimation = id;
    }
}

// --- Opening ----------------------------------------------------------------------------------------

void Base::Show()
{
    if (m_state == kOpening || m_state == kShown)
        return;
    FrameAnimator& animator = GetFrame()->GetAnimator();
    if (m_state == kClosing) {
        animator.RemoveByTag(kAnimationTag);
        OnResize();
    }
    m_state = kOpening;
    Window::Show();
    BringToFront();
    // The frame notes the focus before the dialog takes it.
    GetFrame()->SetCurrentDialog(this);
    GetFrame()->SetFocus(nullptr);

    OnShowing();
    std::vector<Window*> order;
    GetTabOrder(order);
    GetFrame()->SetFocusList(order);

    if (m_placementMode == kImmediate) {
        FinishShow();
    } else {
        StartBoxOpening();
        const std::uint32_t captionId = StartCaptionOpening();
        const std::uint32_t anchor = captionId != 0 ? captionId : m_chainAnimation.ValueOr(0);
        FadeInBackground(kAnimationTag, m_fadeDuration, anchor);
        bool firstDone = false;
        const std::vector<Window*> roots = m_fadeRoots;
        for (Window* root : roots)
            FadeInTree(root, anchor, firstDone);
        // Without any window to fade, the opening ends where a fade would have ended.
        if (!firstDone) {
            const float value = GetAnimatedValue();
            animator.AnimateValue(kAnimationTag, this, m_fadeDuration, value, value, anchor, [this] { FinishShow(); });
        }
    }
    OnShown();
    m_shown();
}

void Base::SetGrowAnchorFromMouse()
{
    const Point mouse = GetFrame()->GetMousePosition();
    if (mouse.x >= 0 && mouse.x <= kGrowAreaRight && mouse.y >= 0 && mouse.y <= kGrowAreaBottom)
        m_growAnchor = mouse - GetAbsolutePosition();
    else
        m_growAnchor = Point{GetWidth() / 2, GetHeight() / 2};
}

void Base::StartBoxOpening()
{
    FrameAnimator& animator = GetFrame()->GetAnimator();
    const BoxRects to = LaidOutRects();
    const auto animate = [&](Box* box, const Rect& from, const Rect& target) {
        box->SetRect(from.left, from.top, from.Width(), from.Height());
        return animator.AnimateRect(kAnimationTag, box, m_boxDuration, from, target);
    };
    std::uint32_t borderId = 0;
    switch (m_placementMode) {
    case kUnroll:
        borderId = animate(m_borderBox, TopRowOf(to.border), to.border);
        animate(m_interiorBox, TopRowOf(to.interior), to.interior);
        break;
    case kGrow: {
        SetGrowAnchorFromMouse();
        const Rect empty = EmptyAt(*m_growAnchor);
        borderId = animate(m_borderBox, empty, to.border);
        animate(m_topBox, empty, to.top);
        animate(m_interiorBox, empty, to.interior);
        break;
    }
    default: {
        const std::int32_t d = m_placementMode == kSlideFromAbove ? -GetHeight() : GetHeight();
        borderId = animate(m_borderBox, MovedBy(to.border, d), to.border);
        animate(m_topBox, MovedBy(to.top, d), to.top);
        animate(m_interiorBox, MovedBy(to.interior, d), to.interior);
        break;
    }
    }
    m_chainAnimation = borderId;
}

std::uint32_t Base::StartCaptionOpening()
{
    FrameAnimator& animator = GetFrame()->GetAnimator();
    const std::uint32_t duration = m_animateCaption && m_placementMode != kSlideFromAbove ? m_captionDuration : 0;
    const std::uint32_t after = m_chainAnimation.ValueOr(0);
    const std::uint32_t id = animator.FadeInText(kAnimationTag, m_captionText, duration, String(""), m_caption, after);
    const Rect line = m_captionLine->GetRect();
    animator.AnimateRect(kAnimationTag, m_captionLine, duration, LeftEdgeOf(line), line, after);
    return id;
}

void Base::FinishShow()
{
    m_state = kShown;
    m_chainAnimation.Reset();
    if (!HandlesInitialFocus())
        GetFrame()->FocusFirst();
    OnResize();
    ReportState(kFullyVisible);
}

// --- Closing ----------------------------------------------------------------------------------------

void Base::Hide(bool animated)
{
    if (m_state == kHidden || m_state == kClosing)
        return;
    FrameAnimator& animator = GetFrame()->GetAnimator();
    if (m_placementMode != kImmediate && m_state == kOpening)
        animator.RemoveByTag(kAnimationTag);
    if (m_placementMode == kImmediate || m_state == kOpening || !animated) {
        FinishHide();
        return;
    }
    m_state = kClosing;
    GetFrame()->SetFocus(nullptr);
    FadeOutBackground(kAnimationTag, m_fadeDuration, 0);
    m_chainAnimation.Reset();
    bool firstDone = false;
    const std::vector<Window*> roots = m_fadeRoots;
    for (Window* root : roots)
        FadeOutTree(root, firstDone);

    const std::uint32_t duration = m_placementMode == kSlideFromAbove ? 0 : m_captionDuration;
    const std::uint32_t after = m_chainAnimation.ValueOr(0);
    std::uint32_t captionId = 0;
    if (m_animateCaption)
        captionId = animator.AnimateAlpha(kAnimationTag, m_captionText, duration, 255, 0, after);
    const Rect line = m_captionLine->GetRect();
    animator.AnimateRect(kAnimationTag, m_captionLine, duration, line, LeftEdgeOf(line), after);
    StartBoxClosing(captionId != 0 ? captionId : after);
}

void Base::StartBoxClosing(std::uint32_t after)
{
    FrameAnimator& animator = GetFrame()->GetAnimator();
    const auto animate = [&](Box* box, const Rect& target, FrameAnimator::Completion completion = {}) {
        animator.AnimateRect(kAnimationTag, box, m_boxDuration, box->GetRect(), target, after, std::move(completion));
    };
    const auto finish = [this] { FinishHide(); };
    switch (m_placementMode) {
    case kUnroll:
        animate(m_borderBox, TopRowOf(m_borderBox->GetRect()));
        animate(m_interiorBox, TopRowOf(m_interiorBox->GetRect()), finish);
        break;
    case kGrow: {
        const Rect empty = EmptyAt(m_growAnchor.ValueOr(Point{GetWidth() / 2, GetHeight() / 2}));
        m_growAnchor.Reset();
        animate(m_borderBox, empty);
        animate(m_topBox, empty);
        animate(m_interiorBox, empty, finish);
        break;
    }
    default: {
        const std::int32_t d = m_placementMode == kSlideFromAbove ? -GetHeight() : GetHeight();
        animate(m_borderBox, MovedBy(m_borderBox->GetRect(), d));
        animate(m_topBox, MovedBy(m_topBox->GetRect(), d));
        animate(m_interiorBox, MovedBy(m_interiorBox->GetRect(), d), finish);
        break;
    }
    }
}

void Base::FinishHide()
{
    m_state = kHidden;
    m_chainAnimation.Reset();
    Window::Hide();
    OnHidden();
    m_hidden();
    GetFrame()->OnDialogClosed(this);
    OnResize();
    OnHideFinished(kAnimationTag, m_fadeDuration, 0);
    ReportState(kFullyHidden);
}

void Base::Accept()
{
    Hide(true);
}

void Base::Cancel()
{
    Hide(true);
}

bool Base::OnDialogKeyDown(std::uint32_t key, std::uint32_t modifiers, bool repeat)
{
    if (Window* focus = GetFrame()->GetFocusWindow(); focus && focus->ClaimsDialogKey(key, modifiers, repeat))
        return false;
    if (key != kKeyEscape)
        return false;
    Cancel();
    return true;
}

void Base::ReportState(const char* state) const
{
    TestAutomation::LogWindowState(m_caption, String(state));
}

} // namespace UI::Dialog
