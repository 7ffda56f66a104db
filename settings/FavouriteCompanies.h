#pragma once
// The favourite trader companies of one account: a short list, in the user's
// order, of the traders (company and trader) that a broker acts for, offered
// between the choices "<None>", "<My Prices>" and "<Other>". Only the user ids
// are stored, in the account's block "FavouriteTraderCompanies" (a 32-bit
// count, then each user id, little-endian); codes and names come from the
// trading database whenever the list is resolved.

#include <cstdint>
#include <string>
#include <vector>

#include "records/UserId.h"

class CCompanyRecord;
class CUserRecord;
class IChoiceList;
class IFavouritesAccount;
class IUserCompanyLookup;

// One favourite trader.
class CFavouriteCompanyEntry
{
public:
    CFavouriteCompanyEntry(std::wstring companyCode, std::wstring traderName, const CUserId& id);

    const std::wstring& GetCompanyCode() const noexcept { return m_companyCode; }
    const std::wstring& GetTraderName() const noexcept { return m_traderName; }
    // The company code, ", " and the trader name.
    const std::wstring& GetDisplayText() const noexcept { return m_displayText; }
    const CUserId& GetId() const noexcept { return m_id; }

    void SetCompanyCode(const std::wstring& code);
    void SetTraderName(const std::wstring& name) { m_traderName = name; }
    void SetId(const CUserId& id) { m_id = id; }

    // Codes, names and ids all equal (texts exactly).
    bool operator==(const CFavouriteCompanyEntry& other) const;

private:
    std::wstring m_companyCode;
    std::wstring m_traderName;
    std::wstring m_displayText;
    CUserId m_id;
};

class CFavouriteCompanies
{
public:
    static constexpr const wchar_t* kBlockName = L"FavouriteTraderCompanies";
    static constexpr const wchar_t* kOtherText = L"<Other>";
    static constexpr const wchar_t* kNoneText = L"<None>";
    static constexpr const wchar_t* kMyPricesText = L"<My Prices>";

    using Entries = std::vector<CFavouriteCompanyEntry>;

    CFavouriteCompanies() = default;
    CFavouriteCompanies(const CFavouriteCompanies&) = default;
    CFavouriteCompanies& operator=(const CFavouriteCompanies&) = default;
    virtual ~CFavouriteCompanies() = default;

    // The process-wide special entries: (-1, -1), (0, 0) and (-2, -2).
    static const CFavouriteCompanyEntry& Other();
    static const CFavouriteCompanyEntry& None();
    static const CFavouriteCompanyEntry& MyPrices();

    // Reads the stored user ids as unresolved entries, then resolves them
    // when the account's session has a trading database. A missing block is
    // no failure; a block cut short keeps the entries read and is not
    // resolved. The result of the resolution otherwise.
    bool Load(const IFavouritesAccount& account);
    // False, storing nothing, when the block could not be written.
    bool Save(IFavouritesAccount& account) const;
    // Brings every entry up to date from the trading database: entries whose
    // user is gone, or whose company is not a trader company, are removed.
    // False when a company was missing (its entry keeps its old code).
    bool Resolve(const IUserCompanyLookup& lookup);

    // Inserts a copy before the entry equal to before (at the end without
    // one), unless an equal entry is listed; sorts when sorting is on. True
    // when inserted.
    bool Insert(const CFavouriteCompanyEntry& entry, const CFavouriteCompanyEntry* before = nullptr);
    bool Append(const CFavouriteCompanyEntry& entry) { return Insert(entry, nullptr); }
    // The user's trader of the company; false when the user is of another
    // company or already listed.
    bool AddTrader(const CCompanyRecord& company, const CUserRecord& user,
                   const CFavouriteCompanyEntry* before = nullptr);
    bool Remove(const CFavouriteCompanyEntry& entry);
    bool MoveUp(const CFavouriteCompanyEntry& entry);
    bool MoveDown(const CFavouriteCompanyEntry& entry);
    // With sorting on: by display text (UTF-16 code units), equal texts
    // keeping their order.
    void Sort();
    bool ContainsUser(const CUserRecord& user) const;

    bool IsSorted() const noexcept { return m_sorted; }
    // Only switches; the favourite selection dialog sorts when it wants.
    void SetSorted(bool sorted) noexcept { m_sorted = sorted; }
    const Entries& GetEntries() const noexcept { return m_entries; }

    // Fills a combo: "<None>", the entries, "<My Prices>", "<Other>" as
    // asked, each with its entry as item value, selecting the entry equal to
    // selected (or "<My Prices>" for a selected company id -2). False when an
    // entry could not be added (the rest are left out).
    bool FillCombo(IChoiceList& combo, const CFavouriteCompanyEntry* selected, bool withOther, bool withNone,
                   bool withMyPrices) const;
    // Fills a list box with the entries and, when asked, "<Other>", selecting
    // the entry equal to selected and setting the horizontal extent to the
    // widest text. False when an entry could not be inserted.
    bool FillListBox(IChoiceList& list, const CFavouriteCompanyEntry* selected, bool withOther) const;

private:
    Entries::iterator FindEqual(const CFavouriteCompanyEntry& entry);
    // Appends an unresolved entry for each user id, as Append does: an id
    // listed already, or read twice, is added once.
    void AppendUnresolved(const std::vector<int32_t>& userIds);

    bool m_sorted = false;
    Entries m_entries;
};
