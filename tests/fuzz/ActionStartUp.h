#pragma once
// The start-up registrations of the action layer on top of the record
// layer's (StartUp.h): the action and result kinds and the package kinds of
// the trading database and of actions in the process-wide package factory;
// and a session's serializers as the client's negotiation observer makes
// them for a server announcing every capability the client does.

#include "StartUp.h"

#include "actions/ActionKindRegistration.h"
#include "actions/ActionResultFactory.h"
#include "actions/ClientNegotiationObserver.h"
#include "actions/MultiActionFactory.h"
#include "actions/PackageKindRegistration.h"
#include "packages/NetPackageFactory.h"

#include <memory>

namespace fuzzsupport
{
inline CSerializerContainer& ActionStartUp()
{
    static const std::shared_ptr<CSerializerContainer> session = [] {
        RecordStartUp();
        CoreActionTypes::RegisterActionKinds(CoreActionTypes::CMultiActionFactory::Get(), CActionResultFactory::Get());
        CoreActionTypes::RegisterTradingDBPackageKinds(CorePackageTypes::GetNetPackageFactory());
        CoreActionTypes::RegisterActionPackageKinds(CorePackageTypes::GetNetPackageFactory(),
                                                    CActionResultFactory::Get());
        static CDefaultClientNegotiationObserver observer;
        return observer.Negotiate(ClientManifests().GetOwnManifest());
    }();
    return *session;
}
}
