#include "ui/native/menus/TextEdit.h"

#include "Canvas/UI/Frame.h"
#include "qvbase/util/Clipboard.h"
#include "ui/draw/FreeTypeFontFaceCache.h"
#include "ui/draw/RectMath.h"
#include "ui/native/menus/MenuTextEntrySupport.h"
#include "ui/native/menus/PopupColours.h"

#include <algorithm>

namespace UI::Native {

namespace {

using namespace PopupColours;

constexpr int kInset = 2;

constexpr std::uint32_t kKeyEnd = 35, kKeyHome = 36, kKeyLeft = 37, kKeyRight = 39, kKeyDelete = 46, kKeyA = 'A',
                        kKeyC = 'C', kKeyV = 'V', kKeyX = 'X';

} // namespace

Rect InlineEditSession::GetScreenRect() const
{
    const int w = width.value_or(kDefaultWidth);
    const int left = position.x - w / 2;
    const int top = position.y - kTopAbovePoint;
    return {left, left + w - 1, top, top + kHeight - 1};
}

LineEditor::LineEditor(const String& text, int alignment, Size size)
    : m_alignment(alignment),
      m_size(size),
      m_font(FontSpec{String(), FreeTypeFontFaceCache::kShippedFamily, "Arial", kFontSize, kFontStylePlain})
{
    if (!text.IsEmpty()) {
        const String::WideText wide = text.ToWide();
        if (wide)
            m_text = wide.get();
    }
    // All text selected, the caret at the end.
    m_anchor = 0;
    m_caret = m_text.size();
}

void LineEditor::EraseSelection()
{
    const std::size_t from = std::min(m_anchor, m_caret);
    const std::size_t to = std::max(m_anchor, m_caret);
    m_text.erase(from, to - from);
    m_anchor = m_caret = from;
}

void LineEditor::Type(char16_t unit)
{
    if (unit < 0x20 || unit == 0x7F)
        return;
    EraseSelection();
    m_text.insert(m_caret, 1, unit);
    m_anchor = ++m_caret;
}

bool LineEditor::Key(std::uint32_t key, bool shift, bool ctrl)
{
    switch (key) {
    case InlineEditController::kKeyBack:
        if (!HasSelection() && m_caret > 0)
            m_anchor = m_caret - 1;
        EraseSelection();
        return true;
    case kKeyDelete:
        if (!HasSelection() && m_caret < m_text.size())
            m_anchor = m_caret + 1;
        EraseSelection();
        return true;
    case kKeyLeft:
    case kKeyRight:
    case kKeyHome:
    case kKeyEnd: {
        std::size_t caret = m_caret;
        if (key == kKeyLeft && caret > 0)
            --caret;
        else if (key == kKeyRight && caret < m_text.size())
            ++caret;
        else if (key == kKeyHome)
            caret = 0;
        else if (key == kKeyEnd)
            caret = m_text.size();
        m_caret = caret;
        if (!shift)
            m_anchor = caret;
        return true;
    }
    case kKeyA:
        if (!ctrl)
            return false;
        m_anchor = 0;
        m_caret = m_text.size();
        return true;
    case kKeyC:
    case kKeyX:
        if (!ctrl)
            return false;
        if (HasSelection()) {
            const std::size_t from = std::min(m_anchor, m_caret);
            const std::u16string part = m_text.substr(from, std::max(m_anchor, m_caret) - from);
            Util::Clipboard::SetData(0, {}, {}, String(part.c_str(), String::kEncodingUtf8));
            if (key == kKeyX)
                EraseSelection();
        }
        return true;
    case kKeyV:
        if (!ctrl)
            return false;
        Paste(Util::Clipboard::GetText(0, Util::Clipboard::kMaxTextSize));
        return true;
    default:
        return false;
    }
}

void LineEditor::Paste(const String& text)
{
    const String::WideText wide = text.IsEmpty() ? nullptr : text.ToWide();
    if (!wide)
        return;
    // One line: the text up to its first line break, without other control characters.
    std::u16string units;
    for (const char16_t* unit = wide.get(); *unit; ++unit) {
        if (*unit == u'\n' || *unit == u'\r')
            break;
        if (*unit >= 0x20 && *unit != 0x7F)
            units += *unit;
    }
    EraseSelection();
    m_text.insert(m_caret, units);
    m_caret += units.size();
    m_anchor = m_caret;
}

int LineEditor::WidthOfUnits(std::size_t count) const
{
    return m_font.GetStringWidth(String(m_text.substr(0, count).c_str(), String::kEncodingUtf8));
}

int LineEditor::TextLeft(int textWidth) const
{
    const int room = m_size.width - 2 * kInset;
    // A text wider than the edit keeps the caret in view.
    if (textWidth > room) {
        const int caretX = WidthOfUnits(m_caret);
        return kInset - std::max(0, caretX - room + 1);
    }
    if (m_alignment == 0)
        return kInset;
    if (m_alignment == 1)
        return kInset + (room - textWidth) / 2;
    return kInset + room - textWidth;
}

void LineEditor::PlaceCaret(Point point)
{
    const int left = TextLeft(WidthOfUnits(m_text.size()));
    std::size_t caret = 0;
    while (caret < m_text.size() && left + (WidthOfUnits(caret) + WidthOfUnits(caret + 1)) / 2 < point.x)
        ++caret;
    m_anchor = m_caret = caret;
}

void LineEditor::Draw(DrawContext& context) const
{
    const Rect bounds{0, m_size.width - 1, 0, m_size.height - 1};
    context.FillRect(bounds, DrawContext::kDrawModeFill, kEditBackground, 255);
    context.FillRect(bounds, DrawContext::kDrawModeOutline, kEditBorder, 255);
    const Rect inner{1, m_size.width - 2, 1, m_size.height - 2};
    const Rect clip = context.GetClipRect();
    context.SetClipRect(Offset(inner, context.GetTranslation()));
    const String text(m_text.c_str(), String::kEncodingUtf8);
    const int left = TextLeft(m_font.GetStringWidth(text));
    const int top = (m_size.height - m_font.GetHeight()) / 2;
    const std::size_t from = std::min(m_anchor, m_caret);
    const std::size_t to = std::max(m_anchor, m_caret);
    const Rect selection{left + WidthOfUnits(from), left + WidthOfUnits(to) - 1, 2, m_size.height - 3};
    if (from != to)
        context.FillRect(selection, DrawContext::kDrawModeFill, kHighlight, 255);
    context.DrawTextAt(m_font, {left, top}, text, kEditText, 255);
    if (from != to) {
        // The selected part again, in the highlight's text colour and cut to it.
        context.SetClipRect(Offset(Intersect(selection, inner), context.GetTranslation()));
        context.DrawTextAt(m_font, {left, top}, text, kHighlightText, 255);
    } else {
        const int x = left + WidthOfUnits(m_caret);
        context.DrawLine({x, 3}, {x, m_size.height - 4}, kEditText, false, 255);
    }
    context.SetClipRect(clip);
}

InlineEditController::InlineEditController(InlineEditSession& session)
    : m_session(session),
      m_editor(session.keyCapture ? String() : session.text, session.keyCapture ? 0 : session.alignment,
               {session.GetScreenRect().Width(), InlineEditSession::kHeight})
{
}

bool InlineEditController::IsModifierOnlyKey(std::uint32_t key)
{
    return key == kKeyShift || key == kKeyControl || key == kKeyAlt || key == kKeyCapsLock;
}

void InlineEditController::Accept()
{
    m_session.text = TextEdit::GetText(m_editor.GetUnits());
    m_result = kAccepted;
}

void InlineEditController::Handle(const InlineEditInput& input)
{
    if (m_result)
        return;
    using Kind = InlineEditInput::Kind;
    switch (input.kind) {
    case Kind::PressElsewhere:
    case Kind::FocusLost:
        if (m_session.keyCapture)
            Abandon();
        else
            Accept();
        return;
    case Kind::Cancel:
        Abandon();
        return;
    case Kind::PressInside:
        if (!m_session.keyCapture)
            m_editor.PlaceCaret(input.point);
        return;
    case Kind::Character:
        if (!m_session.keyCapture)
            m_editor.Type(static_cast<char16_t>(input.key));
        return;
    case Kind::KeyDown:
        HandleKeyDown(input);
        return;
    }
}

void InlineEditController::HandleKeyDown(const InlineEditInput& input)
{
    if (m_session.keyCapture) {
        if (IsModifierOnlyKey(input.key))
            return;
        m_session.ctrl = input.ctrl;
        m_session.shift = input.shift;
        m_session.alt = input.alt;
        m_session.windowsKey = input.windowsKey;
        m_session.keyCode = static_cast<int>(input.key);
        Accept();
        return;
    }
    if (input.alt && input.key != kKeyBack && !IsModifierOnlyKey(input.key)) {
        Abandon();
        return;
    }
    switch (input.key) {
    case kKeyEnter:
    case kKeyPadEnter:
    case kKeyTab:
        Accept();
        return;
    case kKeyEscape:
        Abandon();
        return;
    default:
        m_editor.Key(input.key, input.shift, input.ctrl);
        return;
    }
}

String TextEdit::GetText(const std::u16string& units)
{
    if (units.empty() || units.size() > kMaxTextLength)
        return String();
    return String(units.c_str(), String::kEncodingUtf8);
}

int TextEdit::Start(Frame& frame, Point point, InlineEditSession& session)
{
    if (frame.GetCaptureWindow())
        frame.ReleaseCapture();
    const Point origin = frame.GetScreenPosition();
    session.parent = frame.GetNativeHandle();
    session.position = {point.x + origin.x, point.y + origin.y};
    return MessageLoop(session);
}

bool TextEdit::Run(Frame& frame, Point point, String& text, std::optional<int> width, int alignment)
{
    InlineEditSession session;
    session.width = width;
    session.text = text;
    session.alignment = alignment;
    if (Start(frame, point, session) != InlineEditController::kAccepted)
        return false;
    text = session.text;
    return true;
}

bool TextEdit::RunEx(Frame& frame, Point point, bool& ctrl, bool& shift, bool& alt, bool& windowsKey, int& keyCode,
                     std::optional<int> width)
{
    InlineEditSession session;
    session.keyCapture = true;
    session.width = width;
    session.text = String("");
    if (Start(frame, point, session) != InlineEditController::kAccepted || !session.keyCode)
        return false;
    ctrl = session.ctrl.value_or(false);
    shift = session.shift.value_or(false);
    alt = session.alt.value_or(false);
    windowsKey = session.windowsKey.value_or(false);
    keyCode = *session.keyCode;
    return true;
}

int TextEdit::MessageLoop(InlineEditSession& session)
{
    MenuTextEntrySupport* support = MenuTextEntrySupport::Get();
    if (!support)
        return InlineEditController::kAbandoned;
    return support->RunEditLoop(session);
}

} // namespace UI::Native
