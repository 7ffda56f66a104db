#pragma once
// The withdraw dialog: withdraws or deletes the user's own prices in one
// step, on one connected server or on all of them, for one company or the
// user's own companies, and for one trader, all users or the user's own
// account. It keeps its server list current while it runs and ends itself
// when the last server goes away. The choices live in CWithdrawChoices,
// which the tests drive without a window. Window thread only.

#include "platform/gui/Dialog.h"
#include "session/ServerSubscriber.h"

#include <cstdint>
#include <string>
#include <vector>

class QComboBox;

namespace Zentry::ServerConnection
{
class COrdoCollection;
class COrdoSession;
class CConnectionsStatus;
}

// The dialog opens while at least one session is connected.
bool HasWithdrawableSession(const Zentry::ServerConnection::COrdoCollection& sessions);

// The three lists of the dialog and what a withdrawal sends.
class CWithdrawChoices
{
public:
    static constexpr int32_t kAllUsers = -1;
    static constexpr int32_t kOwnAccount = -2;
    static constexpr int32_t kOwnCompanies = 0;
    // Why nothing is sent for a server that lists no company.
    static constexpr const wchar_t* kNoCompany = L"There is no company whose prices you may withdraw.";

    struct CEntry
    {
        std::wstring text;
        // A server's session (null: all servers), a company id or a user
        // value.
        intptr_t data = 0;
    };
    struct CList
    {
        std::vector<CEntry> entries;
        int selected = -1;
        bool enabled = true;

        intptr_t SelectedData() const
        {
            return selected >= 0 && selected < static_cast<int>(entries.size()) ? entries[selected].data : 0;
        }
    };

    // traderSessions: the number of sessions whose user is a Trader or
    // Trader Read Only, connected or not.
    CWithdrawChoices(Zentry::ServerConnection::COrdoCollection& sessions, uint32_t traderSessions)
        : m_sessions(sessions), m_traderSessions(traderSessions)
    {
    }

    // The connected servers, the first selected, then its companies and
    // users. False when no server is connected.
    bool FillServers();
    // The same without the session of that id (one about to be removed).
    bool FillServersExcept(int32_t goneSessionId);
    void FillCompanies();
    void FillUsers();
    void SelectServer(int index);
    void SelectCompany(int index);
    void SelectUser(int index);
    void SetTraderSessions(uint32_t count) noexcept { m_traderSessions = count; }

    // Withdraws (or deletes) on the chosen server or on all; false with the
    // user's message. A chosen server without a company sends nothing.
    bool Withdraw(bool remove, std::wstring& message) const;

    const CList& Servers() const noexcept { return m_servers; }
    const CList& Companies() const noexcept { return m_companies; }
    const CList& Users() const noexcept { return m_users; }
    Zentry::ServerConnection::COrdoSession* SelectedSession() const;

private:
    Zentry::ServerConnection::COrdoCollection& m_sessions;
    uint32_t m_traderSessions;
    CList m_servers;
    CList m_companies;
    CList m_users;
};

class CWithdrawDlg : public gui::CDialog, public Zentry::ServerConnection::COrdoSubscriber
{
public:
    static constexpr uint32_t kTemplateId = 110;
    static constexpr int kServerCombo = 1016;
    static constexpr int kCompanyCombo = 1017;
    static constexpr int kUserCombo = 1018;
    static constexpr int kWithdrawButton = 1019;
    static constexpr int kDeleteButton = 1020;
    static constexpr const wchar_t* kNoServers =
        L"There are no connected servers to withdraw from.The dialogue will now terminate.";

    // Subscribes to the collection; the status gives the trader sessions'
    // count.
    CWithdrawDlg(QWidget* parent, Zentry::ServerConnection::COrdoCollection& sessions,
                 Zentry::ServerConnection::CConnectionsStatus* status);
    ~CWithdrawDlg() override;

    const CWithdrawChoices& GetChoices() const noexcept { return m_choices; }

    // A connection became ready (4) or went down (6, 7): the lists again,
    // and the end when no server is left.
    bool OnConnectionProgress(const CComsProgressPackage& progress) override;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    void FillServers(int32_t goneSessionId = 0);
    void ShowLists();
    void Withdraw(bool remove, int button);
    QComboBox* Combo(int id) const;

    Zentry::ServerConnection::COrdoCollection& m_sessions;
    Zentry::ServerConnection::CConnectionsStatus* m_status;
    CWithdrawChoices m_choices;
    // Set once the dialog is bound to end for want of a server: later
    // notices say nothing more.
    bool m_ending = false;
};
