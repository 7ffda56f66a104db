#include "packages/NetPackageFactory.h"

#include "packages/ActiveChatUserRecord.h"
#include "packages/ActiveUserRecord.h"
#include "packages/AuthenticationRecord.h"
#include "packages/AuthenticationReplyRecord.h"
#include "packages/Chat2Record.h"
#include "packages/Chat2RecordSearch.h"
#include "packages/ChatRoomRecord.h"
#include "packages/CompanyRecord.h"
#include "packages/GetDealsResultsPackage.h"
#include "packages/GetLoginHistoryPackage.h"
#include "packages/ImagePackage.h"
#include "packages/InstrumentPropertiesCommand.h"
#include "packages/InstrumentPropertiesDeltaCommand.h"
#include "packages/LoginHistoryRecord.h"
#include "packages/PasswordProfileRecord.h"
#include "packages/ServerInfoRecord.h"
#include "packages/ServerInterestFields.h"
#include "packages/StaticDataLists.h"
#include "packages/TSCommand.h"
#include "packages/TimeRecord.h"
#include "packages/UpgradeNotifyPackage.h"
#include "packages/UpgradePackageAction.h"
#include "packages/UserRecord.h"
#include "packages/UserSettings.h"
#include "packages/ZentryDisconnectCommand.h"

namespace CorePackageTypes
{
INetPackageFactory::~INetPackageFactory() = default;

void INetPackageFactory::Register(PackageKey key, Creator creator)
{
    if (key.family == PackageFamilyInternal)
        throw XInternalKind();
    m_creators.insert_or_assign(key, std::move(creator));
}

void INetPackageFactory::Create(CPackagePtr& out, PackageKey key, const uint8_t* body, uint32_t length,
                                CSerializerContainer& serializers, const int32_t& encoding) const
{
    out.reset();
    if (key.family == PackageFamilyInternal)
        return;
    const auto found = m_creators.find(key);
    if (found == m_creators.end() || !found->second)
        return;
    CPackagePtr made;
    found->second(made, body, length, serializers, encoding);
    out = std::move(made);
}

bool INetPackageFactory::IsRegistered(PackageKey key) const
{
    const auto found = m_creators.find(key);
    return found != m_creators.end() && found->second;
}

// The base kinds, in registration order.
CNetPackageFactory::CNetPackageFactory()
{
    RegisterPackageKind<CActiveUserRecord>(*this);     // 2/4
    RegisterPackageKind<CActiveChatUserRecord>(*this); // 2/5
    RegisterPackageKind<CTSCommand>(*this);            // 3/1
    RegisterPackageKind<CTimeRecord>(*this);           // 3/3
    RegisterPackageKind<CCompanyRecord>(*this);        // 3/4
    RegisterPackageKind<CUserRecord>(*this);           // 3/9
    RegisterPackageKind<CUserSettings>(*this);         // 3/73
    RegisterPackageKind<CAuthenticationRecord>(*this); // 3/27
    RegisterPackageKind<CChat2Record>(*this);          // 3/28
    RegisterPackageKind<CChat2RecordSearch>(*this);    // 3/29
    RegisterPackageKind<CChatRoomRecord>(*this);       // 3/32
    RegisterPackageKind<CPriceFormatListPackage>(*this);              // 3/38
    RegisterPackageKind<CGroupListPackage>(*this);                    // 3/48
    RegisterPackageKind<CIntegerListPackage>(*this);                  // 3/49
    RegisterPackageKind<CEngineInstanceListPackage>(*this);           // 3/50
    RegisterPackageKind<CAuctionInstanceListPackage>(*this);          // 3/87
    RegisterPackageKind<CAuthenticatorCredentialsListPackage>(*this); // 3/44
    RegisterPackageKind<InstrumentProperties::CCommand>(*this);       // 3/35
    RegisterPackageKind<InstrumentProperties::CDeltaCommand>(*this);  // 3/110
    RegisterPackageKind<CModifyCompanyAccountsListPackage>(*this);    // 3/74
    RegisterPackageKind<CCompanyAccountsListPackage>(*this);          // 3/75
    RegisterPackageKind<CUpgradePackageListPackage>(*this);           // 3/98
    RegisterPackageKind<CUpgradePackageAction>(*this);                // 3/105
    RegisterPackageKind<CLoginHistoryRecord>(*this);                  // 3/108
    RegisterPackageKind<CGetLoginHistoryPackage>(*this);              // 3/109
    RegisterPackageKind<CGetDealsResultsPackage>(*this);              // 3/115
    RegisterPackageKind<ServerInfoPackages::CServerInfoRecord>(*this); // 3/34
    RegisterPackageKind<ServerInfoPackages::CImagePackage>(*this);     // 3/36
    RegisterPackageKind<CAuthenticationReplyRecord>(*this);            // 3/45
    RegisterPackageKind<CServerInterestFields>(*this);                 // 3/54
    RegisterPackageKind<CZentryDisconnectCommand>(*this);              // 3/67
    RegisterPackageKind<CUpgradeNotifyPackage>(*this);                 // 3/99
    RegisterPackageKind<CPasswordProfileRecord>(*this);                // 3/41
}

CNetPackageFactory::~CNetPackageFactory() = default;

CNetPackageFactory& GetNetPackageFactory()
{
    static CNetPackageFactory factory;
    return factory;
}
}
