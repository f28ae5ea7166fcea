// The editor size rule of the definition: the product's fixed editor, and the rule itself for
// definitions that give only some limits.
#include "plugincore/PluginDefinitionImpl.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using EditorSize = PluginDefinition::EditorSize;

constexpr std::uint32_t kHuge = std::numeric_limits<std::uint32_t>::max();

TEST(PluginDefinitionEditorSize, AnyProposedSizeBecomesTheProductsEditorSize)
{
    const WXVavadariri::PluginDefinitionImpl definition;
    const std::vector<EditorSize> proposals = {
        {0, 0}, {445, 240}, {444, 239}, {446, 241}, {100000, 3}, {1, 100000}, {kHuge, kHuge},
    };
    for (const EditorSize& proposed : proposals)
        EXPECT_EQ(definition.ConstrainEditorSize(proposed), (EditorSize{445, 240}))
            << proposed.width << " x " << proposed.height;
}

// The product's definition with chosen editor limits.
class LimitsDefinition : public WXVavadariri::PluginDefinitionImpl
{
public:
    checked_value<std::int32_t> minimumWidth, maximumWidth, minimumHeight, maximumHeight;

    checked_value<std::int32_t> GetEditorMinimumWidth() const override { return minimumWidth; }
    checked_value<std::int32_t> GetEditorMaximumWidth() const override { return maximumWidth; }
    checked_value<std::int32_t> GetEditorMinimumHeight() const override { return minimumHeight; }
    checked_value<std::int32_t> GetEditorMaximumHeight() const override { return maximumHeight; }
};

struct LimitCase
{
    const char* label;
    checked_value<std::int32_t> minimumWidth, maximumWidth, minimumHeight, maximumHeight;
    EditorSize proposed;
    EditorSize expected;
};

TEST(PluginDefinitionEditorSize, OnlyTheGivenLimitsApply)
{
    const checked_value<std::int32_t> none;
    const std::vector<LimitCase> cases = {
        {"no limits keep every value", none, none, none, none, {kHuge, 7}, {kHuge, 7}},
        {"minimum width only", 300, none, none, none, {100, 100}, {300, 100}},
        {"minimum width only, large width", 300, none, none, none, {5000, 0}, {5000, 0}},
        {"maximum height only", none, none, none, 500, {10, 1000}, {10, 500}},
        {"both limits of a side", 200, 800, 100, 400, {1000, 50}, {800, 100}},
        {"within the limits", 200, 800, 100, 400, {640, 300}, {640, 300}},
        // Compared in single precision: a width that a float cannot hold comes back rounded.
        {"single precision", 300, none, none, none, {16777217, 0}, {16777216, 0}},
        {"saturated", 300, none, none, none, {kHuge, 0}, {kHuge, 0}},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.label);
        LimitsDefinition definition;
        definition.minimumWidth = c.minimumWidth;
        definition.maximumWidth = c.maximumWidth;
        definition.minimumHeight = c.minimumHeight;
        definition.maximumHeight = c.maximumHeight;
        const EditorSize result = definition.ConstrainEditorSize(c.proposed);
        EXPECT_EQ(result.width, c.expected.width);
        EXPECT_EQ(result.height, c.expected.height);
    }
}

} // namespace
