#include "ui/draw/DialogTextCache.h"

#include <gtest/gtest.h>

TEST(DialogTextCache, EntriesLiveFromStartToDrop)
{
    UI::DialogTextCache cache;
    int first = 0, second = 0;
    auto text = UI::DIBits::CreateSized(2, 2);
    cache.Store(&first, "OK", text);
    EXPECT_EQ(cache.Find(&first, "OK"), nullptr) << "no entry for a dialog that was not started";

    cache.StartDialog(&first);
    cache.StartDialog(&second);
    cache.Store(&first, "OK", text);
    EXPECT_EQ(cache.Find(&first, "OK"), text);
    EXPECT_EQ(cache.Find(&second, "OK"), nullptr);

    cache.StartDialog(&first);
    EXPECT_EQ(cache.Find(&first, "OK"), nullptr) << "starting again begins empty";
    cache.Store(&first, "OK", text);
    cache.DropDialog(&first);
    EXPECT_FALSE(cache.HasDialog(&first));
    EXPECT_EQ(cache.Find(&first, "OK"), nullptr);
    EXPECT_TRUE(cache.HasDialog(&second));
}
