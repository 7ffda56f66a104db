#pragma once
// The list-scrolling source's editor: a user instrument list (combo box),
// its effective entries (list box) and a position (signed edit with a spin
// control), and the button that opens the list manager. The chosen session
// and locator are those of the entry at the position, when there is one.

#include "features/instruments/InstrumentSourceDlg.h"
#include "platform/gui/SpinButtonCtrl.h"
#include "platform/text/Guid.h"
#include "ui/edits/IntEditWnd.h"

#include <optional>

class CListScrollingSource;
class QComboBox;
class QListWidget;

class CListScrollingDlg : public CInstrumentSourceDlg
{
public:
    static constexpr uint32_t kTemplateId = 275;
    static constexpr int kListCombo = 1783;
    static constexpr int kEntries = 1788;
    static constexpr int kPositionEdit = 1173;
    static constexpr int kPositionSpin = 1873;
    static constexpr int kManageButton = 1792;

    CListScrollingDlg(COrdoCollection& sessions, CListScrollingSource& source);

    int32_t GetSelectedSession() const override { return m_session; }
    CInstLocator GetSelectedLocator() const override { return m_locator; }
    // Whether a specifier can be made: a list is selected.
    bool IsSelectionValid() const override;
    // Selects the specifier's list, then its position; false for another kind.
    bool SetSpecifier(const CInstrumentSpecifier& specifier) override;
    // The position one above the edit's; true.
    bool Advance() override;
    // A specifier of the selected list at the edit's position; null without
    // a list.
    std::unique_ptr<CInstrumentSpecifier> CreateSpecifier() const override;
    void RefreshSession(int32_t) override { EnableControls(true); }
    bool RemoveSession(int32_t) override
    {
        EnableControls(false);
        return true;
    }
    void EnableControls(bool enable) override;

    // The identifier of the selected list, when one is.
    std::optional<GUID> GetSelectedListId() const;
    int32_t GetPosition() const { return m_positionEdit.GetEdit().GetValue(); }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    QComboBox* Lists() const;
    QListWidget* Entries() const;
    void FillLists();
    void SelectList(const std::optional<GUID>& listId);
    void FillEntries();
    void SelectPosition(int32_t position);
    void OnEntryClicked(int line);
    void OnPositionEdited();

    CListScrollingSource& m_source;
    int32_t m_session = 0;
    CInstLocator m_locator;
    CIntEditWnd m_positionEdit{0, INT32_MIN, INT32_MAX};
    gui::CSpinButtonCtrl m_spin;
    bool m_selecting = false;
};
