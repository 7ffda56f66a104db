#pragma once
// The items of a named price filter: each tests one aspect of a price (its
// state, trading agreement, all-or-none flag, companies, users, instrument
// or order id). A filter holds at most one item of each kind, in the slot of
// its type code. Items are stored in workbooks under their class names.
//
// The items the price filter dialog edits also implement its interfaces
// (price status, the id items, and the two two-flag items).

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ui/dialogs/FilterItems.h"

namespace platform
{
class Archive;
}
namespace Zentry::ServerConnection
{
class COrdoSession;
}
class CDealRecord;
class CInstLocator;
class CSerializationContext;
class CZQRecord;

class CBaseFilterItem
{
public:
    using COrdoSession = Zentry::ServerConnection::COrdoSession;

    // Type codes, which are also the items' slots in a filter.
    enum EType : int32_t
    {
        kPriceStatus = 0,
        kCompany = 1,
        kUser = 2,
        kCredit = 3,
        kAllOrNone = 4,
        kInstrument = 5,
        kOrder = 6,
        kTypeCount = 7,
    };

    explicit CBaseFilterItem(int32_t type) noexcept : m_type(type) {}
    virtual ~CBaseFilterItem() = default;

    int32_t GetType() const noexcept { return m_type; }

    virtual std::wstring GetName() const = 0;
    virtual std::unique_ptr<CBaseFilterItem> Clone() const = 0;
    // The item's class tag and version (unless the context has no tags),
    // then its fields. Bad tags, versions and counts throw the workbook's
    // bad-schema archive error.
    virtual void Serialize(platform::Archive& archive, const CSerializationContext& context);
    // The base accepts every instrument, deal and price.
    virtual bool MatchesInstrument(const COrdoSession& session, int32_t groupKey, const CInstLocator& instrument) const;
    virtual bool MatchesDeal(const COrdoSession& session, const CDealRecord& deal) const;
    virtual bool MatchesPrice(const COrdoSession& session, const CZQRecord& record) const;

    // What the price filter dialog edits of this item; null for the kinds
    // it does not edit.
    virtual IBaseFilterItem* GetEditable() noexcept { return nullptr; }

protected:
    CBaseFilterItem(const CBaseFilterItem&) = default;
    CBaseFilterItem& operator=(const CBaseFilterItem&) = default;

private:
    int32_t m_type;
};

// Price states: a record passes when its state has an accepted bit and no
// refused bit. Refused states live in memory only.
class CPriceStatusFilterItem : public CBaseFilterItem, public IPriceStatusFilterItem
{
public:
    CPriceStatusFilterItem() noexcept : CBaseFilterItem(kPriceStatus) {}

    std::wstring GetName() const override { return L"Price Status"; }
    std::unique_ptr<CBaseFilterItem> Clone() const override;
    void Serialize(platform::Archive& archive, const CSerializationContext& context) override;
    bool MatchesPrice(const COrdoSession& session, const CZQRecord& record) const override;
    IBaseFilterItem* GetEditable() noexcept override { return this; }

    void AddStatus(uint32_t bits) override { m_accepted |= bits; }
    void AddExcludedStatus(uint32_t bits) noexcept { m_refused |= bits; }
    void RemoveStatus(uint32_t bits) override { m_accepted &= ~bits; }
    bool HasStatus(uint32_t bits) const override { return (m_accepted & bits) == bits; }
    bool MatchesStatus(uint32_t state) const noexcept { return (state & m_accepted) != 0 && (state & m_refused) == 0; }

private:
    uint32_t m_accepted = 0;
    uint32_t m_refused = 0;
};

// A choice for records with a property (the with-choice) and one for
// records without it; the record's property decides which one applies.
class CTwoChoiceFilterItem : public CBaseFilterItem, public ITwoFlagFilterItem
{
public:
    void Serialize(platform::Archive& archive, const CSerializationContext& context) override;
    bool MatchesPrice(const COrdoSession& session, const CZQRecord& record) const override;
    IBaseFilterItem* GetEditable() noexcept override { return this; }

    void Set(bool which) noexcept { (which ? m_with : m_without) = true; }
    void Clear(bool which) noexcept { (which ? m_with : m_without) = false; }
    bool Get(bool which) const noexcept { return which ? m_with : m_without; }

    bool Contains(bool value) const override { return Get(value); }
    void Add(bool value) override { Set(value); }
    void Remove(bool value) override { Clear(value); }

protected:
    CTwoChoiceFilterItem(int32_t type, const char* tag, uint32_t controlBit) noexcept
        : CBaseFilterItem(type), m_tag(tag), m_controlBit(controlBit)
    {
    }

private:
    const char* m_tag;
    uint32_t m_controlBit;
    bool m_with = false;
    bool m_without = false;
};

// Trading agreement in place (control flag 0x2).
class CCreditFilterItem : public CTwoChoiceFilterItem
{
public:
    CCreditFilterItem() noexcept : CTwoChoiceFilterItem(kCredit, "CCreditFilterItem", 0x2) {}
    std::wstring GetName() const override { return L"Trading Agreement"; }
    std::unique_ptr<CBaseFilterItem> Clone() const override;
};

// All-or-none (control flag 0x1).
class CAllOrNoneFilterItem : public CTwoChoiceFilterItem
{
public:
    CAllOrNoneFilterItem() noexcept : CTwoChoiceFilterItem(kAllOrNone, "CAllOrNoneFilterItem", 0x1) {}
    std::wstring GetName() const override { return L"All or None"; }
    std::unique_ptr<CBaseFilterItem> Clone() const override;
};

// An instrument by level: 0 passes all, 1 needs the group key, 2 also the
// instrument, 3 also the sequence, 4 to 6 also a locator kind bit.
class CInstFilterItem : public CBaseFilterItem
{
public:
    CInstFilterItem() noexcept : CBaseFilterItem(kInstrument) {}

    std::wstring GetName() const override { return L"Instrument"; }
    std::unique_ptr<CBaseFilterItem> Clone() const override;
    void Serialize(platform::Archive& archive, const CSerializationContext& context) override;
    bool MatchesInstrument(const COrdoSession& session, int32_t groupKey,
                           const CInstLocator& instrument) const override;

    void Set(int32_t level, int32_t groupKey, int32_t instrumentId, int32_t sequenceId) noexcept;

private:
    int32_t m_level = 0;
    int32_t m_groupKey = 0;
    int32_t m_instrumentId = 0;
    int32_t m_sequenceId = 0;
};

// Ids with two special choices: the own party (-1) and every other (-2).
class CIDFilterItem : public CBaseFilterItem, public IIDFilterItem
{
public:
    static constexpr int32_t kOwnId = -1;
    static constexpr int32_t kOtherId = -2;

    void Serialize(platform::Archive& archive, const CSerializationContext& context) override;
    IBaseFilterItem* GetEditable() noexcept override { return this; }

    void AddId(int32_t id) override;
    void RemoveId(int32_t id) override;
    bool HasId(int32_t id) const noexcept;
    bool Contains(int32_t id) const override { return HasId(id); }
    // Passes at once when an id of the list is in the set; otherwise when
    // the own choice is set and the own id is in the list, or the other
    // choice is set and it is not.
    bool MatchIds(const std::vector<int32_t>& ids, int32_t ownId) const;
    bool MatchId(int32_t id, int32_t ownId) const { return MatchIds({id}, ownId); }

protected:
    explicit CIDFilterItem(int32_t type) noexcept : CBaseFilterItem(type) {}
    // The company and user rule: both special choices pass everything.
    bool MatchPartyIds(const std::vector<int32_t>& ids, int32_t ownId) const;
    // The derived class's tag, then the id part.
    void SerializeIds(platform::Archive& archive, const CSerializationContext& context, const char* tag);

private:
    bool m_own = false;
    bool m_other = false;
    std::set<int32_t> m_ids;
};

class CCompanyFilterItem : public CIDFilterItem
{
public:
    CCompanyFilterItem() noexcept : CIDFilterItem(kCompany) {}
    std::wstring GetName() const override { return L"Company"; }
    std::unique_ptr<CBaseFilterItem> Clone() const override;
    void Serialize(platform::Archive& archive, const CSerializationContext& context) override;
    bool MatchesDeal(const COrdoSession& session, const CDealRecord& deal) const override;
    bool MatchesPrice(const COrdoSession& session, const CZQRecord& record) const override;
};

class CUserFilterItem : public CIDFilterItem
{
public:
    CUserFilterItem() noexcept : CIDFilterItem(kUser) {}
    std::wstring GetName() const override { return L"User"; }
    std::unique_ptr<CBaseFilterItem> Clone() const override;
    void Serialize(platform::Archive& archive, const CSerializationContext& context) override;
    bool MatchesDeal(const COrdoSession& session, const CDealRecord& deal) const override;
    bool MatchesPrice(const COrdoSession& session, const CZQRecord& record) const override;
};

// Order ids; the own choice stands for order id 0.
class COrderFilterItem : public CIDFilterItem
{
public:
    COrderFilterItem() noexcept : CIDFilterItem(kOrder) {}
    std::wstring GetName() const override { return L"Order"; }
    std::unique_ptr<CBaseFilterItem> Clone() const override;
    void Serialize(platform::Archive& archive, const CSerializationContext& context) override;
    bool MatchesPrice(const COrdoSession& session, const CZQRecord& record) const override;
};
