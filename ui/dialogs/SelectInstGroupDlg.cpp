#include "ui/dialogs/SelectInstGroupDlg.h"

#include "platform/gui/QtWindow.h"

namespace
{
// The group a tree item stands for: -1 for a top-level item (all
// instruments); false for an item that stands for no group.
bool GroupOf(const CKXTreeCtrl& tree, gui::HTREEITEM item, const IGroupTreeNode& node, int32_t& group)
{
    if (!tree.GetParentItem(item))
    {
        group = -1;
        return true;
    }
    if (!node.IsGroupNode())
        return false;
    group = node.GetGroupId();
    return true;
}

class CFindKey : public IGroupTreeVisitor
{
public:
    explicit CFindKey(const GUID& key) : m_key(key) {}
    bool Visit(gui::HTREEITEM item, IGroupTreeNode& node) override
    {
        if (!(node.GetKey() == m_key))
            return true;
        found = item;
        return false;
    }
    gui::HTREEITEM found = nullptr;

private:
    GUID m_key;
};

class CFirstNode : public IGroupTreeVisitor
{
public:
    bool Visit(gui::HTREEITEM, IGroupTreeNode& node) override
    {
        key = node.GetKey();
        found = true;
        return false;
    }
    GUID key;
    bool found = false;
};
}

CSelectInstGroupDlg::CSelectInstGroupDlg(QWidget* parent, const IKitSessionMap& sessions,
                                         IInstrumentTreeServices& trees, int32_t accountId, const GUID& groupKey)
    : Layout::CLayoutDialog(kTemplateId, parent),
      m_sessions(sessions),
      m_trees(trees),
      m_accountId(accountId),
      m_groupKey(groupKey)
{
}

CSelectInstGroupDlg::~CSelectInstGroupDlg() { OnDestroy(); }

int CSelectInstGroupDlg::DoModal()
{
    const int result = Layout::CLayoutDialog::DoModal();
    OnDestroy();
    return result;
}

Layout::CObjectPtr CSelectInstGroupDlg::CreateLayout()
{
    auto buttons = Layout::AddHorizontal(0, 1, 0);
    buttons->Add(Layout::MakePadding(Layout::CConstraint(1.0f), Layout::CConstraint(0, -1, 0.0f)))
        ->Add(Layout::MakeControl(gui::WindowOf(GetDlgItem(gui::IDOK))))
        ->Add(Layout::MakeControl(gui::WindowOf(GetDlgItem(gui::IDCANCEL))));
    auto root = Layout::AddVertical(0, 1, 7);
    root->Add(Layout::MakeControl(gui::WindowOf(&m_tree), Layout::CConstraint(40, -1, 1.0f),
                                  Layout::CConstraint(40, -1, 1.0f)))
        ->Add(buttons);
    return root;
}

bool CSelectInstGroupDlg::OnInitDialog()
{
    SubclassDlgItem(kTreeId, m_tree);
    Layout::CLayoutDialog::OnInitDialog();
    if (m_trees.CreateImageList(m_images))
        m_tree.SetImageList(&m_images, gui::TVSIL_NORMAL);
    const IKitSession* session = m_sessions.FindSession(m_accountId);
    if (!session)
        return true;
    gui::HTREEITEM root = m_trees.FillTree(session->GetInstCollection(), m_tree, nullptr);
    if (!root)
        return true;
    m_tree.Expand(root, gui::TVE_EXPAND);
    m_tree.SetItemText(root, kRootText);
    CFindKey find(m_groupKey);
    m_trees.VisitNodes(m_tree, root, find, IInstrumentTreeServices::kVisitAll);
    if (find.found)
    {
        m_tree.SelectItem(find.found, true, true);
        m_tree.Expand(find.found, gui::TVE_EXPAND);
        m_tree.EnsureVisible(find.found);
    }
    else
        m_tree.SelectItem(root, true, true);
    return true;
}

void CSelectInstGroupDlg::OnOK()
{
    CFirstNode selected;
    m_trees.VisitNodes(m_tree, nullptr, selected, IInstrumentTreeServices::kVisitSelected);
    // Without a selected group the chooser stays open.
    if (!selected.found)
        return;
    m_groupKey = selected.key;
    EndDialog(gui::IDOK);
}

void CSelectInstGroupDlg::OnDestroy()
{
    if (m_tree.GetCount() > 0)
        m_trees.DeleteAllNodes(m_tree);
}

CCheckedGroupCollector::CCheckedGroupCollector(IInstrumentTreeServices& trees, CKXTreeCtrl& tree, gui::HTREEITEM start)
    : m_tree(tree)
{
    trees.VisitNodes(tree, start, *this, IInstrumentTreeServices::kVisitChecked);
}

bool CCheckedGroupCollector::Visit(gui::HTREEITEM item, IGroupTreeNode& node)
{
    int32_t group = 0;
    if (m_tree.IsChecked(item) && GroupOf(m_tree, item, node, group))
        m_groups.insert(group);
    return true;
}

CGroupChecker::CGroupChecker(IInstrumentTreeServices& trees, const std::set<int32_t>& groups, CKXTreeCtrl& tree)
    : m_groups(groups), m_tree(tree)
{
    trees.VisitNodes(tree, tree.GetRootItem(), *this, IInstrumentTreeServices::kVisitAll);
}

bool CGroupChecker::Visit(gui::HTREEITEM item, IGroupTreeNode& node)
{
    int32_t group = 0;
    if (GroupOf(m_tree, item, node, group) && m_groups.count(group))
        m_tree.SetCheck(item, true);
    return true;
}
