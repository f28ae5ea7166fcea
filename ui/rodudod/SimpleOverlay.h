#pragma once

// UI::Rodudod::SimpleOverlay: a window that covers its rectangle with one colour at a set alpha, to dim
// or tint what lies below it; its children are not drawn. UI thread.

#include "Canvas/UI/Window.h"

#include "qvbase/util/String.h"

#include <cstdint>

namespace UI::Rodudod {

class SimpleOverlay : public Window
{
public:
    static constexpr const char* kTypeName = "Rodudod SimpleOverlay";
    static constexpr const char* kColorProperty = "Color Overlay";
    static constexpr const char* kAlphaProperty = "Color Alpha";
    static constexpr std::uint32_t kDefaultColor = 0xFFFFFFFF;
    static constexpr std::uint32_t kDefaultAlpha = 0x44;

    SimpleOverlay(Frame* frame, Window* parent, const String& name);
    ~SimpleOverlay() override;

    std::uint32_t GetOverlayColor() const { return m_color; }
    std::uint32_t GetOverlayAlpha() const { return m_alpha; }

    void Draw(DrawContext& context) override;

private:
    void OnOverlayChanged();

    std::uint32_t m_color = kDefaultColor;
    std::uint32_t m_alpha = kDefaultAlpha;
};

} // namespace UI::Rodudod
