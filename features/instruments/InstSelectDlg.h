#pragma once
// The instrument selection pane: the instruments (or only the groups) of the
// connected trading sessions as one tree, a root per session captioned with
// its account's name. It is made inside a placeholder of its host and tells
// its listener about every change of the selection, and whether the
// selection can be used: an instrument without children, or in the groups
// tree a group of a session. Window thread only.

#include <cstdint>
#include <map>
#include <optional>

#include "grid/objects/InstSelectionPane.h"
#include "platform/gui/ImageList.h"
#include "records/InstLocator.h"
#include "ui/dialogs/NestedDlg.h"
#include "ui/lists/KXTreeCtrl.h"

class CInstCollection;
namespace InstrumentGroups
{
class CInstrumentGroup;
}
namespace Zentry::ServerConnection
{
class COrdoSession;
}

class CInstSelectDlg : public CNestedDlg, public IInstSelectionPane
{
public:
    static constexpr uint32_t kTemplateId = 105;
    static constexpr int kTreeId = 1036;
    // Dialog option: the first root cannot be collapsed.
    static constexpr uint32_t kFirstRootFixed = 0x1;

    // Over the sessions of the collection; groups only, or groups with their
    // instruments and sequences; from the start group (-1: the whole tree).
    CInstSelectDlg(Zentry::ServerConnection::COrdoCollection* sessions, bool groupsOnly, int32_t startGroupId,
                   uint32_t templateId = kTemplateId, uint32_t dialogOptions = 0);
    ~CInstSelectDlg() override;

    // The pane's host hears of every change (not owned; null: nobody).
    void SetListener(IInstSelectionPane::IListener* listener) { m_listener = listener; }
    // Only this session's branch is shown (0 or less: every session).
    void SetShownSession(int32_t sessionId) { m_shownSession = sessionId; }

    // The host's view of the pane.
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

    int32_t GetSelectedSession() const { return m_selectedSession; }
    const CInstLocator& GetSelectedLocator() const { return m_selectedLocator; }
    bool IsSelectionValid() const;
    // Forgets a session's branch; true when it had one.
    bool RemoveSession(int32_t sessionId);
    // Builds a session's branch again after its static data changed.
    void RefreshSession(int32_t sessionId);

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
    // The selected group's record in the selected session, or null.
    const InstrumentGroups::CInstrumentGroup* GetSelectedGroup() const;
    const CInstCollection* GetSelectedCollection() const;
    bool IsLeafSelected() const;

    CKXTreeCtrl& GetTree() { return m_tree; }
    // Tells the listener whether the selection can be used now.
    void NotifyListener();

protected:
    bool OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    uint32_t FillOptions() const;
    void FillAllSessions();
    void OnSelectionChanged();
    gui::HTREEITEM FindRoot(int32_t sessionId) const;
    int32_t GroupAtOrAbove(gui::HTREEITEM item) const;
    Zentry::ServerConnection::COrdoSession* FindSession(int32_t sessionId) const;

    Zentry::ServerConnection::COrdoCollection* m_sessions;
    IInstSelectionPane::IListener* m_listener = nullptr;
    // The tree lets go of the images as it goes: they outlive it.
    gui::CImageList m_images;
    CKXTreeCtrl m_tree;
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
