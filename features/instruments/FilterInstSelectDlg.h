#pragma once
// The instrument choice of a trading object whose instruments are ticked in
// a check tree: the instruments of one session (with more than one, a
// session chooser above the tree decides which), their ticks kept per
// session in a store that holds the result after the host closed the pane.
// Its host hears whether the selection is valid after every check change.
// Window thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "features/instruments/CheckedStore.h"
#include "features/instruments/InstrumentFilterTree.h"
#include "grid/objects/AbstractInstSelectionDlg.h"
#include "platform/gui/ImageList.h"
#include "ui/dialogs/SessionChooserComboBox.h"

class COrdoKitSessions;

class CFilterInstSelectDlg : public CAbstractInstSelectionDlg
{
public:
    // The pane with the tree alone, and the one with the session chooser.
    static constexpr uint32_t kSingleSessionTemplate = 105;
    static constexpr uint32_t kChooserTemplate = 233;
    static constexpr int kTree = CInstrumentFilterTree::kTreeId;
    static constexpr int kSessionChooser = 1717;

    // sessions outlives the pane; chosenSession is the account shown first
    // when there is a chooser.
    CFilterInstSelectDlg(const IKitSessionMap& sessions, int32_t chosenSession);
    // Over the session collection, through a view the pane owns; the
    // sessions' permissions decide which instruments are offered.
    CFilterInstSelectDlg(const Zentry::ServerConnection::COrdoCollection& sessions, int32_t chosenSession);
    ~CFilterInstSelectDlg() override;

    int32_t GetSelectedSession() const override { return m_pane.GetCurrentSession(); }
    CInstLocator GetSelectedLocator() const override { return m_locator; }
    bool IsSelectionValid() const override;
    bool RemoveSession(int32_t) override { return true; }
    void RefreshSession(int32_t) override {}
    std::unique_ptr<CInterestEditData>
    CreateEditData(int32_t typeId, bool orientation, int32_t firstRow, int32_t lastRow,
                   const CInterestFieldListSpecificsInterface& fields, bool readOnly, bool dynamic,
                   bool excludeOwnPrices, bool ownFirmPricesAsTradable, bool partialOwnPriceColouring) const override;
    bool SetSpecifier(const IInterestInstrumentSpecifier&) override { return false; }
    // Takes the account's ticks when the store has an entry for it.
    bool SetSelection(int32_t accountKey, const std::vector<CInstLocator>& instruments) override;

    const CheckedStore& GetStore() const { return m_store; }
    CInstrumentFilterTree& GetPane() { return m_pane; }
    int32_t GetChosenSession() const { return m_chosenSession; }
    bool HasChooser() const { return m_hasChooser; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    // Enter and Escape belong to the window the pane sits in: they reach it
    // as its own key presses. Without one, Enter does nothing and Escape
    // cancels the pane.
    void OnOK() override;
    void OnCancel() override;

private:
    CFilterInstSelectDlg(std::unique_ptr<COrdoKitSessions> owned, int32_t chosenSession);
    // Shows the chosen session's instruments with their ticks.
    void ShowChosenSession();
    void OnCheckChanged(const CKXTreeCtrl::NMTVCHECKCHANGE& note);

    std::unique_ptr<COrdoKitSessions> m_ownedSessions;
    const IKitSessionMap& m_sessions;
    CheckedStore m_store;
    // Before the pane: its tree lets go of the pictures when it goes.
    gui::CImageList m_images;
    CInstrumentFilterTree m_pane;
    CInstLocator m_locator;
    CSessionChooserComboBox m_chooser;
    int32_t m_chosenSession;
    bool m_hasChooser = false;
};
