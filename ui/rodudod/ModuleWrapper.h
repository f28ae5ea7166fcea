#pragma once

// UI::Rodudod::ModuleWrapper: the styled module panel. It adds a header image (the product logo) and a
// title beside it at the header's left end, tints both with "Module Wrapper Tint Color", gamma-corrects
// its background boxes after the frame's "GammaCorrection" and answers which of its header and footer
// windows take part in the keyboard tab order. UI thread.

#include "ui/controls/ModuleWrapper.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

#include <memory>
#include <vector>

namespace UI {
class Bitmap;
class Text;
} // namespace UI

namespace UI::Rodudod {

class GammaHandler;

class ModuleWrapper : public UI::ModuleWrapper
{
public:
    static constexpr const char* kHeaderImageSuffix = " Header Image";
    static constexpr const char* kHeaderTitleSuffix = " Header Title";

    ModuleWrapper(Frame* frame, Window* parent, const String& name);
    ModuleWrapper(Frame* frame, Window* parent, const String& name, checked_value<String> headerImage);
    ~ModuleWrapper() override;

    // Without a path the header image is hidden.
    void SetHeaderImage(checked_value<String> path);
    void SetTitle(const String& text);
    // Left list in order, the centre (header) window, right list last first; each window gives its
    // first button, searched depth first, or nothing.
    std::vector<Window*> GetHeaderTabOrder() const;
    std::vector<Window*> GetFooterTabOrder() const;
    Bitmap* GetHeaderImage() const { return m_headerImage; }
    Text* GetHeaderTitle() const { return m_headerTitle; }

    void ApplyTintColor(checked_value<std::uint32_t> colour) override;
    void LayoutHeader() override;

private:
    checked_value<std::uint32_t> GetTintColor() const;
    std::int32_t GetSize(const char* name) const;

    Bitmap* m_headerImage = nullptr;
    Text* m_headerTitle = nullptr;
    std::unique_ptr<GammaHandler> m_gamma;
};

} // namespace UI::Rodudod
