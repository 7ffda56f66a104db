#include "pricefmt/DataTypeControlChoicesList.h"
#include "pricefmt/DataTypeDefBool.h"
#include "pricefmt/DataTypeDefDateTime.h"
#include "pricefmt/DataTypeDefDouble.h"
#include "pricefmt/DataTypeDefInteger.h"
#include "pricefmt/DataTypeDefLookupString.h"
#include "pricefmt/DataTypeDefMultiDateTime.h"
#include "pricefmt/DataTypeDefMultiDouble.h"
#include "pricefmt/DataTypeDefString.h"

#include "DefinitionFixtures.h"

#include <functional>
#include <memory>

using namespace pricefmttest;
using PrcFmt::CAttribValueList;

namespace
{
// One kind as a table row: a definition, values it accepts and refuses, its
// default, and the display and invariant texts of one value.
struct KindCase
{
    const char* name;
    std::function<std::unique_ptr<CDataTypeDef>()> make;
    std::vector<CDataField> valid;
    std::vector<CDataField> invalid;
    CDataField defaultValue;
    std::wstring defaultText;
    std::wstring rangeText;
    CDataField shown;
    std::wstring displayText;
    int32_t displayKind;
    std::wstring invariantText;
};

std::vector<KindCase> KindCases()
{
    std::vector<KindCase> cases;
    cases.push_back({"integer",
                     [] {
                         auto d = std::make_unique<CDataTypeDefInteger>();
                         d->MinValue = 1;
                         d->MaxValue = 9;
                         d->MinStepping = 2;
                         d->Default = 4;
                         return d;
                     },
                     {Int(2), Int(8)},
                     {Int(3), Int(0), Int(10), Dbl(2), CDataField()},
                     Int(4),
                     L"4",
                     L"1 -> 9",
                     Int(-6),
                     L"-6",
                     1,
                     L"-6"});
    cases.push_back({"double",
                     [] {
                         auto d = std::make_unique<CDataTypeDefDouble>();
                         d->MinValue = 0;
                         d->MaxValue = 10;
                         d->MinStepping = 0.25;
                         d->Default = 1.5;
                         return d;
                     },
                     {Dbl(1.75), Dbl(1.9999999999), Dbl(10)},
                     {Dbl(1.7), Dbl(10.25), Dbl(-0.25), Int(1)},
                     Dbl(1.5),
                     L"1.5",
                     L"0.0000 -> 10.0000",
                     Dbl(2.5),
                     L"2.50",
                     2,
                     L"2.50"});
    cases.push_back({"string",
                     [] {
                         auto d = std::make_unique<CDataTypeDefString>();
                         d->MaxLength = 3;
                         d->Default = L"ab";
                         return d;
                     },
                     {Text(L"abc"), Text(L"")},
                     {Text(L"abcd"), Int(1)},
                     Text(L"ab"),
                     L"ab",
                     L"",
                     Text(L"abcdef"),
                     L"abc",
                     3,
                     L"abcdef"});
    cases.push_back({"boolean",
                     [] {
                         auto d = std::make_unique<CDataTypeDefBool>();
                         d->Default = true;
                         return d;
                     },
                     {Bool(true), Bool(false)},
                     {Int(1)},
                     Bool(true),
                     L"true",
                     L"",
                     Bool(false),
                     L"false",
                     4,
                     L"false"});
    cases.push_back({"dateTime",
                     [] {
                         auto d = std::make_unique<CDataTypeDefDateTime>();
                         d->MinValue = Day(2024, 1, 1);
                         d->MaxValue = Day(2024, 12, 31);
                         d->Default = Day(2024, 3, 5);
                         d->Format = L"%d %b %Y Q%Q";
                         return d;
                     },
                     {Date(2024, 1, 1), Date(2024, 12, 31)},
                     {Date(2025, 1, 1), Date(2023, 12, 31), Int(1)},
                     Date(2024, 3, 5),
                     L"20240305",
                     L"20240101 -> 20241231",
                     Date(2024, 8, 9),
                     L"09 Aug 2024 Q3",
                     5,
                     L"2024-08-09"});
    cases.push_back({"stringLookup",
                     [] {
                         auto d = std::make_unique<CDataTypeDefLookupString>();
                         d->MaxLength = 2;
                         d->Default = L"zz";
                         return d;
                     },
                     {Text(L"anything at all"), Int(5), CDataField()},
                     {},
                     Text(L"zz"),
                     L"zz",
                     L"",
                     Text(L"abc"),
                     L"ab",
                     6,
                     L""});
    cases.push_back({"doubleList",
                     [] {
                         auto d = std::make_unique<CDataTypeDefMultiDouble>();
                         d->MinValue = 0;
                         d->MaxValue = 10;
                         d->MinStepping = 0.5;
                         d->Default = 1.5;
                         d->MinItems = 1;
                         d->MaxItems = 2;
                         return d;
                     },
                     {Doubles({1.5, 2}), Doubles({10})},
                     {Doubles({}), Doubles({1, 2, 3}), Doubles({0.3}), Doubles({10.5}), Dbl(1)},
                     Doubles({1.5}),
                     L"1.50",
                     L"",
                     Doubles({1.5, 2.25}),
                     L"1.50/2.25",
                     7,
                     L"1.50 2.25"});
    cases.push_back({"dateList",
                     [] {
                         auto d = std::make_unique<CDataTypeDefMultiDateTime>();
                         d->MinValue = Day(2024, 1, 1);
                         d->MaxValue = Day(2024, 12, 31);
                         d->Default = Day(2024, 3, 5);
                         d->MinItems = 1;
                         d->MaxItems = 3;
                         return d;
                     },
                     {Dates({Day(2024, 3, 15)}), Dates({Day(2024, 1, 1), Day(2024, 12, 31)})},
                     {Dates({}), Dates({Day(2025, 3, 15)}),
                      Dates({Day(2024, 1, 1), Day(2024, 1, 2), Day(2024, 1, 3), Day(2024, 1, 4)}), Date(2024, 3, 5)},
                     Dates({Day(2024, 3, 5)}),
                     L"05-Mar-2024",
                     L"20240101 -> 20241231",
                     Dates({Day(2024, 3, 15), Day(2024, 3, 16)}, L","),
                     L"15Mar2024,16Mar2024",
                     8,
                     L"2024-03-15 2024-03-16"});
    return cases;
}

class DataTypeDefTest : public UserNumbers
{
};
}

TEST_F(DataTypeDefTest, ValidatesDefaultsAndShowsEveryKind)
{
    for (const KindCase& c : KindCases())
    {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<CDataTypeDef> def = c.make();
        EXPECT_STREQ(GetTypeName(def->GetType()), std::wstring(c.name, c.name + strlen(c.name)).c_str());
        for (const CDataField& v : c.valid)
            EXPECT_TRUE(def->ValidateValue(v, 0));
        for (const CDataField& v : c.invalid)
            EXPECT_FALSE(def->ValidateValue(v, 0));

        CDataField made;
        EXPECT_TRUE(def->MakeDefaultValue(made));
        EXPECT_EQ(made, c.defaultValue);
        EXPECT_TRUE(def->ValidateValue(made, 0));
        EXPECT_EQ(def->GetDefaultText(), c.defaultText);
        EXPECT_EQ(def->GetRangeText(), c.rangeText);

        const CAttribValueList list = OneSlot(c.shown);
        std::wstring text = L"untouched";
        int32_t kind = -1;
        ASSERT_TRUE(def->GetDisplayText(list, 0, PrcFmt::SideCommon, text, kind));
        EXPECT_EQ(text, c.displayText);
        EXPECT_EQ(kind, c.displayKind);
        std::wstring invariant = L"untouched";
        EXPECT_TRUE(def->FormatValue(invariant, c.shown));
        EXPECT_EQ(invariant, c.invariantText);

        // A missing value, a value of another type and a slot out of range show nothing.
        text = L"untouched";
        EXPECT_FALSE(def->GetDisplayText(list, 0, PrcFmt::SideBuyer, text, kind));
        EXPECT_FALSE(def->GetDisplayText(list, 1, PrcFmt::SideCommon, text, kind));
        const CAttribValueList other = OneSlot(def->GetType() == DataTypeInteger ? Dbl(1) : Int(1));
        EXPECT_FALSE(def->GetDisplayText(other, 0, PrcFmt::SideCommon, text, kind));
        EXPECT_EQ(text, L"untouched");

        // A field fixed to another type refuses the default.
        CDataField fixed = def->GetType() == DataTypeInteger ? Dbl(1) : Int(1);
        EXPECT_FALSE(def->MakeDefaultValue(fixed));

        // Clones are equal and deep.
        const std::unique_ptr<CDataTypeDef> clone = def->Clone();
        EXPECT_TRUE(clone->Equals(*def));
        clone->Label = L"other";
        EXPECT_FALSE(clone->Equals(*def));
    }
}

TEST_F(DataTypeDefTest, FormatValueRefusesOtherTypesAndUsesInvariantNumbers)
{
    UseDecimal(L',');
    CDataTypeDefDouble d;
    const CAttribValueList list = OneSlot(Dbl(2.5));
    std::wstring text;
    int32_t kind;
    ASSERT_TRUE(d.GetDisplayText(list, 0, PrcFmt::SideCommon, text, kind));
    EXPECT_EQ(text, L"2,50") << "display text uses the user's symbols";
    ASSERT_TRUE(d.FormatValue(text, Dbl(2.5)));
    EXPECT_EQ(text, L"2.50") << "invariant text uses the classic locale";
    d.Default = 0.125;
    EXPECT_EQ(d.GetDefaultText(), L"0,125");

    text = L"kept";
    EXPECT_FALSE(d.FormatValue(text, Int(2)));
    EXPECT_FALSE(CDataTypeDefMultiDouble().FormatValue(text, Dbl(2)));
    EXPECT_FALSE(CDataTypeDefMultiDateTime().FormatValue(text, Date(2024, 1, 1)));
    EXPECT_EQ(text, L"kept");

    CDataTypeDefMultiDouble doubles;
    ASSERT_TRUE(doubles.FormatValue(text, Doubles({1, 2})));
    EXPECT_EQ(text, L"1.00 2.00");
    ASSERT_TRUE(doubles.FormatValue(text, Doubles({})));
    EXPECT_EQ(text, L"");
    CDataTypeDefDateTime date;
    ASSERT_TRUE(date.FormatValue(text, Date(2024, 3, 5)));
    EXPECT_EQ(text, L"2024-03-05");
}

TEST_F(DataTypeDefTest, LimitAndDecimalTexts)
{
    CDataTypeDefDouble d;
    EXPECT_EQ(d.GetDecimalsText(), L"2 -> 4");
    EXPECT_EQ(d.GetRangeText(), L"-922000000000000.0000 -> 922000000000000.0000");
    EXPECT_EQ(CDataTypeDefString().GetMaxLengthText(), L"256");
    EXPECT_EQ(CDataTypeDefLookupString().GetMaxLengthText(), L"256");
    EXPECT_EQ(CDataTypeDefInteger().GetRangeText(), L"-2147483648 -> 2147483647");
    EXPECT_EQ(CDataTypeDefInteger().GetMaxLengthText(), L"");
    EXPECT_EQ(CDataTypeDefMultiDouble().GetDecimalsText(), L"");
    EXPECT_EQ(CDataTypeDefBool().GetDecimalsText(), L"");
    EXPECT_TRUE(CDataTypeDefInteger().IsNumeric());
    EXPECT_TRUE(CDataTypeDefDouble().IsNumeric());
    EXPECT_FALSE(CDataTypeDefMultiDouble().IsNumeric());
    EXPECT_FALSE(CDataTypeDefString().IsNumeric());
}

TEST_F(DataTypeDefTest, ReadOnlyRuleAndItsOption)
{
    struct Case
    {
        const char* what;
        std::unique_ptr<CDataTypeDef> def;
        CDataField same;
        CDataField other;
    };
    auto i = std::make_unique<CDataTypeDefInteger>();
    i->Default = 3;
    auto d = std::make_unique<CDataTypeDefDouble>();
    d->Default = 1.5;
    d->MinStepping = 0.5;
    auto s = std::make_unique<CDataTypeDefString>();
    s->Default = L"Abc";
    auto b = std::make_unique<CDataTypeDefBool>();
    auto t = std::make_unique<CDataTypeDefDateTime>();
    t->Default = Day(2024, 3, 5);
    t->MinValue = Day(2000, 1, 1);
    t->MaxValue = Day(2100, 1, 1);
    auto md = std::make_unique<CDataTypeDefMultiDouble>();
    md->Default = 1.5;
    md->MaxItems = 3;
    md->MinStepping = 0.5;
    auto mt = std::make_unique<CDataTypeDefMultiDateTime>();
    mt->Default = Day(2024, 3, 5);
    mt->MinValue = Day(2000, 1, 1);
    mt->MaxValue = Day(2100, 1, 1);
    mt->MaxItems = 2;
    Case cases[] = {
        {"integer", std::move(i), Int(3), Int(5)},
        {"double within 1e-7", std::move(d), Dbl(1.50000005), Dbl(2.0)},
        {"string, case-sensitive", std::move(s), Text(L"Abc"), Text(L"abc")},
        {"boolean", std::move(b), Bool(false), Bool(true)},
        {"date", std::move(t), Date(2024, 3, 5), Date(2024, 3, 6)},
        {"double list, first item only", std::move(md), Doubles({1.5, 3.0}), Doubles({2.0, 1.5})},
        {"date list, the one-item default", std::move(mt), Dates({Day(2024, 3, 5)}),
         Dates({Day(2024, 3, 5), Day(2024, 3, 6)})},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.def->Flags = CDataTypeDef::FlagReadOnly;
        EXPECT_TRUE(c.def->ValidateValue(c.same, 0));
        EXPECT_FALSE(c.def->ValidateValue(c.other, 0));
        EXPECT_TRUE(c.def->ValidateValue(c.other, CDataTypeDef::OptionSkipReadOnly));
    }
    // Skipping the read-only rule still applies the limits.
    CDataTypeDefInteger limited;
    limited.Flags = CDataTypeDef::FlagReadOnly;
    limited.MaxValue = 5;
    EXPECT_FALSE(limited.ValidateValue(Int(6), CDataTypeDef::OptionSkipReadOnly));
    // An empty double list fails the read-only rule.
    CDataTypeDefMultiDouble empty;
    empty.Flags = CDataTypeDef::FlagReadOnly;
    EXPECT_FALSE(empty.ValidateValue(Doubles({}), 0));
    EXPECT_TRUE(empty.ValidateValue(Doubles({}), CDataTypeDef::OptionSkipReadOnly));
}

TEST_F(DataTypeDefTest, ChoicesDecideAloneAndNameTheValue)
{
    CDataTypeDefInteger i;
    i.MaxValue = 5;
    ASSERT_TRUE(i.CreateControl(CDataTypeControl::KindCombobox, DataTypeInteger));
    auto* choices = dynamic_cast<CDataTypeControlChoicesList<int32_t>*>(const_cast<CDataTypeControl*>(i.GetControl()));
    ASSERT_NE(choices, nullptr);
    choices->AddChoice(10, L"Ten");
    choices->AddChoice(2, L"Two");
    EXPECT_TRUE(i.ValidateValue(Int(10), 0)) << "a choice beyond the limits";
    EXPECT_FALSE(i.ValidateValue(Int(4), 0)) << "within the limits but no choice";
    i.Flags = CDataTypeDef::FlagReadOnly;
    EXPECT_FALSE(i.ValidateValue(Int(10), 0)) << "the read-only rule comes first";
    EXPECT_TRUE(i.ValidateValue(Int(10), CDataTypeDef::OptionSkipReadOnly));

    std::wstring text;
    int32_t kind;
    ASSERT_TRUE(i.GetDisplayText(OneSlot(Int(2)), 0, PrcFmt::SideCommon, text, kind));
    EXPECT_EQ(text, L"Two");
    EXPECT_EQ(kind, 3);
    ASSERT_TRUE(i.GetDisplayText(OneSlot(Int(3)), 0, PrcFmt::SideCommon, text, kind));
    EXPECT_EQ(text, L"3");
    EXPECT_EQ(kind, 1);

    CDataTypeDefString s;
    ASSERT_TRUE(s.CreateControl(CDataTypeControl::KindListbox, DataTypeString));
    dynamic_cast<CDataTypeControlChoicesList<std::wstring>&>(const_cast<CDataTypeControl&>(*s.GetControl()))
        .AddChoice(L"GB", L"Britain");
    ASSERT_TRUE(s.GetDisplayText(OneSlot(Text(L"GB")), 0, PrcFmt::SideCommon, text, kind));
    EXPECT_EQ(text, L"Britain");
    EXPECT_FALSE(s.ValidateValue(Text(L"FR"), 0));

    // A text control is no choice list: the limits apply.
    CDataTypeDefDouble d;
    ASSERT_TRUE(d.CreateControl(CDataTypeControl::KindText, DataTypeDouble));
    EXPECT_TRUE(d.ValidateValue(Dbl(0.5), 0));
    EXPECT_FALSE(d.CreateControl(CDataTypeControl::KindListbox, DataTypeLookupString));
    EXPECT_EQ(d.GetControl(), nullptr);
}

TEST_F(DataTypeDefTest, SteppingCountsFromZero)
{
    CDataTypeDefInteger i;
    i.MinValue = 1;
    i.MinStepping = 2;
    EXPECT_FALSE(i.ValidateValue(Int(3), 0));
    EXPECT_TRUE(i.ValidateValue(Int(2), 0));
    i.MinStepping = 0;
    EXPECT_FALSE(i.ValidateValue(Int(2), 0)) << "no step passes nothing";

    CDataTypeDefDouble d;
    d.MinStepping = 0.25;
    EXPECT_TRUE(d.ValidateValue(Dbl(1.75), 0));
    EXPECT_FALSE(d.ValidateValue(Dbl(1.7), 0));
    EXPECT_TRUE(d.ValidateValue(Dbl(1.9999999999), 0));
    d.MinStepping = 0;
    EXPECT_FALSE(d.ValidateValue(Dbl(1.0), 0));
}

TEST_F(DataTypeDefTest, NewDateKindsRefuseRealDatesUntilTheyHaveLimits)
{
    CDataTypeDefDateTime date;
    EXPECT_FALSE(date.ValidateValue(Date(2024, 3, 5), 0));
    EXPECT_TRUE(date.ValidateValue(Date(0, 0, 0), 0));
    CDataTypeDefMultiDateTime dates;
    EXPECT_EQ(dates.MaxItems, 0);
    EXPECT_FALSE(dates.ValidateValue(Dates({Day(2024, 3, 5)}), 0));
    EXPECT_TRUE(dates.ValidateValue(Dates({}), 0));
}

TEST_F(DataTypeDefTest, DateTexts)
{
    CDataTypeDefDateTime date;
    std::wstring text;
    int32_t kind;
    ASSERT_TRUE(date.GetDisplayText(OneSlot(Date(2024, 2, 30)), 0, PrcFmt::SideCommon, text, kind));
    EXPECT_EQ(text, L"Invalid DateTime");
    // No pattern: the user's short date (the classic locale's here).
    ASSERT_TRUE(date.GetDisplayText(OneSlot(Date(2024, 3, 5)), 0, PrcFmt::SideCommon, text, kind));
    EXPECT_EQ(text, L"03/05/24");
    date.Format = L"%Y";
    ASSERT_TRUE(date.GetDisplayText(OneSlot(Date(2024, 3, 5)), 0, PrcFmt::SideCommon, text, kind));
    EXPECT_EQ(text, L"2024");

    // Today's date as the default.
    date.DateTimeFlags = CDataTypeDefDateTime::FlagDefaultToToday;
    date.Default = Day(2001, 1, 1);
    EXPECT_EQ(date.GetDefaultText(), L"20010101") << "the default text ignores DefaultToToday";
    CDataField made;
    ASSERT_TRUE(date.MakeDefaultValue(made));
    SYSTEMTIME today;
    ASSERT_TRUE(made.GetSystemTime(today));
    const SYSTEMTIME now = platform::GetSystemTime();
    EXPECT_EQ(today.wYear, now.wYear);
    EXPECT_EQ(today.wHour + today.wMinute + today.wSecond + today.wMilliseconds, 0);
    EXPECT_TRUE(date.IsDefaultDate(today));
    EXPECT_TRUE(date.IsDefaultDate(Day(2001, 1, 1)));
    EXPECT_FALSE(date.IsDefaultDate(Day(2001, 1, 2)));

    CDataTypeDefMultiDateTime dates;
    dates.Default = Day(2024, 3, 5);
    ASSERT_TRUE(dates.GetDisplayText(OneSlot(Dates({})), 0, PrcFmt::SideCommon, text, kind));
    EXPECT_EQ(text, L"") << "no item: DefaultText, even empty";
    dates.DefaultText = L"Spot";
    ASSERT_TRUE(dates.GetDisplayText(OneSlot(Dates({})), 0, PrcFmt::SideCommon, text, kind));
    EXPECT_EQ(text, L"Spot");
    ASSERT_TRUE(dates.GetDisplayText(OneSlot(Dates({Day(2024, 3, 5)})), 0, PrcFmt::SideCommon, text, kind));
    EXPECT_EQ(text, L"Spot");
    ASSERT_TRUE(dates.GetDisplayText(OneSlot(Dates({Day(2024, 3, 6)})), 0, PrcFmt::SideCommon, text, kind));
    EXPECT_EQ(text, L"6Mar2024");
    EXPECT_EQ(dates.GetDefaultText(), L"Spot");
}

TEST_F(DataTypeDefTest, DoubleListTexts)
{
    CDataTypeDefMultiDouble d;
    d.Default = 1.5;
    std::wstring text;
    int32_t kind;
    ASSERT_TRUE(d.GetDisplayText(OneSlot(Doubles({1.5})), 0, PrcFmt::SideCommon, text, kind));
    EXPECT_EQ(text, L"1.50") << "the default number text";
    d.DefaultText = L"Default";
    ASSERT_TRUE(d.GetDisplayText(OneSlot(Doubles({1.5})), 0, PrcFmt::SideCommon, text, kind));
    EXPECT_EQ(text, L"Default");
    ASSERT_TRUE(d.GetDisplayText(OneSlot(Doubles({1.25})), 0, PrcFmt::SideCommon, text, kind));
    EXPECT_EQ(text, L"1.25");
    ASSERT_TRUE(d.GetDisplayText(OneSlot(Doubles({})), 0, PrcFmt::SideCommon, text, kind));
    EXPECT_EQ(text, L"");
    d.Separator = L" | ";
    ASSERT_TRUE(d.GetDisplayText(OneSlot(Doubles({1.5, 2.25, 3})), 0, PrcFmt::SideCommon, text, kind));
    EXPECT_EQ(text, L"1.50 | 2.25 | 3.00");
}

TEST_F(DataTypeDefTest, ValueTextForEachWantedSide)
{
    CDataTypeDefInteger d;
    // Slot with a seller value only, on a both-sided definition.
    CAttribValueList sellerOnly = OneSlot(Int(7), PrcFmt::SideSeller);
    CAttribValueList both = OneSlot(Int(7), PrcFmt::SideSeller);
    both.GetWritableValue(0, PrcFmt::SideBuyer).SetInt32(3);
    struct Case
    {
        int32_t counterparty;
        const CAttribValueList* list;
        int32_t wanted;
        bool ok;
        std::wstring text;
        int32_t kind;
    };
    const Case cases[] = {
        {3, &sellerOnly, 3, true, L"(S) 7", 3},
        {3, &both, 3, true, L"(B) 3, (S) 7", 3},
        {3, &both, 1, true, L"3", 1},
        {3, &both, 2, true, L"7", 1},
        {1, &both, 3, true, L"3", 1},
        {2, &both, 3, true, L"7", 1},
        {1, &both, 2, false, L"", 0},
        {3, &sellerOnly, 1, false, L"", 0},
    };
    for (const Case& c : cases)
    {
        d.SetCounterparty(c.counterparty);
        std::wstring text;
        int32_t kind = 0;
        EXPECT_EQ(d.GetValueText(*c.list, 0, c.wanted, text, kind), c.ok) << c.counterparty << "/" << c.wanted;
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(kind, c.kind);
    }
    // A common definition shows its common value, whatever side is wanted.
    d.SetCounterparty(4);
    std::wstring text;
    int32_t kind;
    ASSERT_TRUE(d.GetValueText(OneSlot(Int(9)), 0, 1, text, kind));
    EXPECT_EQ(text, L"9");
}

TEST_F(DataTypeDefTest, ResetToDefaultOverwritesOnlyAnExistingValue)
{
    CDataTypeDefInteger d;
    d.Default = 42;
    CAttribValueList list = OneSlot(Int(7), PrcFmt::SideSeller);
    EXPECT_FALSE(d.ResetToDefault(list, 0, PrcFmt::SideBuyer));
    EXPECT_EQ(list.GetSlots()[0].values.size(), 1u);
    EXPECT_FALSE(d.ResetToDefault(list, 3, PrcFmt::SideSeller));
    EXPECT_TRUE(d.ResetToDefault(list, 0, PrcFmt::SideSeller));
    EXPECT_EQ(*list.GetValue(0, PrcFmt::SideSeller), Int(42));
}

TEST_F(DataTypeDefTest, EqualityByKind)
{
    CDataTypeDefLookupString a, b;
    b.MaxLength = 1;
    b.Default = L"x";
    b.LookupKind = 7;
    EXPECT_TRUE(a.Equals(b)) << "lookup strings compare their common part only";
    b.Desc = L"d";
    EXPECT_FALSE(a.Equals(b));

    CDataTypeDefInteger i1, i2;
    EXPECT_TRUE(i1.Equals(i2));
    EXPECT_FALSE(i1.Equals(CDataTypeDefDouble()));
    i1.CreateControl(3, 1);
    i2.CreateControl(3, 1);
    EXPECT_TRUE(i1.Equals(i2));
    dynamic_cast<CDataTypeControlChoicesList<int32_t>&>(const_cast<CDataTypeControl&>(*i1.GetControl()))
        .AddChoice(1, L"One");
    EXPECT_FALSE(i1.Equals(i2)) << "controls that differ in their choices";
    i2.SetControl(nullptr);
    EXPECT_FALSE(i1.Equals(i2)) << "a control against none";

    CDataTypeDefMultiDouble m1, m2;
    m1.ItemDefinitions.resize(1);
    EXPECT_FALSE(m1.Equals(m2));
    m2.ItemDefinitions.resize(1);
    m2.ItemDefinitions[0].MaxValue = 3;
    EXPECT_TRUE(m1.Equals(m2)) << "items compare by their common parts";
    m2.ItemDefinitions[0].Label = L"x";
    EXPECT_FALSE(m1.Equals(m2));

    CDataTypeDefMultiDateTime t1, t2;
    t1.ItemDefinitions.resize(2);
    EXPECT_TRUE(t1.Equals(t2)) << "date-list items are not compared";
    t2.MaxValue = Day(2024, 1, 1);
    EXPECT_FALSE(t1.Equals(t2));

    CDataTypeDefDateTime d1, d2;
    d1.Default = Day(2024, 1, 1);
    d2.Default = Day(2024, 1, 1);
    d2.Default.wDayOfWeek = 1;
    EXPECT_TRUE(d1.Equals(d2)) << "the day of the week is ignored";
}

TEST(DataTypeDefNamesTest, NameTablesAndParsers)
{
    const wchar_t* types[] = {L"", L"integer", L"double", L"string", L"boolean", L"dateTime", L"stringLookup",
                              L"doubleList", L"dateList", L"unknown"};
    for (uint32_t tag = 0; tag <= 9; ++tag)
        EXPECT_STREQ(GetTypeName(tag), types[tag]) << tag;
    EXPECT_STREQ(GetTypeName(1000), L"unknown");

    const std::pair<int32_t, const wchar_t*> phases[] = {
        {0, L"price"}, {1, L"deal"}, {2, L"post-trade"}, {100, L"system"}, {1000, L"instrument"}};
    for (const auto& [phase, name] : phases)
    {
        EXPECT_STREQ(GetPhaseName(phase), name);
        int32_t parsed = -7;
        EXPECT_TRUE(ParsePhaseName(name, parsed));
        EXPECT_EQ(parsed, phase);
    }
    EXPECT_STREQ(GetPhaseName(3), L"unknown");
    int32_t parsed = -7;
    EXPECT_FALSE(ParsePhaseName(L"unknown", parsed));
    EXPECT_FALSE(ParsePhaseName(L"Price", parsed));
    EXPECT_EQ(parsed, -7);

    const std::pair<int32_t, const wchar_t*> sides[] = {{1, L"buyer"}, {2, L"seller"}, {3, L"both"}, {4, L"common"}};
    for (const auto& [side, name] : sides)
    {
        EXPECT_STREQ(GetCounterpartyName(side), name);
        EXPECT_TRUE(ParseCounterpartyName(name, parsed));
        EXPECT_EQ(parsed, side);
    }
    EXPECT_STREQ(GetCounterpartyName(0), L"unknown");
    EXPECT_FALSE(ParseCounterpartyName(L"Both", parsed));
}

TEST(DataTypeDefNamesTest, SideAndPhaseAccessors)
{
    CDataTypeDefBool d;
    EXPECT_TRUE(d.IsPricePhase());
    EXPECT_TRUE(d.IsCommon());
    EXPECT_TRUE(d.AuxFlag);
    EXPECT_EQ(d.GetRequiredVersion(), 1);
    d.Flags = CDataTypeDef::FlagPrivate;
    EXPECT_EQ(d.GetRequiredVersion(), 5) << "private needs the newer form";
    d.Flags = 0;
    d.SetPhase(PhaseInstrument);
    EXPECT_TRUE(d.IsInstrumentPhase());
    EXPECT_EQ(d.GetRequiredVersion(), 5);
    d.SetPhase(PhasePrice);
    d.SetCounterparty(CounterpartyBoth);
    EXPECT_EQ(d.GetRequiredVersion(), 5);
    EXPECT_TRUE(d.IsBoth());
    EXPECT_TRUE(d.ServesBuyer(1));
    EXPECT_FALSE(d.ServesBuyer(2));
    EXPECT_TRUE(d.ServesSeller(2));
    d.SetCounterparty(CounterpartyBuyer);
    EXPECT_TRUE(d.ServesBuyer(2));
    EXPECT_FALSE(d.ServesSeller(2));
}
