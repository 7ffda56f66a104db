#pragma once
// What the logged-on user of one trading-server session may see and do: the
// user's identity and type, a table of 32-bit permission masks keyed by
// (object id, object kind) for companies (kind 2), users (3), broker
// companies (5) and user rights (6), and the instrument permission tree. The
// id 2147483647 is the default entry of a kind. The server sends the whole
// manager as the one record of the permissions list (3/39) answered to "GET
// PERMISSIONS"; the trading database takes it over and builds the tree.
//
// Window thread only. The instrument masks resolved per locator are kept
// until the table or the tree changes.

#include "packages/ContainerRecord.h"
#include "packages/InstPermissionRecord.h"
#include "records/InstLocator.h"
#include "staticdata/tradingdb/CheckPermissions.h"
#include "staticdata/tradingdb/CompanyUserStorage.h"
#include "staticdata/tradingdb/InstPermissionTree.h"
#include "staticdata/tradingdb/InstrumentMaskMemo.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>

class CBlobField;
class IInstCollection;

class CPermissionsMgr : public IPermissionsMgr
{
public:
    enum EObjectKind : uint32_t
    {
        KindCompany = 2,
        KindUser = 3,
        KindBrokerCompany = 5,
        KindUserRight = 6,
    };
    // Result codes of the trade check.
    enum ECheckResult : int32_t
    {
        SufficientPermissions = 0,
        InsufficientInstrumentPermissions = 1,
        InsufficientCompanyPermissions = 2,
        InsufficientBrokerCompanyPermissions = 3,
        InsufficientUserPermissions = 4,
        InsufficientPermissions = 5,
        InsufficientFilePermissions = 6,
        InsufficientTradingAccountsPermissions = 7,
        InsufficientUserRights = 8,
    };

    static constexpr int32_t kDefaultId = 2147483647;
    static constexpr uint8_t kVersion = 1;
    static constexpr uint8_t kEntryVersion = 1;
    // Bit of a kind-6 entry that grants the right.
    static constexpr uint32_t kUserRightBit = 0x80;
    // The header, an entry and the record count as written.
    static constexpr uint32_t kHeaderSize = 18;
    static constexpr uint32_t kEntrySize = 17;
    static constexpr uint32_t kMinimumSerialisedSize = kHeaderSize + 4;

    using CMaskKey = std::pair<int32_t, uint32_t>;
    using CMaskTable = std::map<CMaskKey, uint32_t>;
    using CPendingRecords = std::list<std::shared_ptr<CInstPermissionRecord>>;

    // User type Trader, ids 0, nothing held; the collection may be absent.
    explicit CPermissionsMgr(const IInstCollection* collection = nullptr);
    // Copies the identity, the table, a deep copy of the tree, the pending
    // records (shared) and the references.
    CPermissionsMgr(const CPermissionsMgr& other);
    CPermissionsMgr& operator=(const CPermissionsMgr& other);
    ~CPermissionsMgr() override;

    bool HasUserRight(int32_t right, int32_t level) const override;
    bool HasInstrumentPermission(const CInstLocator& locator, uint32_t mask) const override;
    bool HasCompanyPermission(int32_t companyId, uint8_t flags, uint32_t mask) const override;
    bool HasUserPermission(int32_t userId, uint32_t mask) const override;
    bool CheckTradePermissions(const CInstLocator& locator, int32_t companyId, int32_t brokerCompanyId,
                               int32_t userId, uint32_t mask) const override;
    bool CheckTradePermissionsEx(const CInstLocator& locator, int32_t companyId, int32_t brokerCompanyId,
                                 int32_t userId, uint32_t mask, int32_t& code) const override;
    uint32_t GetEffectiveMask(const CInstLocator& locator, const int32_t& brokerCompanyId, const int32_t& companyId,
                              const int32_t& userId) const override;

    void GetUserId(int32_t& userId) const override { userId = m_userId; }
    void GetCompanyId(int32_t& companyId) const override { companyId = m_companyId; }
    bool IsBrokerUser() const override;
    bool IsTraderUser() const override;
    uint8_t GetUserType() const noexcept { return m_userType; }

    // The entry's mask, else the kind's default entry's, else 0.
    uint32_t GetMask(uint32_t kind, int32_t id) const;
    // The mask of the most specific permission record covering the locator;
    // 0 when none does.
    uint32_t GetInstrumentMask(const CInstLocator& locator) const;
    // Sets to 0 each id that the user may not see.
    void MaskIdentities(const CInstLocator& locator, int32_t& brokerCompanyId, int32_t& companyId,
                        int32_t& traderUserId, int32_t& lastModifierUserId) const;

    // Empties the table and the tree; the identity, the pending records and
    // the references stay.
    void Clear();
    // Inserts every pending record into the tree and lets them go; false when
    // the tree refused one (every record is tried).
    bool BuildInstrumentTree();

    // The references the checks read; none is owned.
    void SetInstCollection(const IInstCollection* collection) noexcept { m_collection = collection; }
    void SetUsers(const CUserStorage* users) noexcept { m_users = users; }
    void SetCompanies(const CCompanyStorage* companies) noexcept { m_companies = companies; }

    // What a server sends: the identity, masks and records.
    void SetIdentity(int32_t userId, int32_t companyId, uint8_t userType) noexcept;
    // Adds the entry unless the key is held already; true when added.
    bool AddMask(uint32_t kind, int32_t id, uint32_t mask);
    void AddPendingRecord(const CInstPermissionRecord& record);
    const CMaskTable& GetMaskTable() const noexcept { return m_masks; }
    const CPendingRecords& GetPendingRecords() const noexcept { return m_pending; }

    // One section, version 1: user id, company id, user type, the entries in
    // table order, then the set records of the tree in tree order. A read
    // fails on any entry or record that does not read, so that a cut reply
    // never leaves the user under default entries alone.
    uint32_t GetSerializedSize(const CBlobField& blob) const;
    bool Write(CBlobField& blob) const;
    bool Read(CBlobField& blob);

private:
    void ForgetResolvedMasks() const noexcept { m_resolved.Clear(); }

    uint8_t m_userType;
    int32_t m_companyId = 0;
    int32_t m_userId = 0;
    CMaskTable m_masks;
    CInstPermissionNodeRoot m_tree;
    CPendingRecords m_pending;
    const IInstCollection* m_collection;
    const CUserStorage* m_users = nullptr;
    const CCompanyStorage* m_companies = nullptr;
    mutable CInstrumentMaskMemo m_resolved;
};

// The text of a trade check's result code.
const wchar_t* PermissionCheckResultName(int32_t code) noexcept;

namespace CorePackageTypes
{
template <> struct CContainerElement<CPermissionsMgr>
{
    static constexpr uint32_t kMinimumSize = CPermissionsMgr::kMinimumSerialisedSize;
    static uint32_t GetSize(CBlobField& blob, const CPermissionsMgr& value) { return value.GetSerializedSize(blob); }
    static bool Write(CBlobField& blob, const CPermissionsMgr& value) { return value.Write(blob); }
    static bool Read(CBlobField& blob, CPermissionsMgr& value) { return value.Read(blob); }
};
}

// 3/39: the answer to "GET PERMISSIONS", a list of owned managers in the
// extended container form; a load takes exactly one.
using CPermissionsListPackage = CorePackageTypes::CContainerRecord<std::list<std::unique_ptr<CPermissionsMgr>>, 3, 39,
                                                                   CorePackageTypes::EContainerForm::Extended>;
