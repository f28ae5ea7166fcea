#pragma once

// UI::Rodudod::Tab: the styled tab button. "Normal" and "Popover" tabs draw a left cap, a tiled centre
// and a right cap from the archive (one set active, one inactive) and centre their caption; "File" tabs
// draw a filled trapezoid from palette colours with the caption at (16, 8). Images and colours follow
// the gamma handler; the height is locked to the left image's (36 for "File"). UI thread.

#include "ui/controls/Tab.h"
#include "ui/draw/DIBits.h"

#include "qvbase/util/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace UI::Rodudod {

class GammaHandler;

class Tab : public UI::Tab
{
public:
    static constexpr const char* kTypeName = "Rodudod Tab";
    static constexpr const char* kStyleProperty = "Style";
    static constexpr const char* kStyleTypeName = "TabStyle";
    static constexpr std::int32_t kWidth = 105;
    static constexpr std::int32_t kFileHeight = 36;
    static constexpr std::uint32_t kDisabledAlpha = 153;
    static constexpr float kSlant = 12.0f;

    enum class Style : std::int32_t { Normal = 0, Popover = 1, File = 2 };

    struct ImageSet
    {
        std::shared_ptr<DIBits> left, centre, right;
    };

    static std::vector<String> GetStyleNames();

    Tab(Frame* frame, Window* parent, const String& name, const String& caption = String(""),
        Style style = Style::Normal);
    ~Tab() override;

    void ReloadImages();
    Style GetStyle() const;
    const ImageSet& GetImages(bool active) const { return active ? m_active : m_inactive; }

    void Draw(DrawContext& context) override;
    void OnEnabledChanged(bool enabled) override;
    void OnResize() override;
    void OnCaptionChanged() override { LayoutCaption(); }
    void UpdateCaptionColor() override;

private:
    void LayoutCaption();
    void DrawImages(DrawContext& context, const ImageSet& images);
    void DrawFile(DrawContext& context);

    ImageSet m_active;
    ImageSet m_inactive;
    std::shared_ptr<GammaHandler> m_gamma;
};

} // namespace UI::Rodudod
