#include "plugincore/dspset/ElementParamData.h"

#include <gtest/gtest.h>

#include <variant>

namespace {

using DSP::ElementParamData;

TEST(ElementParamDataTest, GettersAnswerTheStoredTypeAndRefuseAnother)
{
    ElementParamData record;
    record.SetFloat("Gain", 2.0f);
    record.SetBool("On", true);
    record.SetEnum("Mode", 2);
    EXPECT_EQ(record.GetFloat("Gain"), checked_value<float>(2.0f));
    EXPECT_EQ(record.GetBool("On"), checked_value<bool>(true));
    EXPECT_EQ(record.GetEnum("Mode"), checked_value<unsigned int>(2));
    EXPECT_FALSE(record.GetFloat("Missing").IsPresent());
    EXPECT_THROW(record.GetBool("Gain"), std::bad_variant_access);
    EXPECT_THROW(record.GetFloat("Mode"), std::bad_variant_access);

    record.SetBool("Gain", false);
    EXPECT_EQ(record.GetBool("Gain"), checked_value<bool>(false)) << "a set replaces the type";
    record.RemoveParam("Gain");
    record.RemoveParam("Missing");
    EXPECT_EQ(record.GetParams().size(), 2u);
}

TEST(ElementParamDataTest, CopiesAreDeep)
{
    ElementParamData record;
    record.name = "Alpha";
    const std::uint8_t bytes[] = {1, 2, 3};
    record.SetExtraBytes(bytes);
    record.SetFloat("Gain", 1.0f);
    ElementParamData copy = record;
    record.SetFloat("Gain", 5.0f);
    record.SetExtraBytes({});

    std::vector<std::uint8_t> out = {9};
    copy.GetExtraBytes(out);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(copy.GetFloat("Gain"), checked_value<float>(1.0f));
    EXPECT_EQ(copy.GetName(), "Alpha");
    record.GetExtraBytes(out);
    EXPECT_TRUE(out.empty());
}

} // namespace
