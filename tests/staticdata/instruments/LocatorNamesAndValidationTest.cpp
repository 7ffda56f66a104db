// The collection's answers about locators: validation with its failure codes
// and texts, and the names of instruments, units, periods and locators in
// item and tenor names.
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "staticdata/instruments/InstValidationContext.h"
#include "tests/staticdata/CollectionBuilders.h"
#include "tests/support/SystemTimes.h"

#include <gtest/gtest.h>

using namespace testsupport;
using XFailure = CInstCollection::XValidationFailure;

namespace
{
constexpr uint32_t kAnyLocatorId = CInstLocator::kWildcard;
constexpr int kValidates = -1;

// Instrument 1 "Gadget" (atomic, live, unit "MW"), instrument 2 "Idle"
// (atomic, not live) and instrument 7 "WIDGET" (sequential, live) on sequence
// 12, whose items 3 "Jan-26", 5 "Feb-26" and 8 "Mar-26" trade in January,
// February and March 2026. Through December 2025 (item 2 "Dec-25") the
// tenors M1 and M2 name January and February.
class LocatorNamesAndValidationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        collection.ResetIdCounters();
        auto unit = std::make_unique<CUnit>(4, L"MW", L"Megawatt");
        ASSERT_TRUE(collection.AddUnit(unit));
        auto gadget = std::make_unique<CInstTypeAtomic>(1, L"GDG", L"Gadget");
        gadget->SetUnitId(4);
        gadget->SetFlags(CInstTypeBase::FlagLiveInstrument);
        AddTo(collection, std::move(gadget));
        AddTo(collection, std::make_unique<CInstTypeAtomic>(2, L"IDL", L"Idle"));
        auto widget = MakeSequential(7, L"WIDGET", {{12, 0x700, 0}});
        widget->SetFlags(CInstTypeBase::FlagLiveInstrument);
        AddTo(collection, std::move(widget));

        auto months = MakeSequence(12, L"Months", {{2, L"Dec-25"}, {3, L"Jan-26"}, {5, L"Feb-26"}, {8, L"Mar-26"}});
        const int windows[][2] = {{2025, 12}, {2026, 1}, {2026, 2}, {2026, 3}};
        const uint32_t ids[] = {2, 3, 5, 8};
        for (size_t i = 0; i < 4; ++i)
        {
            const int year = windows[i][0];
            const int month = windows[i][1];
            months->GetItems().FindItem(ids[i])->SetTradingWindow(
                MakeSystemTime(year, month, 1), MakeSystemTime(month == 12 ? year + 1 : year, month % 12 + 1, 1));
        }
        CSequenceItem* december = months->GetItems().FindItem(2);
        ASSERT_TRUE(december->GetTenors().Insert(1, 3));
        ASSERT_TRUE(december->GetTenors().Insert(2, 5));
        months->GetTenors().Add(1, L"M1");
        months->GetTenors().Add(2, L"M2");
        AddTo(collection, std::move(months));
    }

    // The failure code, or kValidates; the failure names the validated locator.
    int Validate(const CInstLocator& locator, uint32_t options, const CSystemTime& time) const
    {
        try
        {
            collection.ValidateLocator(locator, time, options);
            return kValidates;
        }
        catch (const XFailure& failure)
        {
            EXPECT_EQ(failure.GetLocator(), locator);
            return failure.GetCode();
        }
    }

    int ValidatePattern(const CInstLocator& pattern, uint32_t options) const
    {
        try
        {
            collection.ValidatePattern(pattern, December(), options);
            return kValidates;
        }
        catch (const XFailure& failure)
        {
            EXPECT_EQ(failure.GetLocator(), CInstLocator());
            return failure.GetCode();
        }
    }

    static CSystemTime December() { return MakeSystemTime(2025, 12, 15); }
    static CSystemTime February() { return MakeSystemTime(2026, 2, 15); }

    CInstCollection collection;
};

TEST_F(LocatorNamesAndValidationTest, ValidationCodes)
{
    struct Case
    {
        CInstLocator locator;
        uint32_t options;
        int expected;
    };
    const CSystemTime february = February();
    const Case cases[] = {
        {CInstLocator(1, 0, 0, 0, 0), 255, kValidates},
        {CInstLocator(7, 0x105, 12, 0, 0), 0, 0},    // malformed before any look-up
        {CInstLocator(kAnyLocatorId, 0, 0, 0, 0), 0, 0},
        {CInstLocator(99, 0, 0, 0, 0), 0, 1},        // unknown, whatever the options
        {CInstLocator(2, 0, 0, 0, 0), 0, kValidates},   // not live, not asked
        {CInstLocator(2, 0, 0, 0, 0), 255, 2},
        {CInstLocator(1, 0x105, 12, 3, 0), 0, 10},   // a period on an atomic instrument
        {CInstLocator(7, 0x105, 13, 3, 0), 0, 3},    // no adaptor for the sequence
        {CInstLocator(7, 0x105, 12, 4, 0), 0, 6},    // no such item
        {CInstLocator(7, 0x105, 12, 3, 0), 0, kValidates}, // January has passed: windows not asked
        {CInstLocator(7, 0x105, 12, 3, 0), 255, 5},
        {CInstLocator(7, 0x105, 12, 5, 0), 255, kValidates},
        {CInstLocator(7, 0x40D, 12, 5, 8), 0, kValidates},
        {CInstLocator(7, 0x40D, 12, 5, 8), 1, 5},    // the range's second item is not trading yet
        {CInstLocator(7, 0x40D, 12, 8, 5), 0, 0},    // items out of order
    };
    for (const Case& c : cases)
        EXPECT_EQ(Validate(c.locator, c.options, february), c.expected) << c.locator.ToString();

    // Without a time neither liveness nor windows are checked.
    EXPECT_NO_THROW(collection.ValidateLocator(CInstLocator(2, 0, 0, 0, 0)));
    EXPECT_NO_THROW(collection.ValidateLocator(CInstLocator(7, 0x105, 12, 3, 0)));

    EXPECT_EQ(ValidatePattern(CInstLocator(kAnyLocatorId, 0x105, 99, 99, 0), 255), kValidates);
    CInstCollection empty;
    EXPECT_NO_THROW(empty.ValidatePattern(CInstLocator(kAnyLocatorId, 0, 0, 0, 0), December(), 255));
    EXPECT_EQ(ValidatePattern(CInstLocator(99, 0, 0, 0, 0), 0), 1);
    EXPECT_EQ(ValidatePattern(CInstLocator(2, 0, 0, 0, 0), 2), 2);
    EXPECT_EQ(ValidatePattern(CInstLocator(7, 0x105, 12, kAnyLocatorId, kAnyLocatorId), 255), kValidates);
}

TEST_F(LocatorNamesAndValidationTest, ValidationTexts)
{
    const std::pair<int32_t, const wchar_t*> texts[] = {
        {0, L"This instrument cannot be located on the server."},
        {1, L"This instrument cannot be located on the server."},
        {2, L"This instrument cannot be traded."},
        {5, L"This instrument cannot be traded at this time."},
        {6, L"This instrument cannot be located on the server."},
        {8, L"This instrument does not support this sequence type."},
        {9, L"Unknown instrument validation failure."},
        {12, L"Invalid Unit"},
        {13, L"The instrument's name is not unique"},
        {16, L"An instrument must have a code"},
        {18, L"Unknown instrument validation failure."},
        {22, L"No Deviator specified"},
        {24, L"You cannot enter manual deals for this instrument."},
        {25, L"Use of the 'Disallow Order Withdrawal' state is not allowed.\nPlease contact Quintrel for further "
             L"information."},
        {26, L"Trading must be allowed for Order Entry to be allowed."},
        {27, L"Unknown instrument validation failure."},
        {-1, L"Unknown instrument validation failure."},
    };
    for (const auto& [code, text] : texts)
        EXPECT_STREQ(CInstCollection::GetInstrumentValidationText(code), text) << code;
}

TEST_F(LocatorNamesAndValidationTest, LocatorNames)
{
    const CSystemTime december = December();
    struct Case
    {
        CInstLocator locator;
        const wchar_t* name;        // GetLocatorName
        const wchar_t* displayName; // GetLocatorDisplayName in December
    };
    const Case cases[] = {
        {CInstLocator(1, 0, 0, 0, 0), L"Gadget", L"Gadget"},
        {CInstLocator(7, 0x20D, 12, 3, 5), L"WIDGET Jan-26 x Feb-26", L"WIDGET M1 x M2 (Jan-26 x Feb-26)"},
        {CInstLocator(7, 0x105, 12, 3, 0), L"WIDGET Jan-26", L"WIDGET M1 (Jan-26)"},
        {CInstLocator(7, 0x40D, 12, 5, 8), L"WIDGET Feb-26 - Mar-26", L"WIDGET M2 - Mar-26 (Feb-26 - Mar-26)"},
        {CInstLocator(7, 0x40D, 12, 8, 8), L"WIDGET Mar-26 - Mar-26", L"WIDGET Mar-26 - Mar-26"}, // no tenor
    };
    for (const Case& c : cases)
    {
        std::wstring name;
        EXPECT_TRUE(collection.GetLocatorName(c.locator, name));
        EXPECT_EQ(name, c.name);
        std::wstring display = L"old";
        EXPECT_TRUE(collection.GetLocatorDisplayName(c.locator, december, display));
        EXPECT_EQ(display, c.displayName);
    }

    // An unknown instrument: false, but the period text still follows.
    std::wstring unknown = L"kept";
    EXPECT_FALSE(collection.GetLocatorName(CInstLocator(99, 0x20D, 12, 3, 5), unknown));
    EXPECT_EQ(unknown, L"kept  x ");
    std::wstring none = L"kept";
    EXPECT_FALSE(collection.GetLocatorDisplayName(CInstLocator(99, 0, 0, 0, 0), december, none));
    EXPECT_EQ(none, L"kept");

    // At a time no tenor applies, the plain names.
    std::wstring later;
    ASSERT_TRUE(collection.GetLocatorNameAt(CInstLocator(7, 0x20D, 12, 3, 5), February(), later));
    EXPECT_EQ(later, L"WIDGET Jan-26 x Feb-26");
    EXPECT_EQ(collection.GetPeriodTextAt(CInstLocator(7, 0x20D, 12, 3, 5), december), L"M1 x M2");
    EXPECT_EQ(collection.GetPeriodText(CInstLocator(1, 0, 0, 0, 0)), L"");
}

TEST_F(LocatorNamesAndValidationTest, SingleObjectTexts)
{
    const CInstLocator gadget(1, 0, 0, 0, 0);
    std::wstring text = L"old";
    EXPECT_TRUE(collection.GetInstrumentText(gadget, text));
    EXPECT_EQ(text, L"GDG");
    EXPECT_EQ(collection.GetUnitCode(gadget), L"MW");
    EXPECT_TRUE(collection.GetUnitName(gadget, text));
    EXPECT_EQ(text, L"Megawatt");
    // Instrument 2 has no unit; 99 is unknown.
    EXPECT_EQ(collection.GetUnitCode(CInstLocator(2, 0, 0, 0, 0)), L"");
    EXPECT_FALSE(collection.GetUnitCode(CInstLocator(2, 0, 0, 0, 0), text));
    EXPECT_FALSE(collection.GetInstrumentText(CInstLocator(99, 0, 0, 0, 0), text));
    EXPECT_EQ(text, L"Megawatt");
    EXPECT_EQ(collection.GetSequenceName(12), L"Months");
    EXPECT_EQ(collection.GetSequenceName(13), L"");

    // Item names: an atomic instrument empties the text; a sequence the
    // instrument has no adaptor for leaves it.
    std::wstring item = L"old";
    EXPECT_TRUE(collection.GetSequenceItemName(gadget, 3, item));
    EXPECT_EQ(item, L"");
    item = L"old";
    EXPECT_TRUE(collection.GetFirstItemName(CInstLocator(7, 0x105, 13, 3, 0), item));
    EXPECT_EQ(item, L"old");
    EXPECT_TRUE(collection.GetSecondItemName(CInstLocator(7, 0x20D, 12, 3, 5), item));
    EXPECT_EQ(item, L"Feb-26");

    EXPECT_FALSE(collection.GetSequenceItemNameAt(13, 3, December(), item));
    EXPECT_EQ(item, L"");
    EXPECT_TRUE(collection.GetSequenceItemNameAt(12, 4, December(), item));
    EXPECT_EQ(item, L"");
    EXPECT_TRUE(collection.GetFirstItemNameAt(gadget, December(), item));
    EXPECT_EQ(item, L"");
}
}
