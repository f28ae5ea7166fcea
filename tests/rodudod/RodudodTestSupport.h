#pragma once

// Helpers of the styled control tests: the control tests' headless host, with the module's embedded
// archive open so that the styled controls find their images.

#include "../controls/ControlsTestSupport.h"

#include "ui/properties/Palette.h"

#include "qvbase/util/EmbeddedResources.h"
#include "qvbase/util/Module.h"

namespace RodudodTest {

inline void OpenArchive()
{
    Util::EmbeddedResources& resources = Util::EmbeddedResources::Instance();
    resources.Open(Util::GetCurrentModuleHandle(), Util::EmbeddedResources::kArchiveResourceName);
}

// Opens the archive before the canvas exists, so that every canvas reads the archive's style sheet.
struct ArchiveOpener
{
    ArchiveOpener() { OpenArchive(); }
};

struct HostFixture : ArchiveOpener, ControlsTest::HostFixture
{
    explicit HostFixture(UI::Size size = {240, 80}) : ControlsTest::HostFixture(size)
    {
        canvas.SetPalette(std::make_unique<UI::WXPalette>());
    }
    std::uint32_t At(int x, int y) { return host->GetScreen().GetPixel(x, y) | 0xFF000000u; }
};

} // namespace RodudodTest
