#include "staticdata/tradingdb/PermissionsMgr.h"

#include "packages/UserType.h"
#include "records/BlobField.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/tradingdb/UserRights.h"

namespace
{
constexpr uint32_t kTradeInstrumentBits = 0x684F;
constexpr uint32_t kTradeBrokerCompanyBits = 0x100D1E;
constexpr uint32_t kTradeCompanyBits = 0x19C1E;
constexpr uint32_t kTradeUserBits = 0xC3E;

bool HasAll(uint32_t held, uint32_t asked) noexcept
{
    return (held & asked) == asked;
}
}

CPermissionsMgr::CPermissionsMgr(const IInstCollection* collection)
    : m_userType(UserTypeTrader), m_collection(collection)
{
}

CPermissionsMgr::CPermissionsMgr(const CPermissionsMgr& other)
    : m_userType(other.m_userType), m_companyId(other.m_companyId), m_userId(other.m_userId),
      m_masks(other.m_masks), m_tree(other.m_tree), m_pending(other.m_pending), m_collection(other.m_collection),
      m_users(other.m_users), m_companies(other.m_companies)
{
}

CPermissionsMgr& CPermissionsMgr::operator=(const CPermissionsMgr& other)
{
    if (this == &other)
        return *this;
    CInstPermissionNodeRoot tree(other.m_tree);
    CMaskTable masks(other.m_masks);
    CPendingRecords pending(other.m_pending);
    m_tree.SwapChildren(tree);
    m_masks.swap(masks);
    m_pending.swap(pending);
    m_userType = other.m_userType;
    m_companyId = other.m_companyId;
    m_userId = other.m_userId;
    m_collection = other.m_collection;
    m_users = other.m_users;
    m_companies = other.m_companies;
    ForgetResolvedMasks();
    return *this;
}

CPermissionsMgr::~CPermissionsMgr() = default;

uint32_t CPermissionsMgr::GetMask(uint32_t kind, int32_t id) const
{
    if (const auto found = m_masks.find({id, kind}); found != m_masks.end())
        return found->second;
    if (const auto fallback = m_masks.find({kDefaultId, kind}); fallback != m_masks.end())
        return fallback->second;
    return 0;
}

uint32_t CPermissionsMgr::GetInstrumentMask(const CInstLocator& locator) const
{
    if (const uint32_t* found = m_resolved.Find(locator))
        return *found;
    CInstPermissionRecord record;
    record.SetLocator(locator);
    m_tree.Resolve(record);
    m_resolved.Add(locator, record.GetPermissionMask());
    return record.GetPermissionMask();
}

bool CPermissionsMgr::HasUserRight(int32_t right, int32_t level) const
{
    return (GetMask(KindUserRight, UserRightKey(right, level)) & kUserRightBit) != 0;
}

bool CPermissionsMgr::HasInstrumentPermission(const CInstLocator& locator, uint32_t mask) const
{
    return HasAll(GetInstrumentMask(locator), mask);
}

bool CPermissionsMgr::HasCompanyPermission(int32_t companyId, uint8_t flags, uint32_t mask) const
{
    bool passed = false;
    if (flags & 0x2)
        passed = HasAll(GetMask(KindBrokerCompany, companyId), mask);
    if (!passed && (flags & 0x1))
        passed = HasAll(GetMask(KindCompany, companyId), mask);
    return passed;
}

bool CPermissionsMgr::HasUserPermission(int32_t userId, uint32_t mask) const
{
    return HasAll(GetMask(KindUser, userId), mask);
}

bool CPermissionsMgr::CheckTradePermissions(const CInstLocator& locator, int32_t companyId,
                                            int32_t brokerCompanyId, int32_t userId, uint32_t mask) const
{
    int32_t code = 0;
    return CheckTradePermissionsEx(locator, companyId, brokerCompanyId, userId, mask, code);
}

bool CPermissionsMgr::CheckTradePermissionsEx(const CInstLocator& locator, int32_t companyId,
                                              int32_t brokerCompanyId, int32_t userId, uint32_t mask,
                                              int32_t& code) const
{
    if (!IsBrokerUser() && !IsTraderUser())
        code = InsufficientPermissions;
    else if (!HasInstrumentPermission(locator, mask & kTradeInstrumentBits))
        code = InsufficientInstrumentPermissions;
    else if (!HasAll(GetMask(KindBrokerCompany, brokerCompanyId), mask & kTradeBrokerCompanyBits))
        code = InsufficientBrokerCompanyPermissions;
    else if (!HasAll(GetMask(KindCompany, companyId), mask & kTradeCompanyBits))
        code = InsufficientCompanyPermissions;
    else if (!HasAll(GetMask(KindUser, userId), mask & kTradeUserBits))
        code = InsufficientUserPermissions;
    else
        code = SufficientPermissions;
    return code == SufficientPermissions;
}

uint32_t CPermissionsMgr::GetEffectiveMask(const CInstLocator& locator, const int32_t& brokerCompanyId,
                                           const int32_t& companyId, const int32_t& userId) const
{
    const uint32_t instrument = GetInstrumentMask(locator);
    const uint32_t broker = GetMask(KindBrokerCompany, brokerCompanyId);
    const uint32_t company = GetMask(KindCompany, companyId);
    const uint32_t user = GetMask(KindUser, userId);
    return (instrument | ~0x484Fu) & ((company & 0x18C1Eu) | 0x104061u) & (broker | 0x1C061u) & (user | ~0xC3Eu);
}

bool CPermissionsMgr::IsBrokerUser() const
{
    return m_userType == UserTypeBroker || m_userType == UserTypeSystemAdministrator;
}

bool CPermissionsMgr::IsTraderUser() const
{
    return m_userType == UserTypeTrader || m_userType == UserTypeTraderReadOnly;
}

void CPermissionsMgr::MaskIdentities(const CInstLocator& locator, int32_t& brokerCompanyId, int32_t& companyId,
                                     int32_t& traderUserId, int32_t& lastModifierUserId) const
{
    const uint32_t bm = GetMask(KindBrokerCompany, brokerCompanyId);
    const uint32_t cm = GetMask(KindCompany, companyId);
    const uint32_t um = GetMask(KindUser, traderUserId);
    const uint32_t im = GetInstrumentMask(locator);
    const bool userShown = (um & 0x10) != 0;

    bool hideBroker = true;
    bool hideCompany = true;
    bool hideTrader = true;
    if (bm & 0x10)
    {
        if (cm & 0x10)
        {
            hideBroker = false;
            hideCompany = false;
            hideTrader = !userShown;
        }
        else if (!(bm & 0x100))
        {
            hideBroker = false;
            hideCompany = !((im & 0x2000) && (cm & 0x1000));
        }
    }
    else if (bm & 0x100)
        hideBroker = false;

    bool hideModifier = true;
    if (!hideCompany)
    {
        const CUserRecord* modifier = m_users ? m_users->Find(lastModifierUserId) : nullptr;
        if (lastModifierUserId == traderUserId)
            hideModifier = hideTrader;
        else if (!m_users || !m_companies)
            hideModifier = true;
        else if (!HasUserPermission(lastModifierUserId, 0x10))
            hideModifier = true;
        else if (!modifier)
            hideModifier = false;
        else if (modifier->GetCompanyId() == companyId || modifier->GetCompanyId() == brokerCompanyId)
            hideModifier = false;
        else
        {
            const CCompanyRecord* company = m_companies->Find(modifier->GetCompanyId());
            hideModifier = company && !HasCompanyPermission(company->GetCompanyId(),
                                                            (company->GetFlags() & 0x2) ? 2 : 1, 0x10);
        }
    }

    if (hideBroker)
        brokerCompanyId = 0;
    if (hideCompany)
        companyId = 0;
    if (hideTrader)
        traderUserId = 0;
    if (hideModifier)
        lastModifierUserId = 0;
}

void CPermissionsMgr::Clear()
{
    m_masks.clear();
    m_tree.ClearChildren();
    ForgetResolvedMasks();
}

bool CPermissionsMgr::BuildInstrumentTree()
{
    // Without a collection only the default record has a place.
    static const CInstCollection noInstruments;
    const IInstCollection& collection = m_collection ? *m_collection : noInstruments;
    bool all = true;
    for (const auto& record : m_pending)
        if (!record || !m_tree.Insert(*record, collection))
            all = false;
    m_pending.clear();
    ForgetResolvedMasks();
    return all;
}

void CPermissionsMgr::SetIdentity(int32_t userId, int32_t companyId, uint8_t userType) noexcept
{
    m_userId = userId;
    m_companyId = companyId;
    m_userType = userType;
}

bool CPermissionsMgr::AddMask(uint32_t kind, int32_t id, uint32_t mask)
{
    return m_masks.emplace(CMaskKey(id, kind), mask).second;
}

void CPermissionsMgr::AddPendingRecord(const CInstPermissionRecord& record)
{
    m_pending.push_back(std::make_shared<CInstPermissionRecord>(record));
}

uint32_t CPermissionsMgr::GetSerializedSize(const CBlobField&) const
{
    CInstPermissionNodeRoot::CPayloadList records;
    m_tree.CollectRecords(records);
    return kHeaderSize + kEntrySize * static_cast<uint32_t>(m_masks.size()) + 4 +
           CInstPermissionRecord::kSerialisedSize * static_cast<uint32_t>(records.size());
}

bool CPermissionsMgr::Write(CBlobField& blob) const
{
    CInstPermissionNodeRoot::CPayloadList records;
    m_tree.CollectRecords(records);
    if (m_masks.size() > INT32_MAX || records.size() > INT32_MAX)
        return false;
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || !blob.WriteUInt8(kVersion) || !blob.WriteInt32(m_userId) ||
        !blob.WriteInt32(m_companyId) || !blob.WriteUInt8(m_userType) ||
        !blob.WriteInt32(static_cast<int32_t>(m_masks.size())))
        return false;
    for (const auto& [key, mask] : m_masks)
    {
        {
            CBlobField::CWritableBloblet entry(blob);
            if (!entry.IsValid() || !blob.WriteUInt8(kEntryVersion) || !blob.WriteInt32(key.first) ||
                !blob.WriteUInt32(key.second))
                return false;
        }
        if (!blob.WriteUInt32(mask))
            return false;
    }
    if (!blob.WriteInt32(static_cast<int32_t>(records.size())))
        return false;
    for (const auto& record : records)
        if (!record->WriteSection(blob))
            return false;
    return true;
}

bool CPermissionsMgr::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    int32_t count = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version < kVersion || !blob.ReadInt32(m_userId) ||
        !blob.ReadInt32(m_companyId) || !blob.ReadUInt8(m_userType) || !blob.ReadInt32(count))
        return false;
    Clear();
    // Every entry and record takes its bytes: a count beyond the section fails
    // before anything is read for it.
    if (count < 0 || static_cast<uint64_t>(count) * kEntrySize > blob.GetRemaining())
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t id = 0;
        uint32_t kind = 0;
        uint8_t entryVersion = 0;
        {
            CBlobField::CReadableBloblet entry(blob);
            if (!entry.IsValid() || !blob.ReadUInt8(entryVersion) || entryVersion == 0 || !blob.ReadInt32(id) ||
                !blob.ReadUInt32(kind))
                return false;
        }
        uint32_t mask = 0;
        if (!blob.ReadUInt32(mask))
            return false;
        m_masks.emplace(CMaskKey(id, kind), mask);
    }
    int32_t records = 0;
    if (!blob.ReadInt32(records) || records < 0 ||
        static_cast<uint64_t>(records) * CInstPermissionRecord::kSerialisedSize > blob.GetRemaining())
        return false;
    for (int32_t i = 0; i < records; ++i)
    {
        auto record = std::make_shared<CInstPermissionRecord>();
        if (!record->ReadSection(blob))
            return false;
        m_pending.push_back(std::move(record));
    }
    return true;
}

const wchar_t* PermissionCheckResultName(int32_t code) noexcept
{
    switch (code)
    {
    case CPermissionsMgr::SufficientPermissions: return L"Sufficient Permissions";
    case CPermissionsMgr::InsufficientInstrumentPermissions: return L"Insufficient Instrument Permissions";
    case CPermissionsMgr::InsufficientCompanyPermissions: return L"Insufficient Company Permissions";
    case CPermissionsMgr::InsufficientBrokerCompanyPermissions: return L"Insufficient Broker Company Permissions";
    case CPermissionsMgr::InsufficientUserPermissions: return L"Insufficient User Permissions";
    case CPermissionsMgr::InsufficientFilePermissions: return L"Insufficient File Permissions";
    case CPermissionsMgr::InsufficientTradingAccountsPermissions:
        return L"Insufficient Trading Accounts Permissions";
    case CPermissionsMgr::InsufficientUserRights: return L"Insufficient User Rights";
    default: return L"Insufficient Permissions";
    }
}
