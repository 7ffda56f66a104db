#pragma once
// The group settings dialog's instrument tree: instrument selection's check
// tree, showing one account's session from one group down, bound to the
// dialog's map of checked instruments per account. The permissions of the
// session decide which instruments show.
//
// Window thread only.

#include <memory>

#include "features/instruments/InstrumentFilterTree.h"
#include "grid/interests/OrdoKitSessions.h"
#include "grid/objects/GroupSettingsTreePane.h"

class CGroupSettingsTree : public IGroupSettingsTreePane
{
public:
    CGroupSettingsTree(Zentry::ServerConnection::COrdoCollection& sessions, CheckStateMap& checked);
    ~CGroupSettingsTree() override;
    CGroupSettingsTree(const CGroupSettingsTree&) = delete;
    CGroupSettingsTree& operator=(const CGroupSettingsTree&) = delete;

    // The maker instrument selection installs.
    static std::unique_ptr<IGroupSettingsTreePane> Make(Zentry::ServerConnection::COrdoCollection& sessions,
                                                        CheckStateMap& checked);

    bool Attach(gui::CDialog& host, int treeId, int statusId, CheckChange onChange) override;
    bool CreateImageList(gui::CImageList& images) override;
    bool Init(gui::CImageList* images, uint32_t treeStyleFlags, uint32_t paneOptions) override;
    void ApplyNameFilter(int32_t accountId, int32_t groupId, const std::wstring& text) override;
    void UncheckInstruments(const std::vector<CInstLocator>& locators) override;
    void GetCheckedInstruments() override;

    CInstrumentFilterTree& GetPane() { return m_pane; }

private:
    // One account's session of the view, or none.
    class CAccountSessions : public IKitSessionMap
    {
    public:
        CAccountSessions(const IKitSessionMap& all, int32_t accountId) : m_all(all), m_accountId(accountId) {}
        SessionMap GetSessions() const override;
        IKitSession* FindSession(int32_t accountId) const override;

    private:
        const IKitSessionMap& m_all;
        int32_t m_accountId;
    };

    COrdoKitSessions m_sessions;
    CInstrumentFilterTree m_pane;
};
