#pragma once
// Asks the user which connected account (server session) a command acts on:
// one row per session with its account name, user and server.

#include <cstdint>

#include "ui/lists/KXListCtrl.h"
#include "ui/layout/ResizingDialog.h"

namespace Zentry::ServerConnection
{
class COrdoCollection;
class COrdoSession;
}

class CAccountChooser : public CResizingDialog
{
public:
    static constexpr uint32_t kTemplateId = 10118;
    static constexpr int kListId = 11056;

    CAccountChooser(Zentry::ServerConnection::COrdoCollection& collection, QWidget* parent = nullptr);

    // The chosen session after IDOK; null before, and when the chosen
    // account's session went while the chooser was open (which then ends
    // with IDCANCEL).
    Zentry::ServerConnection::COrdoSession* GetSession() const { return m_session; }
    CKXListCtrl& GetList() { return m_list; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void FillList();
    void UpdateOk();

    Zentry::ServerConnection::COrdoCollection& m_collection;
    CKXListCtrl m_list;
    Zentry::ServerConnection::COrdoSession* m_session = nullptr;
};
