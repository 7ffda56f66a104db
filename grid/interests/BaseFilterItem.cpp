#include "grid/interests/BaseFilterItem.h"

#include "app/shell/WorkbookArchive.h"
#include "platform/framework/Archive.h"
#include "records/DealRecord.h"
#include "records/InstLocator.h"
#include "records/SerializationContext.h"
#include "records/ZQRecord.h"
#include "session/OrdoSession.h"

namespace
{
// Limit of an id count's bytes when the archive's file length is unknown.
constexpr uint64_t kFilterIdBytesLimit = 800;

// Every filter item record has version 1 only.
void SerializeFilterItemTag(platform::Archive& archive, const char* tag, const CSerializationContext& context)
{
    SerializeVersionTag(archive, tag, 1, 1, 1, context);
}

template <typename T> std::unique_ptr<CBaseFilterItem> CloneFilterItem(const T& item)
{
    return std::make_unique<T>(item);
}
}

// Base.

void CBaseFilterItem::Serialize(platform::Archive& archive, const CSerializationContext& context)
{
    SerializeFilterItemTag(archive, "CBaseFilterItem", context);
    if (archive.IsStoring())
    {
        archive << m_type;
        return;
    }
    // The item's kind is its class; the stored code only repeats it.
    int32_t stored = 0;
    archive >> stored;
}

bool CBaseFilterItem::MatchesInstrument(const COrdoSession&, int32_t, const CInstLocator&) const
{
    return true;
}

bool CBaseFilterItem::MatchesDeal(const COrdoSession&, const CDealRecord&) const
{
    return true;
}

bool CBaseFilterItem::MatchesPrice(const COrdoSession&, const CZQRecord&) const
{
    return true;
}

// Price status.

std::unique_ptr<CBaseFilterItem> CPriceStatusFilterItem::Clone() const
{
    return CloneFilterItem(*this);
}

void CPriceStatusFilterItem::Serialize(platform::Archive& archive, const CSerializationContext& context)
{
    SerializeFilterItemTag(archive, "CPriceStatusFilterItem", context);
    CBaseFilterItem::Serialize(archive, context);
    if (archive.IsStoring())
    {
        archive << m_accepted;
        return;
    }
    archive >> m_accepted;
    m_refused = 0;
}

bool CPriceStatusFilterItem::MatchesPrice(const COrdoSession&, const CZQRecord& record) const
{
    return MatchesStatus(record.GetState());
}

// Trading agreement and all-or-none.

void CTwoChoiceFilterItem::Serialize(platform::Archive& archive, const CSerializationContext& context)
{
    SerializeFilterItemTag(archive, m_tag, context);
    CBaseFilterItem::Serialize(archive, context);
    if (archive.IsStoring())
        archive << m_with << m_without;
    else
        archive >> m_with >> m_without;
}

bool CTwoChoiceFilterItem::MatchesPrice(const COrdoSession&, const CZQRecord& record) const
{
    return Get((record.GetControlFlags() & m_controlBit) != 0);
}

std::unique_ptr<CBaseFilterItem> CCreditFilterItem::Clone() const
{
    return CloneFilterItem(*this);
}

std::unique_ptr<CBaseFilterItem> CAllOrNoneFilterItem::Clone() const
{
    return CloneFilterItem(*this);
}

// Instrument.

std::unique_ptr<CBaseFilterItem> CInstFilterItem::Clone() const
{
    return CloneFilterItem(*this);
}

void CInstFilterItem::Serialize(platform::Archive& archive, const CSerializationContext& context)
{
    SerializeFilterItemTag(archive, "CInstFilterItem", context);
    CBaseFilterItem::Serialize(archive, context);
    if (archive.IsStoring())
        archive << m_level << m_groupKey << m_instrumentId << m_sequenceId;
    else
        archive >> m_level >> m_groupKey >> m_instrumentId >> m_sequenceId;
}

void CInstFilterItem::Set(int32_t level, int32_t groupKey, int32_t instrumentId, int32_t sequenceId) noexcept
{
    m_level = level;
    m_groupKey = groupKey;
    m_instrumentId = instrumentId;
    m_sequenceId = sequenceId;
}

bool CInstFilterItem::MatchesInstrument(const COrdoSession&, int32_t groupKey, const CInstLocator& instrument) const
{
    constexpr int32_t kHighestLevel = 6;
    if (m_level < 0 || m_level > kHighestLevel)
        return false;
    if (m_level >= 1 && groupKey != m_groupKey)
        return false;
    if (m_level >= 2 && instrument.GetInstrumentId() != static_cast<uint32_t>(m_instrumentId))
        return false;
    if (m_level >= 3 && instrument.GetFirstSequenceId() != static_cast<uint32_t>(m_sequenceId))
        return false;
    static constexpr uint32_t kKindBits[] = {0x100, 0x400, 0x200}; // levels 4, 5 and 6
    if (m_level >= 4 && (instrument.GetFlags() & kKindBits[m_level - 4]) == 0)
        return false;
    return true;
}

// Ids.

void CIDFilterItem::AddId(int32_t id)
{
    if (id == kOwnId)
        m_own = true;
    else if (id == kOtherId)
        m_other = true;
    else
        m_ids.insert(id);
}

void CIDFilterItem::RemoveId(int32_t id)
{
    if (id == kOwnId)
        m_own = false;
    else if (id == kOtherId)
        m_other = false;
    else
        m_ids.erase(id);
}

bool CIDFilterItem::HasId(int32_t id) const noexcept
{
    if (id == kOwnId)
        return m_own;
    if (id == kOtherId)
        return m_other;
    return m_ids.count(id) != 0;
}

bool CIDFilterItem::MatchIds(const std::vector<int32_t>& ids, int32_t ownId) const
{
    bool ownInvolved = false;
    for (const int32_t id : ids)
    {
        if (id == ownId)
            ownInvolved = true;
        if (m_ids.count(id) != 0)
            return true;
    }
    return (m_own && ownInvolved) || (m_other && !ownInvolved);
}

bool CIDFilterItem::MatchPartyIds(const std::vector<int32_t>& ids, int32_t ownId) const
{
    return (m_own && m_other) || MatchIds(ids, ownId);
}

void CIDFilterItem::Serialize(platform::Archive& archive, const CSerializationContext& context)
{
    SerializeFilterItemTag(archive, "CIDFilterItem", context);
    CBaseFilterItem::Serialize(archive, context);
    if (archive.IsStoring())
    {
        archive << m_own << m_other << static_cast<uint32_t>(m_ids.size());
        for (const int32_t id : m_ids)
            archive << id;
        return;
    }
    uint32_t count = 0;
    archive >> m_own >> m_other >> count;
    CheckArchiveCount(archive, uint64_t{count} * sizeof(int32_t), kFilterIdBytesLimit);
    m_ids.clear();
    for (uint32_t i = 0; i < count; ++i)
    {
        int32_t id = 0;
        archive >> id;
        m_ids.insert(id);
    }
}

void CIDFilterItem::SerializeIds(platform::Archive& archive, const CSerializationContext& context, const char* tag)
{
    SerializeFilterItemTag(archive, tag, context);
    CIDFilterItem::Serialize(archive, context);
}

// Companies, users and orders.

std::unique_ptr<CBaseFilterItem> CCompanyFilterItem::Clone() const
{
    return CloneFilterItem(*this);
}

void CCompanyFilterItem::Serialize(platform::Archive& archive, const CSerializationContext& context)
{
    SerializeIds(archive, context, "CCompanyFilterItem");
}

bool CCompanyFilterItem::MatchesDeal(const COrdoSession& session, const CDealRecord& deal) const
{
    const CDealParty& initiator = deal.GetInitiator();
    const CDealParty& aggressor = deal.GetAggressor();
    return MatchPartyIds({initiator.CompanyId, initiator.BrokerId, aggressor.CompanyId, aggressor.BrokerId},
                         session.GetUserCompanyId());
}

bool CCompanyFilterItem::MatchesPrice(const COrdoSession& session, const CZQRecord& record) const
{
    return MatchPartyIds({record.GetCompanyId(), record.GetBrokerCompanyId()}, session.GetUserCompanyId());
}

std::unique_ptr<CBaseFilterItem> CUserFilterItem::Clone() const
{
    return CloneFilterItem(*this);
}

void CUserFilterItem::Serialize(platform::Archive& archive, const CSerializationContext& context)
{
    SerializeIds(archive, context, "CUserFilterItem");
}

bool CUserFilterItem::MatchesDeal(const COrdoSession& session, const CDealRecord& deal) const
{
    const CDealParty& initiator = deal.GetInitiator();
    const CDealParty& aggressor = deal.GetAggressor();
    return MatchPartyIds({initiator.TraderId, initiator.UserId, aggressor.TraderId, aggressor.UserId},
                         session.GetUserId());
}

bool CUserFilterItem::MatchesPrice(const COrdoSession& session, const CZQRecord& record) const
{
    return MatchPartyIds({record.GetPriceOwnerId(), record.GetActionUserId()}, session.GetUserId());
}

std::unique_ptr<CBaseFilterItem> COrderFilterItem::Clone() const
{
    return CloneFilterItem(*this);
}

void COrderFilterItem::Serialize(platform::Archive& archive, const CSerializationContext& context)
{
    SerializeIds(archive, context, "COrderFilterItem");
}

bool COrderFilterItem::MatchesPrice(const COrdoSession&, const CZQRecord& record) const
{
    return MatchId(record.GetPriceLocator().GetOrderId().Get(), 0);
}
