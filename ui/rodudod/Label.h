#pragma once

// UI::Rodudod::Label: the styled single-line label. Its text colour is one of three palette colours
// chosen by its "Style" ("Normal", "Bright", "Blue") unless "Use Color Styles" is off; it dims to alpha
// 102 when disabled and emits its press signal for the keypad's Enter. UI thread.

#include "ui/controls/Text.h"

#include "qvbase/util/String.h"

#include <cstdint>
#include <vector>

namespace UI::Rodudod {

class Label : public Text
{
public:
    static constexpr const char* kTypeName = "Rodudod Label";
    static constexpr const char* kStyleClass = "RodudodLabel";
    static constexpr const char* kStyleTypeName = "LabelStyle";
    static constexpr const char* kUseColorStylesProperty = "Use Color Styles";
    static constexpr const char* kStyleProperty = "Style";
    static constexpr std::uint8_t kDisabledAlpha = 102;
    static constexpr std::uint32_t kKeyKeypadEnter = 4096;

    enum class Style : std::int32_t { Normal = 0, Bright = 1, Blue = 2 };

    // The "LabelStyle" value names, in value order; the multi-line text shares the type.
    static std::vector<String> GetStyleNames();
    // The palette colour of a style; any value but Bright and Blue gives "LabelTextColor".
    static const char* GetStylePaletteColor(Style style);

    Label(Frame* frame, Window* parent, const String& name, const String& text = String(""),
          Style style = Style::Normal, bool autoSize = false);
    ~Label() override;

    void ApplyColorStyle();
    bool UsesColorStyles() const { return m_useColorStyles; }
    Style GetStyle() const;

    void OnEnabledChanged(bool enabled) override;
    bool OnKeyDown(std::uint32_t key, std::uint32_t flags, bool repeat) override;

private:
    void OnUseColorStylesChanged();

    bool m_useColorStyles = true;
};

} // namespace UI::Rodudod
