// Session message package bodies: users, authentication, chat, workup,
// interest fields, user settings, login history, gateway accounts, upgrade
// notices, upgrade packages and post-trade negotiations. The first byte picks
// the kind, the second the string encoding; the rest is the body. A body that
// reads is written again and must read back; nothing may crash.
#include "PackageRoundTrip.h"
#include "StartUp.h"

#include "packages/ActiveChatUserRecord.h"
#include "packages/AuthenticationRecord.h"
#include "packages/AuthenticationReplyRecord.h"
#include "packages/Chat2Record.h"
#include "packages/Chat2RecordSearch.h"
#include "packages/ChatRoomRecord.h"
#include "packages/GetLoginHistoryPackage.h"
#include "packages/LoginHistoryRecord.h"
#include "packages/NetPackageFactory.h"
#include "packages/PasswordInfo.h"
#include "packages/PasswordProfileCommand.h"
#include "packages/PasswordProfileRecord.h"
#include "packages/PostTradeNegotiationPackage.h"
#include "packages/ServerInterestFields.h"
#include "packages/UpgradeNotifyPackage.h"
#include "packages/UpgradePackageAction.h"
#include "packages/UserRecord.h"
#include "packages/UserSettings.h"
#include "packages/VRGatewayPackage.h"
#include "packages/VolumeWorkupPackage.h"
#include "records/DealRecordFrontEndMetadata.h"
#include "records/DealRecordMemberTypes.h"
#include "records/RecordSerializers.h"
#include "records/SerializerContainer.h"
#include "records/SerializerRegistry.h"

#include <cstdint>
#include <iterator>

namespace
{
using namespace CorePackageTypes;

using Maker = void (*)(CPackagePtr&, const uint8_t*, uint32_t, CSerializerContainer&, const int32_t&);

// The kinds the factory makes, and the ones the client only sends or keeps
// idle, made by their own creators.
const Maker kMakers[] = {
    &CreateNetPackage<CUserRecord>,
    &CreateNetPackage<CActiveUserRecord>,
    &CreateNetPackage<CActiveChatUserRecord>,
    &CreateNetPackage<CAuthenticationRecord>,
    &CreateNetPackage<CAuthenticationReplyRecord>,
    &CreateNetPackage<CPasswordProfileRecord>,
    &CreateNetPackage<CPasswordProfileCommand>,
    &CreateReadPackage<CPasswordInfo>,
    &CreateNetPackage<CChatRoomRecord>,
    &CreateNetPackage<CChat2Record>,
    &CreateNetPackage<CChat2RecordSearch>,
    &CreateNetPackage<CVolumeWorkupPackage>,
    &CreateNetPackage<CServerInterestFields>,
    &CreateNetPackage<CUserSettings>,
    &CreateReadPackage<CGetLoginHistoryPackage>,
    &CreateReadPackage<CLoginHistoryRecord>,
    &CreateReadPackage<CVRAddUpstreamAccountPackage>,
    &CreateReadPackage<CVRChangePasswordPackage>,
    &CreateReadPackage<CUpgradeNotifyPackage>,
    &CreateReadPackage<CPostTradeNegotiationPackage>,
    &CreateReadPackage<CUpgradePackageAction>,
};

// A session's serializers after the program's start-up (the negotiation
// package carries a deal record).
CSerializerContainer& SessionPackageSerializers()
{
    return fuzzsupport::SessionSerializers(fuzzsupport::RecordStartUp());
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 1 << 20)
        return 0;
    const Maker maker = kMakers[data[0] % std::size(kMakers)];
    const int32_t encoding = data[1] % 4;
    const auto make = [maker, encoding](CPackagePtr& package, const uint8_t* body, uint32_t length) {
        maker(package, body, length, SessionPackageSerializers(), encoding);
    };
    fuzzsupport::RoundTripPackage(make, data + 2, static_cast<uint32_t>(size - 2), SessionPackageSerializers(), encoding);
    return 0;
}
