#pragma once

// UI::ModuleWrapper: the panel that frames a processing module: a header strip, a body area and a footer
// strip, each a background box. Windows handed to it move into the header or the footer and are lined up
// from the left and from the right edge, with an optional centred one. Sizes and colours come from the
// style sheet's "ModuleWrapper" class; a size the sheet lacks counts as 0 and is reported to the sheet's
// developer diagnostics. UI thread.

#include "Canvas/UI/Window.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <vector>

namespace UI {

class Box;

class ModuleWrapper : public Window
{
public:
    static constexpr const char* kStyleClass = "ModuleWrapper";
    static constexpr const char* kTintColorProperty = "Module Wrapper Tint Color";
    static constexpr const char* kHeaderHeightProperty = "Module Wrapper Header Height";
    static constexpr const char* kHeaderPaddingProperty = "Module Wrapper Header Padding";
    static constexpr const char* kHeaderSpacingProperty = "Module Wrapper Header Spacing";
    static constexpr const char* kFooterHeightProperty = "Module Wrapper Footer Height";
    static constexpr const char* kFooterPaddingProperty = "Module Wrapper Footer Padding";
    static constexpr const char* kFooterSpacingProperty = "Module Wrapper Footer Spacing";
    static constexpr const char* kHeaderBackgroundProperty = "Module Wrapper Header Background Color";
    static constexpr const char* kBodyBackgroundProperty = "Module Wrapper Body Background Color";
    static constexpr const char* kFooterBackgroundProperty = "Module Wrapper Footer Background Color";
    static constexpr const char* kMissingStylePropertyFormat = "Property %1 not found in current style sheet!";

    ModuleWrapper(Frame* frame, Window* parent, const String& name);
    ~ModuleWrapper() override;

    virtual void ApplyTintColor(checked_value<std::uint32_t>) {}
    // Places the body box.
    virtual void Layout();
    virtual void LayoutHeader();
    virtual void LayoutFooter();

    // Each moves the window into the header or footer box, unsaved in layout files, and lines it up.
    void AddHeaderWindowLeft(Window* window);
    void AddHeaderWindowRight(Window* window);
    void AddFooterWindowLeft(Window* window);
    void AddFooterWindowRight(Window* window);
    // Centred in the header; its layout role is kept.
    void SetHeaderWindow(Window* window);
    Window* GetHeaderWindow() const { return m_headerWindow; }
    Window* GetFooterCenterWindow() const { return m_footerCenterWindow; }
    const std::vector<Window*>& GetHeaderLeftWindows() const { return m_headerLeft; }
    const std::vector<Window*>& GetHeaderRightWindows() const { return m_headerRight; }
    const std::vector<Window*>& GetFooterLeftWindows() const { return m_footerLeft; }
    const std::vector<Window*>& GetFooterRightWindows() const { return m_footerRight; }
    // -100 to 100, on the three boxes.
    void SetGammaCorrection(float value);

    void OnResize() override;

protected:
    Box* m_headerBox = nullptr;
    Box* m_controlsBox = nullptr;
    Box* m_footerBox = nullptr;

private:
    // One strip: its box, its windows and its sizes.
    struct Strip
    {
        Box* box;
        Window* centre;
        const std::vector<Window*>& left;
        const std::vector<Window*>& right;
        std::int32_t height;
        std::int32_t padding;
        std::int32_t spacing;
    };

    Box* CreateBox(const char* suffix);
    void RegisterProperties();
    void AddSize(const char* name, void (ModuleWrapper::*first)(), void (ModuleWrapper::*second)());
    void AddBackground(const char* name, Box* box);
    std::int32_t GetSize(const char* name) const;
    void LayoutStrip(const Strip& strip, std::int32_t top);
    void AddToStrip(Window* window, Box* box, std::vector<Window*>& list, void (ModuleWrapper::*layout)());

    Window* m_headerWindow = nullptr;
    std::vector<Window*> m_headerLeft;
    std::vector<Window*> m_headerRight;
    Window* m_footerCenterWindow = nullptr;
    std::vector<Window*> m_footerLeft;
    std::vector<Window*> m_footerRight;
};

} // namespace UI
