#pragma once

// UI::Rodudod::MultiText and UI::Rodudod::ProgressBar: the styled multi-line text, coloured by one of the
// label styles' palette colours and dimmed to alpha 102 when disabled; and a control background that can
// draw a horizontal progress fill with a vertical gradient inside its frame. UI thread.

#include "ui/controls/MultiText.h"
#include "ui/rodudod/Backgrounds.h"
#include "ui/rodudod/Label.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

namespace UI::Rodudod {

class MultiText : public UI::MultiText
{
public:
    static constexpr const char* kTypeName = "Rodudod MultiText";
    static constexpr std::uint8_t kDisabledAlpha = 102;
    using Style = Label::Style;

    MultiText(Frame* frame, Window* parent, const String& name, const String& text = String(""),
              Style style = Style::Normal);
    ~MultiText() override;

    void OnStyleChanged();
    void OnEnabledChanged(bool enabled) override;
    void ApplyPalette() override;

private:
    checked_value<String> m_paletteColorName;
};

class ProgressBar : public ControlBackground
{
public:
    static constexpr const char* kTypeName = "Rodudod ProgressBar";

    ProgressBar(Frame* frame, Window* parent, const String& name);
    ~ProgressBar() override;

    // 0 to 1; each repaints.
    void SetProgress(float fraction);
    void SetProgressShown(bool shown);
    float GetProgress() const { return m_fraction; }
    bool IsProgressShown() const { return m_shown; }

    void Draw(DrawContext& context) override;

private:
    float m_fraction = 0.0f;
    bool m_shown = false;
};

} // namespace UI::Rodudod
