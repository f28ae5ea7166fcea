#pragma once

// UI::SimpleSplitter: the plain look of the splitter, a grey bar. UI thread.

#include "ui/controls/Splitter.h"

#include <cstdint>

namespace UI {

class SimpleSplitter : public Splitter
{
public:
    static constexpr std::uint32_t kColor = 0xFFA0A0A0u;

    SimpleSplitter(Frame* frame, Window* parent, const String& name, int orientation, bool live)
        : Splitter(frame, parent, name, orientation, live)
    {
    }
    ~SimpleSplitter() override;

    void Draw(DrawContext& context) override;
};

} // namespace UI
