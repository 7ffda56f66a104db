// The attribute columns a watch list takes from its account's trading
// database: the instrument-scope attributes of the price formats some
// instrument uses (by its own format or a broker's association), in the
// order of the formats, without the formats that ask for none; and what
// gathering them costs for many formats and instruments.

#include "features/watchlist/WatchListSheetServices.h"

#include "pricefmt/DataTypeDefDateTime.h"
#include "pricefmt/DataTypeDefInteger.h"
#include "pricefmt/DataTypeDefString.h"
#include "tests/staticdata/StaticDataScenario.h"
#include "tests/support/WorkCost.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
using CorePackageTypes::AdoptPackage;
using CorePackageTypes::CPackagePtr;
using CAttribute = CWatchListColumns::CAttribute;

struct CFormatSpec
{
    int32_t id;
    uint32_t flags;
    // Each attribute's name, type and whether it is of the instrument scope.
    std::vector<std::tuple<std::wstring, uint32_t, bool>> attributes;
};

std::unique_ptr<CDataTypeDef> MakeDefinition(uint32_t type)
{
    switch (type)
    {
    case DataTypeInteger:
        return std::make_unique<CDataTypeDefInteger>();
    case DataTypeDateTime:
        return std::make_unique<CDataTypeDefDateTime>();
    default:
        return std::make_unique<CDataTypeDefString>();
    }
}

// A database of the scenario with the given price formats, instruments 100
// onwards, and the broker associations of the instruments to the formats.
class CWatchListDatabase
{
public:
    CWatchListDatabase(const std::vector<CFormatSpec>& formats, uint32_t instruments,
                       const std::vector<CBPFAssociation>& associations)
    {
        m_scenario.Answer(L"GET PRICE FORMAT RECORDS", [formats] {
            auto list = AdoptPackage(new CPriceFormatListPackage());
            for (const CFormatSpec& spec : formats)
            {
                auto format = std::make_unique<CPriceFormatRecord>();
                format->GetDefinition().SetFormatId(spec.id);
                format->SetValue(spec.flags);
                for (const auto& [name, type, instrumentScope] : spec.attributes)
                {
                    std::unique_ptr<CDataTypeDef> definition = MakeDefinition(type);
                    definition->Label = name;
                    definition->SetPhase(instrumentScope ? PhaseInstrument : PhasePrice);
                    format->GetDefinition().AddDefinition(std::move(definition));
                }
                list->GetRecords().push_back(std::move(format));
            }
            return std::vector<CPackagePtr>{list};
        });
        m_scenario.Answer(L"GET INSTRUMENTS", [instruments] {
            CInstCollection collection(L"ORDO");
            collection.ResetIdCounters();
            for (uint32_t id = 100; id < 100 + instruments; ++id)
            {
                const std::wstring name = L"I" + std::to_wstring(id);
                testsupport::AddTo(collection, std::make_unique<CInstTypeAtomic>(id, name, name));
            }
            auto list = AdoptPackage(new CInstCollectionListPackage());
            list->GetRecords().push_back(std::make_unique<CInstCollection>(std::move(collection)));
            return std::vector<CPackagePtr>{list};
        });
        m_scenario.Answer(L"<3/106>", [associations] {
            auto list = AdoptPackage(new CBPFAssociationListPackage());
            for (const CBPFAssociation& association : associations)
                list->GetRecords().push_back(std::make_unique<CBPFAssociation>(association));
            return std::vector<CPackagePtr>{list};
        });
        m_scenario.Serve(m_querier);
        std::wstring error;
        EXPECT_TRUE(m_database.Load(CClientTradingDB::LoadPriceFormats | CClientTradingDB::LoadInstruments |
                                        CClientTradingDB::LoadBPFAssociations,
                                    m_querier, error))
            << error;
    }

    const CClientTradingDB& Get() const { return m_database; }

private:
    staticdatatest::CStaticDataScenario m_scenario;
    testsupport::CRecordingStaticDataQuerier m_querier;
    CClientTradingDB m_database;
};
}

TEST(WatchListAttributeColumns, AreTheInstrumentAttributesOfTheFormatsInUse)
{
    const std::vector<CFormatSpec> formats = {
        {3, 0, {{L"Size", DataTypeInteger, true}, {L"Bid Note", DataTypeString, false}, {L"When", DataTypeDateTime, true},
                {L"Venue", DataTypeString, true}}},
        // In use, but it asks for no watch list columns.
        {4, 0x1, {{L"Hidden", DataTypeInteger, true}}},
        // Used by no instrument.
        {5, 0, {{L"Unused", DataTypeInteger, true}}},
        // Used only through another broker's association.
        {6, 0, {{L"Broker Term", DataTypeInteger, true}}},
    };
    const CWatchListDatabase database(formats, 3,
                                      {CBPFAssociation(100, 6, 3), CBPFAssociation(101, 6, 4),
                                       CBPFAssociation(102, 6, 3), CBPFAssociation(101, 7, 6)});
    const std::vector<CAttribute> columns = CWatchListSheetServices::CollectAttributeColumns(database.Get());
    const std::vector<CAttribute> expected = {{L"Size", 1}, {L"When", 2}, {L"Venue", 0}, {L"Broker Term", 1}};
    EXPECT_EQ(expected, columns);
}

// Every format is looked up in what one visit of the instruments gathered:
// four times the formats and instruments cost about four times as much.
TEST(WatchListAttributeColumns, CostGrowsLinearlyWithFormatsAndInstruments)
{
    auto database = [](int32_t count) {
        std::vector<CFormatSpec> formats;
        std::vector<CBPFAssociation> associations;
        for (int32_t n = 0; n < count; ++n)
        {
            formats.push_back({1000 + n, 0, {{L"A" + std::to_wstring(n), DataTypeInteger, true}}});
            associations.emplace_back(static_cast<uint32_t>(100 + n), 6, 1000 + n);
        }
        return std::make_unique<CWatchListDatabase>(formats, static_cast<uint32_t>(count), associations);
    };
    const auto small = database(2000);
    const auto large = database(8000);
    size_t smallColumns = 0, largeColumns = 0;
    const double ratio =
        testsupport::CostRatio([&] { smallColumns = CWatchListSheetServices::CollectAttributeColumns(small->Get()).size(); },
                               [&] { largeColumns = CWatchListSheetServices::CollectAttributeColumns(large->Get()).size(); });
    EXPECT_EQ(smallColumns, 2000u);
    EXPECT_EQ(largeColumns, 8000u);
    EXPECT_LT(ratio, 8.0) << "four times the formats and instruments cost " << ratio << " times as much";
}
