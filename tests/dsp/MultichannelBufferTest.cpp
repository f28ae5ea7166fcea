#include "plugincore/dsp/MultichannelBuffer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Buffer = DSP::MultichannelBuffer<float>;
using View = DSP::MultichannelBufferView<float>;

void ExpectInvalidated(const View& view, std::int32_t length)
{
    EXPECT_EQ(view.GetLength(), length);
    for (std::int32_t c = 0; c < View::kMaxChannels; ++c) {
        EXPECT_EQ(view.GetChannelPointers()[c], nullptr);
        EXPECT_EQ(view.GetEntry(c).data, nullptr);
        EXPECT_EQ(view.GetEntry(c).length, std::uint64_t(length));
    }
    EXPECT_FALSE(view.IsLinked());
}

TEST(MultichannelBufferTest, ChannelsLieInOneBlock)
{
    Buffer buffer(3, 100);
    buffer.SetLength(40);
    EXPECT_EQ(buffer.GetChannel(2), buffer.GetChannel(0) + 200);
    EXPECT_EQ(buffer.GetChannel(3), nullptr);
    EXPECT_EQ(buffer.GetEntries()[1].length, 40u);
    buffer.SetLength(500);
    EXPECT_EQ(buffer.GetLength(), 100u);
}

TEST(MultichannelBufferTest, ViewSeesTheBufferUntilTheBufferGoes)
{
    auto buffer = std::make_unique<Buffer>(2, 64);
    buffer->SetLength(32);
    buffer->GetChannel(1)[5] = 7.0f;
    View view(*buffer);
    const View copy(view);
    EXPECT_EQ(view.GetChannelCount(), 2);
    EXPECT_EQ(view.GetLength(), 32);
    EXPECT_EQ(view.GetChannel(1)[5], 7.0f);
    EXPECT_EQ(copy.GetChannel(1), buffer->GetChannel(1));
    EXPECT_EQ(view.GetChannel(2), nullptr);
    EXPECT_TRUE(copy.IsLinked());

    buffer.reset();
    ExpectInvalidated(view, 32);
    ExpectInvalidated(copy, 32);
}

// New storage moves the channels: views of the old storage must not keep pointing into it.
TEST(MultichannelBufferTest, NewStorageInvalidatesTheViews)
{
    for (bool channelCount : {true, false}) {
        SCOPED_TRACE(channelCount ? "channel count" : "allocation");
        Buffer buffer(2, 16);
        buffer.SetLength(16);
        View view(buffer);
        if (channelCount)
            buffer.SetChannelCount(4);
        else
            buffer.Allocate(1024);
        ExpectInvalidated(view, 16);
    }
}

TEST(MultichannelBufferTest, ViewsThatGoFirstLeaveTheBufferIntact)
{
    Buffer buffer(1, 8);
    buffer.SetLength(8);
    {
        View first(buffer);
        View second(buffer);
        second.Release();
        EXPECT_FALSE(second.IsLinked());
        EXPECT_NE(second.GetChannel(0), nullptr);
    }
    View last(buffer);
    EXPECT_TRUE(last.IsLinked());
}

TEST(MultichannelBufferTest, ViewHoldsAtMostTwentyFourChannelsAndNoEmptyOnes)
{
    Buffer wide(30, 4);
    wide.SetLength(4);
    const View view(wide);
    EXPECT_EQ(view.GetChannelCount(), View::kMaxChannels);
    EXPECT_EQ(view.GetChannel(23), wide.GetChannel(23));

    Buffer unused(2, 4); // length 0 in use
    const View empty(unused);
    EXPECT_EQ(empty.GetChannel(0), nullptr);
    EXPECT_EQ(empty.GetEntry(0).data, unused.GetChannel(0));
}

} // namespace
