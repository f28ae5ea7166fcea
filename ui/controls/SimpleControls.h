#pragma once

// The plain look of the standard controls: each class adds only drawing and fixed colours to its generic
// control. Their creators fill the default control kit (SimpleControlKit.cpp).

#include "Canvas/UI/ToolTip.h"
#include "ui/controls/CheckBox.h"

#include <cstdint>

namespace UI {

class SimpleToolTip : public ToolTip
{
public:
    static constexpr std::uint32_t kBorderColor = 0xFF000000u;
    static constexpr std::uint32_t kBackgroundColor = 0xFFFFFFE0u;
    static constexpr std::uint32_t kTextColor = 0xFF202020u;
    static constexpr std::int32_t kLineGap = 2;
    static constexpr std::int32_t kTextLeft = 4;

    explicit SimpleToolTip(Frame* frame) : ToolTip(frame) {}
    ~SimpleToolTip() override;

    void Draw(DrawContext& context) override;
    void UpdateSize() override;

private:
    std::int32_t LineHeight() const;
};

class SimpleCheckBox : public CheckBox
{
public:
    static constexpr int kDisabledExtraAlpha = 80;
    static constexpr int kCheckedExtraAlpha = 100;

    SimpleCheckBox(Frame* frame, Window* parent, const String& name, const String& label)
        : CheckBox(frame, parent, name, label, nullptr)
    {
    }
    ~SimpleCheckBox() override;

    void Draw(DrawContext& context) override;
    void OnEnabledChanged(bool enabled) override;
};

// Fills the process-wide default control kit with the simple set's creators.
void InstallSimpleControlKit();

} // namespace UI
