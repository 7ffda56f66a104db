// Instrument property commands (3/35, in the form with the version and in the
// legacy one) and property deltas (3/110) as a server pushes them, read
// through the package factory and applied to a session's trading database as
// the session applies them. The first byte picks the kind and how the body is
// made: the rest of the input as the body, or a pushed "UPDATE ALL" or
// "UPDATE FOREIGN PROPERTIES" whose one record (the input after three count
// bytes) is repeated that many times, so that a short input stands for as
// large a command as a server may push. A push the properties refuse asks for
// one reload; that reload, the database's own load answered with what was
// pushed, fails or not but asks for no other. Whatever reads is written again
// and must read back to the same bytes.
#include "Check.h"
#include "PackageRoundTrip.h"
#include "PropertyInstruments.h"
#include "StartUp.h"

#include "packages/InstrumentPropertiesCommand.h"
#include "packages/InstrumentPropertiesDeltaCommand.h"
#include "packages/NetPackageFactory.h"
#include "packages/ServerInfoRecord.h"
#include "records/InstrumentPropertiesCollectionDelta.h"
#include "records/InstrumentPropertiesRecord.h"
#include "records/InstrumentPropertiesSerializers.h"
#include "staticdata/tradingdb/OrdoSessionTradingDB.h"
#include "tests/support/RecordingStaticDataQuerier.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace InstrumentProperties;
using fuzzsupport::Check;

// The largest body made from a repeated record.
constexpr size_t kLargestRepeatedBody = 8u << 20;

// A session's serializers: the command form with the version GUID (the
// server announced it) or the legacy form.
CSerializerContainer& Serializers(bool versioned)
{
    if (versioned)
        return fuzzsupport::SessionSerializers(fuzzsupport::RecordStartUp());
    static CSerializerContainer legacy;
    static const bool ready = [] {
        fuzzsupport::RecordStartUp().FillContainer(fuzzsupport::ClientManifests().GetOwnManifest(), legacy);
        legacy.Insert(CommandTypeId, std::make_shared<CLegacyInstPropsCommandSerializer>());
        return true;
    }();
    (void)ready;
    return legacy;
}

void Le32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int b = 0; b < 4; ++b)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * b)));
}

// A pushed command's body: the name, the record repeated count times, no data
// fields, and a zero version GUID in the form with the version.
std::vector<uint8_t> CommandBody(const std::wstring& name, uint32_t count, const uint8_t* record, size_t size,
                                 bool versioned)
{
    std::vector<uint8_t> body;
    body.reserve(4 + 1 + 4 + 2 * name.size() + 4 + 9 + count * size + 16);
    Le32(body, 0);
    body.push_back(1);
    Le32(body, static_cast<uint32_t>(2 * name.size()));
    for (const wchar_t c : name)
    {
        body.push_back(static_cast<uint8_t>(c));
        body.push_back(static_cast<uint8_t>(c >> 8));
    }
    Le32(body, count);
    Le32(body, 5);
    body.push_back(2);
    Le32(body, 0);
    // The records by doubling what is there: a few large copies.
    const size_t start = body.size();
    body.resize(start + count * size);
    if (count != 0)
        std::copy(record, record + size, body.begin() + static_cast<std::ptrdiff_t>(start));
    for (size_t done = count == 0 ? 0 : size; done < count * size;)
    {
        const size_t more = std::min(done, count * size - done);
        std::copy_n(body.begin() + static_cast<std::ptrdiff_t>(start), more,
                    body.begin() + static_cast<std::ptrdiff_t>(start + done));
        done += more;
    }
    const uint32_t length = static_cast<uint32_t>(body.size() - 4);
    for (int b = 0; b < 4; ++b)
        body[b] = static_cast<uint8_t>(length >> (8 * b));
    if (versioned)
        body.insert(body.end(), 16, 0);
    return body;
}

// The records a command carries, or the records a delta adds: what the server
// answers the reload with.
CorePackageTypes::CPackagePtr ServerSet(const CorePackageTypes::CPackage& pushed)
{
    auto set = CorePackageTypes::AdoptPackage(new CCommand(L"GET ALL INSTRUMENT PROPERTIES"));
    if (const auto* command = dynamic_cast<const CCommand*>(&pushed))
    {
        for (const auto& record : command->Records)
            if (record)
                set->Records.push_back(record->Clone());
        set->VersionGuid = command->VersionGuid;
    }
    else if (const auto* delta = dynamic_cast<const CDeltaCommand*>(&pushed))
    {
        for (const auto& record : delta->GetDelta().Added)
            if (record)
                set->Records.push_back(record->Clone());
        set->VersionGuid = delta->GetDelta().TargetVersion;
    }
    return set;
}

// The push applied as the session applies it; a refusal's reload runs the
// database's own load with the parts the session asks it for.
void Apply(const CorePackageTypes::CPackage& pushed)
{
    COrdoSessionTradingDB session;
    CClientTradingDB& database = session.GetTradingDB();
    fuzzsupport::AddPropertyInstruments(database.GetInstCollection());
    database.GetInstrumentProperties().SetOwnServerId(3);
    int reloads = 0;
    session.SetPropertiesReloadRequest([&reloads] { ++reloads; });

    if (const auto* command = dynamic_cast<const CCommand*>(&pushed))
        database.ApplyInstrumentPropertiesDelta(*command);
    else if (const auto* delta = dynamic_cast<const CDeltaCommand*>(&pushed))
        database.ApplyInstrumentPropertiesCollectionDelta(*delta);
    Check(reloads <= 1);
    if (reloads == 0)
        return;

    testsupport::CRecordingStaticDataQuerier server;
    server.loginVersion = CVersionTriple{0x000E0000, 0x080B0000, 8943};
    const CorePackageTypes::CPackagePtr set = ServerSet(pushed);
    server.responder = [&set](const testsupport::CRecordingStaticDataQuerier::CQuery& query, CStaticDataReply& reply) {
        reply.ran = true;
        reply.hasHandshake = true;
        reply.handshakeId = CStaticDataReply::kExecutedOk;
        if (query.command == L"GET SERVER INFO")
        {
            auto info = CorePackageTypes::AdoptPackage(new ServerInfoPackages::CServerInfoRecord());
            info->SetServerVersion(0x080B0000);
            info->SetServerFlags(ServerInfoPackages::CServerInfoRecord::FlagUpstreamGateways);
            reply.results.push_back(info);
        }
        else if (query.command == L"GET FOREIGN INSTRUMENT PROPERTIES" ||
                 query.command == L"GET ALL INSTRUMENT PROPERTIES")
            reply.results.push_back(set->Clone());
    };
    std::wstring error;
    database.Load(session.PropertiesReloadStarted(), server, error);
    Check(reloads == 1);
    for (const auto& record : dynamic_cast<const CCommand&>(*set).Records)
        (void)database.GetInstrumentProperties().GetTree(record->OwnerServerId).GetRecord(record->Locator);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 1 << 20)
        return 0;
    const uint8_t choice = data[0];
    bool versioned = (choice & 0x4) != 0;
    CorePackageTypes::PackageKey key = CCommand::Key();
    std::vector<uint8_t> body;
    switch (choice % 4)
    {
    case 0:
    case 1:
        versioned = choice % 4 == 1;
        body.assign(data + 1, data + size);
        break;
    case 2:
        key = CDeltaCommand::Key();
        body.assign(data + 1, data + size);
        break;
    default:
    {
        if (size < 5)
            return 0;
        const uint32_t count = data[1] | data[2] << 8 | data[3] << 16;
        const size_t record = size - 4;
        if (count * record > kLargestRepeatedBody)
            return 0;
        body = CommandBody((choice & 0x8) ? CClientInstrumentPropertiesDB::kUpdateForeignProperties
                                          : CClientInstrumentPropertiesDB::kUpdateAll,
                           count, data + 4, record, versioned);
        break;
    }
    }
    CSerializerContainer& serializers = Serializers(versioned);
    const auto make = [key, &serializers](CorePackageTypes::CPackagePtr& package, const uint8_t* bytes,
                                          uint32_t length) {
        CorePackageTypes::GetNetPackageFactory().Create(package, key, bytes, length, serializers, 3);
    };
    const CorePackageTypes::CPackagePtr pushed =
        fuzzsupport::ReadPackage(make, body.data(), static_cast<uint32_t>(body.size()));
    if (!pushed)
        return 0;
    Apply(*pushed);
    fuzzsupport::RoundTripPackage(make, body.data(), static_cast<uint32_t>(body.size()), serializers, 3);
    return 0;
}
