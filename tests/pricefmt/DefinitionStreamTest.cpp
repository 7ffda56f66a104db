#include "pricefmt/DataTypeControlChoicesList.h"
#include "pricefmt/DataTypeDefBool.h"
#include "pricefmt/DataTypeDefDateTime.h"
#include "pricefmt/DataTypeDefDouble.h"
#include "pricefmt/DataTypeDefFactory.h"
#include "pricefmt/DataTypeDefInteger.h"
#include "pricefmt/DataTypeDefLookupString.h"
#include "pricefmt/DataTypeDefMultiDateTime.h"
#include "pricefmt/DataTypeDefMultiDouble.h"
#include "pricefmt/DataTypeDefString.h"

#include "DefinitionFixtures.h"
#include "StreamBytes.h"

#include <functional>

using namespace pricefmttest;

namespace
{
// The common section, written by hand: texts, aux flag and code, flags, no
// control, then (from version 5) phase and sides.
CBytes& Common(CBytes& b, const std::wstring& label, int version = 5, uint32_t flags = 0, uint32_t phase = 0,
               uint32_t sides = 4)
{
    b.Begin().U8(version).Str(label).Str(L"").Str(L"").Str(L"").Str(L"").I32(1).I32(0).U32(flags).I32(0);
    if (version >= 5)
        b.U32(phase).U32(sides);
    return b.End();
}

// An integer definition's stream: tag, section, common section, four values.
Bytes IntegerStream(const std::wstring& label, int kindVersion = 1, int commonVersion = 5)
{
    CBytes b;
    b.U32(1).Begin().U8(kindVersion);
    Common(b, label, commonVersion);
    return b.I32(-5).I32(5).I32(0).I32(1).End().Get();
}

std::unique_ptr<CDataTypeDef> Read(const Bytes& bytes, CBlobField& blob)
{
    Load(blob, bytes);
    return ReadDataTypeDef(blob);
}

Bytes Write(const CDataTypeDef& def)
{
    const auto size = static_cast<uint32_t>(GetDataTypeDefSize(def));
    CBlobField blob(size, nullptr, 3);
    if (!WriteDataTypeDef(blob, def) || blob.GetPosition() != size)
        return {};
    return Written(blob);
}
}

TEST(DefinitionStreamTest, IntegerSectionAsWrittenByHand)
{
    CDataTypeDefInteger def;
    def.Label = L"Qty";
    def.MinValue = -5;
    def.MaxValue = 5;
    def.Default = 0;
    // Tag 4, section 4 + 1, common section 29 + 10 + 4 * 4, kind fields 16.
    EXPECT_EQ(GetDataTypeDefSize(def), 4 + 5 + 55 + 16);
    EXPECT_EQ(Write(def), IntegerStream(L"Qty"));

    CBlobField blob;
    const auto read = Read(IntegerStream(L"Qty"), blob);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->Equals(def));
}

TEST(DefinitionStreamTest, EveryKindRoundTripsWithItsStatedSize)
{
    // The kind part beyond the common section (49 bytes with empty texts).
    struct Case
    {
        const char* kind;
        std::function<std::unique_ptr<CDataTypeDef>()> make;
        uint32_t kindSize;
    };
    const Case cases[] = {
        {"integer", [] { return std::make_unique<CDataTypeDefInteger>(); }, 21},
        {"double", [] { return std::make_unique<CDataTypeDefDouble>(); }, 45},
        {"string",
         [] {
             auto d = std::make_unique<CDataTypeDefString>();
             d->Default = L"abc";
             return d;
         },
         9 + 10},
        {"boolean", [] { return std::make_unique<CDataTypeDefBool>(); }, 9},
        {"dateTime",
         [] {
             auto d = std::make_unique<CDataTypeDefDateTime>();
             d->MaxValue = Day(2030, 1, 1);
             d->DateTimeFlags = 1;
             return d;
         },
         55},
        {"doubleList",
         [] {
             auto d = std::make_unique<CDataTypeDefMultiDouble>();
             d->DefaultText = L"d";
             d->ItemDefinitions.resize(2);
             d->ItemDefinitions[1].Label = L"x";
             return d;
         },
         // "d" 6, "/" 6, two item sections of 49 + 45 and 49 + 2 + 45.
         57 + 6 + 6 + 94 + 96},
        {"dateList",
         [] {
             auto d = std::make_unique<CDataTypeDefMultiDateTime>();
             d->Separator = L"";
             d->MaxItems = 4;
             return d;
         },
         61 + 4 + 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        std::unique_ptr<CDataTypeDef> def = c.make();
        def->SetPhase(PhaseDeal);
        def->SetCounterparty(CounterpartyBoth);
        EXPECT_EQ(def->GetSerialisedSize(), static_cast<int32_t>(49 + c.kindSize));
        const Bytes bytes = Write(*def);
        ASSERT_EQ(bytes.size(), 4 + 49 + c.kindSize);
        CBlobField blob;
        const auto read = Read(bytes, blob);
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(read->Equals(*def));
        EXPECT_EQ(read->GetPhase(), PhaseDeal);
        EXPECT_EQ(blob.GetRemaining(), 0u);
    }

    // A control adds its kind byte and section.
    CDataTypeDefDouble withControl;
    withControl.CreateControl(CDataTypeControl::KindCombobox, DataTypeDouble);
    dynamic_cast<CDataTypeControlChoicesList<double>&>(const_cast<CDataTypeControl&>(*withControl.GetControl()))
        .AddChoice(0.5, L"Half");
    EXPECT_EQ(withControl.GetSerialisedSize(), 49 + 1 + (9 + 8 + 12) + 45);
    CBlobField blob;
    const auto read = Read(Write(withControl), blob);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->Equals(withControl));
}

TEST(DefinitionStreamTest, LookupStringsDoNotLoad)
{
    CDataTypeDefLookupString lookup;
    EXPECT_EQ(lookup.GetSerialisedSize(), 49 + 13 + 4);
    const Bytes bytes = Write(lookup);
    ASSERT_EQ(bytes.size(), 4u + 66);
    CBlobField blob;
    EXPECT_EQ(Read(bytes, blob), nullptr);
    EXPECT_EQ(CreateDataTypeDef(6), nullptr);
    EXPECT_EQ(CreateDataTypeDef(0), nullptr);
    EXPECT_EQ(CreateDataTypeDef(9), nullptr);
    for (uint32_t tag : {1u, 2u, 3u, 4u, 5u, 7u, 8u})
        EXPECT_EQ(CreateDataTypeDef(tag)->GetType(), tag);

    // The lookup kind reads its own section when made directly.
    CDataTypeDefLookupString read;
    Load(blob, Bytes(bytes.begin() + 4, bytes.end()));
    EXPECT_TRUE(read.Deserialise(blob));
}

TEST(DefinitionStreamTest, OlderAndNewerSectionVersions)
{
    CBlobField blob;
    // Common version 4: no phase and sides; the definition is a legacy one.
    const auto old = Read(IntegerStream(L"Old", 1, 4), blob);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->GetPhase(), 0);
    EXPECT_EQ(old->GetCounterparty(), 4);
    EXPECT_EQ(old->GetRequiredVersion(), 1);

    // Versions 7 read like 1 and 5, and the bytes a newer writer appended are skipped.
    CBytes b;
    b.U32(1).Begin().U8(7).Begin().U8(7).Str(L"New").Str(L"").Str(L"").Str(L"").Str(L"").I32(0).I32(3).U32(0x80)
        .I32(0).U32(2).U32(1).U32(0xAAAAAAAA).End();
    b.I32(-5).I32(5).I32(0).I32(1).U32(0xBBBBBBBB).End().U32(0xCCCCCCCC);
    const auto newer = Read(b.Get(), blob);
    ASSERT_NE(newer, nullptr);
    EXPECT_EQ(newer->Label, L"New");
    EXPECT_FALSE(newer->AuxFlag);
    EXPECT_EQ(newer->AuxCode, 3);
    EXPECT_EQ(newer->GetPhase(), 2);
    EXPECT_EQ(newer->GetCounterparty(), 1);
    EXPECT_EQ(dynamic_cast<CDataTypeDefInteger&>(*newer).MinStepping, 1);
    uint32_t next;
    ASSERT_TRUE(blob.ReadUInt32(next));
    EXPECT_EQ(next, 0xCCCCCCCCu);

    EXPECT_EQ(Read(IntegerStream(L"x", 0, 5), blob), nullptr) << "kind version 0";
    EXPECT_EQ(Read(IntegerStream(L"x", 1, 0), blob), nullptr) << "common version 0";
    Bytes cut = IntegerStream(L"x");
    cut.pop_back();
    EXPECT_EQ(Read(cut, blob), nullptr) << "section longer than the blob";
    EXPECT_EQ(Read(Bytes{1, 0}, blob), nullptr) << "no tag";
}

TEST(DefinitionStreamTest, PrivateFlagNeedsTheNewerForm)
{
    CDataTypeDefBool def;
    EXPECT_EQ(def.GetRequiredVersion(), 1);
    def.Flags = CDataTypeDef::FlagPrivate | CDataTypeDef::FlagReadOnly;
    EXPECT_EQ(def.GetRequiredVersion(), 5);
}

TEST(DefinitionStreamTest, ControlsInsideTheCommonSection)
{
    // An integer with a list box of one choice.
    CBytes b;
    b.U32(1).Begin().U8(1).Begin().U8(5).Str(L"L").Str(L"").Str(L"").Str(L"").Str(L"").I32(1).I32(0).U32(0).I32(1)
        .U8(3).Begin().U8(1).I32(1).I32(9).Str(L"Nine").End().U32(0).U32(4).End();
    b.I32(0).I32(10).I32(0).I32(1).End();
    CBlobField blob;
    const auto def = Read(b.Get(), blob);
    ASSERT_NE(def, nullptr);
    ASSERT_NE(def->GetControl(), nullptr);
    EXPECT_EQ(def->GetControl()->GetKind(), 3);
    EXPECT_TRUE(def->ValidateValue(Int(9), 0));
    EXPECT_FALSE(def->ValidateValue(Int(8), 0));
    EXPECT_EQ(Write(*def), b.Get());

    // A control kind that makes no control fails the definition.
    CBytes bad;
    bad.U32(1).Begin().U8(1).Begin().U8(5).Str(L"").Str(L"").Str(L"").Str(L"").Str(L"").I32(1).I32(0).U32(0).I32(1)
        .U8(9).U32(0).U32(4).End();
    bad.I32(0).I32(10).I32(0).I32(1).End();
    EXPECT_EQ(Read(bad.Get(), blob), nullptr);
}

TEST(DefinitionStreamTest, DoubleListItems)
{
    CDataTypeDefMultiDouble def;
    def.ItemDefinitions.resize(3);
    const auto size = static_cast<uint32_t>(def.GetSerialisedSize());
    EXPECT_EQ(size, 49u + 57 + 4 + 6 + 3 * (49 + 45));
    CBlobField exact(size, nullptr, 3);
    EXPECT_TRUE(def.Serialise(exact));
    EXPECT_EQ(exact.GetRemaining(), 0u);
    CBlobField tooSmall(size - 1, nullptr, 3);
    EXPECT_FALSE(def.Serialise(tooSmall));

    // The second item fails (version 0) and is appended all the same.
    CBytes b;
    b.U32(7).Begin().U8(1);
    Common(b, L"List");
    b.Str(L"").Str(L"/").F64(0).F64(10).F64(1).I32(2).I32(4).F64(0.01).I32(0).I32(1).U32(2);
    b.Begin().U8(1);
    Common(b, L"First");
    b.F64(0).F64(1).F64(0).I32(0).I32(2).F64(0.5).End();
    b.Begin().U8(0).End();
    b.End();
    CBlobField blob;
    const auto read = Read(b.Get(), blob);
    ASSERT_NE(read, nullptr);
    const auto& list = dynamic_cast<const CDataTypeDefMultiDouble&>(*read);
    ASSERT_EQ(list.ItemDefinitions.size(), 2u);
    EXPECT_EQ(list.ItemDefinitions[0].Label, L"First");
    EXPECT_EQ(list.ItemDefinitions[0].MinStepping, 0.5);

    // Items after a failed one are not read: a count of broken 5-byte
    // sections makes one definition, not one for every section.
    CBytes broken;
    broken.U32(7).Begin().U8(1);
    Common(broken, L"List");
    broken.Str(L"").Str(L"/").F64(0).F64(10).F64(1).I32(2).I32(4).F64(0.01).I32(0).I32(1).U32(1000);
    for (int i = 0; i < 1000; ++i)
        broken.Begin().U8(0).End();
    const auto few = Read(broken.End().Get(), blob);
    ASSERT_NE(few, nullptr);
    EXPECT_EQ(dynamic_cast<const CDataTypeDefMultiDouble&>(*few).ItemDefinitions.size(), 1u);

    // An item count the bytes cannot hold fails before any item is made.
    CBytes huge;
    huge.U32(7).Begin().U8(1);
    Common(huge, L"List");
    huge.Str(L"").Str(L"/").F64(0).F64(10).F64(1).I32(2).I32(4).F64(0.01).I32(0).I32(1).U32(0x40000000).End();
    EXPECT_EQ(Read(huge.Get(), blob), nullptr);
}

TEST(DefinitionStreamTest, RowForms)
{
    // An integer in its row form: tag, common part (version 5), kind version, values.
    const CDataFieldVector integer = CFields()
                                         .UInt(1)
                                         .Byte(5).Text(L"Qty").Text(L"d").Text(L"").Text(L"").Text(L"v")
                                         .Bool(true).Int(2).Hex(0x10).Bool(false).UInt(1).UInt(3)
                                         .Byte(1).Int(-5).Int(5).Int(1).Int(1)
                                         .Get();
    size_t index = 0;
    auto def = ReadDataTypeDefFromFields(integer, index);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(index, integer.size());
    EXPECT_EQ(def->Label, L"Qty");
    EXPECT_EQ(def->ValidationText, L"v");
    EXPECT_EQ(def->Flags, 0x10u);
    EXPECT_EQ(def->GetPhase(), 1);
    EXPECT_EQ(def->GetCounterparty(), 3);
    EXPECT_EQ(dynamic_cast<CDataTypeDefInteger&>(*def).MinValue, -5);

    // Common version 4: the kind version follows the control fields directly.
    const CDataFieldVector old = CFields()
                                     .UInt(4)
                                     .Byte(4).Text(L"Old").Text(L"").Text(L"").Text(L"").Text(L"")
                                     .Bool(true).Int(0).Hex(0).Bool(true).Int(2).Byte(1).Int(2).Byte(1)
                                     .Byte(1).Bool(true)
                                     .Get();
    index = 0;
    def = ReadDataTypeDefFromFields(old, index);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->GetCounterparty(), 4);
    EXPECT_EQ(def->GetControl()->GetKind(), 2);
    EXPECT_TRUE(dynamic_cast<CDataTypeDefBool&>(*def).Default);

    // A date with its 16-bit flags word, and a double list with one item.
    const CDataFieldVector date = CFields()
                                      .UInt(5)
                                      .Byte(5).Text(L"D").Text(L"").Text(L"%Y").Text(L"").Text(L"")
                                      .Bool(true).Int(0).Hex(0).Bool(false).UInt(0).UInt(4)
                                      .Byte(1).Date(2024, 3, 5).Date(2024, 1, 1).Date(2024, 12, 31).Word(1)
                                      .Get();
    index = 0;
    def = ReadDataTypeDefFromFields(date, index);
    ASSERT_NE(def, nullptr);
    EXPECT_TRUE(dynamic_cast<CDataTypeDefDateTime&>(*def).GetDefaultToToday());

    const CDataFieldVector doubles = CFields()
                                         .UInt(7)
                                         .Byte(5).Text(L"L").Text(L"").Text(L"").Text(L"").Text(L"")
                                         .Bool(true).Int(0).Hex(0).Bool(false).UInt(0).UInt(4)
                                         .Byte(1).Text(L"dt").Text(L";").Double(0).Double(9).Double(1).Int(1).Int(3)
                                         .Double(0.5).Int(1).Int(2).UInt(1)
                                         .Byte(5).Text(L"I").Text(L"").Text(L"").Text(L"").Text(L"")
                                         .Bool(true).Int(0).Hex(0).Bool(false).UInt(0).UInt(4)
                                         .Byte(1).Double(0).Double(1).Double(0).Int(0).Int(2).Double(0.5)
                                         .Get();
    index = 0;
    def = ReadDataTypeDefFromFields(doubles, index);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(index, doubles.size());
    const auto& list = dynamic_cast<CDataTypeDefMultiDouble&>(*def);
    EXPECT_EQ(list.Separator, L";");
    ASSERT_EQ(list.ItemDefinitions.size(), 1u);
    EXPECT_EQ(list.ItemDefinitions[0].Label, L"I");

    // Failures: the lookup tag, a field of another type, a version 0.
    index = 0;
    EXPECT_EQ(ReadDataTypeDefFromFields(CFields().UInt(6).Get(), index), nullptr);
    CDataFieldVector wrongType = integer;
    wrongType[7] = Int(0); // the aux flag must be a bool field
    index = 0;
    EXPECT_EQ(ReadDataTypeDefFromFields(wrongType, index), nullptr);
    CDataFieldVector zeroKindVersion = integer;
    zeroKindVersion[13] = CDataField();
    zeroKindVersion[13].SetByte(0);
    index = 0;
    EXPECT_EQ(ReadDataTypeDefFromFields(zeroKindVersion, index), nullptr);
    index = 0;
    EXPECT_EQ(ReadDataTypeDefFromFields(CDataFieldVector(integer.begin(), integer.end() - 1), index), nullptr);
}
