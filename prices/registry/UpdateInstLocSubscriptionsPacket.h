#pragma once
// The instrument subscription package (family 3, type id 103): the changes of
// the client's instrument subscriptions for one server, as removals and
// additions (incremental), as the whole set in force, or as the request for
// every instrument's prices.
//
// Body: one section, version 1, the mode, then three lists of keys (removals,
// additions, the full set), each a count and 13-byte entries (a section with
// version 1, the instrument id and the sequence id). The lists a mode does
// not use are empty.

#include "packages/TypedPackage.h"
#include "prices/registry/InstSubscriptionKey.h"

#include <cstdint>
#include <vector>

class CUpdateInstLocSubscriptionsPacket : public CorePackageTypes::CTypedPackage<3, 103>
{
public:
    enum EMode : int32_t
    {
        Incremental = 0,
        FullSet = 1,
        AllPrices = 2,
    };
    using CKeys = std::vector<CInstSubscriptionKey>;

    static constexpr uint8_t kVersion = 1;
    static constexpr uint32_t kEntrySize = 13;
    static constexpr uint32_t kEmptySize = 21;

    CUpdateInstLocSubscriptionsPacket() = default;
    CUpdateInstLocSubscriptionsPacket(const CUpdateInstLocSubscriptionsPacket& other) = default;
    ~CUpdateInstLocSubscriptionsPacket() override;

    CorePackageTypes::CPackagePtr Clone() const override;
    // 21 bytes and 13 per entry.
    uint32_t GetSerialisedSize() const override;
    bool WriteBody() override;
    // Accepts any non-zero version of the body and of every entry; a count
    // beyond the bytes left, or the first entry that fails, fails the read.
    bool ReadBody() override;

    EMode GetMode() const noexcept { return m_mode; }
    void SetMode(EMode mode) noexcept { m_mode = mode; }
    CKeys& GetRemovals() noexcept { return m_removals; }
    const CKeys& GetRemovals() const noexcept { return m_removals; }
    CKeys& GetAdditions() noexcept { return m_additions; }
    const CKeys& GetAdditions() const noexcept { return m_additions; }
    CKeys& GetFullSet() noexcept { return m_fullSet; }
    const CKeys& GetFullSet() const noexcept { return m_fullSet; }

private:
    bool WriteKeys(const CKeys& keys);
    bool ReadKeys(CKeys& keys);

    EMode m_mode = Incremental;
    CKeys m_removals;
    CKeys m_additions;
    CKeys m_fullSet;
};
