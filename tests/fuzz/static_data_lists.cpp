// Reads untrusted bodies as the static-data packages and records: the list
// packages of every kind, company, server information and image packages, the
// association request, permission records and password hash sets. The first
// byte picks the decoder and the string encoding; the rest is the body. A
// package that reads is put to its consumer's use where the kind has one,
// cloned, written again and read back. Nothing may crash or exhaust memory.
#include "packages/BPFAssociationCommand.h"
#include "packages/CompanyRecord.h"
#include "packages/ImagePackage.h"
#include "packages/InstPermissionRecord.h"
#include "packages/NetPackageFactory.h"
#include "packages/PasswordHashSet.h"
#include "packages/ServerInfoRecord.h"
#include "packages/StaticDataLists.h"
#include "packages/TradingStaticDataLists.h"
#include "packages/YouLaterAllocator.h"
#include "records/BlobField.h"
#include "records/InstLocator.h"
#include "records/SerializerContainer.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
class CFuzzAllocator : public CorePackageTypes::CYouLaterAllocator
{
public:
    uint8_t* Allocate(uint32_t size, bool) override
    {
        m_buffer.assign(size, 0);
        return m_buffer.data();
    }
    const uint8_t* Data() const noexcept { return m_buffer.data(); }

private:
    std::vector<uint8_t> m_buffer;
};

const CorePackageTypes::INetPackageFactory& ListFactory()
{
    static CorePackageTypes::INetPackageFactory& factory = [] () -> CorePackageTypes::INetPackageFactory& {
        auto& made = CorePackageTypes::GetNetPackageFactory();
        RegisterTradingStaticDataPackages(made);
        return made;
    }();
    return factory;
}

const uint8_t kListKinds[] = {38, 44, 48, 49, 50, 74, 75, 87, 98, 56, 60, 61, 4, 34, 36};
constexpr size_t kListKindCount = sizeof kListKinds;
// After the factory kinds: the association request, a permission record and
// a password hash set.
constexpr size_t kDecoderCount = kListKindCount + 3;

void UseList(CorePackageTypes::CPackage& package)
{
    if (auto* changes = dynamic_cast<CModifyCompanyAccountsListPackage*>(&package))
    {
        TrAcc::CCompanyAccountsMap companies;
        TrAcc::ApplyModifications(companies, changes->GetRecords());
        TrAcc::ApplyModifications(companies, changes->GetRecords());
    }
    else if (auto* lookups = dynamic_cast<COstraStringLookupListPackage*>(&package))
    {
        std::wstring text;
        for (const auto& lookup : lookups->GetRecords())
            for (const CInstrumentLookup& instrument : lookup->GetInstrumentLookups())
                for (uint32_t flags : {0x0u, 0x105u, 0x20Du, 0x40Du})
                    lookup->GetOstraString(CInstLocator(static_cast<uint32_t>(instrument.GetInstrumentId()), flags,
                                                        7, 1, 2),
                                           text);
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t decoder = data[0] % kDecoderCount;
    const int32_t encoding = 1 + (data[0] / kDecoderCount) % 3;
    const uint8_t* body = data + 1;
    const auto length = static_cast<uint32_t>(size - 1);
    CSerializerContainer serializers;

    if (decoder < kListKindCount)
    {
        CorePackageTypes::CPackagePtr package;
        try
        {
            ListFactory().Create(package, CorePackageTypes::PackageKey(3, kListKinds[decoder]), body, length, serializers,
                             encoding);
        }
        catch (const CorePackageTypes::CPackage::XBadPackageData&)
        {
            return 0;
        }
        if (!package)
            return 0;
        UseList(*package);
        // What was read and is written again must read back.
        const auto write = [&](CorePackageTypes::CPackage& target, CFuzzAllocator& into, uint32_t& length) {
            bool writes = target.Serialise(into, length, serializers, encoding);
            if (!writes)
                if (auto* net = dynamic_cast<CorePackageTypes::CNetPackage*>(&target))
                    writes = net->SerialiseBody(into, length, serializers, encoding);
            return writes;
        };
        CorePackageTypes::CPackagePtr clone = package->Clone();
        CFuzzAllocator allocator;
        uint32_t written = 0;
        if (write(*clone, allocator, written))
        {
            CorePackageTypes::CPackagePtr again;
            ListFactory().Create(again, package->GetKey(), allocator.Data(), written, serializers, encoding);
            if (!again)
                std::abort();
            // The package read back writes the very same bytes.
            const std::vector<uint8_t> first(allocator.Data(), allocator.Data() + written);
            CFuzzAllocator second;
            uint32_t rewritten = 0;
            if (!write(*again, second, rewritten) ||
                std::vector<uint8_t>(second.Data(), second.Data() + rewritten) != first)
                std::abort();
        }
        return 0;
    }

    if (decoder == kListKindCount)
    {
        try
        {
            CBPFAssociationCommand command(body, length, serializers, encoding);
        }
        catch (const CorePackageTypes::CPackage::XBadPackageData&)
        {
        }
        return 0;
    }

    CBlobField blob(&serializers, encoding);
    blob.AssignCopy(body, length, encoding);
    if (decoder == kListKindCount + 1)
    {
        while (blob.GetRemaining() != 0)
        {
            CInstPermissionRecord record;
            record.ReadSection(blob);
        }
    }
    else
    {
        CPasswordHashSet set;
        if (set.Read(blob))
        {
            CBlobField out(set.GetSerialisedSize(blob), &serializers, encoding);
            set.Write(out);
        }
    }
    return 0;
}
