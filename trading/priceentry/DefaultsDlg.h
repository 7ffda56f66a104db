#pragma once
// The per-instrument order defaults dialog: an instrument selection pane on
// the left, and on the right one row per order default for the selected
// account or instrument (the rows' logic: CDefaultsRows). The dialog works
// on a copy of the whole store, keeps the edits of every selection it
// visits in that copy, and writes the copy back on OK; Cancel discards
// everything. Window thread only.

#include "trading/priceentry/InstrumentNotInGroup.h"
#include "grid/objects/InstSelectionPane.h"
#include "platform/gui/Dialog.h"
#include "records/InstLocator.h"
#include "session/ServerSubscriber.h"
#include "trading/priceentry/DefaultsData.h"
#include "trading/priceentry/DefaultsRows.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

class CDoubleEditWnd;
class CWindowsDTRelativeAdaptor;
class CEditColour;
class QCheckBox;
class QComboBox;
class QTextEdit;
class QTimer;
namespace gui
{
class CDateTimeCtrl;
}
namespace Zentry::ServerConnection
{
class COrdoCollection;
class COrdoSession;
}

// The legend's rich text: the three colours explained, or without any
// instrument the red notice; face name and point size of the dialog font.
std::string BuildDefaultsLegendRtf(const std::string& faceName, int pointSize, bool hasInstruments);

class CDefaultsDlg : public gui::CDialog,
                     public IInstSelectionPane::IListener,
                     public Zentry::ServerConnection::COrdoSubscriber
{
public:
    static constexpr uint32_t kTemplateId = 240;
    static constexpr int kPanePlaceholder = 1100;
    static constexpr int kHeaderValue = 1101;
    static constexpr int kHeaderSource = 1102;
    static constexpr int kLegend = 1170;
    static constexpr int kClear = 1171;
    static constexpr int kExpiryCheck = 1135;
    static constexpr int kExpiryTime = 1145;
    static constexpr const wchar_t* kClearQuestion =
        L"This will clear all default settings for all Instruments.  Are you sure you want to continue?";
    static constexpr const wchar_t* kCheckCaption = L"Incorrect default value";
    static constexpr uint32_t kSourceBackground = 0xC0C0C0;
    static constexpr int kSelectionDelayMs = 100;

    // Row r's label, editor and source box.
    static constexpr int LabelId(int row) { return 1110 + row; }
    static constexpr int EditorId(int row) { return 1130 + row; }
    static constexpr int SourceId(int row) { return 1150 + row; }

    // From a price cell: the cell's server and instrument; throws
    // XInstrumentNotInGroup for an instrument outside every group.
    CDefaultsDlg(Zentry::ServerConnection::COrdoCollection& sessions, QWidget* parent, int32_t serverId,
                 const CInstLocator& locator);
    // From the workbook frame: no server, no instrument.
    CDefaultsDlg(Zentry::ServerConnection::COrdoCollection& sessions, QWidget* parent);
    ~CDefaultsDlg() override;

    // The listener's side: the selection is shown 100 ms after the last
    // change.
    void OnSelectionChanged(bool valid) override;
    bool OnConnectionProgress(const CComsProgressPackage& progress) override;

    // What the tests read and drive.
    const CDefaultsMap& GetWorkingMap() const noexcept { return m_working; }
    const CDefaultsRows* GetRows() const noexcept { return m_rows.get(); }
    IInstSelectionPane* GetPane() noexcept { return m_pane.get(); }
    // Runs a pending selection change now (what the timer does).
    void FlushSelectionChange();
    CDefaultsEditors ReadEditors() const;
    void SetEditors(const CDefaultsEditors& editors);

    // The legend's rich text as last shown.
    const std::string& GetLegendRtf() const noexcept { return m_legendRtf; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    void ShowSelection(bool store);
    bool CheckRows();
    void StoreRows();
    void HideRows();
    void LayOutRows();
    void UpdateSources();
    void UpdateExpiryEnabling();
    void ShowLegend(bool hasInstruments);
    void Clear();
    CDefaultsRowsContext MakeContext() const;
    Zentry::ServerConnection::COrdoSession* PaneSession() const;
    CDoubleEditWnd* NumberEdit(int row) const;
    QComboBox* Combo(int row) const;

    Zentry::ServerConnection::COrdoCollection& m_sessions;
    std::unique_ptr<IInstSelectionPane> m_pane;
    std::optional<CDefaultsKey> m_key;
    Zentry::ServerConnection::COrdoSession* m_session = nullptr;
    std::optional<CInstLocator> m_locator;
    CInstLocator m_givenLocator;
    bool m_hasGivenLocator = false;
    CDefaultValues m_inherited;
    CDefaultsMap m_working;
    std::unique_ptr<CDefaultsRows> m_rows;
    bool m_groupSelected = false;
    bool m_revertPending = false;
    bool m_selectionPending = false;
    bool m_filling = false;
    QTimer* m_timer = nullptr;
    gui::CDateTimeCtrl* m_expiryTime = nullptr;
    std::unique_ptr<CWindowsDTRelativeAdaptor> m_expiryAdaptor;
    std::map<int, int> m_homeRows;
    std::string m_legendRtf;
};
