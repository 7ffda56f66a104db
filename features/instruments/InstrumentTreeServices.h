#pragma once
// The kit's view of the instrument trees, served by the instrument tree
// nodes: the group chooser and the group visitors of the kit walk the same
// trees that instrument selection builds.

#include "ui/lists/InstrumentTreeServices.h"

class CInstrumentTreeServices : public IInstrumentTreeServices
{
public:
    bool CreateImageList(gui::CImageList& images) override;
    // The groups of the collection (no instruments), the root as the last
    // child of the parent or as the last top-level item.
    gui::HTREEITEM FillTree(const CInstCollection* instruments, CKXTreeCtrl& tree, gui::HTREEITEM parent) override;
    bool VisitNodes(CKXTreeCtrl& tree, gui::HTREEITEM start, IGroupTreeVisitor& visitor, int mode) override;
    void DeleteAllNodes(CKXTreeCtrl& tree) override;
    // The instrument tree view's root over every instrument of the
    // collection, with sequences and without period kinds.
    std::unique_ptr<IInstrumentTypeTree> FillInstrumentTypeTree(const CInstCollection& instruments,
                                                                CKXTreeCtrl& tree) override;
    // Every group with its instruments, sequences and period kinds.
    gui::HTREEITEM FillInstrumentTree(const CInstCollection& instruments, CKXTreeCtrl& tree,
                                      const ICheckPermissions* permissions) override;
    bool GetInstrumentLocator(const CKXTreeCtrl& tree, gui::HTREEITEM item, CInstLocator& out) override;
    // The default period filler, without tenors.
    int FillPeriodList(gui::CComboBox& list, const CSequence& sequence, const CSequenceItem& first,
                       const CSequenceItem* current) override;
    uint32_t GetPeriodIdAt(const gui::CComboBox& list, int index) override;
    // The filter dialogs' instrument check-tree pane.
    std::unique_ptr<IInstrumentFilterPane> MakeFilterPane(IInstrumentFilterPane::CStore& store, int mode) override;
    // Mementos of that pane's check marks, in the group-aware form (the
    // older form is still read).
    std::unique_ptr<IFilterPaneMemento> CaptureCheckState(IInstrumentFilterPane& pane,
                                                          const Zentry::ServerConnection::COrdoCollection& sessions) override;
    std::unique_ptr<IFilterPaneMemento> ReadCheckState(const IDetailsValues& details,
                                                       const Zentry::ServerConnection::COrdoCollection& sessions) override;
};
