#include "features/instruments/InstrumentTreeServices.h"

#include "features/instruments/ComboBoxPeriod.h"
#include "features/instruments/InstTreeView.h"
#include "features/instruments/InstrumentFilterTree.h"
#include "features/instruments/InstrumentTree.h"
#include "features/instruments/TreeCheckStateMemento.h"
#include "grid/interests/OrdoKitSessions.h"
#include "staticdata/instruments/InstCollection.h"
#include "features/instruments/InstTreeViewNodeBase.h"

namespace
{
class CGroupTreeVisitorAdaptor : public DataDisplayTree::CNode::CVisitor
{
public:
    explicit CGroupTreeVisitorAdaptor(IGroupTreeVisitor& visitor) : m_visitor(visitor) {}
    bool Visit(CKXTreeCtrl&, gui::HTREEITEM item, DataDisplayTree::CNode& node) override
    {
        return m_visitor.Visit(item, node);
    }

private:
    IGroupTreeVisitor& m_visitor;
};

class CInstrumentTypeTree : public IInstrumentTypeTree
{
public:
    CInstrumentTypeTree(const CKXTreeCtrl& tree) : m_tree(tree) {}

    bool Fill(const CInstCollection& instruments, CKXTreeCtrl& tree)
    {
        return m_root.Build(instruments, nullptr) && m_root.Insert(tree);
    }
    bool GetItemLocator(gui::HTREEITEM item, CInstLocator& out) const override
    {
        const CInstTreeViewNodeBase* node = CInstTreeViewNodeBase::FromItem(m_tree, item);
        if (!node)
            return false;
        node->GetLocator(out, nullptr);
        return true;
    }
    gui::HTREEITEM FindTargetItem(const CInstLocator& locator) const override
    {
        const CInstTreeViewNodeBase* node = locator.HasSequence()
                                                ? static_cast<CInstTreeViewNodeBase*>(m_root.FindSequenceNode(locator))
                                                : m_root.FindNode(CInstLocator(locator.GetInstrumentId(), 0, 0, 0, 0),
                                                                  false);
        return node ? node->GetItem() : nullptr;
    }

private:
    const CKXTreeCtrl& m_tree;
    mutable CInstTreeViewNodeAll m_root{false};
};
}

bool CInstrumentTreeServices::CreateImageList(gui::CImageList& images) { return InstrumentTree::CreateImageList(images); }

gui::HTREEITEM CInstrumentTreeServices::FillTree(const CInstCollection* instruments, CKXTreeCtrl& tree,
                                                 gui::HTREEITEM parent)
{
    return InstrumentTree::FillTree(instruments, tree, InstrumentTree::kWithSequences, -1, nullptr, nullptr, false,
                                    parent);
}

bool CInstrumentTreeServices::VisitNodes(CKXTreeCtrl& tree, gui::HTREEITEM start, IGroupTreeVisitor& visitor,
                                         int mode)
{
    CGroupTreeVisitorAdaptor adaptor(visitor);
    return DataDisplayTree::VisitNodes(tree, start, adaptor, mode);
}

void CInstrumentTreeServices::DeleteAllNodes(CKXTreeCtrl& tree) { DataDisplayTree::DeleteAllNodes(tree); }

std::unique_ptr<IInstrumentTypeTree> CInstrumentTreeServices::FillInstrumentTypeTree(const CInstCollection& instruments,
                                                                                   CKXTreeCtrl& tree)
{
    auto made = std::make_unique<CInstrumentTypeTree>(tree);
    if (!made->Fill(instruments, tree))
        return nullptr;
    return made;
}

gui::HTREEITEM CInstrumentTreeServices::FillInstrumentTree(const CInstCollection& instruments, CKXTreeCtrl& tree,
                                                          const ICheckPermissions* permissions)
{
    const InstrumentTree::InstFilter everything;
    return InstrumentTree::FillTree(&instruments, tree, InstrumentTree::kWithSequences | InstrumentTree::kWithInstruments,
                                    -1, permissions, &everything, false);
}

bool CInstrumentTreeServices::GetInstrumentLocator(const CKXTreeCtrl& tree, gui::HTREEITEM item, CInstLocator& out)
{
    const auto* node = item ? dynamic_cast<const InstrumentTree::CInstrumentNode*>(DataDisplayTree::GetNode(tree, item))
                            : nullptr;
    if (!node)
        return false;
    node->GetLocator(out);
    return true;
}

int CInstrumentTreeServices::FillPeriodList(gui::CComboBox& list, const CSequence& sequence,
                                            const CSequenceItem& first, const CSequenceItem* current)
{
    ComboBoxPeriod::CDefaultFillAdapter adapter(list);
    return ComboBoxPeriod::FillFrom(adapter, sequence, first, current, 0);
}

uint32_t CInstrumentTreeServices::GetPeriodIdAt(const gui::CComboBox& list, int index)
{
    return ComboBoxPeriod::GetItemIdAt(list, index);
}

std::unique_ptr<IInstrumentFilterPane> CInstrumentTreeServices::MakeFilterPane(IInstrumentFilterPane::CStore& store,
                                                                               int mode)
{
    return std::make_unique<CInstrumentFilterTree>(store, mode);
}

namespace
{
// A memento over its own view of the session collection.
class CFilterPaneMemento : public IFilterPaneMemento
{
public:
    CFilterPaneMemento(std::unique_ptr<COrdoKitSessions> sessions, std::unique_ptr<ITreeCheckStateMemento> memento)
        : m_sessions(std::move(sessions)), m_memento(std::move(memento))
    {
    }
    void ApplyTo(IInstrumentFilterPane& pane) override
    {
        if (auto* tree = dynamic_cast<CInstrumentFilterTree*>(&pane))
            m_memento->Apply(*tree);
    }
    void SaveTo(IDetailsValues& details) const override
    {
        // The older form is only read.
        if (const auto* aware = dynamic_cast<const CGroupAwareTreeCheckStateMemento*>(m_memento.get()))
            aware->Save(details);
    }

private:
    // Before the memento, which reads it.
    std::unique_ptr<COrdoKitSessions> m_sessions;
    std::unique_ptr<ITreeCheckStateMemento> m_memento;
};
}

std::unique_ptr<IFilterPaneMemento> CInstrumentTreeServices::CaptureCheckState(
    IInstrumentFilterPane& pane, const Zentry::ServerConnection::COrdoCollection& sessions)
{
    auto* tree = dynamic_cast<CInstrumentFilterTree*>(&pane);
    if (!tree)
        return nullptr;
    auto view = std::make_unique<COrdoKitSessions>(sessions);
    std::unique_ptr<ITreeCheckStateMemento> memento = tree->CreateMemento(*view);
    return std::make_unique<CFilterPaneMemento>(std::move(view), std::move(memento));
}

std::unique_ptr<IFilterPaneMemento> CInstrumentTreeServices::ReadCheckState(
    const IDetailsValues& details, const Zentry::ServerConnection::COrdoCollection& sessions)
{
    auto view = std::make_unique<COrdoKitSessions>(sessions);
    std::unique_ptr<ITreeCheckStateMemento> memento = CreateTreeCheckStateMemento(details, *view);
    if (!memento)
        return nullptr;
    return std::make_unique<CFilterPaneMemento>(std::move(view), std::move(memento));
}
