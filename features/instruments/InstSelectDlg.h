#pragma once
// The instrument selection pane: the instruments (or only the groups) of the
// connected trading sessions as one tree, a root per session captioned with
// its account's name. It is made inside a placeholder of its host and tells
// its listener about every change of the selection, and whether the
// selection can be used: an instrument without children, or in the groups
// tree a group of a session. The period and rolling choosers build on it.
// Window thread only.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "grid/objects/AbstractInstSelectionDlg.h"
#include "grid/objects/InstSelectionPane.h"
#include "platform/gui/ImageList.h"
#include "records/InstLocator.h"
#include "settings/PersistableObject.h"
#include "ui/lists/KXTreeCtrl.h"

class CInstCollection;
class QScrollBar;
namespace InstrumentGroups
{
class CInstrumentGroup;
}
namespace Zentry::ServerConnection
{
class COrdoSession;
}

class CInstSelectDlg : public CAbstractInstSelectionDlg, public IInstSelectionPane, public IPersistableObject
{
public:
    using COrdoCollection = Zentry::ServerConnection::COrdoCollection;
    using InstrumentList = std::vector<CInstLocator>;
    using CAbstractInstSelectionDlg::SetListener;

    static constexpr uint32_t kTemplateId = 105;
    static constexpr int kTreeId = 1036;
    // Dialog option: the first root cannot be collapsed.
    static constexpr uint32_t kFirstRootFixed = 0x1;
    // The stored scroll state: a scroll-info record of seven 32-bit fields
    // (size, mask, minimum, maximum, page, position, track position).
    static constexpr size_t kScrollInfoSize = 28;
    static constexpr const wchar_t* kPersistName = L"CInstSelectDlg";

    // Over the process-wide sessions: every session, the whole tree,
    // instruments shown.
    explicit CInstSelectDlg(uint32_t templateId = kTemplateId, uint32_t dialogOptions = 0);
    // Over the sessions of the collection; groups only, or groups with their
    // instruments and sequences; from the start group (-1: the whole tree).
    CInstSelectDlg(COrdoCollection* sessions, bool groupsOnly, int32_t startGroupId,
                   uint32_t templateId = kTemplateId, uint32_t dialogOptions = 0);
    // The same showing only the instruments on the list (not owned; null:
    // every instrument).
    CInstSelectDlg(COrdoCollection* sessions, const InstrumentList* instrumentList, bool groupsOnly,
                   int32_t startGroupId, uint32_t templateId = kTemplateId, uint32_t dialogOptions = 0);
    ~CInstSelectDlg() override;

    // The group objects' edit dialogs hear of every change too (not owned;
    // null: nobody).
    void SetListener(IInstSelectionPane::IListener* listener) { m_paneListener = listener; }
    // Only this session's branch is shown (0 or less: every session), from
    // the start group; set before the window is made.
    void SetShownSession(int32_t sessionId) { m_shownSession = sessionId; }
    void SetStartGroup(int32_t groupId) { m_startGroup = groupId; }
    int32_t GetShownSession() const { return m_shownSession; }

    // The pane in the place of the host's placeholder.
    bool CreateNested(QWidget* parent, QWidget* placeholder) override;
    // Preselects the account's group (in the groups tree) or, in the
    // instrument tree, the group to start the selection at.
    void SelectInstrument(int32_t accountId, int32_t groupId) override;
    int32_t GetSelectedAccount() const override { return m_selectedSession; }
    std::optional<CGroupChoice> GetSelectedInstrument() const override;
    CInstLocator GetChosenLocator() const override { return m_selectedLocator; }
    bool IsGroupChosen() const override { return GetSelectedGroup() && !IsLeafSelected(); }
    bool ChooseInstrument(int32_t sessionId, const CInstLocator& locator) override
    {
        return SelectInstrument(sessionId, locator);
    }
    bool RemoveSessionBranch(int32_t sessionId) override { return RemoveSession(sessionId); }
    void RefreshSessionBranch(int32_t sessionId) override { RefreshSession(sessionId); }
    QWidget* GetPaneWindow() override { return this; }

    int32_t GetSelectedSession() const override { return m_selectedSession; }
    CInstLocator GetSelectedLocator() const override { return m_selectedLocator; }
    bool IsSelectionValid() const override;
    // Forgets a session's branch; true when it had one.
    bool RemoveSession(int32_t sessionId) override;
    // Builds a session's branch again after its static data changed.
    void RefreshSession(int32_t sessionId) override;
    // A new object's settings for the selected session and instrument.
    std::unique_ptr<CInterestEditData>
    CreateEditData(int32_t typeId, bool orientation, int32_t firstRow, int32_t lastRow,
                   const CInterestFieldListSpecificsInterface& fields, bool readOnly, bool dynamic,
                   bool excludeOwnPrices, bool ownFirmPricesAsTradable, bool partialOwnPriceColouring) const override;
    // The tree takes no instrument source's specifier.
    bool SetSpecifier(const IInterestInstrumentSpecifier&) override { return false; }
    // One instrument of the session is selected; false for another count.
    bool SetSelection(int32_t sessionId, const std::vector<CInstLocator>& instruments) override;

    // Adds one session's root; true when it has one (also when it had one).
    virtual bool AddSession(Zentry::ServerConnection::COrdoSession& session, int32_t startGroupId, uint32_t options);
    // Run after every change of the selection.
    virtual void UpdatePeriods() {}
    // Places the controls for a new client size.
    virtual void LayoutControls(int width, int height);

    // Select an instrument (by id, flags and sequence) or a group of a
    // session's branch; false when the branch does not show it. Before the
    // window exists the choice is kept and made when it opens.
    bool SelectInstrument(int32_t sessionId, const CInstLocator& locator);
    bool SelectGroup(int32_t sessionId, int32_t groupId);
    // Selects the first group the tree lists under the session's account;
    // false when it lists none.
    bool SelectFirstGroup(int32_t sessionId);
    // The selected group's record in the selected session, or null.
    const InstrumentGroups::CInstrumentGroup* GetSelectedGroup() const;
    const CInstCollection* GetSelectedCollection() const;
    bool IsLeafSelected() const;
    // Builds the tree again, keeping the selection.
    void Refill();

    CKXTreeCtrl& GetTree() { return m_tree; }
    // Tells the listeners whether the selection can be used now.
    void NotifyListener(bool activated = false);

    // The tree's scroll state under "HScrollInfo" and "VScrollInfo".
    std::wstring GetPersistName() const override { return kPersistName; }
    void Load(const CPersistableDetails& details) override;
    void Save(CPersistableDetails& details) override;
    // A scroll bar's state as the stored record, and the record applied to
    // it; false (nothing applied) for a record of another size or while the
    // bar does not scroll.
    static std::array<uint8_t, kScrollInfoSize> GetScrollInfo(const QScrollBar& bar);
    static bool ApplyScrollInfo(QScrollBar& bar, const std::vector<uint8_t>& info);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

    // The session's record, or null.
    Zentry::ServerConnection::COrdoSession* FindSession(int32_t sessionId) const;
    COrdoCollection* Sessions() const { return m_sessions; }
    // The periods of the choice, kept by the period choosers (0: no tenor).
    CInstLocator& SelectedLocator() { return m_selectedLocator; }
    int32_t m_startValue = 0;
    int32_t m_endValue = 0;

    // The tree options of the pane's kind (groups only or with instruments).
    uint32_t FillOptions() const;

private:
    // The tree refuses to collapse the first root when the options say so.
    class CTree : public CKXTreeCtrl
    {
    public:
        explicit CTree(CInstSelectDlg& dialog) : m_dialog(dialog) {}

    protected:
        bool OnReflectNotify(gui::NMHDR& header, intptr_t& result) override;

    private:
        CInstSelectDlg& m_dialog;
    };

    void FillAllSessions();
    void OnSelectionChanged();
    gui::HTREEITEM FindRoot(int32_t sessionId) const;
    int32_t GroupAtOrAbove(gui::HTREEITEM item) const;

    COrdoCollection* m_sessions;
    const InstrumentList* m_instrumentList = nullptr;
    IInstSelectionPane::IListener* m_paneListener = nullptr;
    // The tree lets go of the images as it goes: they outlive it.
    gui::CImageList m_images;
    CTree m_tree;
    std::map<gui::HTREEITEM, int32_t> m_roots;
    int32_t m_shownSession = 0;
    int32_t m_startGroup;
    int32_t m_selectedSession = 0;
    CInstLocator m_selectedLocator;
    int32_t m_selectedGroup = -1;
    int32_t m_pendingSession = 0;
    CInstLocator m_pendingLocator;
    int32_t m_pendingGroup = -1;
    bool m_groupsOnly;
    uint32_t m_dialogOptions;
};
