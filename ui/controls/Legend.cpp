#include "ui/controls/Legend.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/MapRange.h"
#include "plugincore/controller/BoolParamMemory.h"
#include "ui/controls/Text.h"
#include "ui/draw/DrawContext.h"
#include "ui/draw/Font.h"

#include <algorithm>

namespace UI {

Legend::Legend(Frame* frame, Window* parent, const String& name) : Window(frame, parent, name)
{
    SetEnabled(false);
    SetSaveSize(false);
    for (Property* p : {AddBoolProperty(kPlaceTextOnLeftProperty, "Bool", true),
                        AddIntProperty(kTextLabelsYOffsetProperty, "Int", 0)})
        if (p)
            Util::ConnectTrackedSlot(
                p->Changed(), [this] { Layout(); }, *this);
}

Legend::~Legend()
{
    m_entries.clear();
    m_shownParams.clear();
}

void Legend::AddItem(std::uint32_t colour, const String& labelText, checked_value<unsigned int> labelColor)
{
    const std::size_t index = m_entries.size();
    while (m_shownParams.size() <= index) {
        auto param = std::make_shared<Controller::BoolParamMemory>(true);
        Util::ConnectTrackedSlot(
            param->GetValueSignal(), [this](const bool&) { Invalidate(); }, *this);
        m_shownParams.push_back(std::move(param));
    }
    Entry entry;
    entry.shown = m_shownParams[index].get();
    entry.shown->SetValue(true);
    entry.colours = {colour};
    entry.label = new Text(GetFrame(), this, String(kItemNameFormat).Arg(static_cast<unsigned>(index)), labelText,
                           checked_value<DefaultFont>(), Text::kInternalDesignRole, checked_value<Point>(),
                           checked_value<std::uint32_t>(), checked_value<String>(), true);
    entry.label->SetColor(labelColor ? *labelColor : kDefaultLabelColor);
    entry.label->SetPreRendered(true);
    m_entries.push_back(std::move(entry));
    Layout();
    Invalidate();
}

void Legend::PlaceLabel(Text& label, std::int32_t x, std::int32_t y)
{
    label.MoveTo(x, y);
}

// The height every layout gives the legend: the default font's, or the swatch with room around it.
std::int32_t Legend::LayoutHeight() const
{
    const Font* font = GetCanvas()->GetFont(std::nullopt, false);
    const std::int32_t f = font ? font->GetHeight() : 0;
    return std::max(f, m_swatchHeight + 8) + kVerticalPadding;
}

void Legend::Layout()
{
    const Font* font = GetCanvas()->GetFont(std::nullopt, false);
    const std::int32_t f = font ? font->GetHeight() : 0;
    const std::int32_t w = GetWidth();
    // Entries are centred in the height the layout ends with, so that the first layout already places
    // them inside the legend.
    const std::int32_t h = LayoutHeight();

    std::int32_t content = kMargin;
    if (!m_entries.empty()) {
        content = m_swatchWidth + kEntryGap * static_cast<std::int32_t>(m_entries.size() - 1);
        for (const Entry& entry : m_entries)
            content += entry.label->GetWidth() + m_swatchWidth + m_swatchLabelGap;
    }
    std::int32_t x = m_rightAligned ? std::max(0, w - content - kMargin) : kMargin;
    const std::int32_t swatchTop = (h - m_swatchHeight) / 2;
    for (Entry& entry : m_entries) {
        const checked_value<bool> onLeft = GetPropertyValue<bool>(kPlaceTextOnLeftProperty);
        const checked_value<std::int32_t> yOffset = GetPropertyValue<std::int32_t>(kTextLabelsYOffsetProperty);
        const std::int32_t lw = entry.label->GetWidth();
        const std::int32_t labelY = (h - f) / 2 + (yOffset ? *yOffset : 0);
        if (onLeft && *onLeft) {
            PlaceLabel(*entry.label, x, labelY);
            x += lw;
            entry.swatch = {x + m_swatchLabelGap, x + m_swatchLabelGap + m_swatchWidth - 1, swatchTop,
                            swatchTop + m_swatchHeight - 1};
            x += m_swatchLabelGap + m_swatchWidth;
        } else {
            entry.swatch = {x, x + m_swatchWidth - 1, swatchTop, swatchTop + m_swatchHeight - 1};
            x += m_swatchWidth + m_swatchLabelGap;
            PlaceLabel(*entry.label, x, labelY);
            x += lw;
        }
        x += kEntryGap;
    }
    m_contentWidth = content;
    SetWidth(content);
    SetHeight(h);
}

void Legend::DrawSwatch(DrawContext& context, const Entry& entry, int alpha) const
{
    const bool shown = entry.shown && entry.shown->LoadValue();
    const std::int32_t g = shown ? 1 : 0;
    const Rect& s = entry.swatch;
    context.FillRect({s.left - g, s.right + g, s.top - g, s.bottom + g}, DrawContext::kDrawModeOutline,
                     shown ? kShownOutlineColor : kHiddenOutlineColor, alpha);
    if (!shown)
        return;
    Rect filled = s;
    if (entry.fillFraction)
        filled.right = s.left + RoundHalfAwayFromZero(static_cast<float>(s.Width()) * *entry.fillFraction) - 1;
    if (entry.colours.size() == 1) {
        context.FillRect(filled, DrawContext::kDrawModeFill, entry.colours[0], alpha);
    } else if (entry.colours.size() == 2) {
        const std::int32_t half = filled.Width() / 2;
        context.FillRect({filled.left, filled.left + half - 1, filled.top, filled.bottom}, DrawContext::kDrawModeFill,
                         entry.colours[0], alpha);
        context.FillRect({filled.left + half, filled.right, filled.top, filled.bottom}, DrawContext::kDrawModeFill,
                         entry.colours[1], alpha);
    }
}

void Legend::Draw(DrawContext& context)
{
    if (GetWidth() >= m_contentWidth)
        for (const Entry& entry : m_entries)
            DrawSwatch(context, entry, GetEffectiveOpacity());
    Window::Draw(context);
}

} // namespace UI
