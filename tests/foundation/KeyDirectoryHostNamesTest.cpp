#include "foundation/KeyDirectoryHostNames.h"

#include <gtest/gtest.h>

#include <map>

TEST(KeyDirectoryHostNames, EveryNameMustHaveAnAnsiForm)
{
    std::map<std::wstring, int> keys;
    EXPECT_TRUE(AreHostNamesAnsiRepresentable(keys));
    keys[L"trading.example.com"] = 1;
    keys[L"b\u00f6rse.example.de"] = 2; // ö is in the ANSI code page
    EXPECT_TRUE(AreHostNamesAnsiRepresentable(keys));
    keys[L"\u4ea4\u6613.example.cn"] = 3;
    EXPECT_FALSE(AreHostNamesAnsiRepresentable(keys));
}
