#include "records/AttribValsCollection.h"
#include "pricefmt/DataTypeDefBool.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "pricefmt/DataTypeDefContainer.h"
#include "pricefmt/DataTypeDefDouble.h"
#include "pricefmt/DataTypeDefInteger.h"
#include "pricefmt/DataTypeDefString.h"
#include "pricefmt/FieldSelector.h"

#include "DefinitionFixtures.h"

using namespace pricefmttest;
using PrcFmt::CAttribValsCollection;
using PrcFmt::CAttribValueList;
using PrcFmt::CDataTypeDefCollection;

namespace
{
std::unique_ptr<CDataTypeDef> Integer(const std::wstring& label, int32_t sides, int32_t phase = 0, int32_t def = 0)
{
    auto d = std::make_unique<CDataTypeDefInteger>();
    d->Label = label;
    d->SetCounterparty(sides);
    d->SetPhase(phase);
    d->Default = def;
    return d;
}

// A format of id 7: buyer-only, seller-only, both-sided and common integers
// with defaults 1, 2, 3 and 4.
CDataTypeDefContainer FourSides()
{
    CDataTypeDefContainer format;
    format.SetFormatId(7);
    format.AddDefinition(Integer(L"Buyer", 1, 0, 1));
    format.AddDefinition(Integer(L"Seller", 2, 0, 2));
    format.AddDefinition(Integer(L"Both", 3, 0, 3));
    format.AddDefinition(Integer(L"Common", 4, 0, 4));
    return format;
}

// The side codes a slot holds.
std::vector<uint8_t> Sides(const CAttribValueList& list, size_t index)
{
    std::vector<uint8_t> sides;
    list.GetSlotSides(index, sides);
    return sides;
}
}

TEST(DataTypeDefCollectionTest, DefaultCollection)
{
    CDataTypeDefCollection collection;
    EXPECT_EQ(collection.GetFormatCount(), 2u);
    EXPECT_EQ(collection.GetFirstFormatId(), 1);
    EXPECT_EQ(collection.GetPrimaryFormatId(), 0);
    EXPECT_TRUE(collection.IsEmpty());
    EXPECT_EQ(collection.GetDefinitionCount(), 0u);
    EXPECT_THROW(collection.Begin().GetDefinition(), CDataTypeDefCollection::XIteratorOutOfRange);

    const CDataTypeDefCollection fromPrimary(FourSides());
    EXPECT_EQ(fromPrimary.GetFirstFormatId(), 1);
    EXPECT_EQ(fromPrimary.GetPrimaryFormatId(), 7);
    EXPECT_EQ(fromPrimary.GetPrimaryFormat(), FourSides());
}

TEST(DataTypeDefCollectionTest, IteratesEveryPositionEmptyOnesIncluded)
{
    CDataTypeDefContainer format;
    format.AddDefinition(Integer(L"A", 4));
    format.AddDefinition(nullptr);
    format.AddDefinition(Integer(L"C", 4));
    // Moved in: a copy of a format with an empty position would be empty.
    CDataTypeDefCollection collection;
    collection.GetPrimaryFormat() = std::move(format);
    EXPECT_EQ(collection.GetDefinitionCount(), 3u);

    std::vector<std::wstring> seen;
    for (auto it = collection.Begin(); it != collection.End(); ++it)
    {
        EXPECT_EQ(it.GetFormatIndex(), 1u);
        if (it.IsValid())
        {
            seen.push_back(it.GetDefinition().Label);
            continue;
        }
        seen.push_back(L"-");
        try
        {
            it.GetDefinition();
            ADD_FAILURE();
        }
        catch (const CDataTypeDefCollection::XMissingData& e)
        {
            EXPECT_EQ(GetExceptionMessage(e), L"CDataTypeDefCollection has missing data.");
        }
    }
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"A", L"-", L"C"}));
    try
    {
        collection.End().GetDefinition();
        ADD_FAILURE();
    }
    catch (const CDataTypeDefCollection::XDataTypeDefCollection& e)
    {
        EXPECT_EQ(GetExceptionMessage(e), L"CDataTypeDefCollection iterator out of range.");
    }
}

TEST(DataTypeDefCollectionTest, CompatibilityNeedsIdsAndSlotCounts)
{
    const CDataTypeDefCollection collection(FourSides());
    CAttribValsCollection values(collection, false);
    EXPECT_TRUE(collection.IsCompatible(values));
    EXPECT_EQ(values.GetPrimaryFormatId(), 7);
    EXPECT_EQ(values.GetPrimaryValues().GetCount(), 4u);

    CAttribValueList shorter;
    CDataTypeDefContainer copy;
    copy.SetFormatId(7);
    copy.AddDefinition(Integer(L"x", 4));
    shorter.InitFromFormat(copy);
    values.GetPrimaryValues() = shorter;
    EXPECT_FALSE(collection.IsCompatible(values)) << "one slot against four positions";

    CAttribValsCollection otherId(collection, false);
    otherId.GetEntry(1).formatId = 8;
    EXPECT_FALSE(collection.IsCompatible(otherId));
    EXPECT_FALSE(collection.IsCompatible(CAttribValsCollection()));
}

TEST(DataTypeDefCollectionTest, PrimaryOnlyValues)
{
    CDataTypeDefContainer term;
    term.SetFormatId(3);
    term.AddDefinition(Integer(L"T1", 4));
    term.AddDefinition(Integer(L"T2", 4));
    const CDataTypeDefCollection collection(term, FourSides());
    const CAttribValsCollection primaryOnly(collection, true);
    EXPECT_EQ(primaryOnly.GetFirstFormatId(), 1);
    EXPECT_EQ(primaryOnly.GetFirstValues().GetCount(), 0u);
    EXPECT_EQ(primaryOnly.GetPrimaryValues().GetCount(), 4u);
    const CAttribValsCollection all(collection, false);
    EXPECT_EQ(all.GetFirstFormatId(), 3);
    EXPECT_EQ(all.GetFirstValues().GetCount(), 2u);
    EXPECT_TRUE(all.GetPrimaryValues().IsLegacySlot(3)) << "the common price-phase definition is a legacy one";
    EXPECT_FALSE(all.GetPrimaryValues().IsLegacySlot(0));
}

TEST(DataTypeDefCollectionTest, DefaultValuesBySideMask)
{
    const CDataTypeDefCollection collection(FourSides());
    CAttribValsCollection values(collection, false);

    collection.MakeDefaultValues(values, 1);
    const CAttribValueList& buyer = values.GetPrimaryValues();
    EXPECT_EQ(Sides(buyer, 0), (std::vector<uint8_t>{1}));
    EXPECT_EQ(Sides(buyer, 1), (std::vector<uint8_t>{}));
    EXPECT_EQ(Sides(buyer, 2), (std::vector<uint8_t>{1}));
    EXPECT_EQ(Sides(buyer, 3), (std::vector<uint8_t>{4}));
    EXPECT_EQ(*buyer.GetValue(3, 4), Int(4));
    EXPECT_TRUE(buyer.IsLegacySlot(3));

    collection.MakeDefaultValues(values, 3);
    const CAttribValueList& both = values.GetPrimaryValues();
    EXPECT_EQ(Sides(both, 2), (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(both.GetSlots()[2].values.size(), 2u);
    EXPECT_EQ(Sides(both, 1), (std::vector<uint8_t>{2}));

    collection.MakeDefaultValues(values, 0);
    EXPECT_EQ(Sides(values.GetPrimaryValues(), 3), (std::vector<uint8_t>{4})) << "common whatever the mask";
    EXPECT_EQ(Sides(values.GetPrimaryValues(), 0), (std::vector<uint8_t>{}));
}

TEST(DataTypeDefCollectionTest, AllDefaultsCoverPriceAndDealPhases)
{
    CDataTypeDefContainer format;
    const int32_t phases[] = {0, 1, 2, 100, 1000};
    for (int32_t phase : phases)
        format.AddDefinition(Integer(L"p", 4, phase, phase + 1));
    const CDataTypeDefCollection collection(format);
    CAttribValsCollection values(collection, false);
    collection.MakeAllDefaultValues(values);
    const CAttribValueList& list = values.GetPrimaryValues();
    EXPECT_EQ(*list.GetValue(0, 4), Int(1));
    EXPECT_EQ(*list.GetValue(1, 4), Int(2));
    for (size_t i = 2; i < 5; ++i)
        EXPECT_EQ(list.GetSlots()[i].values.size(), 0u) << i;
    EXPECT_FALSE(list.IsLegacy());
}

TEST(DataTypeDefCollectionTest, FillMissingValuesKeepsWhatIsThere)
{
    CDataTypeDefContainer format;
    format.AddDefinition(Integer(L"Both", 3, 0, 3));
    const CDataTypeDefCollection collection(format);
    CAttribValsCollection values(collection, false);
    values.GetPrimaryValues().GetWritableValue(0, 1).SetInt32(99);
    collection.FillMissingValues(values, FixedSelector(3));
    const CAttribValueList& list = values.GetPrimaryValues();
    EXPECT_EQ(*list.GetValue(0, 1), Int(99));
    EXPECT_EQ(*list.GetValue(0, 2), Int(3));

    // An empty existing value is filled; a selector without the side leaves it.
    CAttribValsCollection empty(collection, false);
    empty.GetPrimaryValues().GetWritableValue(0, 2);
    collection.FillMissingValues(empty, FixedSelector(2));
    EXPECT_EQ(*empty.GetPrimaryValues().GetValue(0, 2), Int(3));
    EXPECT_EQ(empty.GetPrimaryValues().GetValue(0, 1), nullptr);
    collection.FillMissingValues(empty, FixedSelector(0));
    EXPECT_EQ(empty.GetPrimaryValues().GetValue(0, 1), nullptr);
}

TEST(DataTypeDefCollectionTest, DefaultsPassOverEmptyPositions)
{
    // A format whose middle position was left empty by a newer stream.
    CDataTypeDefContainer format;
    format.AddDefinition(Integer(L"A", 4, 0, 1));
    format.AddDefinition(nullptr);
    format.AddDefinition(Integer(L"C", 4, 0, 3));
    CDataTypeDefCollection collection;
    collection.GetPrimaryFormat() = std::move(format);

    CAttribValsCollection made(collection, false);
    collection.MakeDefaultValues(made, 3);
    EXPECT_EQ(*made.GetPrimaryValues().GetValue(2, 4), Int(3));

    // Filling gives the attribute after the empty position its default too.
    CAttribValsCollection filled(collection, false);
    collection.FillMissingValues(filled, FixedSelector(4));
    EXPECT_EQ(*filled.GetPrimaryValues().GetValue(0, 4), Int(1));
    EXPECT_EQ(filled.GetPrimaryValues().GetSlots()[1].values.size(), 0u);
    ASSERT_NE(filled.GetPrimaryValues().GetValue(2, 4), nullptr);
    EXPECT_EQ(*filled.GetPrimaryValues().GetValue(2, 4), Int(3));
}

TEST(DataTypeDefCollectionTest, CopyingAFormatWithAnEmptyPositionEmptiesIt)
{
    CDataTypeDefContainer format;
    format.SetFormatId(9);
    format.SetAdditionalValue(5);
    format.GetFacets().SetSetting(0, 8);
    format.AddDefinition(Integer(L"A", 4));
    format.AddDefinition(nullptr);
    const CDataTypeDefContainer copy(format);
    EXPECT_EQ(copy.GetFormatId(), 0);
    EXPECT_EQ(copy.GetDefinitionCount(), 0u);
    EXPECT_EQ(copy.GetAdditionalValue(), 5);
    EXPECT_EQ(copy.GetFacets().GetSetting(0), 8);

    // A whole format copies deeply and compares equal.
    CDataTypeDefContainer a = FourSides();
    CDataTypeDefContainer b;
    b.SetFormatId(2);
    CDataTypeDefContainer::SwapFormats(a, b);
    EXPECT_EQ(a.GetFormatId(), 2);
    EXPECT_EQ(b, FourSides());
    CDataTypeDefContainer::SwapFormats(b, b);
    EXPECT_EQ(b, FourSides());
    b.GetFacets().SetSetting(8, 0);
    EXPECT_NE(b, FourSides()) << "facets take part";
}

TEST(DataTypeDefCollectionTest, FindsDefinitionsByExactName)
{
    const CDataTypeDefContainer format = FourSides();
    size_t index = 99;
    const CDataTypeDef* found = format.FindDefinition(L"Both", index);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(format.FindDefinition(L"both", index), nullptr);
    EXPECT_EQ(index, 4u);
    EXPECT_FALSE(format.FindDefinitionIndex(L"", index));
    EXPECT_EQ(format.GetDefinition(4), nullptr);
}

TEST(DataTypeDefCollectionTest, LegacyCountMismatch)
{
    CBlobField blob;
    const uint8_t body[] = {1, 0, 0, 0, 1, 1, 0, 0, 0};
    blob.AssignCopy(body, sizeof body, 3);
    CAttribValueList legacy;
    ASSERT_TRUE(legacy.ReadBody(blob, 1));
    EXPECT_TRUE(FourSides().HasLegacyCountMismatch(legacy));
    CAttribValueList current;
    current.InitFromFormat(FourSides());
    EXPECT_FALSE(FourSides().HasLegacyCountMismatch(current));
}

TEST(DataTypeDefCollectionTest, IteratorAppliesDefinitionsToValues)
{
    CDataTypeDefContainer format;
    format.AddDefinition(Integer(L"Instrument", 4, 1000, 12));
    format.AddDefinition(Integer(L"Both", 3, 0, 3));
    const CDataTypeDefCollection collection(format);
    CAttribValsCollection values(collection, false);

    auto it = collection.Begin();
    std::wstring text;
    int32_t kind;
    EXPECT_FALSE(it.GetDisplayText(values, 4, text, kind)) << "no value yet";
    ASSERT_TRUE(it.GetValueText(values, 1, text, kind)) << "instrument phase: the default on a scratch copy";
    EXPECT_EQ(text, L"12");
    EXPECT_EQ(values.GetPrimaryValues().GetSlots()[0].values.size(), 0u) << "values untouched";

    ++it;
    values.GetPrimaryValues().GetWritableValue(1, 2).SetInt32(8);
    ASSERT_TRUE(it.GetDisplayText(values, 2, text, kind));
    EXPECT_EQ(text, L"8");
    ASSERT_TRUE(it.ResetToDefault(values, 2));
    EXPECT_EQ(*values.GetPrimaryValues().GetValue(1, 2), Int(3));
    EXPECT_FALSE(it.ResetToDefault(values, 1));
    ASSERT_TRUE(it.GetValueText(values, 3, text, kind));
    EXPECT_EQ(text, L"(S) 3");

    ++it;
    EXPECT_TRUE(it == collection.End());
    EXPECT_FALSE(it.GetDisplayText(values, 2, text, kind));
    EXPECT_FALSE(it.ResetToDefault(values, 2));
}

TEST(DataTypeDefCollectionTest, InvalidAttributeTexts)
{
    CDataTypeDefInteger def;
    def.Label = L"Settlement";
    const CDataTypeDefContainer::XInvalidAttribute named(Int(12), def);
    EXPECT_EQ(GetExceptionMessage(named), L"Invalid value \"12\" for attribute \"Settlement\"");
    EXPECT_EQ(named.GetAttributeName(), L"Settlement");
    EXPECT_EQ(named.GetValueText(), L"12");
    EXPECT_STREQ(named.what(), kx::kDevelopmentWhatText);

    def.Label.clear();
    const CDataTypeDefContainer::XInvalidAttribute unnamed(Text(L"x"), def);
    EXPECT_EQ(GetExceptionMessage(unnamed), L"Invalid attribute");

    const CDataTypeDefContainer::XInvalidAttribute empty(L"Venue", L"");
    EXPECT_EQ(GetExceptionMessage(empty), L"Invalid value \"\" for attribute \"Venue\"");
    try
    {
        throw CDataTypeDefContainer::XInvalidAttribute(Dbl(2.5), CDataTypeDefDouble());
    }
    catch (const CDataTypeDefContainer::XInvalidAttributeBase& e)
    {
        EXPECT_EQ(GetExceptionMessage(e), L"Invalid attribute");
    }
}
