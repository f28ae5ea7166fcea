#pragma once

// UI::Tab: one tab of a tab strip. It draws one of two stretchable images (active or inactive) across
// its size, carries its caption in a text child whose colour follows the active state and reports
// presses. It does not know its siblings: the owner of a row of tabs reacts to clicked and marks the
// chosen one with SetActive. UI thread.

#include "Canvas/UI/Window.h"
#include "ui/draw/StretchableBits.h"
#include "ui/properties/PropertyEnums.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <memory>

namespace UI {

class Text;

class Tab : public Window
{
public:
    static constexpr const char* kCaptionTextName = "Tab Text";
    static constexpr const char* kCaptionXOffsetProperty = "Caption X Offset";
    static constexpr const char* kCaptionYOffsetProperty = "Caption Y Offset";
    static constexpr const char* kCaptionProperty = "Caption";
    static constexpr const char* kImageActiveProperty = "Image Active";
    static constexpr const char* kImageInactiveProperty = "Image Inactive";
    static constexpr const char* kImageMarginLeftProperty = "Image Margin Left";
    static constexpr const char* kImageMarginRightProperty = "Image Margin Right";
    static constexpr const char* kImageMarginTopProperty = "Image Margin Top";
    static constexpr const char* kImageMarginBottomProperty = "Image Margin Bottom";
    static constexpr const char* kCaptionFontProperty = "Caption Font";
    static constexpr std::uint32_t kActiveCaptionColor = 0xFFFFFFFFu;
    static constexpr std::uint32_t kInactiveCaptionColor = 0xFFAFAFAFu;
    static constexpr std::uint32_t kKeypadEnter = 4096;

    Tab(Frame* frame, Window* parent, const String& name, const String& caption, checked_value<DefaultFont> font = {});
    ~Tab() override;

    // A press on the tab or the keypad Enter key.
    Signal<> clicked;

    virtual void SetActive(bool active);
    // A press at the tab's centre followed by a release there.
    virtual void Click();
    // Subclasses re-lay their caption.
    virtual void OnCaptionChanged() {}
    virtual void UpdateCaptionColor();

    bool IsActive() const { return m_active; }
    Text* GetCaptionText() const { return m_captionText; }
    const std::shared_ptr<StretchableBits>& GetActiveImage() const { return m_activeImage; }
    const std::shared_ptr<StretchableBits>& GetInactiveImage() const { return m_inactiveImage; }

    void Draw(DrawContext& context) override;
    void OnEnabledChanged(bool) override { OnStateChanged(); }
    void OnAlphaChanged() override { OnStateChanged(); }
    void OnResize() override;
    bool OnLeftButtonDown(Point point, std::uint32_t flags) override;
    bool OnKeyDown(std::uint32_t key, std::uint32_t flags, bool repeat) override;

private:
    void RegisterProperties();
    void OnStateChanged() { UpdateCaptionColor(); }
    void OnCaptionPropertyChanged();
    void OnCaptionXOffsetChanged();
    void OnCaptionYOffsetChanged();
    void OnCaptionFontChanged();
    void LoadImages();
    void LoadStretchableImage(const char* imageProperty, std::shared_ptr<StretchableBits>& slot);
    std::int32_t ReadInt(const char* name) const;
    std::uint32_t ReadMargin(const char* name) const;

    String m_caption;
    Text* m_captionText = nullptr;
    bool m_active = false;
    std::int32_t m_captionXOffset = 0;
    std::int32_t m_captionYOffset = 0;
    std::shared_ptr<StretchableBits> m_activeImage;
    std::shared_ptr<StretchableBits> m_inactiveImage;
};

} // namespace UI
