#pragma once
// The start-up registrations of the package kinds that carry the trading
// database's containers, the multi-action package and its results, made
// before any connection opens: first the container kinds, then the action
// kinds. A package kind registered again replaces its creator; a result kind
// registered again throws CMultiActionResult::XRegistered.

class CActionResultFactory;

namespace CorePackageTypes
{
class INetPackageFactory;
}

namespace CoreActionTypes
{
// The action-result container (3/57) and the password information (3/84).
void RegisterTradingDBPackageKinds(CorePackageTypes::INetPackageFactory& packages);
// The multi-action package (3/40), the post-trade negotiation (3/70), the
// fill-action-dropped and failed-action result kinds, then the
// series-of-sessions container (3/61).
void RegisterActionPackageKinds(CorePackageTypes::INetPackageFactory& packages, CActionResultFactory& results);
}
