#pragma once

// The product's element set and automatable parameter list as the plug-in builds them, for the console's
// parameter tools, with a console delegate that hands them out.

#include "ConsoleTestSupport.h"
#include "dspset/SourceResources.h"
#include "plugincore/dspset/ParamSetImpl.h"
#include "plugincore/dspset/ProductDSPSet.h"
#include "plugincore/dspset/Transform.h"
#include "qvbase/util/Clipboard.h"
#include "qvbase/util/EmbeddedResources.h"
#include "support/TestElementHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ConsoleTest {

struct ProductParams
{
    ProductParams()
    {
        set.Setup(48000.0f, DSP::ChannelConfigs::kStereo);
        DSPSetTesting::UseSourceResources();
        const Util::EmbeddedResources::FileData table =
            Util::EmbeddedResources::Instance().GetFile(DSP::Transform::kAutomatableParamListName);
        EXPECT_NE(table.data, nullptr);
        if (table.data)
            params.Build(set, table.data, table.size);
        delegate.dspSet = &set;
        delegate.paramSet = &params;
    }

    TestSupport::TestElementHost host;
    DSP::ProductDSPSet set{&host};
    DSP::ParamSetImpl params;
    RecordingDelegate delegate;
};

// The clipboard's whole text, however long.
inline std::string ClipboardText()
{
    std::vector<std::uint8_t> data;
    Util::Clipboard::GetData(0, Util::Clipboard::kTextFormat, data, 1u << 24);
    std::string text(data.begin(), data.end());
    return text.substr(0, text.find('\0'));
}

// The lines of a text, without their line feeds.
inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

inline std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find('\t', start);
        fields.push_back(line.substr(start, end - start));
        if (end == std::string::npos)
            return fields;
        start = end + 1;
    }
}

} // namespace ConsoleTest
