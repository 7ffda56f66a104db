#pragma once
// The trading static-data list packages that a session loads with its trading
// database: alias bundles (answered to "DO ZQVERBS ACTION"), exchange-gateway
// string lookups (any number of packages answered to "GET ALL OSTRA STRINGS")
// and series of trading sessions (answered to "GET ALL SOS").

#include "packages/AliasBundle.h"
#include "packages/ContainerRecord.h"
#include "packages/OstraStringLookup.h"
#include "packages/SeriesOfSessions.h"

#include <list>
#include <memory>
#include <vector>

namespace CorePackageTypes
{
class INetPackageFactory;

// Bundles take at least their length word, version, id and three counts, so
// a count is checked against that before room is reserved for it.
template <> struct CContainerElement<CAliasBundle>
{
    static constexpr uint32_t kMinimumSize = CAliasBundle::kMinimumSerialisedSize;
    static uint32_t GetSize(CBlobField& blob, const CAliasBundle& bundle) { return bundle.GetSerialisedSize(blob); }
    static bool Write(CBlobField& blob, const CAliasBundle& bundle) { return bundle.Serialise(blob); }
    static bool Read(CBlobField& blob, CAliasBundle& bundle) { return bundle.Deserialise(blob); }
};
}

// 3/56: alias bundles, plain form.
using CAliasBundleListPackage = CorePackageTypes::CContainerRecord<std::vector<CAliasBundle>, 3, 56>;
// 3/60: exchange-gateway string lookups, extended form.
using COstraStringLookupListPackage =
    CorePackageTypes::CContainerRecord<std::list<std::unique_ptr<COstraStringLookup>>, 3, 60,
                                       CorePackageTypes::EContainerForm::Extended>;
// 3/61: series of trading sessions, plain form.
using CSeriesOfSessionsListPackage =
    CorePackageTypes::CContainerRecord<std::list<nsTradingSessions::CSeriesOfSessions>, 3, 61>;

// Registers the three kinds above; the application module calls it during
// start-up, before the first connection opens.
void RegisterTradingStaticDataPackages(CorePackageTypes::INetPackageFactory& factory);
