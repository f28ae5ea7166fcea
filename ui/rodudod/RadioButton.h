#pragma once

// UI::Rodudod::RadioButton: the generic radio button with its marker painted as anti-aliased circles,
// in the small ring look ("Radio Button Style" 1) or the disc look (every other value) with the
// palette's radio colours. UI thread.

#include "ui/controls/RadioButton.h"

#include <cstdint>

namespace UI::Rodudod {

class RadioButton : public UI::RadioButton
{
public:
    static constexpr const char* kTypeName = "Rodudod RadioButton";
    static constexpr const char* kStyleProperty = "Radio Button Style";
    static constexpr const char* kRendererName = "Radio button renderer";
    static constexpr std::uint32_t kRingStyle = 1;
    static constexpr std::uint32_t kRingColor = 0xFF737374u;
    static constexpr std::uint32_t kRingDotColor = 0xFFFFFFFFu;

    // param may be null (unbound).
    RadioButton(Frame* frame, Window* parent, const String& name, const String& label, ParamType* param,
                unsigned int buttonNumber, std::uint32_t style);
    ~RadioButton() override;

    std::uint32_t GetStyle() const;

    void Draw(DrawContext& context) override;
    void ApplyPalette() override;
};

} // namespace UI::Rodudod
