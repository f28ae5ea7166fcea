#pragma once

// UI::RedirivScrubText: the styled numeric readout over UI::ScrubText, which keeps all of the interaction
// and the binding. It draws the number in a palette fill colour (grey and dimmed when disabled), a units
// label right after it with an optional "k" abbreviation of thousands, and a caption beside it in the
// parent window, and sizes itself to its text after every change of the text. UI thread.

#include "ui/controls/ScrubText.h"

#include "qvbase/util/String.h"

#include <cstdint>
#include <memory>

namespace UI {

class Text;

class RedirivScrubText : public ScrubText
{
public:
    static constexpr const char* kTypeName = "Rediriv Scrub Text";
    static constexpr const char* kFontTypeName = "Default Font";
    static constexpr const char* kFillColorPaletteIdProperty = "Fill Color Palette ID";
    static constexpr const char* kPaletteColorForUnitsProperty = "Palette Color For Units";
    static constexpr const char* kReadoutFontProperty = "Readout Font";
    static constexpr const char* kAbbreviateThousandsProperty = "Abbreviate Thousands";
    static constexpr const char* kLabelProperty = "Label";
    static constexpr const char* kLabelFontProperty = "Label Font";
    static constexpr const char* kLabelColorProperty = "LabelColor";
    static constexpr const char* kLabelXOffsetProperty = "Label X Offset";
    static constexpr const char* kLabelYOffsetProperty = "Label Y Offset";
    static constexpr const char* kUnitsProperty = "Units";
    static constexpr const char* kUnitsFontProperty = "Units Font";
    static constexpr const char* kUnitsColorProperty = "Units Color";
    static constexpr const char* kUnitsXOffsetProperty = "Units X Offset";
    static constexpr const char* kUnitsYOffsetProperty = "Units Y Offset";
    static constexpr const char* kNumDecimalPlacesProperty = "Num Decimal Places";
    static constexpr const char* kMinDisplayedDigitsProperty = "Min Displayed Digits";
    static constexpr const char* kAutoLabelSuffix = " Auto Label";
    static constexpr const char* kUnitLabelSuffix = " Unit Label";
    static constexpr std::uint32_t kDefaultColor = 0xFFA9BBCC;
    static constexpr std::uint32_t kDisabledColor = 0xFF646B72;
    static constexpr std::uint8_t kEnabledAlpha = 255;
    static constexpr std::uint8_t kDisabledAlpha = 120;
    static constexpr int kDisabledUnderlineAlpha = 128;
    static constexpr std::int32_t kDefaultUnitsXOffset = 3;

    // Layouts pass no parameter; the binding comes later through the parameter view.
    RedirivScrubText(Frame* frame, Window* parent, const String& name, ParamType* param = nullptr);
    ~RedirivScrubText() override;

    // Width: the readout text at unit size, the units gap and the unit label; height: the readout font's.
    void FitToText();

    std::uint32_t GetFillColor() const { return m_fillColor; }
    Text* GetAutoLabel() const { return m_autoLabel.get(); }
    Text* GetUnitLabel() const { return m_unitLabel.get(); }
    int GetUnitsXOffset() const { return m_unitsXOffset; }
    int GetUnitsYOffset() const { return m_unitsYOffset; }
    int GetLabelXOffset() const { return m_labelXOffset; }
    int GetLabelYOffset() const { return m_labelYOffset; }
    bool UsesPaletteColorForUnits() const { return m_paletteColorForUnits; }
    bool AbbreviatesThousands() const { return m_abbreviateThousands; }

    void OnPropertiesChanged() override;
    void Draw(DrawContext& context) override;
    void OnEnabledChanged(bool enabled) override;
    void OnResize() override;
    void ApplyPalette() override;
    void UpdateText() override;

private:
    void RegisterProperties();
    void OnFillColorPaletteIdChanged();
    void OnReadoutFontChanged();
    void OnLabelFontChanged();
    void OnUnitsFontChanged();
    void OnLabelChanged();
    void OnLabelColorChanged();
    void OnUnitsChanged();
    void OnUnitsColorChanged();
    void OnOffsetsChanged();
    void OnFlagsChanged();
    void OnNumDecimalPlacesChanged();
    void OnMinDisplayedDigitsChanged();
    String GetUnits() const;
    // The readout and unit texts of a value of 1000 and more.
    void AbbreviateThousands(float value);

    std::uint32_t m_fillColor = kDefaultColor;
    std::shared_ptr<Text> m_autoLabel;
    std::shared_ptr<Text> m_unitLabel;
    int m_unitsXOffset = kDefaultUnitsXOffset;
    int m_unitsYOffset = 0;
    int m_labelXOffset = 0;
    int m_labelYOffset = 0;
    bool m_paletteColorForUnits = true;
    bool m_abbreviateThousands = false;
};

} // namespace UI
