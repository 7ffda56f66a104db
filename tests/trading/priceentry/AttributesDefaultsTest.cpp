// The attribute defaults of instrument 10 (term format 2, primary format 3)
// for the session's account: what is stored and applied, the reset of values
// that no longer fit, the right that disables defaults, the stream and the
// file that moved from the program's folder to the configuration folder.

#include "tests/support/TempDir.h"
#include "tests/trading/TradingSessionFixture.h"

#include "packages/StaticDataLists.h"
#include "pricefmt/DataTypeDefInteger.h"
#include "pricefmt/DataTypeDefString.h"
#include "settings/PersistableDetails.h"
#include "staticdata/tradingdb/PriceFormatCollection.h"
#include "trading/priceentry/AttributesDefaults.h"

#include <gtest/gtest.h>

using namespace tradingtest;

namespace
{
// Positions of the primary format: a price term for both sides, a common
// price term, a read-only one, one barred from user defaults and a deal term.
enum : size_t
{
    kRef,
    kLots,
    kFixed,
    kDesk,
    kVenue,
};

std::unique_ptr<CDataTypeDef> Definition(bool integer, int32_t counterparty, uint32_t flags = 0,
                                         int32_t phase = PhasePrice)
{
    std::unique_ptr<CDataTypeDef> definition;
    if (integer)
        definition = std::make_unique<CDataTypeDefInteger>();
    else
        definition = std::make_unique<CDataTypeDefString>();
    definition->SetCounterparty(counterparty);
    definition->SetPhase(phase);
    definition->Flags = flags;
    return definition;
}

CDataTypeDefContainer TermFormat()
{
    CDataTypeDefContainer term;
    term.SetFormatId(2);
    term.AddDefinition(Definition(false, CounterpartyCommon));
    return term;
}

CDataTypeDefContainer PrimaryFormat()
{
    CDataTypeDefContainer primary;
    primary.SetFormatId(3);
    primary.AddDefinition(Definition(false, CounterpartyBoth));
    primary.AddDefinition(Definition(true, CounterpartyCommon));
    primary.AddDefinition(Definition(false, CounterpartyCommon, CDataTypeDef::FlagReadOnly));
    primary.AddDefinition(Definition(false, CounterpartyCommon, CDataTypeDef::FlagDisallowUserDefaults));
    primary.AddDefinition(Definition(false, CounterpartyCommon, 0, PhaseDeal));
    return primary;
}

void ServeFormats(staticdatatest::CStaticDataScenario& scenario, bool disabled)
{
    scenario.Answer(L"GET PRICE FORMAT RECORDS", [] {
        auto list = CorePackageTypes::AdoptPackage(new CPriceFormatListPackage());
        for (const CDataTypeDefContainer& format : {TermFormat(), PrimaryFormat()})
        {
            auto record = std::make_unique<CPriceFormatRecord>();
            record->GetDefinition() = format;
            list->GetRecords().push_back(std::move(record));
        }
        return std::vector<CorePackageTypes::CPackagePtr>{list};
    });
    if (disabled)
        scenario.userRights.emplace_back(UserRightDisableUserDefaults, 2);
}

class AttributesDefaultsTest : public TradingSessionFixture
{
protected:
    explicit AttributesDefaultsTest(bool disabled = false)
        : TradingSessionFixture([disabled](staticdatatest::CStaticDataScenario& scenario) {
              ServeFormats(scenario, disabled);
          }),
          m_store(m_folder.Path().wstring(), L"")
    {
        SetProperties([](InstrumentProperties::CRecord& record) {
            record.SectionMask |= InstrumentProperties::InstrumentDefinition;
            record.PriceFormats = propertiestest::FormatsImage(TermFormat(), PrimaryFormat());
        });
    }

    // Empty values of the two formats.
    PrcFmt::CAttribValsCollection Values()
    {
        PrcFmt::CDataTypeDefCollection formats;
        PrcFmt::CAttribValsCollection values;
        values.GetEntry(0).formatId = 2;
        values.GetEntry(1).formatId = 3;
        EXPECT_TRUE(MakePriceFormatCollection(values, Database().GetPriceFormats(), formats));
        return PrcFmt::CAttribValsCollection(formats, false);
    }
    static void SetText(PrcFmt::CAttribValsCollection& values, size_t slot, int32_t side, const wchar_t* text)
    {
        values.GetEntry(1).values.GetWritableValue(slot, side).SetString(text);
    }
    static void SetNumber(PrcFmt::CAttribValsCollection& values, size_t slot, int32_t number)
    {
        values.GetEntry(1).values.GetWritableValue(slot, PrcFmt::SideCommon).SetInt32(number);
    }
    static const CDataField* Value(const PrcFmt::CAttribValsCollection& values, size_t slot, int32_t side)
    {
        return values.GetEntry(1).values.GetValue(slot, side);
    }
    static std::wstring TextOf(const CDataField* value)
    {
        std::wstring text;
        EXPECT_TRUE(value && value->GetString(text));
        return text;
    }
    static int32_t NumberOf(const CDataField* value)
    {
        int32_t number = 0;
        EXPECT_TRUE(value && value->GetInt32(number));
        return number;
    }
    // Values with every term of the primary format set.
    PrcFmt::CAttribValsCollection Filled()
    {
        PrcFmt::CAttribValsCollection values = Values();
        SetText(values, kRef, PrcFmt::SideBuyer, L"R1");
        SetNumber(values, kLots, 5);
        SetText(values, kFixed, PrcFmt::SideCommon, L"F");
        SetText(values, kDesk, PrcFmt::SideCommon, L"D");
        SetText(values, kVenue, PrcFmt::SideCommon, L"V");
        return values;
    }

    testsupport::TempDir m_folder;
    CAttributesDefaults m_store;
};

class DisabledAttributesDefaultsTest : public AttributesDefaultsTest
{
protected:
    DisabledAttributesDefaultsTest() : AttributesDefaultsTest(true) {}
};
}

TEST_F(AttributesDefaultsTest, StoresAndAppliesPriceTermsOnly)
{
    EXPECT_EQ(m_store.Query(Session(), kInstrument, 1), 0);
    m_store.Store(Session(), 1, Filled());
    EXPECT_EQ(m_store.Query(Session(), kInstrument, 1), 1);
    EXPECT_EQ(m_store.Query(Session(), kInstrument, 2), 0);

    PrcFmt::CAttribValsCollection values = Values();
    std::wstring message;
    ASSERT_TRUE(m_store.Apply(Session(), 1, values, message, 0));
    EXPECT_TRUE(message.empty());
    ASSERT_NE(Value(values, kRef, PrcFmt::SideBuyer), nullptr);
    EXPECT_EQ(TextOf(Value(values, kRef, PrcFmt::SideBuyer)), L"R1");
    EXPECT_EQ(NumberOf(Value(values, kLots, PrcFmt::SideCommon)), 5);
    for (size_t slot : {kFixed, kDesk, kVenue})
    {
        const CDataField* value = Value(values, slot, PrcFmt::SideCommon);
        EXPECT_TRUE(!value || value->IsEmpty()) << slot;
    }

    // Bit 0 keeps what the window holds and fills only what is empty.
    PrcFmt::CAttribValsCollection held = Values();
    SetNumber(held, kLots, 9);
    ASSERT_TRUE(m_store.Apply(Session(), 1, held, message, CAttributesDefaults::kKeepHeldValues));
    EXPECT_EQ(NumberOf(Value(held, kLots, PrcFmt::SideCommon)), 9);
    EXPECT_EQ(TextOf(Value(held, kRef, PrcFmt::SideBuyer)), L"R1");
    ASSERT_TRUE(m_store.Apply(Session(), 1, held, message, 0));
    EXPECT_EQ(NumberOf(Value(held, kLots, PrcFmt::SideCommon)), 5);

    // A read-only value an older file holds is never applied.
    CAttributesDefaultsMap old = m_store.GetMap();
    SetText(old.begin()->second, kFixed, PrcFmt::SideCommon, L"old");
    CPersistableDetails details(m_store.GetPersistName());
    details.SetBytes(m_store.GetPersistName(), WriteAttributesDefaultsStream(old));
    m_store.Load(details);
    PrcFmt::CAttribValsCollection fresh = Values();
    ASSERT_TRUE(m_store.Apply(Session(), 1, fresh, message, 0));
    const CDataField* fixed = Value(fresh, kFixed, PrcFmt::SideCommon);
    EXPECT_TRUE(!fixed || fixed->IsEmpty());
}

TEST_F(AttributesDefaultsTest, ChangedValueTypeResetsBothSides)
{
    m_store.Store(Session(), 1, Filled());
    m_store.Store(Session(), 2, Filled());
    ASSERT_EQ(m_store.GetMap().size(), 2u);
    PrcFmt::CAttribValsCollection values = Values();
    SetText(values, kLots, PrcFmt::SideCommon, L"five");
    const PrcFmt::CAttribValsCollection before = values;
    std::wstring message;
    EXPECT_FALSE(m_store.Apply(Session(), 1, values, message, 0));
    EXPECT_EQ(message, L"The previously saved default values for the Additional Terms could not be loaded. The "
                       L"default values have been reset.");
    EXPECT_EQ(values, before);
    EXPECT_TRUE(m_store.GetMap().empty());
    // Values naming a format the database lacks: false without a message.
    values.GetEntry(1).formatId = 44;
    message.clear();
    EXPECT_FALSE(m_store.Apply(Session(), 1, values, message, 0));
    EXPECT_TRUE(message.empty());
}

TEST_F(DisabledAttributesDefaultsTest, NothingStoredOrApplied)
{
    EXPECT_EQ(m_store.Query(Session(), kInstrument, 1), 2);
    m_store.Store(Session(), 1, Filled());
    EXPECT_TRUE(m_store.GetMap().empty());
    PrcFmt::CAttribValsCollection values = Values();
    const PrcFmt::CAttribValsCollection before = values;
    std::wstring message;
    EXPECT_TRUE(m_store.Apply(Session(), 1, values, message, 0));
    EXPECT_EQ(values, before);
    EXPECT_FALSE(std::filesystem::exists(m_folder / "AttribDefaults.cfg"));
}

TEST_F(AttributesDefaultsTest, StreamVersionsAndTheFileThatMoved)
{
    m_store.Store(Session(), 2, Filled());
    // Values read back are compared in their written form: a read fills the
    // empty common value of a legacy slot.
    const std::vector<uint8_t> written = WriteAttributesDefaultsStream(m_store.GetMap());
    CAttributesDefaultsMap stored;
    ASSERT_TRUE(ReadAttributesDefaultsStream(written, stored));
    const std::vector<uint8_t> canonical = WriteAttributesDefaultsStream(stored);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.begin()->first, (CAttributesDefaultsKey{2, 3, 2, m_account.GetId()}));

    // Version-1 entries carry no first format id: they get 1. The written
    // entry is: version 2, format 3, side, account, first format id (bytes 5
    // to 18), then the values' byte count and bytes.
    const auto account = static_cast<uint8_t>(m_account.GetId());
    std::vector<uint8_t> bytes = {1, 1, 0, 0, 0, 1, 3, 0, 0, 0, 2, account, 0, 0, 0};
    bytes.insert(bytes.end(), written.begin() + 19, written.end());
    CAttributesDefaultsMap read;
    ASSERT_TRUE(ReadAttributesDefaultsStream(bytes, read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read.begin()->first, (CAttributesDefaultsKey{1, 3, 2, m_account.GetId()}));
    for (const std::vector<uint8_t>& broken : std::vector<std::vector<uint8_t>>{
             {},
             {0, 0, 0, 0, 0},
             {1, 0xFF, 0xFF, 0xFF, 0x7F},
             {1, 1, 0, 0, 0, 2, 3, 0, 0, 0, 2, 7, 0, 0, 0, 3, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0x7F},
             {1, 1, 0, 0, 0, 2, 3, 0, 0, 0, 2, 7, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 9, 9},
         })
    {
        CAttributesDefaultsMap kept = stored;
        EXPECT_FALSE(ReadAttributesDefaultsStream(broken, kept)) << broken.size();
        EXPECT_EQ(WriteAttributesDefaultsStream(kept), canonical);
    }

    // A file beside the program is read once when the configuration folder
    // has none; writes go to the configuration folder only.
    testsupport::TempDir program;
    std::filesystem::copy_file(m_folder / "AttribDefaults.cfg", program / "AttribDefaults.cfg");
    const std::string programBytes = testsupport::ReadFileBytes(program / "AttribDefaults.cfg");
    testsupport::TempDir configuration;
    CAttributesDefaults moved(configuration.Path().wstring(), program.Path().wstring());
    EXPECT_EQ(WriteAttributesDefaultsStream(moved.GetMap()), canonical);
    EXPECT_FALSE(std::filesystem::exists(configuration / "AttribDefaults.cfg"));
    moved.Store(Session(), 1, Filled());
    EXPECT_TRUE(std::filesystem::exists(configuration / "AttribDefaults.cfg"));
    EXPECT_EQ(testsupport::ReadFileBytes(program / "AttribDefaults.cfg"), programBytes);
    CAttributesDefaults again(configuration.Path().wstring(), program.Path().wstring());
    EXPECT_EQ(again.GetMap().size(), 2u);
}
