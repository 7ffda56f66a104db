#pragma once
// Sessions and a session map for the kit's dialogs, held in memory.

#include <map>
#include <memory>

#include "records/InstLocator.h"
#include "staticdata/instruments/InstCollection.h"
#include "ui/KitSessions.h"
#include "ui/lists/InstrumentTreeServices.h"
#include "ui/lists/KXTreeCtrl.h"

namespace kitfakes
{
class CSession : public IKitSession
{
public:
    std::wstring GetAccountName() const override { return accountName; }
    std::wstring GetLabelText() const override { return label; }
    std::vector<CKitIdName> GetCompanies() const override { return companies; }
    std::vector<CKitIdName> GetUsers() const override { return users; }
    std::vector<CKitIdName> GetServerInterestFields() const override { return serverFields; }
    const CInstCollection* GetInstCollection() const override { return instruments; }

    std::wstring accountName;
    std::wstring label;
    std::vector<CKitIdName> companies;
    std::vector<CKitIdName> users;
    std::vector<CKitIdName> serverFields;
    const CInstCollection* instruments = nullptr;
};

class CSessionMap : public IKitSessionMap
{
public:
    CSession& Add(int32_t accountId, const std::wstring& name, const std::wstring& label = std::wstring())
    {
        auto& session = owned[accountId];
        session = std::make_unique<CSession>();
        session->accountName = name;
        session->label = label;
        return *session;
    }
    SessionMap GetSessions() const override
    {
        SessionMap map;
        for (const auto& [id, session] : owned)
            map[id] = session.get();
        return map;
    }
    IKitSession* FindSession(int32_t accountId) const override
    {
        auto found = owned.find(accountId);
        return found == owned.end() ? nullptr : found->second.get();
    }

    std::map<int32_t, std::unique_ptr<CSession>> owned;
};
}

#include <set>

#include "ui/dialogs/EditServerInterestDlg.h"
#include "ui/dialogs/FilterItems.h"
#include "ui/lists/InstrumentTreeServices.h"
#include "ui/lists/KXTreeCtrl.h"
#include "ui/dialogs/NestedDlg.h"
#include "platform/gui/ImageList.h"

namespace kitfakes
{
class CPriceStatusItem : public IPriceStatusFilterItem
{
public:
    std::wstring GetName() const override { return L"Price Status"; }
    bool HasStatus(uint32_t bits) const override { return (include & bits) == bits && (exclude & bits) == 0; }
    void AddStatus(uint32_t bits) override { include |= bits; }
    void RemoveStatus(uint32_t bits) override { include &= ~bits; }
    uint32_t include = 0, exclude = 0;
};

class CIdItem : public IIDFilterItem
{
public:
    explicit CIdItem(const wchar_t* name) : name(name) {}
    std::wstring GetName() const override { return name; }
    bool Contains(int32_t id) const override
    {
        return id == -1 ? mine : id == -2 ? others : ids.count(id) != 0;
    }
    void AddId(int32_t id) override
    {
        if (id == -1)
            mine = true;
        else if (id == -2)
            others = true;
        else
            ids.insert(id);
    }
    void RemoveId(int32_t id) override
    {
        if (id == -1)
            mine = false;
        else if (id == -2)
            others = false;
        else
            ids.erase(id);
    }
    std::wstring name;
    bool mine = false, others = false;
    std::set<int32_t> ids;
};

class CTwoFlagItem : public ITwoFlagFilterItem
{
public:
    explicit CTwoFlagItem(const wchar_t* name) : name(name) {}
    std::wstring GetName() const override { return name; }
    bool Contains(bool value) const override { return value ? yes : no; }
    void Add(bool value) override { (value ? yes : no) = true; }
    void Remove(bool value) override { (value ? yes : no) = false; }
    std::wstring name;
    bool yes = false, no = false;
};

class CFilter : public IZqFilter
{
public:
    std::unique_ptr<IZqFilter> Clone() const override { return std::make_unique<CFilter>(*this); }
    void Assign(const IZqFilter& other) override
    {
        CFilter copy(static_cast<const CFilter&>(other));
        std::swap(name, copy.name);
        std::swap(status, copy.status);
        std::swap(company, copy.company);
        std::swap(user, copy.user);
        std::swap(credit, copy.credit);
        std::swap(allOrNone, copy.allOrNone);
    }
    std::wstring GetName() const override { return name; }
    void SetName(const std::wstring& value) override { name = value; }
    IBaseFilterItem* GetItem(size_t index) override
    {
        IBaseFilterItem* items[] = {&status, &company, &user, &credit, &allOrNone};
        return index < 5 ? items[index] : nullptr;
    }

    std::wstring name;
    CPriceStatusItem status;
    CIdItem company{L"Company"};
    CIdItem user{L"User"};
    CTwoFlagItem credit{L"Trading Agreement"};
    CTwoFlagItem allOrNone{L"All or None"};
};

// The field list editor: a nested dialog listing the fields offered.
class CFieldListEditor : public CNestedDlg, public IFieldListEditor
{
public:
    explicit CFieldListEditor(uint32_t templateId) : CNestedDlg(templateId) {}
    bool CreateInPlaceOf(QWidget* parent, QWidget* placeholder, bool resize) override
    {
        return CNestedDlg::CreateInPlaceOf(parent, placeholder, resize);
    }
    void SetAvailableFields(const CInterestFieldList& fields) override { offered = fields; }
    void Refresh() override { ++refreshes; }
    CInterestFieldList offered;
    int refreshes = 0;
};

class CChosenFields : public IServerDetailsFieldList
{
public:
    int GetCount() const override { return count; }
    int count = 0;
};

// An instrument type tree: the locator of every item.
class CTypeTree : public IInstrumentTypeTree
{
public:
    bool GetItemLocator(gui::HTREEITEM item, CInstLocator& out) const override
    {
        const auto found = locators.find(item);
        if (found == locators.end())
            return false;
        out = found->second;
        return true;
    }
    gui::HTREEITEM FindTargetItem(const CInstLocator& locator) const override
    {
        for (const auto& [item, held] : locators)
            if (held == locator)
                return item;
        return nullptr;
    }
    std::map<gui::HTREEITEM, CInstLocator> locators;
};

// Group trees: every item carries a node; groups have ids, instruments none.
class CGroupNode : public IGroupTreeNode
{
public:
    CGroupNode(uint32_t key, bool group, int32_t id) : m_group(group), m_id(id) { m_key.Data1 = key; }
    GUID GetKey() const override { return m_key; }
    bool IsGroupNode() const override { return m_group; }
    int32_t GetGroupId() const override { return m_id; }

private:
    GUID m_key;
    bool m_group;
    int32_t m_id;
};

class CGroupTrees : public IInstrumentTreeServices
{
public:
    bool CreateImageList(gui::CImageList& images) override { return images.Create(24, 16, gui::ILC_COLOR4 | gui::ILC_MASK, 0, 4); }
    // Root (group 0) / Rates (10: Bund, Bobl) / Credit (20: Europe (21: iTraxx)).
    gui::HTREEITEM FillTree(const CInstCollection*, CKXTreeCtrl& tree, gui::HTREEITEM parent) override
    {
        ++fills;
        auto add = [&](const wchar_t* text, gui::HTREEITEM under, uint32_t key, bool group, int32_t id) {
            nodes.push_back(std::make_unique<CGroupNode>(key, group, id));
            gui::HTREEITEM item = tree.InsertItem(text, under ? under : gui::TVI_ROOT);
            tree.SetItemData(item, reinterpret_cast<intptr_t>(nodes.back().get()));
            return item;
        };
        gui::HTREEITEM root = add(L"Groups", parent, 1, true, 0);
        gui::HTREEITEM rates = add(L"Rates", root, 10, true, 10);
        add(L"Bund", rates, 100, false, 0);
        add(L"Bobl", rates, 101, false, 0);
        gui::HTREEITEM credit = add(L"Credit", root, 20, true, 20);
        gui::HTREEITEM europe = add(L"Europe", credit, 21, true, 21);
        add(L"iTraxx", europe, 210, false, 0);
        return root;
    }
    bool VisitNodes(CKXTreeCtrl& tree, gui::HTREEITEM start, IGroupTreeVisitor& visitor, int mode) override
    {
        std::vector<gui::HTREEITEM> tops;
        if (start)
            tops.push_back(start);
        else
            for (gui::HTREEITEM i = tree.GetRootItem(); i; i = tree.GetNextSiblingItem(i))
                tops.push_back(i);
        for (gui::HTREEITEM top : tops)
            if (!Walk(tree, top, visitor, mode, top))
                return false;
        return true;
    }
    void DeleteAllNodes(CKXTreeCtrl& tree) override
    {
        ++deletions;
        tree.DeleteAllItems();
        nodes.clear();
    }
    // The collection's name over one item per instrument, in id order.
    std::unique_ptr<IInstrumentTypeTree> FillInstrumentTypeTree(const CInstCollection& instruments,
                                                                CKXTreeCtrl& tree) override
    {
        auto made = std::make_unique<CTypeTree>();
        const gui::HTREEITEM root = tree.InsertItem(instruments.GetName());
        made->locators[root] = CInstLocator(0xFFFFFFFF, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
        instruments.VisitInstruments([&](const CInstTypeBase& instrument) {
            made->locators[tree.InsertItem(instrument.GetName(), root)] =
                CInstLocator(instrument.GetInstrumentId(), 0, 0, 0, 0);
            return true;
        });
        return made;
    }

    std::vector<std::unique_ptr<CGroupNode>> nodes;
    int fills = 0, deletions = 0;

private:
    bool Walk(CKXTreeCtrl& tree, gui::HTREEITEM item, IGroupTreeVisitor& visitor, int mode, gui::HTREEITEM start)
    {
        bool chosen = true;
        switch (mode)
        {
        case kVisitItemOnly: chosen = item == start; break;
        case kVisitChildren: chosen = tree.GetParentItem(item) == start; break;
        case kVisitChecked: chosen = tree.IsChecked(item); break;
        case kVisitUnchecked: chosen = !tree.IsChecked(item); break;
        case kVisitSelected: chosen = tree.IsItemSelected(item); break;
        default: break;
        }
        auto* node = reinterpret_cast<IGroupTreeNode*>(tree.GetItemData(item));
        if (chosen && node && !visitor.Visit(item, *node))
            return false;
        for (gui::HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
            if (!Walk(tree, child, visitor, mode, start))
                return false;
        return true;
    }
};
}
