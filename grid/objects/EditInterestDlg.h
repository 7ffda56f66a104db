#pragma once
// The trading object properties dialog of six object kinds: instrument
// details (103), prices (105), deal ticker (107), ticker (109), aggregated
// prices (110) and market event ticker (112). An instrument selection pane
// and the field list pane do most of the choosing; the row, orientation
// and option controls the rest.
//
// Insert mode: the workbook's insert command opens it for one kind; each
// Add hands a settings record to the insert collection and lists its
// description, and OK has the collection place every object from the
// insertion cell. Edit mode: a trading object's properties command opens it
// over a copy of its settings and reads the copy back after OK.
//
// The dialog hears the sessions' comings and goings for its pane while it
// exists. Window thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "grid/interests/InterestEditData.h"
#include "grid/interests/InterestPropertiesEditor.h"
#include "grid/objects/AbstractInstSelectionDlg.h"
#include "grid/objects/InstSelectionFollower.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/SpinButtonCtrl.h"
#include "session/ServerSubscriber.h"
#include "ui/edits/IntEditWnd.h"

class CFieldListDlg;

class CEditInterestDlg : public gui::CDialog,
                         public CAbstractInstSelectionDlg::IListener,
                         public Zentry::ServerConnection::COrdoSubscriber
{
public:
    using COrdoCollection = Zentry::ServerConnection::COrdoCollection;

    static constexpr uint32_t kDetailsTemplate = 114;
    static constexpr uint32_t kPricesTemplate = 113;
    static constexpr uint32_t kTickerTemplate = 239;
    static constexpr uint32_t kSourcePaneTemplate = 270;
    static constexpr uint32_t kNoFieldsString = 301;

    static constexpr int kSelectionPlace = 1087;
    static constexpr int kFieldsPlace = 1089;
    static constexpr int kAddedList = 1096;
    static constexpr int kAddButton = 1095;
    static constexpr int kRemoveButton = 1200;
    static constexpr int kFirstRowEdit = 1047;
    static constexpr int kFirstRowSpin = 1048;
    static constexpr int kLastRowEdit = 1051;
    static constexpr int kLastRowSpin = 1052;
    static constexpr int kOrientationFalse = 1034;
    static constexpr int kOrientationTrue = 1035;
    static constexpr int kPlaceBelow = 1403;
    static constexpr int kPlaceAcross = 1404;
    static constexpr int kDynamicCheck = 1729;
    static constexpr int kEditableCheck = 1445;
    static constexpr int kDetailsOptionCheck = 1875;
    static constexpr int kExcludeOwnCheck = 1730;
    static constexpr int kOwnFirmCheck = 1732;
    static constexpr int kPartialColouringCheck = 1731;
    static constexpr int kTickerOptionCheck = 1430;
    static constexpr int kFirstRowLabel = 1398;
    static constexpr int kLastRowLabel = 1399;
    static constexpr int kDetailsRowsFrame = 1642;
    static constexpr int kPlacementFrame = 1405;

    static constexpr int32_t kMinRow = 1;
    static constexpr int32_t kMaxRow = 10000;

    static constexpr const wchar_t* kInitialTitle = L"Price Object";
    static constexpr const wchar_t* kPropertiesSuffix = L" Properties";
    static constexpr const wchar_t* kTopText = L"Top";
    static constexpr const wchar_t* kBottomText = L"Bottom";
    static constexpr const wchar_t* kNewestItemText = L"Newest Item";
    static constexpr const wchar_t* kNumberOfItemsText = L"Number of Items";
    static constexpr const wchar_t* kRowOrderText =
        L"The Start Row must be less than or equal to the End Row.\r\nPlease correct this and try again.";
    static constexpr const wchar_t* kPeriodOrderText =
        L"Invalid Spread or Range - The period of the first instrument must precede the second.";
    static constexpr const wchar_t* kOffGridText = L"A Trading Object does not fit on the grid.";
    static constexpr const wchar_t* kOffGridCaption = L"Invalid Trading Object";

    // Insert mode: a default record of the kind, over the collection.
    CEditInterestDlg(COrdoCollection& sessions, IInstrumentSourceRegistry& registry, uint32_t templateId,
                     int32_t typeId, CCreateInterestCollection& collection, QWidget* parent = nullptr);
    // Edit mode: a copy of the record; read it back with GetSettings after
    // OK.
    CEditInterestDlg(COrdoCollection& sessions, uint32_t templateId, const CInterestEditData& record,
                     QWidget* parent = nullptr);
    ~CEditInterestDlg() override;

    // The kind's title ("Prices Object"...); empty for another type id.
    static std::wstring GetKindTitle(int32_t typeId);
    // The kind's dialog template (0 for another type id).
    static uint32_t GetKindTemplate(int32_t typeId);

    const CInterestEditData& GetSettings() const noexcept { return m_settings; }
    bool IsInsertMode() const noexcept { return m_collection != nullptr; }
    // Null when the instrument selection layer brought no pane.
    CAbstractInstSelectionDlg* GetSelectionPane() const noexcept { return m_selection.get(); }
    CFieldListDlg* GetFieldPane() const noexcept { return m_fields.get(); }

    // CAbstractInstSelectionDlg::IListener: Add (insert mode) or OK (edit
    // mode) follows the validity; then the catalogues.
    void OnSelectionChanged(bool valid, bool activated) override;
    // Progress 10 and 11 go to the pane's session handlers; every progress
    // is handled.
    bool OnConnectionProgress(const CComsProgressPackage& progress) override;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    void MakePanes();
    void InitRowControls();
    // Shows the 1-based value in the edit and its spin, where the edit is.
    void InitRowEdit(int editId, int spinId, CIntEditWnd& edit, gui::CSpinButtonCtrl& spin, int32_t value);
    void InitKindControls();
    void ShrinkForEditMode();
    void RefreshCatalogues();
    // The checks before a record is built; false after showing the first
    // failure.
    bool CheckSettings();
    // The record the controls describe, or null when the pane makes none.
    std::unique_ptr<CInterestEditData> BuildRecord();
    void OnAdd();
    void OnRemove();
    void OnListSelection();
    void LoadEntry(int index);
    void OnPartialColouring();
    void OnEditable();

    bool Has(int id) const { return GetDlgItem(id) != nullptr; }
    bool IsChecked(int id) const;
    void SetChecked(int id, bool checked);
    void Enable(int id, bool enable);
    void Show(int id, bool show);
    // The value of a row edit, or fallback when the edit is not there.
    int32_t RowValue(int id, const CIntEditWnd& edit, int32_t fallback) const;

    COrdoCollection& m_sessions;
    CInterestEditData m_settings;
    CCreateInterestCollection* m_collection = nullptr;
    std::wstring m_title;
    std::unique_ptr<CAbstractInstSelectionDlg> m_selection;
    // A session's static data changed: the pane shows it afresh.
    CInstSelectionFollower m_follower{m_sessions, [this](int32_t id) {
                                          if (m_selection)
                                              m_selection->RefreshSession(id);
                                      }};
    std::unique_ptr<CFieldListDlg> m_fields;
    CSingleMessage m_message;
    CIntEditWnd m_firstRow{kMinRow, kMinRow, kMaxRow};
    CIntEditWnd m_lastRow{kMinRow, kMinRow, kMaxRow};
    gui::CSpinButtonCtrl m_firstSpin;
    gui::CSpinButtonCtrl m_lastSpin;
    bool m_subscribed = false;
};

// Opens the dialog for the insert commands and for the prices and
// aggregated prices objects' properties commands.
class CEditInterestDialogs : public IEditInterestDialogRunner, public IInterestPropertiesEditor
{
public:
    // Insert mode over the process-wide sessions; false without them or
    // without a pane for the kind.
    bool Run(Accounts::CAccountList* accounts, IInstrumentSourceRegistry& sources, uint32_t templateId,
             uint32_t typeId, CCreateInterestCollection& collection, gui::CGXGridView& parent) override;
    // Edit mode over the offered settings; the chosen ones after OK.
    std::optional<CInterestProperties> Edit(const CInterestProperties& offered, void* parent) override;
};
