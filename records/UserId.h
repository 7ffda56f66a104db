#pragma once
// The value that names one trader of one company everywhere in the client:
// price and deal parties, filters, entry dialogs, the trader a broker acts
// for. Equal when both ids are equal; no order.

#include <cstdint>

#include "records/StrongId.h"

class CUserId
{
public:
    struct CompanyTag;
    struct UserTag;
    using CompanyIdType = CStrongId<CompanyTag, int32_t>;
    using UserIdType = CStrongId<UserTag, int32_t>;

    // (0, 0): CUserId::Null.
    CUserId() = default;
    CUserId(int32_t companyId, int32_t userId) : m_companyId(companyId), m_userId(userId) {}
    CUserId(const CUserId&) = default;
    CUserId& operator=(const CUserId&) = default;
    virtual ~CUserId() = default;

    int32_t CompanyId() const noexcept { return m_companyId.Get(); }
    int32_t UserId() const noexcept { return m_userId.Get(); }

    bool operator==(const CUserId& other) const noexcept
    {
        return m_companyId == other.m_companyId && m_userId == other.m_userId;
    }
    bool operator!=(const CUserId& other) const noexcept { return !(*this == other); }

    static const CUserId Null;

private:
    CompanyIdType m_companyId;
    UserIdType m_userId;
};

inline const CUserId CUserId::Null{};
