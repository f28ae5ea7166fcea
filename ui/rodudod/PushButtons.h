#pragma once

// The styled buttons: ButtonBackground draws a horizontally stretchable face from three archive images
// (left cap, repeated centre, right cap) of one of eleven states; PushButton is the text push button on
// such a face with a "Style" (Dark, Light, Popover); OnOffPushButton is the two-state button bound to a
// bool parameter whose face turns blue or red while on. UI thread.

#include "ui/controls/OnOffButton.h"
#include "ui/controls/PushButton.h"
#include "ui/draw/DIBits.h"

#include "qvbase/util/String.h"

#include <array>
#include <cstdint>
#include <memory>

namespace UI::Rodudod {

class ButtonBackground : public Window
{
public:
    static constexpr int kStateCount = 11;

    // corner 1 or 3 squares the left cap, 2 or 3 the right cap where a state has square caps.
    ButtonBackground(Frame* frame, Window* parent, const String& name, int initialState, int corner);
    ~ButtonBackground() override;

    int GetState() const { return m_state; }
    // The owner repaints afterwards.
    void SetState(int state) { m_state = state; }
    const std::shared_ptr<DIBits>& GetLeft(int state) const { return m_left[static_cast<std::size_t>(state)]; }

    void Draw(DrawContext& context) override;

private:
    int m_state;
    std::array<std::shared_ptr<DIBits>, kStateCount> m_left;
    std::array<std::shared_ptr<DIBits>, kStateCount> m_right;
    std::array<std::shared_ptr<DIBits>, kStateCount> m_centre;
};

class PushButton : public UI::PushButton
{
public:
    static constexpr const char* kTypeName = "Rodudod PushButton";
    static constexpr const char* kStyleTypeName = "PushButtonStyle";
    static constexpr const char* kStyleProperty = "Style";
    static constexpr std::uint8_t kNormalAlpha = 255;
    static constexpr std::uint8_t kPressedAlpha = 153;
    static constexpr std::uint8_t kDisabledAlpha = 102;

    enum class Style : std::int32_t { Dark = 0, Light = 1, Popover = 2 };

    PushButton(Frame* frame, Window* parent, const String& name, const String& caption = String(""),
               Style style = Style::Light, int corner = 0);
    ~PushButton() override;

    void ApplyStyle();
    Style GetStyle() const { return m_style; }
    ButtonBackground* GetBackground() const { return m_background; }

    void Draw(DrawContext& context) override;
    String GetValueText() const override;
    void OnResize() override;
    void ApplyPalette() override;
    std::uint8_t GetDisabledOpacity() const override { return kDisabledAlpha; }
    void OnStateChanged() override;
    void DrawCaption(DrawContext& context) override;
    void DrawIcon(DrawContext& context) override;

private:
    int ScaledAlpha(int factor) const;

    Style m_style;
    ButtonBackground* m_background;
    std::uint8_t m_normalAlpha = kNormalAlpha;
    std::uint8_t m_pressedAlpha = kPressedAlpha;
    std::uint8_t m_disabledAlpha = kDisabledAlpha;
};

class OnOffPushButton : public OnOffButton
{
public:
    static constexpr const char* kTypeName = "Rodudod OnOffPushButton";
    static constexpr std::uint8_t kDisabledAlpha = 102;

    // variant 0 blue, 1 red, 2 red with square caps, 3 blue with a square right cap.
    OnOffPushButton(Frame* frame, Window* parent, const String& name, const String& caption = String(""),
                    ParamType* param = nullptr, int variant = 0);
    ~OnOffPushButton() override;

    int GetVariant() const { return m_variant; }
    ButtonBackground* GetBackground() const { return m_background; }
    void UpdateBackgroundState();

    void OnResize() override;
    void ApplyPalette() override;
    std::uint8_t GetDisabledOpacity() const override { return kDisabledAlpha; }
    void OnStateChanged() override { UpdateBackgroundState(); }
    void OnParamValueChanged(bool value) override;

private:
    int m_variant;
    ButtonBackground* m_background;
};

} // namespace UI::Rodudod
