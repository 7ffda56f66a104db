#pragma once
// The grid view of the mass order entry window: the one grid sheet of its
// document, each data row a mass order entry row. The view owns the grid's
// fixed structure: the header row with the bid and ask blocks, the frozen
// caption row beneath it (State, the layout's fields for the bid, the same
// fields mirrored for the ask, State), the cell controls the rows' cells
// name, the commands that show and hide the optional fields, the context
// menu of the header rows, the clearing of entries and the insertion and
// removal of columns when the document's layout changes.
//
// Grid columns for a layout of n fields: 1 Account, 2 instrument, 3 bid
// State, 4..n+3 the bid fields, n+4..2n+3 the ask fields in reverse order,
// 2n+4 ask State. Rows 0 and 1 are header rows; the data starts at row 2.

#include "features/ordermgmt/MassOrderEntryObj.h"
#include "grid/views/BasicTradingGrid.h"
#include "trading/ordermgmt/MassOrderEntryDoc.h"

#include <cstdint>
#include <set>

class CMassOrderEntryView : public CBasicTradingGrid, public IMassOrderEntryRowView
{
public:
    using ROWCOL = gridmodel::ROWCOL;
    // The field toggles and the fit command.
    enum ECommand : uint32_t
    {
        kToggleBrokerCompany = 32986,
        kToggleTraderCompany = 32987,
        kTogglePriceOwner = 32988,
        kToggleHiddenQuantity = 32989,
        kToggleHiddenDelta = 32990,
        kToggleAllOrNone = 32991,
        kToggleExpiryType = 33010,
        kToggleExpiry = 33011,
        kFitColumns = 33005,
    };
    static constexpr ROWCOL kFirstDataRow = 2;
    static constexpr int32_t kRowHeaderWidth = 15;
    static constexpr int32_t kMinDraggedWidth = 5;
    static constexpr int32_t kBidAlias = 0;
    static constexpr int32_t kAskAlias = 1;
    // The toggles in menu order, with their fields.
    struct CToggle
    {
        uint32_t command;
        int32_t field;
    };
    static const CToggle kToggles[8];

    explicit CMassOrderEntryView(QWidget* parent = nullptr, platform::IWindowThreadLoop* loop = nullptr);
    ~CMassOrderEntryView() override;

    CMassOrderEntryDoc* GetMoeDocument() const;

    // Key handler, the sheet, and live edits on.
    void AttachSheet(CGridSheet* sheet, IMwiMarshaller* marshaller, CKBShortcutMapper* mapper);
    void OnInitialUpdate() override;
    // The grid's structure for the document's layout.
    void InitLayout();
    // Inserts before (or removes) the positions the document's layout
    // change reported, largest first; then the captions and the fields'
    // visibility.
    void ApplyColumnChanges(const CMassOrderEntryDoc::CChangedColumns& changed, bool insert);
    // Shows or hides the two columns of a layout field.
    void ShowField(int32_t field, bool visible);
    // After a document was restored: the objects bound to the grid again.
    void ResetAfterLoad(bool keepHistory);
    // The captions of rows 0 and 1 for the current layout.
    void WriteCaptions();
    // Every row shows its cells for the current layout and hears its
    // session (a new row starts here).
    void ShowRows();

    // The command of a toggle: flips its field's visibility.
    void ToggleField(uint32_t command);
    void FitColumnWidths();

    // Clears the working orders of the selected cells' sides.
    bool ClearSelectedEntries();
    bool HandleClear() override { return ClearSelectedEntries(); }

    // The context menu: the toggles on the header rows, else the rows'.
    void UpdateMenuItemStates(CMenuMgr& manager, CGridDispObj* object) override;
    // Which menu the point (in the viewport) hits: true on the header rows.
    void SetMenuRow(ROWCOL row) noexcept { m_menuRow = row; }

    // The header cells show their own texts only: no column letters above
    // the columns and no row numbers beside the rows.
    std::wstring GetCellText(ROWCOL row, ROWCOL col) override;
    // Rows 0 and 1 never become the current cell.
    bool SetCurrentCell(ROWCOL row, ROWCOL col, unsigned flags = gridmodel::kUpdateNow) override;
    // The user may drag a column's width: not a hidden one, not below 5.
    bool CanStartColumnResize(ROWCOL col) const;
    bool CanTakeColumnWidth(ROWCOL col, int32_t width) const;

    // The rows' cells are the fields of their orders: a linked value is
    // entered into them as pasted text is, so the row's order takes it.
    bool EntersLinkedValues() const override { return true; }
    // Undo and redo enter a row's cell value as pasted text is, so that the
    // row's order follows what the cell shows again.
    void RestoreCellStyle(ROWCOL row, ROWCOL col, const gridmodel::CGXStyle* style) override;
    // Which sides of the block's rows have a working order: a side that had
    // none has none again once the texts given to it are undone.
    std::unique_ptr<gridmodel::CGXCommand> CaptureControlState(const gridmodel::CGXRange& block) override;

    // IMassOrderEntryRowView
    bool AreLiveEditsOn() const override { return m_liveEdits; }
    bool CanPasteIntoSelection() const override { return const_cast<CMassOrderEntryView*>(this)->CanPaste(); }
    void SetLiveEdits(bool on) noexcept { m_liveEdits = on; }

    bool OnCmdMsg(uint32_t id, gui::CCmdUI* ui) override;
    void CollectCommandIds(std::set<uint32_t>& ids) const override;

protected:
    // Notes the user's drags on the column header.
    bool eventFilter(QObject* object, QEvent* event) override;
    bool OnGridContextMenu(QContextMenuEvent& event, ROWCOL row, ROWCOL col) override;

private:
    size_t LayoutCount() const;
    // The columns of layout entry i.
    ROWCOL BidColumn(size_t index) const { return static_cast<ROWCOL>(index) + 4; }
    ROWCOL AskColumn(size_t index) const { return static_cast<ROWCOL>(2 * LayoutCount() + 3 - index); }
    std::wstring Alias(int32_t alias) const;
    void ApplyVisibility();
    void WriteCovers();

    bool m_liveEdits = false;
    ROWCOL m_menuRow = 0;
    bool m_resizing = false;
    bool m_userDragging = false;
};
