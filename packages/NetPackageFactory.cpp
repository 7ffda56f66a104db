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
#include "packages/LoginHistoryRecord.h"
#include "packages/PasswordProfileRecord.h"
#include "packages/ServerInfoRecord.h"
#include "packages/ServerInterestFields.h"
#include "packages/StaticDataLists.h"
#include "packages/TSCommand.h"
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
    RegisterPackageKind<CActiveUserRecord>(*this);
    RegisterPackageKind<CActiveChatUserRecord>(*this);
    RegisterPackageKind<CTSCommand>(*this);
    RegisterPackageKind<CUserRecord>(*this);
    RegisterPackageKind<CUserSettings>(*this);
    RegisterPackageKind<CAuthenticationRecord>(*this);
    RegisterPackageKind<CChat2Record>(*this);
    RegisterPackageKind<CChat2RecordSearch>(*this);
    RegisterPackageKind<CChatRoomRecord>(*this);
    RegisterPackageKind<CUpgradePackageAction>(*this);
    RegisterPackageKind<CLoginHistoryRecord>(*this);
    RegisterPackageKind<CGetLoginHistoryPackage>(*this);
    RegisterPackageKind<CGetDealsResultsPackage>(*this);
    RegisterPackageKind<CAuthenticationReplyRecord>(*this);
    RegisterPackageKind<CServerInterestFields>(*this);
    RegisterPackageKind<CZentryDisconnectCommand>(*this);
    RegisterPackageKind<CUpgradeNotifyPackage>(*this);
    RegisterPackageKind<CPasswordProfileRecord>(*this);
    RegisterPackageKind<CCompanyRecord>(*this);
    RegisterPackageKind<CPriceFormatListPackage>(*this);
    RegisterPackageKind<CGroupListPackage>(*this);
    RegisterPackageKind<CIntegerListPackage>(*this);
    RegisterPackageKind<CEngineInstanceListPackage>(*this);
    RegisterPackageKind<CAuctionInstanceListPackage>(*this);
    RegisterPackageKind<CAuthenticatorCredentialsListPackage>(*this);
    RegisterPackageKind<CModifyCompanyAccountsListPackage>(*this);
    RegisterPackageKind<CCompanyAccountsListPackage>(*this);
    RegisterPackageKind<CUpgradePackageListPackage>(*this);
    RegisterPackageKind<ServerInfoPackages::CServerInfoRecord>(*this);
    RegisterPackageKind<ServerInfoPackages::CImagePackage>(*this);
}

CNetPackageFactory::~CNetPackageFactory() = default;

CNetPackageFactory& GetNetPackageFactory()
{
    static CNetPackageFactory factory;
    return factory;
}
}
