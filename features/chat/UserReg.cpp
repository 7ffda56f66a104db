#include "features/chat/UserReg.h"

#include "ui/lists/KXTreeCtrl.h"

namespace nsChat
{
CUserReg::~CUserReg() = default;

gui::HTREEITEM CUserReg::RootOf(CKXTreeCtrl& tree)
{
    gui::HTREEITEM root = tree.GetRootItem();
    if (!root)
    {
        root = tree.InsertItem(kRootText, RootImage, RootImage);
        tree.SetItemData(root, 0);
    }
    return root;
}

bool CUserReg::Add(const CActiveChatUserRecord& user, CKXTreeCtrl* tree)
{
    const int32_t companyId = user.GetCompanyId();
    auto company = m_companies.find(companyId);
    if (company == m_companies.end())
    {
        CompanyEntry entry;
        entry.record = std::make_unique<CActiveChatUserRecord>(user);
        if (tree)
        {
            gui::HTREEITEM root = RootOf(*tree);
            gui::HTREEITEM after = gui::TVI_FIRST;
            // After the node of the preceding company in company-id order.
            for (auto it = m_companies.lower_bound(companyId); it != m_companies.begin();)
            {
                --it;
                if (it->second.item)
                {
                    after = it->second.item;
                    break;
                }
            }
            entry.item = tree->InsertItem(entry.record->GetCompanyName(), CompanyImage, CompanyImage, root, after);
            tree->SetItemData(entry.item, reinterpret_cast<intptr_t>(entry.record.get()));
        }
        company = m_companies.emplace(companyId, std::move(entry)).first;
    }
    if (m_users.count(user.GetUserId()))
        return false;

    UserEntry entry;
    entry.record = std::make_unique<CActiveChatUserRecord>(user);
    // The company's users so far, to place the new node after the last.
    gui::HTREEITEM after = gui::TVI_FIRST;
    const auto range = m_index.equal_range(companyId);
    for (auto it = range.first; it != range.second; ++it)
    {
        const auto found = m_users.find(it->second);
        if (found != m_users.end() && found->second.item)
            after = found->second.item;
    }
    entry.position = m_index.emplace(companyId, user.GetUserId());
    if (tree && company->second.item)
    {
        entry.companyItem = company->second.item;
        entry.item = tree->InsertItem(entry.record->GetUserName(), UserImage, UserImage, company->second.item, after);
        tree->SetItemData(entry.item, reinterpret_cast<intptr_t>(entry.record.get()));
    }
    m_users.emplace(user.GetUserId(), std::move(entry));
    return true;
}

bool CUserReg::Remove(const CActiveChatUserRecord& user, CKXTreeCtrl* tree)
{
    const auto found = m_users.find(user.GetUserId());
    if (found == m_users.end())
        return false;
    const int32_t companyId = found->second.position->first;
    const gui::HTREEITEM item = found->second.item;
    m_index.erase(found->second.position);
    m_users.erase(found);
    if (tree && item)
        tree->DeleteItem(item);
    if (m_index.count(companyId) == 0)
    {
        const auto company = m_companies.find(companyId);
        if (company != m_companies.end())
        {
            if (tree && company->second.item)
                tree->DeleteItem(company->second.item);
            m_companies.erase(company);
        }
    }
    return true;
}

void CUserReg::Clear()
{
    m_users.clear();
    m_companies.clear();
    m_index.clear();
}

void CUserReg::FillTree(CKXTreeCtrl& tree)
{
    tree.DeleteAllItems();
    gui::HTREEITEM root = tree.InsertItem(kRootText, RootImage, RootImage);
    tree.SetItemData(root, 0);
    for (auto& [companyId, company] : m_companies)
    {
        company.item = tree.InsertItem(company.record->GetCompanyName(), CompanyImage, CompanyImage, root);
        tree.SetItemData(company.item, reinterpret_cast<intptr_t>(company.record.get()));
        const auto range = m_index.equal_range(companyId);
        for (auto it = range.first; it != range.second; ++it)
        {
            UserEntry& user = m_users.at(it->second);
            user.companyItem = company.item;
            user.item = tree.InsertItem(user.record->GetUserName(), UserImage, UserImage, company.item);
            tree.SetItemData(user.item, reinterpret_cast<intptr_t>(user.record.get()));
        }
    }
    tree.Expand(root, gui::TVE_EXPAND);
}

uint8_t CUserReg::GetUserKind(int32_t userId) const
{
    const auto found = m_users.find(userId);
    return found == m_users.end() ? 0 : found->second.record->GetUserType();
}

std::wstring CUserReg::GetUserName(int32_t userId) const
{
    const auto found = m_users.find(userId);
    return found == m_users.end() ? std::wstring() : found->second.record->GetUserName();
}

std::wstring CUserReg::GetCompanyText(int32_t userId) const
{
    const auto found = m_users.find(userId);
    if (found == m_users.end())
        return std::wstring();
    const CActiveChatUserRecord& record = *found->second.record;
    return record.GetCompanyName().empty() ? record.GetCompanyDisplayName() : record.GetCompanyName();
}

gui::HTREEITEM CUserReg::GetTreeItem(int32_t userId) const
{
    const auto found = m_users.find(userId);
    return found == m_users.end() ? nullptr : found->second.item;
}

const CActiveChatUserRecord* CUserReg::FindUserOfItem(gui::HTREEITEM item) const
{
    if (!item)
        return nullptr;
    for (const auto& [id, user] : m_users)
        if (user.item == item)
            return user.record.get();
    return nullptr;
}
}
