#include "features/instruments/InstrumentTreeServices.h"

#include "features/instruments/InstrumentTree.h"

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
