// The grid's display switches kept as a user's defaults in the registry, and
// colours that follow the desktop's.
#include "platform/framework/Archive.h"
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
TEST(GXPropertiesProfile, PrintSettingsComeBackAndOutOfBoundValuesAreIgnored)
{
    MemoryRegistry registry;
    RegistryKey key = 0;
    ASSERT_EQ(registry.CreateKey(kHkeyCurrentUser, L"Software\\Grid", kKeyAllAccess, key), kRegistryOk);
    CGXProperties written;
    written.SetPrintSwitch(CGXProperties::printGridLines, false);
    written.SetPrintSwitch(CGXProperties::printAcrossThenDown, true);
    written.SetMargins(10, 20, 30, 400);
    written.SetHeaderText(L"Desk \u00e9 $P");
    written.SetFooterText(L"");
    written.SetFirstPageNumber(7);
    ASSERT_TRUE(written.WriteProfile(registry, key));
    CGXProperties read;
    read.SetFooterText(L"was");
    read.ReadProfile(registry, key);
    EXPECT_EQ(read, written);

    // Values beyond what the dialogs allow, or of the wrong size, stay unread.
    struct Bad
    {
        const wchar_t* name;
        uint32_t kind;
        std::vector<uint8_t> data;
    };
    const Bad bad[] = {
        {L"MarginLeft", kRegDword, {0x91, 0x01, 0, 0}},   // 401
        {L"FirstPageNumber", kRegDword, {0x10, 0x27, 0, 0}}, // 10000
        {L"HeaderText", kRegSz, {0x41, 0x00, 0x42}},        // odd size
        {L"PrintSwitches", kRegDword, {0xFF, 0xFF}},
    };
    for (const Bad& b : bad)
        ASSERT_EQ(registry.SetValue(key, b.name, b.kind, b.data.data(), b.data.size()), kRegistryOk);
    CGXProperties kept;
    kept.ReadProfile(registry, key);
    int32_t margins[4] = {};
    kept.GetMargins(margins[0], margins[1], margins[2], margins[3]);
    EXPECT_EQ(margins[0], 75);
    EXPECT_EQ(margins[3], 400);
    EXPECT_EQ(kept.GetFirstPageNumber(), 1);
    EXPECT_EQ(kept.GetHeaderText(), L"");
    EXPECT_TRUE(kept.GetPrintSwitch(CGXProperties::printGridLines));
    registry.CloseKey(key);
}
}

namespace gx_properties_sys_colour_test
{
// Window colour green, everything else black.
class CGreenWindowColours : public platform::ISysColourSource
{
public:
    COLORREF GetSysColor(int index) const override { return index == platform::COLOR_WINDOW ? RGB(0, 255, 0) : 0; }
};

// A colour marked as a system colour follows the desktop's colours, keeps
// its mark through the stored form, and loses it when a colour is chosen.
TEST(GXPropertiesColours, ASystemColourFollowsTheDesktop)
{
    gridmodel::CGXProperties properties;
    properties.SetSysColour(gridmodel::CGXProperties::colourBackground, platform::COLOR_WINDOW);
    EXPECT_TRUE(properties.IsSysColour(gridmodel::CGXProperties::colourBackground));
    EXPECT_FALSE(properties.IsSysColour(gridmodel::CGXProperties::colourGridLines));
    EXPECT_EQ(properties.GetColour(gridmodel::CGXProperties::colourBackground),
              platform::GetSysColor(platform::COLOR_WINDOW));
    CGreenWindowColours green;
    const platform::ISysColourSource* before = platform::SetSysColourSource(&green);
    EXPECT_EQ(properties.GetColour(gridmodel::CGXProperties::colourBackground), RGB(0, 255, 0));

    platform::MemoryStream stream;
    platform::Archive out(stream, platform::Archive::Mode::store);
    properties.Write(out);
    stream.SeekToBegin();
    platform::Archive in(stream, platform::Archive::Mode::load);
    gridmodel::CGXProperties read;
    read.Read(in);
    EXPECT_EQ(read, properties);
    EXPECT_TRUE(read.IsSysColour(gridmodel::CGXProperties::colourBackground));
    platform::SetSysColourSource(before);

    read.SetColour(gridmodel::CGXProperties::colourBackground, RGB(1, 2, 3));
    EXPECT_FALSE(read.IsSysColour(gridmodel::CGXProperties::colourBackground));
    EXPECT_EQ(read.GetColour(gridmodel::CGXProperties::colourBackground), RGB(1, 2, 3));
}
}

namespace gx_properties_user_test
{
using namespace gridmodel;
using namespace platform;

// User properties keep their values by id and go to the profile as texts
// under their names; a missing or non-text value keeps the property's.
TEST(GXPropertiesProfile, UserPropertiesGoToTheProfileAsTexts)
{
    CGXProperties written;
    written.AddUserProperty(7, L"Selection frame", L"on");
    written.AddUserProperty(3, L"Tip lines", L"2");
    EXPECT_EQ(written.GetUserPropertyIds(), (std::vector<uint16_t>{3, 7}));
    EXPECT_TRUE(written.SetUserPropertyValue(7, L"off"));
    EXPECT_FALSE(written.SetUserPropertyValue(8, L"x"));
    ASSERT_EQ(written.GetUserProperty(8), nullptr);

    MemoryRegistry registry;
    RegistryKey key = 0;
    ASSERT_EQ(registry.CreateKey(kHkeyCurrentUser, L"Software\\Grid", kKeyAllAccess, key), kRegistryOk);
    ASSERT_TRUE(written.WriteProfile(registry, key));
    uint32_t kind = 0;
    std::vector<uint8_t> data;
    ASSERT_EQ(registry.QueryValue(key, L"Selection frame", kind, data), kRegistryOk);
    EXPECT_EQ(kind, kRegSz);
    EXPECT_EQ(data, (std::vector<uint8_t>{'o', 0, 'f', 0, 'f', 0, 0, 0}));

    const uint32_t number = 5;
    ASSERT_EQ(registry.SetValue(key, L"Tip lines", kRegDword, &number, sizeof number), kRegistryOk);
    CGXProperties read;
    read.AddUserProperty(7, L"Selection frame", L"on");
    read.AddUserProperty(3, L"Tip lines", L"1");
    read.ReadProfile(registry, key);
    EXPECT_EQ(read.GetUserProperty(7)->value, L"off");
    EXPECT_EQ(read.GetUserProperty(3)->value, L"1");
}
}
