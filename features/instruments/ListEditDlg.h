#pragma once
// Edits one user instrument list: its items (added, replaced, removed and
// moved with the embedded rolling chooser), its mode, scrolling sequence and
// offset. Rows the list would leave out by mode are drawn red. The list
// changes only on OK. Follows the sessions' connection progress so that the
// chooser forgets and regains a session's instruments.

#include "features/instruments/InstrumentList.h"
#include "features/instruments/RollingChooser.h"
#include "grid/objects/InstSelectionFollower.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/SpinButtonCtrl.h"
#include "session/ServerSubscriber.h"
#include "ui/edits/IntEditWnd.h"
#include "ui/lists/KXListCtrl.h"
#include "ui/lists/KxColouredListItem.h"

#include <memory>

class IItemDisplayLogic
{
public:
    virtual ~IItemDisplayLogic() = default;
    // Whether the item shown in the row is drawn as used (black) or left
    // out (red).
    virtual bool IsItemActive(const CInstrumentListItem& item, int row) const = 0;
};

class CListEditDlg : public gui::CDialog,
                     public IItemDisplayLogic,
                     public Zentry::ServerConnection::COrdoSubscriber
{
public:
    static constexpr uint32_t kTemplateId = 286;
    static constexpr int kChooserPlace = 1087;
    static constexpr int kRows = 1798;
    static constexpr int kAdd = 1786;
    static constexpr int kReplace = 1793;
    static constexpr int kRemove = 1790;
    static constexpr int kMoveUp = 1796;
    static constexpr int kMoveDown = 1804;
    static constexpr int kModeCombo = 1821;
    static constexpr int kSequenceCombo = 1824;
    static constexpr int kOffsetEdit = 1133;
    static constexpr int kOffsetSpin = 1874;
    static constexpr gui::COLORREF kLeftOutColour = 255;

    // A row's item data: the item it shows, drawn by the dialog's logic.
    class CListItemHolder : public CKxColouredListItem
    {
    public:
        CListItemHolder(const IItemDisplayLogic& logic, std::shared_ptr<CInstrumentListItem> item)
            : m_logic(logic), m_item(std::move(item))
        {
        }
        long OnCustomDraw(CKXListCtrl& list, gui::NMLVCUSTOMDRAW& draw) override;
        const std::shared_ptr<CInstrumentListItem>& GetItem() const { return m_item; }

    private:
        const IItemDisplayLogic& m_logic;
        std::shared_ptr<CInstrumentListItem> m_item;
    };

    // The chooser is made through the installed maker for the list's
    // account.
    CListEditDlg(CInstrumentList::COrdoCollection& sessions, std::shared_ptr<CInstrumentList> list,
                 QWidget* parent = nullptr);
    ~CListEditDlg() override;

    bool IsItemActive(const CInstrumentListItem& item, int row) const override;
    // Progress 10 makes the chooser forget the account's session, 11
    // rebuild it; true.
    bool OnConnectionProgress(const CComsProgressPackage& progress) override;

    uint32_t GetEditedMode() const { return m_mode; }
    uint32_t GetEditedSequence() const { return m_sequence; }
    int32_t GetEditedOffset() const { return m_offset; }
    CKXListCtrl& GetRows() { return m_rows; }
    IRollingChooser* GetChooser() const { return m_chooser.get(); }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnDestroy() override;

private:
    void FillSequences();
    void OnModeChanged();
    void OnSelectionChanged();
    void OnRowsChanged();
    std::shared_ptr<CInstrumentListItem> MakeChosenItem() const;
    void AddRow(const std::shared_ptr<CInstrumentListItem>& item);
    void ShowRow(int row, const std::shared_ptr<CInstrumentListItem>& item);
    CListItemHolder* HolderOf(int row) const;
    void DeleteHolders();
    void EnableButtons();

    CInstrumentList::COrdoCollection& m_sessions;
    std::shared_ptr<CInstrumentList> m_list;
    std::unique_ptr<IRollingChooser> m_chooser;
    // A session's static data changed: the chooser shows it afresh.
    CInstSelectionFollower m_follower{m_sessions, [this](int32_t id) {
                                          if (m_chooser)
                                              m_chooser->RefreshSession(id);
                                      }};
    uint32_t m_mode;
    uint32_t m_sequence;
    int32_t m_offset;
    CKXListCtrl m_rows;
    CIntEditWnd m_offsetEdit{0, -32768, 32767};
    gui::CSpinButtonCtrl m_spin;
};
