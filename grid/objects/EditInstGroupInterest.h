#pragma once
// The properties dialog of an instrument group object: the account and
// group (chosen in the nested instrument selection pane), the fields (in
// the nested field list pane, over a copy of the object's fields), the
// number of instrument lines, the market depth, which instruments the rows
// keep, whether "All Instruments" is offered, whether instruments new to
// the group are included, the totals line and the price filter. It only
// collects values: after OK the object reads them and builds its
// replacement, so Cancel leaves the object as it was.

#include <cstdint>
#include <memory>
#include <optional>

#include "grid/interests/BidAskFieldsList.h"
#include "grid/objects/FieldListDlg.h"
#include "grid/objects/InstSelectionPane.h"
#include "platform/gui/Dialog.h"
#include "ui/InterestFieldList.h"
#include "ui/edits/IntEditWnd.h"

class CFilterRef;
class CInstrumentGroupInterest;
class FilterMan;
namespace gridmodel
{
class CGXGridCore;
}

class CEditInstGroupInterest : public gui::CDialog, public IInstSelectionPane::IListener
{
public:
    static constexpr uint32_t kTemplateId = 122;
    static constexpr int kFieldPlaceholder = 1089;
    static constexpr int kSelectionPlaceholder = 1087;
    static constexpr int kLinesEdit = 1227;
    static constexpr int kDepthEdit = 1119;
    static constexpr int kDisplayCombo = 1682;
    static constexpr int kAllowAllCheck = 1240;
    static constexpr int kIncludeCheck = 1435;
    static constexpr int kTotalsCheck = 1868;
    static constexpr int kFilterButton = 1106;
    static constexpr uint32_t kNoFieldString = 301;
    static constexpr int32_t kMaxDepth = 100;
    static constexpr int32_t kDefaultLines = 5;
    static constexpr const wchar_t* kDepthText = L"Please enter a value between 1 and %d for the Market Depth.";
    static constexpr const wchar_t* kZeroLinesText =
        L"Number of instrument rows/columns can only be zero if the interest is configured to display totals.";
    static constexpr const wchar_t* kFilterErrorText =
        L"Filters apply to a specific server. Please choose a server or group first.";
    static constexpr const wchar_t* kFilterErrorCaption = L"Filter Error";

    CEditInstGroupInterest(Zentry::ServerConnection::COrdoCollection* sessions, const CBidAskFieldsList& fields,
                           const CInterestFieldList& captions, const CInstrumentGroupInterest& object,
                           QWidget* parent, gridmodel::CGXGridCore* grid);
    ~CEditInstGroupInterest() override;

    // What the object reads after OK.
    int32_t GetSelectedAccount() const;
    std::optional<IInstSelectionPane::CGroupChoice> GetSelectedGroup() const;
    const CBidAskFieldsList& GetFields() const noexcept { return m_Fields; }
    const std::shared_ptr<CFilterRef>& GetFilterRef() const noexcept { return m_FilterRef; }
    int32_t GetVisibleLines() const { return m_LinesEdit.GetEdit().GetValue(); }
    int32_t GetMarketDepth() const { return m_DepthEdit.GetEdit().GetValue(); }
    int32_t GetDisplayState() const noexcept { return m_DisplayState; }
    bool GetAllowAllInstruments() const noexcept { return m_AllowAllInstruments != 0; }
    bool GetIncludeFlag() const noexcept { return m_IncludeFlag != 0; }
    bool GetShowTotalsRow() const noexcept { return m_ShowTotalsRow; }

    CFieldListDlg& GetFieldPane() noexcept { return *m_FieldPane; }
    IInstSelectionPane* GetSelector() const noexcept { return m_Selector.get(); }

    // IInstSelectionPane::IListener.
    void OnSelectionChanged(bool valid) override;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(gui::CDataExchange& dx) override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    void OnAllowAllClicked();
    void OnDisplayStateChosen(int index);
    void OnFilterButton();
    // The workbook's filters when the parent is a workbook frame.
    FilterMan* FindWorkbookFilters() const;
    void SelectDisplayState(int32_t state);

    gridmodel::CGXGridCore* m_grid;
    const CInstrumentGroupInterest& m_object;
    CBidAskFieldsList m_Fields;
    std::shared_ptr<CFilterRef> m_FilterRef;
    int32_t m_DisplayState;
    int m_AllowAllInstruments;
    int m_IncludeFlag;
    bool m_ShowTotalsRow;
    std::unique_ptr<IInstSelectionPane> m_Selector;
    std::unique_ptr<CFieldListDlg> m_FieldPane;
    CIntEditWnd m_LinesEdit;
    CIntEditWnd m_DepthEdit;
};
