#pragma once
// A named price filter of one trading account: at most one filter item of
// each kind, each in the slot of its type code. A price passes when every
// item present accepts it, and nothing passes while the account has no
// session. Copies are deep; assignment keeps the target's account.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "grid/interests/BaseFilterItem.h"
#include "ui/dialogs/FilterItems.h"

struct CInterestContext;

class ZqFilter : public IZqFilter
{
public:
    using COrdoSession = Zentry::ServerConnection::COrdoSession;

    explicit ZqFilter(int32_t accountKey = 0) noexcept : m_accountKey(accountKey) {}
    // Copies the name and clones the items; the copy's account key is 0.
    ZqFilter(const ZqFilter& other);
    // Replaces the name and items, keeping this filter's account key; the
    // items are cloned before anything changes.
    ZqFilter& operator=(const ZqFilter& other);
    ~ZqFilter() override;

    // A new item of the type with its defaults; null for any other code.
    static std::unique_ptr<CBaseFilterItem> CreateItem(int32_t type);

    // False, without taking the item, when the slot already holds one.
    bool SetItem(int32_t type, std::unique_ptr<CBaseFilterItem> item);
    CBaseFilterItem* GetItem(int32_t type) const noexcept;
    CBaseFilterItem* GetItem(int32_t type) noexcept { return std::as_const(*this).GetItem(type); }
    // Empties the slot; the slot array never shrinks.
    void RemoveItem(int32_t type) noexcept;
    size_t GetSlotCount() const noexcept { return m_items.size(); }

    // The session of the filter's account decides; see MatchesIn.
    bool Matches(int32_t groupKey, const CZQRecord& record) const;
    bool MatchesDeal(int32_t groupKey, const CDealRecord& deal) const;
    // The test against the account's session (null: nothing passes).
    bool MatchesIn(const COrdoSession* session, int32_t groupKey, const CZQRecord& record) const;
    bool MatchesDealIn(const COrdoSession* session, const CDealRecord& deal) const;

    int32_t GetAccountKey() const noexcept { return m_accountKey; }
    // The sessions the account is looked up in (a window's own context);
    // null: the running program's sessions. Copies keep it.
    void SetContext(const CInterestContext* context) noexcept { m_context = context; }
    void SetAccountKey(int32_t accountKey) noexcept { m_accountKey = accountKey; }

    // Tag "ZqFilter" version 1, the name, the slot count, then per slot
    // the item's type code and record, or -1 for an empty slot.
    void Serialize(platform::Archive& archive, const CSerializationContext& context);

    // What the price filter dialog edits.
    std::unique_ptr<IZqFilter> Clone() const override;
    void Assign(const IZqFilter& other) override;
    std::wstring GetName() const override { return m_name; }
    void SetName(const std::wstring& name) override { m_name = name; }
    IBaseFilterItem* GetItem(size_t index) override;

private:
    std::wstring m_name;
    std::vector<std::unique_ptr<CBaseFilterItem>> m_items;
    int32_t m_accountKey;
    const CInterestContext* m_context = nullptr;
};
