// The grid's display switches kept as a user's defaults in the registry.
#include "platform/gridmodel/GXProperties.h"
#include "platform/registry/MemoryRegistry.h"

#include <gtest/gtest.h>

namespace gx_properties_test
{
using namespace gridmodel;
using namespace platform;

TEST(GXPropertiesProfile, SwitchesGoToTheirNamedValuesAndComeBack)
{
    MemoryRegistry registry;
    RegistryKey key = 0;
    ASSERT_EQ(registry.CreateKey(kHkeyCurrentUser, L"Software\\Grid", kKeyAllAccess, key), kRegistryOk);

    CGXProperties written;
    written.SetSwitch(CGXProperties::displayVertLines, false);
    written.SetSwitch(CGXProperties::markColHeader, false);
    ASSERT_TRUE(written.WriteProfile(registry, key));
    uint32_t kind = 0;
    std::vector<uint8_t> data;
    ASSERT_EQ(registry.QueryValue(key, L"VerticalLines", kind, data), kRegistryOk);
    EXPECT_EQ(kind, kRegDword);
    EXPECT_EQ(data, (std::vector<uint8_t>{0, 0, 0, 0}));
    ASSERT_EQ(registry.QueryValue(key, L"3dHeader", kind, data), kRegistryOk);
    EXPECT_EQ(data, (std::vector<uint8_t>{1, 0, 0, 0}));

    // A value of another kind, or a missing one, keeps the switch as it was.
    const wchar_t text[] = L"0";
    ASSERT_EQ(registry.SetValue(key, L"HorizontalLines", kRegSz, text, sizeof text), kRegistryOk);
    ASSERT_EQ(registry.DeleteValue(key, L"MarkRowHeader"), kRegistryOk);
    CGXProperties read;
    read.SetSwitch(CGXProperties::markRowHeader, false);
    read.ReadProfile(registry, key);
    EXPECT_TRUE(read.GetSwitch(CGXProperties::display3dHeaders));
    EXPECT_FALSE(read.GetSwitch(CGXProperties::displayVertLines));
    EXPECT_TRUE(read.GetSwitch(CGXProperties::displayHorzLines));
    EXPECT_FALSE(read.GetSwitch(CGXProperties::markRowHeader));
    EXPECT_FALSE(read.GetSwitch(CGXProperties::markColHeader));
    registry.CloseKey(key);
}
}
