#pragma once
// The party on whose instruction a price or deal action is performed.

#include <cstdint>

class CBlobField;

class CActionTarget
{
public:
    static constexpr uint32_t kSerializedSize = 25;
    static constexpr uint8_t kVersion = 3;

    CActionTarget() noexcept = default;
    CActionTarget(int32_t companyId, int32_t userId, int32_t performedByUserId, int32_t brokerCompanyId,
                  int32_t accountId) noexcept
        : m_companyId(companyId), m_userId(userId), m_performedByUserId(performedByUserId),
          m_brokerCompanyId(brokerCompanyId), m_accountId(accountId)
    {
    }

    int32_t GetCompanyId() const noexcept { return m_companyId; }
    int32_t GetUserId() const noexcept { return m_userId; }
    int32_t GetPerformedByUserId() const noexcept { return m_performedByUserId; }
    int32_t GetBrokerCompanyId() const noexcept { return m_brokerCompanyId; }
    int32_t GetAccountId() const noexcept { return m_accountId; }
    // An account id of 0 or less means no account.
    bool HasAccount() const noexcept { return m_accountId > 0; }

    void SetCompanyId(int32_t id) noexcept { m_companyId = id; }
    void SetUserId(int32_t id) noexcept { m_userId = id; }
    void SetPerformedByUserId(int32_t id) noexcept { m_performedByUserId = id; }
    void SetBrokerCompanyId(int32_t id) noexcept { m_brokerCompanyId = id; }
    void SetAccountId(int32_t id) noexcept { m_accountId = id; }

    bool operator==(const CActionTarget&) const noexcept = default;

    // One section, version 3 (25 bytes). Reading accepts versions from 1: the
    // broker company id from version 2, the account id from version 3; fields
    // the stored version lacks keep their values.
    bool Write(CBlobField& blob) const;
    bool Read(CBlobField& blob);
    static constexpr uint32_t GetSerializedSize() noexcept { return kSerializedSize; }

private:
    int32_t m_companyId = 0;
    int32_t m_userId = 0;
    int32_t m_performedByUserId = 0;
    int32_t m_brokerCompanyId = 0;
    int32_t m_accountId = 0;
};
