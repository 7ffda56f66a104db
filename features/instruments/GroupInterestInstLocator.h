#pragma once
// Picks one instrument locator for a command of a group object: a locator
// that is complete already is taken as it is; otherwise a small modal
// dialog with the instrument and period chooser asks the user, limited to
// the account's session and, when given, to the group's instruments.
// Window thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "features/instruments/InstSelectPeriodDlg.h"
#include "grid/objects/InstSelectionFollower.h"
#include "grid/objects/PriceMenuHandler.h"
#include "platform/gui/Dialog.h"

class CGroupInterestInstLocator : public IInstLocatorSelector
{
public:
    using COrdoCollection = Zentry::ServerConnection::COrdoCollection;
    using InstrumentList = std::vector<CInstLocator>;

    // The dialog: the chooser in the place of control 1087 and OK, enabled
    // while the choice is valid.
    class CSelectInstDlg : public gui::CDialog, public CAbstractInstSelectionDlg::IListener
    {
    public:
        static constexpr uint32_t kTemplateId = 130;
        static constexpr int kChooserPlace = 1087;

        // Over the sessions, showing only the instruments on the list when
        // one is given (not owned).
        CSelectInstDlg(COrdoCollection* sessions, const InstrumentList* instruments, QWidget* parent);

        CInstSelectPeriodDlg& GetChooser() { return m_chooser; }
        CInstLocator GetSelectedLocator() const { return m_chooser.GetSelectedLocator(); }
        // Limits the chooser to the account's session, from the start group,
        // with the locator selected (none: nothing selected).
        void SelectInstrument(int32_t accountId, int32_t startGroup, const std::optional<CInstLocator>& locator);

        void OnSelectionChanged(bool valid, bool activated) override;

    protected:
        bool OnInitDialog() override;
        void OnOK() override;

    private:
        CInstSelectPeriodDlg m_chooser;
        COrdoCollection* m_sessions;
        // Shows the session afresh in the chooser when its static data
        // changes.
        std::unique_ptr<CInstSelectionFollower> m_follower;
        int32_t m_accountId = 0;
        int32_t m_startGroup = -1;
        std::optional<CInstLocator> m_locator;
    };

    // initialGroup: the group the chooser starts at (-1: the whole tree);
    // the account and locator may be absent; instruments, when given, limit
    // what the chooser shows.
    CGroupInterestInstLocator(COrdoCollection* sessions, int32_t initialGroup, QWidget* parent,
                              std::optional<int32_t> accountId, std::optional<CInstLocator> locator,
                              std::optional<InstrumentList> instruments);

    // The stored locator when it is complete, else the user's choice; false
    // (locator untouched) when the user cancelled.
    bool SelectLocator(CInstLocator& locator) override;
    void SetSelection(int32_t accountId, const CInstLocator& locator);

    // The maker the group objects use.
    static std::unique_ptr<IInstLocatorSelector> Make(COrdoCollection* sessions, int32_t groupId, void* parent,
                                                      int32_t accountId, const CInstLocator& locator,
                                                      const InstrumentList& instruments);

private:
    // Whether the stored locator can be returned without asking.
    bool IsComplete() const;

    COrdoCollection* m_sessions;
    int32_t m_initialGroup;
    QWidget* m_parent;
    std::optional<int32_t> m_accountId;
    std::optional<CInstLocator> m_locator;
    std::optional<InstrumentList> m_instruments;
};
