#include "records/AttribValsCollection.h"
#include "pricefmt/DataTypeDefBool.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "pricefmt/DataTypeDefContainer.h"
#include "pricefmt/DataTypeDefInteger.h"

#include "DefinitionFixtures.h"
#include "StreamBytes.h"

using namespace pricefmttest;
using PrcFmt::CAttribValsCollection;
using PrcFmt::CAttribValueList;
using PrcFmt::CDataTypeDefCollection;

namespace
{
// A boolean definition in its stream form, written by hand: tag 4, section
// (version 1), common section (version 5), the default as a 4-byte bool.
Bytes BoolDef(const std::wstring& label, uint32_t phase = 0, uint32_t sides = 4, bool value = false)
{
    CBytes b;
    b.U32(4).Begin().U8(1);
    b.Begin().U8(5).Str(label).Str(L"").Str(L"").Str(L"").Str(L"").I32(1).I32(0).U32(0).I32(0).U32(phase).U32(sides)
        .End();
    return b.I32(value ? 1 : 0).End().Get();
}

// The facets of a new format: seven entries of 0.
Bytes DefaultFacets()
{
    CBytes b;
    b.Begin().U8(0).U32(7);
    for (int i = 0; i < 7; ++i)
        b.Begin().U8(0).I32(0).End();
    return b.End().Get();
}

std::unique_ptr<CDataTypeDef> BoolDefinition(const std::wstring& label, int32_t phase = 0, int32_t sides = 4)
{
    auto d = std::make_unique<CDataTypeDefBool>();
    d->Label = label;
    d->SetPhase(phase);
    d->SetCounterparty(sides);
    return d;
}

// Format 12: a common price-phase boolean and a buyer-only one.
CDataTypeDefContainer CommonAndBuyer()
{
    CDataTypeDefContainer format;
    format.SetFormatId(12);
    format.SetAdditionalValue(-3);
    format.AddDefinition(BoolDefinition(L"Common"));
    format.AddDefinition(BoolDefinition(L"Buyer", 0, 1));
    return format;
}

Bytes CommonAndBuyerBody()
{
    return CBytes()
        .I32(12)
        .I32(1)
        .Append(BoolDef(L"Common"))
        .I32(-3)
        .Append(DefaultFacets())
        .I32(2)
        .U8(2)
        .U8(6)
        .Append(BoolDef(L"Buyer", 0, 1))
        .Get();
}
}

TEST(PriceFormatStreamTest, BodyWritesLegacyDefinitionsFirstThenMarkers)
{
    const CDataTypeDefContainer format = CommonAndBuyer();
    const Bytes body = CommonAndBuyerBody();
    // 16 + facets 72 + per position 1 + definition (tag 4, common 49 + 2 per
    // label character, boolean kind part 9).
    ASSERT_EQ(format.GetBodySize(), 16u + 72 + (1 + 4 + 61 + 9) + (1 + 4 + 59 + 9));
    ASSERT_EQ(body.size(), format.GetBodySize());
    const Bytes section = CBytes().Begin().U8(6).Append(body).End().Get();
    EXPECT_EQ(format.GetSerialisedSize(), static_cast<int32_t>(section.size()));
    EXPECT_EQ(WriteExact(format, static_cast<uint32_t>(section.size())), section);

    CDataTypeDefContainer read;
    CBlobField blob;
    Load(blob, section);
    ASSERT_TRUE(read.Deserialise(blob));
    EXPECT_EQ(read, format);

    // A reader of body version 1 finds only the common definition.
    CDataTypeDefContainer old;
    Load(blob, body);
    ASSERT_TRUE(old.ReadBody(blob, 1));
    ASSERT_EQ(old.GetDefinitionCount(), 1u);
    EXPECT_EQ(old.GetDefinition(0)->Label, L"Common");
    EXPECT_EQ(old.GetAdditionalValue(), 0);

    // Version 5 also takes the additional value and the facets.
    Load(blob, body);
    ASSERT_TRUE(old.ReadBody(blob, 5));
    EXPECT_EQ(old.GetDefinitionCount(), 1u);
    EXPECT_EQ(old.GetAdditionalValue(), -3);
    EXPECT_EQ(old.GetFacets().GetSetting(6), 0) << "seven entries read, nothing completed";

    // An empty position cannot be written.
    CDataTypeDefContainer withHole = CommonAndBuyer();
    withHole.AddDefinition(nullptr);
    CBlobField big(1000, nullptr, 3);
    EXPECT_FALSE(withHole.Serialise(big));
}

TEST(PriceFormatStreamTest, MarkersAboveSixLeaveEmptyPositions)
{
    const Bytes body = CBytes()
                           .I32(5)
                           .I32(1)
                           .Append(BoolDef(L"Legacy"))
                           .I32(0)
                           .Append(DefaultFacets())
                           .I32(4)
                           .U8(6)
                           .Append(BoolDef(L"First", 1))
                           .U8(7)
                           .Append(BoolDef(L"Newer", 2))
                           .U8(1)
                           .U8(6)
                           .Append(BoolDef(L"Last", 0, 3))
                           .Get();
    CDataTypeDefContainer format;
    CBlobField blob;
    Load(blob, body);
    ASSERT_TRUE(format.ReadBody(blob, 6));
    ASSERT_EQ(format.GetDefinitionCount(), 4u);
    EXPECT_EQ(format.GetDefinition(0)->Label, L"First");
    EXPECT_EQ(format.GetDefinition(1), nullptr);
    EXPECT_EQ(format.GetDefinition(2)->Label, L"Legacy") << "any marker below 6 takes the next legacy definition";
    EXPECT_EQ(format.GetDefinition(3)->Label, L"Last");
    EXPECT_EQ(blob.GetRemaining(), 0u);

    // A marker below 6 with no legacy definition left fails.
    const Bytes missing =
        CBytes().I32(5).I32(0).I32(0).Append(DefaultFacets()).I32(1).U8(2).Get();
    Load(blob, missing);
    EXPECT_FALSE(format.ReadBody(blob, 6));
    // A position count the bytes cannot hold fails before anything is sized.
    const Bytes huge = CBytes().I32(5).I32(0).I32(0).Append(DefaultFacets()).I32(0x7FFFFFFF).U8(2).Get();
    Load(blob, huge);
    EXPECT_FALSE(format.ReadBody(blob, 6));
    Load(blob, CBytes().I32(5).I32(0x40000000).U32(4).Get());
    EXPECT_FALSE(format.ReadBody(blob, 6)) << "legacy count beyond the bytes";
    Load(blob, CBytes().I32(5).I32(-1).Get());
    EXPECT_FALSE(format.ReadBody(blob, 6));
}

TEST(PriceFormatStreamTest, DefinitionCollectionSections)
{
    CDataTypeDefContainer term;
    term.SetFormatId(1);
    CDataTypeDefCollection collection(term, CommonAndBuyer());
    const Bytes termBody = CBytes().I32(1).I32(0).I32(0).Append(DefaultFacets()).I32(0).Get();
    const Bytes section =
        CBytes().Begin().U8(16).Append(CommonAndBuyerBody()).U32(2).Append(termBody).End().Get();
    ASSERT_EQ(collection.GetSerialisedSize(), section.size());
    EXPECT_EQ(WriteExact(collection, static_cast<uint32_t>(section.size())), section);

    CDataTypeDefCollection read;
    CBlobField blob;
    Load(blob, section);
    ASSERT_TRUE(read.Deserialise(blob));
    EXPECT_EQ(read, collection);

    // Version 16 requires exactly two entries.
    const Bytes three =
        CBytes().Begin().U8(16).Append(CommonAndBuyerBody()).U32(3).Append(termBody).Append(termBody).End().Get();
    Load(blob, three);
    EXPECT_FALSE(read.Deserialise(blob));

    // A later version may carry more.
    Bytes later = three;
    later[4] = 17;
    Load(blob, later);
    ASSERT_TRUE(read.Deserialise(blob));
    EXPECT_EQ(read.GetFormatCount(), 3u);
    EXPECT_EQ(read.GetPrimaryFormatId(), 12);
    EXPECT_EQ(read.GetFormat(2).GetFormatId(), 1);

    // Before version 16 the section holds the primary format alone.
    const Bytes old = CBytes().Begin().U8(6).Append(CommonAndBuyerBody()).End().Get();
    Load(blob, old);
    ASSERT_TRUE(read.Deserialise(blob));
    EXPECT_EQ(read.GetFormatCount(), 2u);
    EXPECT_EQ(read.GetFirstFormatId(), 1);
    EXPECT_EQ(read.GetPrimaryFormat(), CommonAndBuyer());

    // Version 0 and an entry count the bytes cannot hold.
    Bytes zero = old;
    zero[4] = 0;
    Load(blob, zero);
    EXPECT_FALSE(read.Deserialise(blob));
    const Bytes huge = CBytes().Begin().U8(17).Append(CommonAndBuyerBody()).U32(0xFFFFFFFF).End().Get();
    Load(blob, huge);
    EXPECT_FALSE(read.Deserialise(blob));
}

TEST(PriceFormatStreamTest, ValueCollectionSections)
{
    CAttribValsCollection values;
    values.GetEntry(1).formatId = 12;
    const CDataTypeDefCollection definitions(CommonAndBuyer());
    CAttribValsCollection built(definitions, false);
    definitions.MakeDefaultValues(built, 1);
    built.GetPrimaryValues().GetWritableValue(0, 4).SetBool(true);

    // Entry 1: one legacy value, two slots (legacy, buyer); then id, count,
    // entry 0's empty body and id 1.
    const Bytes section = CBytes()
                              .Begin()
                              .U8(16)
                              .U32(1)
                              .BoolField(true)
                              .U32(2)
                              .U8(0x14)
                              .U8(0x01)
                              .BoolField(false)
                              .I32(12)
                              .U32(2)
                              .U32(0)
                              .U32(0)
                              .I32(1)
                              .End()
                              .Get();
    ASSERT_EQ(built.GetSerialisedSize(), section.size());
    EXPECT_EQ(built.GetSerialisedSize(), 9u + (8 + 3 + 3) + 4 + 8 + 4);
    EXPECT_EQ(WriteExact(built, static_cast<uint32_t>(section.size())), section);

    CAttribValsCollection read;
    CBlobField blob;
    Load(blob, section);
    ASSERT_TRUE(read.Deserialise(blob));
    EXPECT_EQ(read, built);

    // Version 16 with three entries fails; version 17 with four keeps two.
    CBytes four;
    four.Begin().U8(17).U32(0).U32(1).U8(0x04).IntField(5).I32(12).U32(4);
    for (int entry = 0; entry < 3; ++entry)
        four.U32(0).U32(1).U8(0x04).IntField(entry).I32(20 + entry);
    four.End().U32(0xDDDDDDDD);
    Load(blob, four.Get());
    ASSERT_TRUE(read.Deserialise(blob));
    EXPECT_EQ(read.GetEntryCount(), 2u);
    EXPECT_EQ(read.GetFirstFormatId(), 20);
    EXPECT_EQ(read.GetPrimaryFormatId(), 12);
    uint32_t after;
    ASSERT_TRUE(blob.ReadUInt32(after));
    EXPECT_EQ(after, 0xDDDDDDDDu) << "the other entries' bytes are skipped";

    Bytes sixteen = four.Get();
    sixteen[4] = 16;
    Load(blob, sixteen);
    EXPECT_FALSE(read.Deserialise(blob));
}

TEST(PriceFormatStreamTest, LegacyValueCollectionReadsAnsiText)
{
    // Version 1: entry 1's body alone: two common values, strings in Windows-1252.
    const Bytes section =
        CBytes().Begin().U8(1).U32(2).AnsiStringField("caf\xE9").IntField(7).End().Get();
    CAttribValsCollection values;
    CBlobField blob;
    Load(blob, section);
    ASSERT_TRUE(values.Deserialise(blob));
    EXPECT_EQ(values.GetPrimaryFormatId(), -1);
    const CAttribValueList& list = values.GetPrimaryValues();
    EXPECT_TRUE(list.IsLegacy());
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_TRUE(list.IsLegacySlot(0));
    EXPECT_TRUE(list.IsLegacySlot(1));
    EXPECT_EQ(list.GetSlots()[0].flags, 0x14);
    EXPECT_EQ(*list.GetValue(0, 4), Text(L"caf\u00E9"));
    EXPECT_EQ(*list.GetValue(1, 4), Int(7));
    EXPECT_EQ(values.GetFirstFormatId(), 1);
    EXPECT_EQ(blob.GetStringEncoding(), 3) << "the blob's own encoding is restored";

    // Version 2 reads UTF-16 again.
    const Bytes utf16 = CBytes().Begin().U8(2).U32(1).StringField(L"caf\u00E9").End().Get();
    Load(blob, utf16);
    ASSERT_TRUE(values.Deserialise(blob));
    EXPECT_EQ(*values.GetPrimaryValues().GetValue(0, 4), Text(L"caf\u00E9"));

    // A legacy list whose slot count does not match the format is rebuilt by its owner.
    EXPECT_TRUE(CommonAndBuyer().HasLegacyCountMismatch(values.GetPrimaryValues()));
    values.SetPrimaryFormatIdIfUnknown(12);
    EXPECT_EQ(values.GetPrimaryFormatId(), 12);
}

TEST(PriceFormatStreamTest, ValueListBodySlotForms)
{
    const Bytes body = CBytes()
                           .U32(1)
                           .IntField(9)
                           .U32(4)
                           .U8(0x03)
                           .IntField(1)
                           .IntField(2)
                           .U8(0x80)
                           .Begin()
                           .U8(1)
                           .U32(0xEEEEEEEE)
                           .End()
                           .U8(0x14)
                           .U8(0x04)
                           .EmptyField()
                           .Get();
    CAttribValueList list;
    CBlobField blob;
    Load(blob, body);
    ASSERT_TRUE(list.ReadBody(blob, 6));
    ASSERT_EQ(list.GetCount(), 3u) << "the skipped section adds no slot";
    EXPECT_EQ(*list.GetValue(0, 1), Int(1));
    EXPECT_EQ(*list.GetValue(0, 2), Int(2));
    EXPECT_EQ(list.GetSlots()[1].flags, 0x14);
    EXPECT_EQ(*list.GetValue(1, 4), Int(9));
    EXPECT_TRUE(list.GetValue(2, 4)->IsEmpty());
    EXPECT_FALSE(list.IsLegacy());

    // Round trip of the value-list section with its size.
    const uint32_t size = list.GetSerialisedSize();
    EXPECT_EQ(size, 5u + 8 + (1 + 5 + 5) + (1 + 5) + (1 + 1));
    const Bytes written = WriteExact(list, size);
    CAttribValueList read;
    Load(blob, written);
    ASSERT_TRUE(read.Deserialise(blob));
    EXPECT_EQ(read, list);

    // A marked slot with no common value left, a count beyond the bytes.
    Load(blob, CBytes().U32(0).U32(1).U8(0x14).Get());
    EXPECT_FALSE(list.ReadBody(blob, 6));
    Load(blob, CBytes().U32(0x7FFFFFFF).IntField(1).Get());
    EXPECT_FALSE(list.ReadBody(blob, 6));
    Load(blob, CBytes().U32(0).U32(0x7FFFFFFF).U8(0).Get());
    EXPECT_FALSE(list.ReadBody(blob, 6));
    Load(blob, CBytes().Begin().U8(0).U32(0).U32(0).End().Get());
    EXPECT_FALSE(list.Deserialise(blob)) << "version 0";

    // A marked slot that lost its common value still writes one (empty) value.
    CAttribValueList marked;
    CDataTypeDefContainer format;
    format.AddDefinition(BoolDefinition(L"L"));
    marked.InitFromFormat(format);
    EXPECT_EQ(WriteExact(marked, marked.GetSerialisedSize()),
              CBytes().Begin().U8(6).U32(1).EmptyField().U32(1).U8(0x10).End().Get());
}

TEST(PriceFormatStreamTest, FieldVectorForms)
{
    CDataTypeDefContainer term;
    term.SetFormatId(1);
    const CDataTypeDefCollection collection(term, CommonAndBuyer());
    CDataFieldVector fields;
    ASSERT_TRUE(collection.WriteToFields(fields));
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].GetType(), DataFieldByte);
    EXPECT_EQ(fields[1].GetType(), DataFieldBinary);
    EXPECT_EQ(fields[1].GetSize(), collection.GetSerialisedSize());
    CDataTypeDefCollection read;
    ASSERT_TRUE(read.ReadFromFields(fields));
    EXPECT_EQ(read, collection);

    // A price format (version 6) in a binary field.
    CDataTypeDefCollection fromFormat;
    const Bytes section = CBytes().Begin().U8(6).Append(CommonAndBuyerBody()).End().Get();
    ASSERT_TRUE(fromFormat.ReadFromFields(CFields().Byte(6).Binary(section).Get()));
    EXPECT_EQ(fromFormat.GetPrimaryFormat(), CommonAndBuyer());
    EXPECT_EQ(fromFormat.GetFirstFormatId(), 1);

    // The legacy row form: version, id, count, the definitions' rows,
    // additional value and facets.
    const CDataFieldVector rows = CFields()
                                      .Byte(2)
                                      .Int(44)
                                      .Int(1)
                                      .UInt(1)
                                      .Byte(4).Text(L"Qty").Text(L"").Text(L"").Text(L"").Text(L"")
                                      .Bool(true).Int(0).Hex(0).Bool(false)
                                      .Byte(1).Int(0).Int(100).Int(10).Int(5)
                                      .Int(17)
                                      .Byte(0).UInt(1).Byte(0).Int(6)
                                      .Get();
    CDataTypeDefContainer format;
    ASSERT_TRUE(format.ReadFromFields(rows));
    EXPECT_EQ(format.GetFormatId(), 44);
    ASSERT_EQ(format.GetDefinitionCount(), 1u);
    EXPECT_EQ(format.GetDefinition(0)->Label, L"Qty");
    EXPECT_EQ(dynamic_cast<const CDataTypeDefInteger&>(*format.GetDefinition(0)).MinStepping, 5);
    EXPECT_EQ(format.GetAdditionalValue(), 17);
    EXPECT_EQ(format.GetFacets().GetSetting(0), 6);
    EXPECT_EQ(format.GetFacets().GetSetting(6), 3);

    CDataTypeDefCollection legacy;
    ASSERT_TRUE(legacy.ReadFromFields(rows));
    EXPECT_EQ(legacy.GetPrimaryFormatId(), 44);
    EXPECT_EQ(legacy.GetFirstFormatId(), 1);

    // Version 1 rows stop after the definitions.
    CDataFieldVector version1(rows.begin(), rows.begin() + 19);
    version1[0] = CDataField();
    version1[0].SetByte(1);
    CDataTypeDefContainer older;
    ASSERT_TRUE(older.ReadFromFields(version1));
    EXPECT_EQ(older.GetAdditionalValue(), 0);

    // Failures leave the collection as it was.
    CDataTypeDefCollection kept(CommonAndBuyer());
    EXPECT_FALSE(kept.ReadFromFields({}));
    EXPECT_FALSE(kept.ReadFromFields(CFields().Int(16).Get())) << "field 0 must be a byte";
    EXPECT_FALSE(kept.ReadFromFields(CFields().Byte(16).Get())) << "no binary field";
    EXPECT_FALSE(kept.ReadFromFields(CFields().Byte(16).Binary({1, 2, 3}).Get()));
    EXPECT_FALSE(kept.ReadFromFields(CFields().Byte(2).Int(44).Int(5).Get())) << "count beyond the fields";
    EXPECT_FALSE(kept.ReadFromFields(CFields().Byte(0).Int(44).Int(0).Get())) << "version 0";
    EXPECT_EQ(kept.GetPrimaryFormat(), CommonAndBuyer());
}

// The sections carry UTF-16 strings whatever the blob's own encoding: what
// is measured is what is written, the text reads back whole, and the blob's
// encoding is the same afterwards.
TEST(PriceFormatStreamTest, SectionsWriteUtf16InBlobsOfEveryEncoding)
{
    const std::wstring text = L"Z\u00fcrich \u20ac";
    CDataTypeDefContainer format = CommonAndBuyer();
    format.AddDefinition(BoolDefinition(text));
    const CDataTypeDefCollection definitions(format);
    const CAttribValueList list = OneSlot(Text(text));
    CAttribValsCollection values;
    values.GetPrimaryValues() = list;
    values.GetFirstValues() = list;

    const auto check = [](const auto& object, auto read, int32_t encoding) {
        const uint32_t size = static_cast<uint32_t>(object.GetSerialisedSize());
        CBlobField blob(size, nullptr, encoding);
        ASSERT_TRUE(object.Serialise(blob)) << encoding;
        EXPECT_EQ(blob.GetPosition(), size) << encoding;
        EXPECT_EQ(blob.GetStringEncoding(), encoding);
        CBlobField in(nullptr, encoding);
        Load(in, Written(blob));
        in.SetStringEncoding(encoding);
        ASSERT_TRUE(read.Deserialise(in)) << encoding;
        EXPECT_EQ(read, object) << encoding;
        EXPECT_EQ(in.GetStringEncoding(), encoding);
    };
    for (int32_t encoding : {1, 2, 3})
    {
        check(list, CAttribValueList(), encoding);
        check(values, CAttribValsCollection(), encoding);
        check(definitions, CDataTypeDefCollection(), encoding);
        check(format, CDataTypeDefContainer(), encoding);
    }
}
