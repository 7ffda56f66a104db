#include "prices/implied/CounterpartyTracker.h"

#include "records/CalculatedZqRecord.h"

namespace DuviZode
{
CCounterpartyTracker::CCounterpartyTracker(int32_t ownCompanyId) noexcept
    : m_ownCompanyId(ownCompanyId), m_plainOwn(IsValidId(ownCompanyId))
{
}

bool CCounterpartyTracker::IsValidId(int32_t id) noexcept
{
    return id > 0 || id == -10 || id == -11;
}

void CCounterpartyTracker::AddLeg(const CZQRecord& leg, bool special) noexcept
{
    const bool validOwn = IsValidId(m_ownCompanyId);
    const bool ok = leg.IsCounterpartyOk();
    if (special && validOwn)
    {
        m_specialPresent = true;
        if (leg.GetCompanyId() != m_ownCompanyId)
            m_specialOwn = false;
        if (!ok)
            m_specialOk = false;
    }
    else
    {
        if (validOwn && leg.GetCompanyId() != m_ownCompanyId)
            m_plainOwn = false;
        if (!ok)
            m_plainOk = false;
    }
    if (ok && (leg.GetControlFlags() & kCounterpartyUndetermined))
        m_undetermined = true;
}

void CCounterpartyTracker::Apply(CZQRecord& record) const noexcept
{
    const bool tradesAgainstOwn = (m_plainOwn && m_specialPresent) || (m_specialOwn && m_plainOk);
    bool ok = false;
    bool undetermined = false;
    if (m_undetermined && m_specialOk && tradesAgainstOwn)
        ok = undetermined = true;
    else if (m_plainOwn && m_specialOk)
        ok = tradesAgainstOwn;
    else if (m_plainOwn)
        ok = false;
    else if (!m_specialOwn)
        ok = undetermined = true;
    else if (m_specialOk)
        ok = m_plainOk;
    else if (m_plainOk)
        ok = undetermined = true;
    record.SetControlFlag(ZQQ_COUNTERPARTY_OK, ok);
    record.SetControlFlag(kCounterpartyUndetermined, undetermined);
}
}
