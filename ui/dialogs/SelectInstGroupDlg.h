#pragma once
// The instrument group chooser: the groups of one session's instruments as a
// tree under "All Instruments", with the group asked for selected (or the
// root when it is not there); OK answers the group selected and stays open
// while none is. Beside it, two tree visitors that turn the check boxes of an
// instrument tree into a set of group ids and back; a top-level item stands
// for all instruments and counts as group -1.

#include <set>

#include "platform/gui/ImageList.h"
#include "ui/lists/InstrumentTreeServices.h"
#include "ui/lists/KXTreeCtrl.h"
#include "ui/KitSessions.h"
#include "ui/layout/LayoutDialog.h"

class CSelectInstGroupDlg : public Layout::CLayoutDialog
{
public:
    static constexpr uint32_t kTemplateId = 159;
    static constexpr int kTreeId = 1295;
    static constexpr const wchar_t* kRootText = L"All Instruments";

    CSelectInstGroupDlg(QWidget* parent, const IKitSessionMap& sessions, IInstrumentTreeServices& trees,
                        int32_t accountId, const GUID& groupKey);
    ~CSelectInstGroupDlg() override;

    // Runs the chooser; the tree's items and nodes go when it ends.
    int DoModal();
    // The group asked for, or after OK the group chosen.
    const GUID& GetGroupKey() const { return m_groupKey; }
    CKXTreeCtrl& GetTree() { return m_tree; }

protected:
    Layout::CObjectPtr CreateLayout() override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnDestroy() override;

private:
    const IKitSessionMap& m_sessions;
    IInstrumentTreeServices& m_trees;
    int32_t m_accountId;
    GUID m_groupKey;
    gui::CImageList m_images;
    CKXTreeCtrl m_tree;
};

class CCheckedGroupCollector : public IGroupTreeVisitor
{
public:
    // Collects the ids of the checked groups at once, below the start item
    // (or below every top-level item for a null start).
    CCheckedGroupCollector(IInstrumentTreeServices& trees, CKXTreeCtrl& tree, gui::HTREEITEM start);

    const std::set<int32_t>& GetGroups() const { return m_groups; }
    bool Visit(gui::HTREEITEM item, IGroupTreeNode& node) override;

private:
    CKXTreeCtrl& m_tree;
    std::set<int32_t> m_groups;
};

class CGroupChecker : public IGroupTreeVisitor
{
public:
    // Checks every item of the first root's subtree whose group is in the set.
    CGroupChecker(IInstrumentTreeServices& trees, const std::set<int32_t>& groups, CKXTreeCtrl& tree);

    bool Visit(gui::HTREEITEM item, IGroupTreeNode& node) override;

private:
    std::set<int32_t> m_groups;
    CKXTreeCtrl& m_tree;
};
