#pragma once
// The view of a splitter sheet: one grid pane per child sheet, stacked in a
// splitter of one column. The panes share the tab window's horizontal
// scroll bar and stay horizontally in step: when one pane changes its left
// column, column widths, hidden columns, frozen columns, zoom or the hidden
// state of its header row or column, the view makes the same change in every
// other pane. It persists the pane heights and each pane's own state.

#include <cstdint>
#include <vector>

#include <QMetaObject>

#include "grid/views/ZentryDetachableView.h"
#include "grid/views/ZentryGridPaneView.h"
#include "grid/workbook/SheetTabView.h"
#include "platform/gui/DocView.h"

class QScrollBar;
class QSplitter;
class CSplitterSheet;

class CZentrySplitterView : public gui::CView,
                            public CZentryDetachableView,
                            public IGridPaneOwner,
                            public ISheetTabView
{
public:
    // Expand all (the macro step "Expand All"): every pane hides or shows the
    // detail rows of its expandable objects, in turn.
    static constexpr uint32_t kExpandAll = 0x401;
    static constexpr uint32_t kFileSaveCommand = 0xE103;
    static constexpr const wchar_t* kHeightKey = L"Height";
    static constexpr const wchar_t* kPaneStateKey = L"GridSheet";
    // The size a pane starts with before the splitter lays it out.
    static constexpr int kInitialPaneSize = 100;

    // The directions of ScrollPanes.
    enum class EScrollDirection
    {
        Up,
        Down,
        Left,
        Right
    };

    explicit CZentrySplitterView(QWidget* parent = nullptr);
    ~CZentrySplitterView() override;

    void SetSheet(CSplitterSheet* sheet) noexcept { m_sheet = sheet; }
    CSplitterSheet* GetSheet() const noexcept { return m_sheet; }

    // Builds the splitter with one pane per child sheet of the shown sheet,
    // each showing the given document (called once per view). The caller
    // then attaches child sheet i to pane i. The loop is the panes'.
    void CreatePanes(gui::CDocument* document, platform::IWindowThreadLoop* loop = nullptr);
    // The panes have their own initial updates (after their sheets are
    // attached); the view itself has nothing to show.
    void OnInitialUpdate() override {}
    size_t GetPaneCount() const noexcept { return m_panes.size(); }
    CZentryGridPaneView* GetPane(size_t index) const { return index < m_panes.size() ? m_panes[index] : nullptr; }
    QSplitter* GetSplitter() const noexcept { return m_splitter; }
    bool IsExpanded() const noexcept { return m_expanded; }

    // Scrolls every pane by the number of cells in the direction.
    virtual bool ScrollPanes(EScrollDirection direction, gridmodel::ROWCOL cells);

    // The pane messages (and expand all): applied to the other panes.
    intptr_t OnPaneMessage(uint32_t message, CZentryGridPaneView& pane) override;
    // The tab's label may be edited in place in design mode only.
    bool CanEditTabLabel() const override;

    // The shared scroll bar of the kit tab window holding the view, or null.
    QScrollBar* GetScrollBarCtrl(Qt::Orientation orientation) const;
    // Active: the tab window's shared horizontal bar scrolls the first pane
    // and its vertical bar hides (each pane has its own).
    void OnActivateView(bool activate);
    // The shared horizontal bar moved: the first pane scrolls and the others
    // follow its left column.
    void OnHScroll(int value);

    // The shown sheet's name.
    std::wstring GetPersistName() const override;
    // One child record per pane (its "Height" and its "GridSheet" state),
    // then the detachable view's values.
    void Save(CPersistableDetails& details) override;
    void Load(const CPersistableDetails& details) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Applies a change to every pane but the sender with the panes' notices
    // off.
    template <typename Apply> void Broadcast(const CZentryGridPaneView* sender, Apply apply);
    void SynchroniseColumns(CZentryGridPaneView& sender);

    QSplitter* m_splitter = nullptr;
    std::vector<CZentryGridPaneView*> m_panes;
    CSplitterSheet* m_sheet = nullptr;
    bool m_expanded = true;
    QMetaObject::Connection m_sharedBar;
};
