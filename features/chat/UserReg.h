#pragma once
// The users of a chat connection or of one room, grouped by company: each
// user and each company keeps its own copy of a user record (the company's
// is the first user added for it, which names it), and, while shown, its
// item in a user tree. The tree shows the root "All Users", the companies in
// company-id order and under each its users in the order they were added.
//
// Window thread only.

#include "packages/ActiveChatUserRecord.h"
#include "platform/gui/TreeCtrl.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CKXTreeCtrl;

namespace nsChat
{
class CUserReg
{
public:
    static constexpr const wchar_t* kRootText = L"All Users";
    enum : int
    {
        RootImage = 0,
        CompanyImage = 1,
        UserImage = 2,
    };

    CUserReg() = default;
    CUserReg(const CUserReg&) = delete;
    CUserReg& operator=(const CUserReg&) = delete;
    virtual ~CUserReg();

    // Adds the company when it is new (and its node, with a tree), then the
    // user; false, the user left as it was, when the id is already known.
    bool Add(const CActiveChatUserRecord& user, CKXTreeCtrl* tree);
    // False when the id is unknown; else the user goes, and the company when
    // it has no user left (their nodes too, with a tree).
    bool Remove(const CActiveChatUserRecord& user, CKXTreeCtrl* tree);
    void Clear();
    // Rebuilds the tree from the registry and expands the root.
    void FillTree(CKXTreeCtrl& tree);

    bool Contains(int32_t userId) const { return m_users.count(userId) != 0; }
    uint8_t GetUserKind(int32_t userId) const;
    std::wstring GetUserName(int32_t userId) const;
    // The company name, or the second company text while the name is empty.
    std::wstring GetCompanyText(int32_t userId) const;
    gui::HTREEITEM GetTreeItem(int32_t userId) const;
    size_t GetUserCount() const noexcept { return m_users.size(); }
    size_t GetCompanyCount() const noexcept { return m_companies.size(); }
    // Whether the item is a user's node: the user's record then.
    const CActiveChatUserRecord* FindUserOfItem(gui::HTREEITEM item) const;

private:
    using CompanyIndex = std::multimap<int32_t, int32_t>;
    struct UserEntry
    {
        std::unique_ptr<CActiveChatUserRecord> record;
        CompanyIndex::iterator position;
        gui::HTREEITEM item = nullptr;
        gui::HTREEITEM companyItem = nullptr;
    };
    struct CompanyEntry
    {
        std::unique_ptr<CActiveChatUserRecord> record;
        gui::HTREEITEM item = nullptr;
    };

    gui::HTREEITEM RootOf(CKXTreeCtrl& tree);

    std::map<int32_t, UserEntry> m_users;
    std::map<int32_t, CompanyEntry> m_companies;
    CompanyIndex m_index;
};
}
