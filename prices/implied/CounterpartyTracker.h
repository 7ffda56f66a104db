#pragma once
// The counterparty rule of an implied price: from the owners and counterparty
// qualifiers of its legs, whether the price counts as COUNTERPARTY_OK and
// whether its standing is undetermined (qualifier 0x10). One tracker serves
// one evaluation; relations say which legs are special (the spread or the
// combination leg).

#include <cstdint>

class CZQRecord;

namespace DuviZode
{
class CCounterpartyTracker
{
public:
    // The company on whose behalf the session trades.
    explicit CCounterpartyTracker(int32_t ownCompanyId) noexcept;

    // Positive, or one of the reserved ids -10 and -11.
    static bool IsValidId(int32_t id) noexcept;

    // A special leg counts as plain while the own id is not valid.
    void AddLeg(const CZQRecord& leg, bool special) noexcept;
    // Sets the record's COUNTERPARTY_OK and 0x10 qualifiers from the legs.
    void Apply(CZQRecord& record) const noexcept;

private:
    int32_t m_ownCompanyId;
    bool m_plainOwn;
    bool m_specialOwn = true;
    bool m_plainOk = true;
    bool m_specialOk = true;
    bool m_undetermined = false;
    bool m_specialPresent = false;
};
}
