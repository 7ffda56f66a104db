// Reads untrusted bytes as the body of the permissions list (3/39), of the
// instrument status answer (3/91) or of its request (3/90), the first byte
// picking the kind and the string encoding. Nothing may crash or exhaust
// memory. Managers that read build their instrument tree over a small
// collection and answer checks; a package that reads is written again and
// must read back to the same package.
#include "PackageRoundTrip.h"

#include "packages/InstrumentStatusPackages.h"
#include "packages/MarketEventPackages.h"
#include "packages/NetPackageFactory.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "staticdata/instruments/InstTypeSequential.h"
#include "staticdata/tradingdb/PermissionsMgr.h"
#include "staticdata/tradingdb/StaticDataPackageKinds.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace
{
const CorePackageTypes::INetPackageFactory& PermissionFactory()
{
    static CorePackageTypes::INetPackageFactory factory;
    static const bool registered = [] {
        RegisterStaticDataPackageKinds(factory);
        RegisterMarketEventPackages(factory);
        return true;
    }();
    (void)registered;
    return factory;
}

// Atomic instrument 10 and sequential instrument 20.
const CInstCollection& Instruments()
{
    static const CInstCollection collection = [] {
        CInstCollection made(L"ORDO");
        made.ResetIdCounters();
        std::unique_ptr<CInstTypeBase> atomic = std::make_unique<CInstTypeAtomic>(10, L"A", L"A");
        made.AddInstrument(atomic);
        std::unique_ptr<CInstTypeBase> sequential = std::make_unique<CInstTypeSequential>(20, L"S", L"S");
        made.AddInstrument(sequential);
        return made;
    }();
    return collection;
}

const CInstLocator kAsked[] = {
    CInstLocator(10, 0, 0, 0, 0),
    CInstLocator(20, 0x105, 3, 6, 0),
    CInstLocator(20, 0x40D, 3, 4, 9),
    CInstLocator(20, 0x20D, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF),
    CInstLocator(99, 0, 0, 0, 0),
};

void Use(CorePackageTypes::CPackage& package)
{
    if (auto* list = dynamic_cast<CPermissionsListPackage*>(&package))
        for (const auto& received : list->GetRecords())
        {
            CPermissionsMgr permissions(*received);
            permissions.SetInstCollection(&Instruments());
            permissions.BuildInstrumentTree();
            for (const CInstLocator& locator : kAsked)
            {
                int32_t broker = 5, company = 6, trader = 7, modifier = 8, code = 0;
                permissions.CheckTradePermissionsEx(locator, company, broker, trader, 0xFFFFFFFF, code);
                (void)permissions.GetEffectiveMask(locator, broker, company, trader);
                permissions.MaskIdentities(locator, broker, company, trader, modifier);
            }
            (void)permissions.HasUserRight(24, 2);
        }
    else if (auto* status = dynamic_cast<CInstrumentStatusPackage*>(&package))
        for (const CInstLocator& locator : kAsked)
        {
            CInstrumentStateCollection states(status->GetStates());
            if (const auto state = states.GetState(locator))
                (void)state->GetStatusText();
            try
            {
                states.SetAuctionInProgress(locator, false);
            }
            catch (const std::out_of_range&)
            {
            }
        }
}

// The states of a status answer by key: the collection writes them in its
// hash order, which a reread need not keep.
std::map<CInstLocator, std::tuple<uint32_t, bool, int32_t, std::wstring, std::wstring>> StatusAnswerStates(
    const CInstrumentStatusPackage& package)
{
    std::map<CInstLocator, std::tuple<uint32_t, bool, int32_t, std::wstring, std::wstring>> states;
    for (const auto& [key, state] : package.GetStates().GetStates())
        if (state)
            states.emplace(key, std::make_tuple(state->GetEffectiveMask(), state->IsOverridden(),
                                                state->GetAuctionCount(), state->GetStatusText(),
                                                state->GetBaseStatusText()));
    return states;
}

// A package read back is the one written: the same bytes, or for a status
// answer the same states and auction count.
bool SamePermissionsOrStates(const CorePackageTypes::CPackage& package, const std::vector<uint8_t>& written,
          const CorePackageTypes::CPackage& back, const std::vector<uint8_t>& rewritten)
{
    const auto* first = dynamic_cast<const CInstrumentStatusPackage*>(&package);
    const auto* second = dynamic_cast<const CInstrumentStatusPackage*>(&back);
    if (!first || !second)
        return written == rewritten;
    return written.size() == rewritten.size() && StatusAnswerStates(*first) == StatusAnswerStates(*second) &&
           first->GetStates().GetAuctionsInProgress() == second->GetStates().GetAuctionsInProgress();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const CorePackageTypes::PackageKey kinds[] = {CPermissionsListPackage::Key(), CInstrumentStatusPackage::Key(),
                                                  CGetInstrumentStatusPackage::Key()};
    const CorePackageTypes::PackageKey key = kinds[data[0] % 3];
    const int32_t encoding = 1 + data[0] / 3 % 3;
    CSerializerContainer serializers;
    const auto make = [&](CorePackageTypes::CPackagePtr& out, const uint8_t* body, uint32_t length) {
        PermissionFactory().Create(out, key, body, length, serializers, encoding);
    };
    const auto package = fuzzsupport::ReadPackage(make, data + 1, static_cast<uint32_t>(size - 1));
    if (!package)
        return 0;
    Use(*package);
    fuzzsupport::RoundTripPackage(make, data + 1, static_cast<uint32_t>(size - 1), serializers, encoding,
                                  SamePermissionsOrStates);
    return 0;
}
