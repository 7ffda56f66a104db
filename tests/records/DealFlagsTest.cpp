#include "records/DealFlags.h"

#include <gtest/gtest.h>

TEST(DealFlags, TwoWordsAsOneSet)
{
    const CDealFlags voice = CDealFlags::VoiceDeal;
    const CDealFlags forced = CDealFlags::ForcedDeal;
    EXPECT_EQ(voice.GetFirst(), 0x100000u);
    EXPECT_EQ(forced.GetSecond(), 0x4u);
    const CDealFlags both = voice | forced;
    EXPECT_EQ(both.GetValue(), 0x0000000400100000ull);
    EXPECT_TRUE(both.HasAll(voice));
    EXPECT_TRUE(both.HasAll(CDealFlags()));
    EXPECT_FALSE(voice.HasAll(both));
    EXPECT_EQ(both & ~voice, forced);
    EXPECT_NE(both, voice);
    EXPECT_EQ((~CDealFlags()).GetValue(), ~0ull);
}
