#pragma once

// UI::Legend: a small window that explains colours: one row of entries, each a narrow colour swatch with
// a text label beside it (on its left by default). It sizes itself to its content whenever an entry is
// added or one of its properties changes, and draws its swatches only while it is at least that wide.
// An entry whose shown flag is off keeps a white outline and no fill. It is disabled: it only displays.
// UI thread.

#include "Canvas/UI/Window.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Controller {
class BoolParamMemory;
}

namespace UI {

class Text;

class Legend : public Window
{
public:
    static constexpr const char* kPlaceTextOnLeftProperty = "Place Text on Left";
    static constexpr const char* kTextLabelsYOffsetProperty = "Text Labels Y Offset";
    static constexpr const char* kItemNameFormat = "Legend Item %1";
    static constexpr std::uint32_t kDefaultLabelColor = 0xFFAAAAAAu;
    static constexpr std::uint32_t kShownOutlineColor = 0xFF000000u;
    static constexpr std::uint32_t kHiddenOutlineColor = 0xFFFFFFFFu;
    // The margin before the first entry, and the content width of an empty legend.
    static constexpr std::int32_t kMargin = 14;
    static constexpr std::int32_t kEntryGap = 12;
    static constexpr std::int32_t kVerticalPadding = 6;

    struct Entry
    {
        Controller::BoolParamMemory* shown = nullptr;
        // One colour, or two for a swatch split in halves.
        std::vector<std::uint32_t> colours;
        Text* label = nullptr;
        Rect swatch{0, -1, 0, -1};
        // When set, only this fraction of the swatch width is filled.
        checked_value<float> fillFraction;
    };

    Legend(Frame* frame, Window* parent, const String& name);
    ~Legend() override;

    void Draw(DrawContext& context) override;

    void AddItem(std::uint32_t colour, const String& labelText, checked_value<unsigned int> labelColor = {});
    void Layout();

    std::size_t GetItemCount() const { return m_entries.size(); }
    // Null for an index out of range.
    Entry* GetItem(std::size_t index) { return index < m_entries.size() ? &m_entries[index] : nullptr; }
    std::int32_t GetContentWidth() const { return m_contentWidth; }

private:
    void PlaceLabel(Text& label, std::int32_t x, std::int32_t y);
    void DrawSwatch(DrawContext& context, const Entry& entry, int alpha) const;
    std::int32_t LayoutHeight() const;

    std::int32_t m_swatchWidth = 15;
    std::int32_t m_swatchHeight = 4;
    std::int32_t m_swatchLabelGap = 8;
    bool m_rightAligned = true;
    std::uint32_t m_backgroundColor = 0;
    std::vector<std::shared_ptr<Controller::BoolParamMemory>> m_shownParams;
    std::vector<Entry> m_entries;
    std::int32_t m_contentWidth = 0;
};

} // namespace UI
