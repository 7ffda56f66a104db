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
