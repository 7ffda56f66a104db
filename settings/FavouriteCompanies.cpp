#include "settings/FavouriteCompanies.h"

#include <algorithm>
#include <set>

#include "foundation/BitBucket.h"
#include "packages/CompanyRecord.h"
#include "packages/UserRecord.h"
#include "platform/text/Text.h"
#include "settings/FavouriteIdBlock.h"
#include "settings/FavouritesAccount.h"
#include "ui/lists/ChoiceList.h"

namespace
{
// Company flag bit 0: a trader company.
constexpr uint32_t kTraderCompanyFlag = 0x1;

std::wstring DisplayText(const std::wstring& code, const std::wstring& name)
{
    return code + L", " + name;
}
}

CFavouriteCompanyEntry::CFavouriteCompanyEntry(std::wstring companyCode, std::wstring traderName, const CUserId& id)
    : m_companyCode(std::move(companyCode)), m_traderName(std::move(traderName)),
      m_displayText(DisplayText(m_companyCode, m_traderName)), m_id(id)
{
}

void CFavouriteCompanyEntry::SetCompanyCode(const std::wstring& code)
{
    m_companyCode = code;
    m_displayText = DisplayText(m_companyCode, m_traderName);
}

bool CFavouriteCompanyEntry::operator==(const CFavouriteCompanyEntry& other) const
{
    return m_companyCode == other.m_companyCode && m_traderName == other.m_traderName && m_id == other.m_id;
}

const CFavouriteCompanyEntry& CFavouriteCompanies::Other()
{
    static const CFavouriteCompanyEntry entry(kOtherText, kOtherText, CUserId(-1, -1));
    return entry;
}

const CFavouriteCompanyEntry& CFavouriteCompanies::None()
{
    static const CFavouriteCompanyEntry entry(kNoneText, kNoneText, CUserId(0, 0));
    return entry;
}

const CFavouriteCompanyEntry& CFavouriteCompanies::MyPrices()
{
    static const CFavouriteCompanyEntry entry(kMyPricesText, kMyPricesText, CUserId(-2, -2));
    return entry;
}

bool CFavouriteCompanies::Load(const IFavouritesAccount& account)
{
    kx::CBitBucket block;
    if (account.GetNamedData(kBlockName, block))
    {
        // Entries read before a block that ends early stay, unresolved.
        std::vector<int32_t> userIds;
        const bool read = ReadIdBlock(block, userIds);
        AppendUnresolved(userIds);
        if (!read)
            return false;
    }
    const IUserCompanyLookup* lookup = account.GetUserCompanyLookup();
    return lookup ? Resolve(*lookup) : true;
}

bool CFavouriteCompanies::Save(IFavouritesAccount& account) const
{
    std::vector<int32_t> userIds;
    userIds.reserve(m_entries.size());
    for (const CFavouriteCompanyEntry& entry : m_entries)
        userIds.push_back(entry.GetId().UserId());
    return StoreIdBlock(account, kBlockName, userIds);
}

void CFavouriteCompanies::AppendUnresolved(const std::vector<int32_t>& userIds)
{
    // An unresolved entry equals another only when the other is unresolved
    // too and has the same user id: the ids listed already are looked up in
    // a set rather than the list searched for each.
    std::set<int32_t> listed;
    for (const CFavouriteCompanyEntry& entry : m_entries)
        if (entry.GetCompanyCode().empty() && entry.GetTraderName().empty() && entry.GetId().CompanyId() == 0)
            listed.insert(entry.GetId().UserId());
    const size_t before = m_entries.size();
    for (int32_t userId : userIds)
        if (listed.insert(userId).second)
            m_entries.emplace_back(L"", L"", CUserId(0, userId));
    if (m_entries.size() != before)
        Sort();
}

bool CFavouriteCompanies::Resolve(const IUserCompanyLookup& lookup)
{
    // The entries kept move up over those dropped, in one pass.
    bool allFound = true;
    auto kept = m_entries.begin();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
    {
        const CUserRecord* user = lookup.FindUser(it->GetId().UserId());
        if (!user)
            continue;
        it->SetId(CUserId(user->GetCompanyId(), user->GetUserId()));
        it->SetTraderName(user->GetUserName());
        if (const CCompanyRecord* company = lookup.FindCompany(user->GetCompanyId()); !company)
        {
            // Kept with its old code and display text.
            allFound = false;
        }
        else if ((company->GetFlags() & kTraderCompanyFlag) == 0)
            continue;
        else
            it->SetCompanyCode(company->GetCode());
        if (kept != it)
            *kept = std::move(*it);
        ++kept;
    }
    m_entries.erase(kept, m_entries.end());
    return allFound;
}

CFavouriteCompanies::Entries::iterator CFavouriteCompanies::FindEqual(const CFavouriteCompanyEntry& entry)
{
    return std::find(m_entries.begin(), m_entries.end(), entry);
}

bool CFavouriteCompanies::Insert(const CFavouriteCompanyEntry& entry, const CFavouriteCompanyEntry* before)
{
    if (FindEqual(entry) != m_entries.end())
        return false;
    const auto place = before ? FindEqual(*before) : m_entries.end();
    m_entries.insert(place, entry);
    Sort();
    return true;
}

bool CFavouriteCompanies::AddTrader(const CCompanyRecord& company, const CUserRecord& user,
                                    const CFavouriteCompanyEntry* before)
{
    if (user.GetCompanyId() != company.GetCompanyId())
        return false;
    return Insert(CFavouriteCompanyEntry(company.GetCode(), user.GetUserName(),
                                         CUserId(company.GetCompanyId(), user.GetUserId())),
                  before);
}

bool CFavouriteCompanies::Remove(const CFavouriteCompanyEntry& entry)
{
    const auto found = FindEqual(entry);
    if (found == m_entries.end())
        return false;
    m_entries.erase(found);
    return true;
}

bool CFavouriteCompanies::MoveUp(const CFavouriteCompanyEntry& entry)
{
    const auto found = FindEqual(entry);
    if (found == m_entries.end() || found == m_entries.begin())
        return false;
    std::iter_swap(found, std::prev(found));
    return true;
}

bool CFavouriteCompanies::MoveDown(const CFavouriteCompanyEntry& entry)
{
    const auto found = FindEqual(entry);
    if (found == m_entries.end() || std::next(found) == m_entries.end())
        return false;
    std::iter_swap(found, std::next(found));
    return true;
}

void CFavouriteCompanies::Sort()
{
    if (!m_sorted)
        return;
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const CFavouriteCompanyEntry& a, const CFavouriteCompanyEntry& b) {
                         return platform::CompareUtf16(a.GetDisplayText(), b.GetDisplayText()) < 0;
                     });
}

bool CFavouriteCompanies::ContainsUser(const CUserRecord& user) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [&user](const CFavouriteCompanyEntry& entry) {
        return entry.GetId().UserId() == user.GetUserId();
    });
}

bool CFavouriteCompanies::FillCombo(IChoiceList& combo, const CFavouriteCompanyEntry* selected, bool withOther,
                                    bool withNone, bool withMyPrices) const
{
    combo.ResetContent();
    if (withNone)
        combo.AddString(kNoneText, &None());
    bool failed = false;
    for (const CFavouriteCompanyEntry& entry : m_entries)
    {
        const int index = combo.InsertString(combo.GetCount(), entry.GetDisplayText(), &entry);
        if (index < 0)
        {
            failed = true;
            break;
        }
        if (selected && entry == *selected)
            combo.SetCurSel(index);
    }
    if (withMyPrices)
    {
        const int index = combo.InsertString(combo.GetCount(), kMyPricesText, &MyPrices());
        if (index >= 0 && selected && selected->GetId().CompanyId() == -2)
            combo.SetCurSel(index);
    }
    if (withOther)
        combo.InsertString(combo.GetCount(), kOtherText, &Other());
    return !failed;
}

bool CFavouriteCompanies::FillListBox(IChoiceList& list, const CFavouriteCompanyEntry* selected,
                                      bool withOther) const
{
    list.ResetContent();
    bool failed = false;
    int widest = 0;
    for (const CFavouriteCompanyEntry& entry : m_entries)
    {
        const int index = list.InsertString(list.GetCount(), entry.GetDisplayText(), &entry);
        if (index < 0)
        {
            failed = true;
            continue;
        }
        widest = std::max(widest, list.GetTextWidth(entry.GetDisplayText()));
        if (selected && entry == *selected)
        {
            if (list.HasExtendedSelection())
                list.SetSel(index, true);
            else
                list.SetCurSel(index);
        }
    }
    list.SetHorizontalExtent(widest);
    if (withOther)
        list.AddString(kOtherText, &Other());
    return !failed;
}
