#include "pricefmt/DataTypeControl.h"
#include "pricefmt/DataTypeControlChoicesList.h"
#include "pricefmt/DataTypeControlFixed.h"

#include "StreamBytes.h"

#include <gtest/gtest.h>

using namespace pricefmttest;

namespace
{
CDataField IntField(int32_t v)
{
    CDataField f;
    f.SetInt32(v);
    return f;
}
CDataField DoubleField(double v)
{
    CDataField f;
    f.SetDouble(v);
    return f;
}
CDataField StringField(const std::wstring& v)
{
    CDataField f;
    f.SetString(v);
    return f;
}
}

TEST(DataTypeControlTest, CreatesTheControlOfEachKindAndValueType)
{
    struct Case
    {
        int32_t kind;
        uint32_t valueType;
        bool made;
        bool choiceList;
    };
    const Case cases[] = {
        {1, 6, true, false},  {2, 1, true, false},  {5, 0, true, false},  {6, 99, true, false},
        {3, 1, true, true},   {4, 2, true, true},   {3, 3, true, true},   {4, 4, true, true},
        {3, 5, true, true},   {3, 6, false, false}, {4, 7, false, false}, {0, 1, false, false},
        {7, 1, false, false}, {-1, 1, false, false},
    };
    for (const Case& c : cases)
    {
        const auto control = CreateDataTypeControl(c.kind, c.valueType);
        ASSERT_EQ(control != nullptr, c.made) << c.kind << "/" << c.valueType;
        if (!control)
            continue;
        EXPECT_EQ(control->GetKind(), c.kind);
        EXPECT_EQ(control->IsChoiceList(), c.choiceList);
        EXPECT_FALSE(control->Query(0));
    }
    EXPECT_NE(dynamic_cast<CDataTypeControlChoicesList<std::wstring>*>(CreateDataTypeControl(4, 3).get()), nullptr);
    EXPECT_NE(dynamic_cast<CDataTypeControlChoicesList<CSystemTime>*>(CreateDataTypeControl(3, 5).get()), nullptr);
}

TEST(DataTypeControlTest, FixedKindsAreFourteenBytes)
{
    CDataTypeControlText text;
    const Bytes golden = CBytes().Begin().U8(1).Begin().U8(1).I32(1).End().End().Get();
    ASSERT_EQ(text.GetSerialisedSize(), 14);
    EXPECT_EQ(WriteExact(text, 14), golden);

    // The kind read from the inner section replaces the made one.
    CDataTypeControlCalendar calendar;
    CBlobField blob;
    Load(blob, CBytes().Begin().U8(3).Begin().U8(2).I32(6).U8(9).End().End().Get());
    ASSERT_TRUE(calendar.Deserialise(blob));
    EXPECT_EQ(calendar.GetKind(), 6);
    EXPECT_EQ(blob.GetRemaining(), 0u) << "the inner section's unread byte is skipped";

    for (const Bytes& bad : {CBytes().Begin().U8(0).Begin().U8(1).I32(1).End().End().Get(),
                             CBytes().Begin().U8(1).Begin().U8(0).I32(1).End().End().Get(),
                             CBytes().Begin().U8(1).Begin().U8(1).End().End().Get()})
    {
        CDataTypeControlCheck check;
        Load(blob, bad);
        EXPECT_FALSE(check.Deserialise(blob));
    }

    EXPECT_TRUE(CDataTypeControlText().Equals(CDataTypeControlText()));
    EXPECT_FALSE(CDataTypeControlText().Equals(CDataTypeControlCheck()));
    EXPECT_EQ(CDataTypeControlDateTime().Clone()->GetKind(), 6);
}

TEST(DataTypeControlTest, ChoiceListsRoundTripWithTheirSizes)
{
    CDataTypeControlChoicesList<double> empty(CDataTypeControl::KindCombobox);
    EXPECT_EQ(empty.GetSerialisedSize(), 9);
    EXPECT_EQ(WriteExact(empty, 9), CBytes().Begin().U8(1).I32(0).End().Get());

    CDataTypeControlChoicesList<int32_t> ints(CDataTypeControl::KindListbox);
    ints.AddChoice(7, L"Seven");
    ints.AddChoice(-1, L"");
    const Bytes golden = CBytes().Begin().U8(1).I32(2).I32(7).Str(L"Seven").I32(-1).Str(L"").End().Get();
    ASSERT_EQ(ints.GetSerialisedSize(), static_cast<int32_t>(golden.size()));
    EXPECT_EQ(WriteExact(ints, static_cast<uint32_t>(golden.size())), golden);

    CDataTypeControlChoicesList<int32_t> read(CDataTypeControl::KindListbox);
    CBlobField blob;
    Load(blob, golden);
    ASSERT_TRUE(read.Deserialise(blob));
    EXPECT_TRUE(read.Equals(ints));

    CDataTypeControlChoicesList<CSystemTime> dates(CDataTypeControl::KindCombobox);
    dates.AddChoice(SYSTEMTIME{2024, 3, 2, 5, 0, 0, 0, 0}, L"Mar");
    const Bytes dateGolden = CBytes().Begin().U8(1).I32(1).U16(2024).U16(3).U16(2).U16(5).U16(0).U16(0).U16(0).U16(0)
                                 .Str(L"Mar").End().Get();
    EXPECT_EQ(dates.GetSerialisedSize(), 9 + 16 + 4 + 6);
    EXPECT_EQ(WriteExact(dates, static_cast<uint32_t>(dateGolden.size())), dateGolden);

    CDataTypeControlChoicesList<bool> bools(CDataTypeControl::KindListbox);
    bools.AddChoice(true, L"Yes");
    EXPECT_EQ(WriteExact(bools, 9 + 4 + 10), CBytes().Begin().U8(1).I32(1).I32(1).Str(L"Yes").End().Get());

    CDataTypeControlChoicesList<std::wstring> texts(CDataTypeControl::KindListbox);
    texts.AddChoice(L"GB", L"Britain");
    EXPECT_EQ(WriteExact(texts, 9 + 8 + 18), CBytes().Begin().U8(1).I32(1).Str(L"GB").Str(L"Britain").End().Get());
}

TEST(DataTypeControlTest, ChoiceListReadsFailOnShortOrBadInput)
{
    CBlobField blob;
    // The count promises two choices; one follows.
    Load(blob, CBytes().Begin().U8(1).I32(2).I32(7).Str(L"Seven").End().Get());
    CDataTypeControlChoicesList<int32_t> ints(CDataTypeControl::KindListbox);
    EXPECT_FALSE(ints.Deserialise(blob));

    // A count far beyond the bytes is refused before anything is appended.
    Load(blob, CBytes().Begin().U8(1).I32(0x7FFFFFFF).I32(7).Str(L"S").End().Get());
    CDataTypeControlChoicesList<std::wstring> texts(CDataTypeControl::KindListbox);
    EXPECT_FALSE(texts.Deserialise(blob));
    EXPECT_TRUE(texts.GetChoices().empty());

    Load(blob, CBytes().Begin().U8(0).I32(0).End().Get());
    EXPECT_FALSE(CDataTypeControlChoicesList<bool>(3).Deserialise(blob)) << "version 0";
    Load(blob, CBytes().U32(100).U8(1).Get());
    EXPECT_FALSE(CDataTypeControlChoicesList<bool>(3).Deserialise(blob)) << "section past the end";
}

TEST(DataTypeControlTest, FieldFormsReadTheirParts)
{
    size_t index = 0;
    CDataTypeControlText text;
    const CDataFieldVector fixed = CFields().Byte(1).Int(1).Byte(1).Get();
    EXPECT_TRUE(text.ReadFromFields(fixed, index));
    EXPECT_EQ(index, 3u);

    index = 0;
    EXPECT_FALSE(text.ReadFromFields(CFields().Byte(0).Int(1).Byte(1).Get(), index)) << "first byte 0";
    index = 0;
    EXPECT_FALSE(text.ReadFromFields(CFields().Byte(1).Int(1).Byte(0).Get(), index)) << "last byte 0";
    index = 0;
    EXPECT_FALSE(text.ReadFromFields(CFields().Byte(1).UInt(1).Byte(1).Get(), index)) << "kind of another type";

    CDataTypeControlChoicesList<double> doubles(CDataTypeControl::KindCombobox);
    const CDataFieldVector list =
        CFields().Byte(1).Int(4).Byte(1).Int(2).Double(0.5).Text(L"Half").Double(1.0).Text(L"One").Get();
    index = 0;
    ASSERT_TRUE(doubles.ReadFromFields(list, index));
    EXPECT_EQ(index, list.size());
    ASSERT_EQ(doubles.GetChoices().size(), 2u);
    EXPECT_EQ(doubles.GetChoices()[1].name, L"One");

    index = 0;
    CDataTypeControlChoicesList<double> shortList(CDataTypeControl::KindCombobox);
    EXPECT_FALSE(shortList.ReadFromFields(CFields().Byte(1).Int(4).Byte(1).Int(3).Double(0.5).Text(L"H").Get(), index));
}

TEST(DataTypeControlTest, ChoiceEqualityAndValidity)
{
    CDataTypeControlChoicesList<double> a(CDataTypeControl::KindCombobox), b(CDataTypeControl::KindCombobox);
    a.AddChoice(0.5, L"Half");
    a.AddChoice(1.0, L"One");
    b.AddChoice(1.0, L"One");
    b.AddChoice(0.5, L"Half");
    EXPECT_FALSE(a.Equals(b)) << "same choices in another order";
    EXPECT_TRUE(a.Equals(*a.Clone()));
    CDataTypeControlChoicesList<double> listbox(CDataTypeControl::KindListbox);
    listbox.AddChoice(0.5, L"Half");
    listbox.AddChoice(1.0, L"One");
    EXPECT_FALSE(a.Equals(listbox)) << "another kind";

    EXPECT_TRUE(a.IsValidChoice(DoubleField(1.0)));
    EXPECT_FALSE(a.IsValidChoice(DoubleField(1.0000001)));
    EXPECT_FALSE(a.IsValidChoice(CDataField()));
    EXPECT_FALSE(a.IsValidChoice(IntField(1)));

    CDataTypeControlChoicesList<std::wstring> texts(CDataTypeControl::KindListbox);
    texts.AddChoice(L"", L"None");
    texts.AddChoice(L"A", L"Alpha");
    EXPECT_TRUE(texts.IsValidChoice(CDataField())) << "an absent value compares as empty text";
    EXPECT_TRUE(texts.IsValidChoice(IntField(3))) << "so does one of another kind";
    EXPECT_TRUE(texts.IsValidChoice(StringField(L"A")));
    EXPECT_FALSE(texts.IsValidChoice(StringField(L"a")));

    CDataTypeControlChoicesList<CSystemTime> dates(CDataTypeControl::KindListbox);
    dates.AddChoice(SYSTEMTIME{}, L"Unset");
    EXPECT_TRUE(dates.IsValidChoice(CDataField())) << "an absent date compares as all zero";
    CDataField date;
    date.SetSystemTime(SYSTEMTIME{0, 0, 4, 0, 0, 0, 0, 0});
    EXPECT_TRUE(dates.IsValidChoice(date)) << "the day of the week is ignored";

    CDataTypeControlChoicesList<bool> bools(CDataTypeControl::KindListbox);
    bools.AddChoice(false, L"No");
    EXPECT_FALSE(bools.IsValidChoice(CDataField()));
    CDataField no;
    no.SetBool(false);
    EXPECT_TRUE(bools.IsValidChoice(no));
}
