#pragma once

// UI::ScrubText: a numeric readout bound to a float parameter that the user changes without a slider:
// by dragging across the text (right or up raises it), by the arrow and page keys, by the wheel, by
// typing into the in-line editor ("1.5k", "440 Hz"), by Copy and Paste from the frame's context menu, by
// Alt-click (the default) and by Shift-click (back to the value held before the last edit). It draws
// only its text, optionally from a cached tinted image, and an optional dotted underline. Its decimals
// and drag step follow the parameter's range. UI thread.

#include "Canvas/UI/Window.h"
#include "ui/controls/ParamView.h"
#include "ui/draw/DIBits.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/Clipboard.h"
#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <memory>

namespace UI {

class Font;

class ScrubText : public Window, public ParamView<float>
{
public:
    static constexpr const char* kWheelDeltaMultiplierProperty = "Wheel Delta Multiplier";
    static constexpr const char* kInlineEditPrecisionProperty = "Inline Edit Decimal Precision";
    static constexpr const char* kRatioControlProperty = "Ratio Control";
    static constexpr const char* kRatioSuffixProperty = "Ratio Suffix";
    static constexpr std::int32_t kDefaultWidth = 30;
    static constexpr std::int32_t kDefaultHeight = 14;
    static constexpr int kEnabledAlpha = 255;
    static constexpr int kDisabledAlpha = 136;
    static constexpr std::uint32_t kKeyPageUp = 33, kKeyPageDown = 34, kKeyEnd = 35, kKeyHome = 36, kKeyLeft = 37,
                                   kKeyUp = 38, kKeyRight = 39, kKeyDown = 40, kKeyF2 = 113, kKeyKeypadEnter = 4096;
    static constexpr std::int32_t kWheelNotch = 120;

    enum MenuItem : std::int32_t { ITEM_COPY = 0, ITEM_PASTE = 1 };

    // Position scale of the logarithmic steps; high below low stands for 0 to 100.
    struct PositionRange
    {
        float low = 1.0f;
        float high = 0.0f;
    };

    ScrubText(Frame* frame, Window* parent, const String& name, ParamType* param);
    ~ScrubText() override;

    // The value change for moving delta units along the logarithmic position scale from value.
    static float GetLogarithmicDelta(float delta, float value, value_range<float> range, PositionRange scale);

    // The control itself set a new parameter value.
    Signal<> valueChanged;
    // Every left press and every wheel event, before anything else.
    Signal<> interactionStarted;
    Signal<> dragEnded;
    Signal<> dragStarted;
    Signal<> wheelChanged;
    Signal<> keyEditEnded;
    Signal<> focusGained;

    // --- Behaviour, set directly by owners and subclasses -------------------------------------------
    bool takeFocusOnClick = true;
    bool wheelEnabled = true;
    // Replaces keyStep when set.
    checked_value<float> keyStepOverride;
    float keyStep = 1.0f;
    // 0 left, 1 centred, 2 right.
    std::int32_t textAlignment = 0;
    // Keys, wheel and drags move on the logarithmic scale; decimals follow the magnitude.
    bool logarithmic = false;
    // Drags alone move on the logarithmic scale.
    bool logarithmicDrag = false;
    // Decimals by magnitude: 2 up to 1, 1 below 100, else 0.
    bool compactDecimals = false;
    PositionRange logPositionRange;
    std::int32_t maxAutoDecimals = 2;
    // Used for the focus rectangle instead of the text's width; also keeps the focus indicator where it is.
    checked_value<std::int32_t> fixedTextWidth;
    bool underline = false;
    bool hideWhenDisabled = false;
    bool usePreRenderedImage = false;
    // The readout font, a DefaultFont id.
    std::int32_t fontId = 0;

    // Raises the decimals of values below 10^(n - 1) so that n digits show; 0 is off.
    void SetDigitLimit(int n);
    // Fixes the decimals; automatic decimals are off from then on (a new binding still recomputes them).
    void SetNumDecimals(int n);
    void BuildPreRenderedImage();

    const String& GetText() const { return m_text; }
    std::int32_t GetNumDecimals() const { return m_numDecimals; }
    float GetDragStep() const { return m_dragStep; }
    checked_value<float> GetSavedValue() const { return m_savedValue; }
    bool IsKeyEditActive() const { return m_keyEditActive; }
    bool IsRatioControl() const { return m_ratioControl; }
    checked_value<std::uint32_t> GetInlineEditPrecision() const { return m_inlineEditPrecision; }
    Util::Clipboard::Format GetClipboardFormat() const { return m_clipboardFormat; }
    const std::shared_ptr<DIBits>& GetPreRenderedImage() const { return m_preRenderedImage; }
    // The text the in-line editor starts with.
    String GetInlineEditText() const;
    void OnMenuItem(MenuItem item);

    // --- The scrub text's own virtual operations ------------------------------------------------------
    virtual void UpdateText();
    virtual void BeginInlineEdit();
    // The value change of a drag step from its horizontal and vertical amounts.
    virtual float AddDelta(float dx, float dy) { return dx + dy; }
    // Current value + delta, clamped to the range; false and nothing done when that is the current value.
    virtual bool OffsetValue(float delta);
    virtual void ParseTypedText(const String& text);
    virtual void ResetToDefault();

    // --- Window ---------------------------------------------------------------------------------------
    void Draw(DrawContext& context) override;
    Rect GetFocusRect() const override;
    String GetValueText() const override { return GetName(); }
    bool IsPassive() const override { return false; }
    void OnEnabledChanged(bool enabled) override;
    void OnFocusGained(bool) override { focusGained(); }
    bool OnLeftButtonDown(Point point, std::uint32_t flags) override;
    bool OnLeftButtonUp(Point point, std::uint32_t flags) override;
    bool OnLeftDoubleClick(Point point, std::uint32_t flags) override;
    bool OnRightButtonDown(Point point, std::uint32_t flags) override;
    bool OnMouseMove(Point point, std::uint32_t flags) override;
    bool OnMouseWheel(Point point, std::int32_t delta, std::uint32_t flags) override;
    bool OnKeyDown(std::uint32_t key, std::uint32_t flags, bool repeat) override;
    bool OnKeyUp(std::uint32_t key, std::uint32_t flags) override;

    // --- Parameter view -------------------------------------------------------------------------------
    void OnParamChanged() override;
    void OnParamValueChanged(float value) override;

protected:
    Font* GetReadoutFont() const;
    // The text's width in the readout font at the scale; 0 without a font.
    int MeasureText(float scale) const;
    // The text's left edge for its alignment.
    int AlignedTextX(int textWidth) const;
    void DropPreRenderedImage() { m_preRenderedImage.reset(); }

    // The readout shown.
    String m_text;
    std::shared_ptr<DIBits> m_preRenderedImage;
    std::int32_t m_minDisplayedDigits = 0;

private:
    void RegisterProperties();
    void OnInlineEditPrecisionChanged();
    void OnRatioControlChanged();
    float GetValue() const { return GetParam()->LoadValue(); }
    // The value clamped to the range; nothing for a NaN.
    checked_value<float> ClampToRange(float value) const;
    // Through the logarithmic scale when asked.
    float MapStep(float step, bool onLogScale) const;
    void SetValueAndNotify(float value);
    // Swaps the value with the saved one; false when there is none.
    bool ToggleSavedValue();
    void RecordUndo();
    int ComputeDecimals(float value) const;

    bool m_keyEditActive = false;
    checked_value<float> m_savedValue;
    bool m_ratioControl = false;
    checked_value<Point> m_lastMousePoint;
    float m_dragStep = 0.1f;
    std::int32_t m_numDecimals = 1;
    bool m_fixedDecimals = false;
    Util::Clipboard::Format m_clipboardFormat = 0;
    checked_value<std::uint32_t> m_inlineEditPrecision;
};

} // namespace UI
