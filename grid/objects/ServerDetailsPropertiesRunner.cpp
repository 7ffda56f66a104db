#include "grid/objects/ServerDetailsPropertiesRunner.h"

#include <cstdint>
#include <vector>

#include "grid/interests/OrdoKitSessions.h"
#include "grid/interests/ServerDetailsInterestFieldList.h"
#include "grid/objects/FieldListDlg.h"
#include "ui/dialogs/EditServerInterestDlg.h"

namespace
{
// What the dialog's OK reads of the fields the pane edits.
class CChosenServerFields : public IServerDetailsFieldList
{
public:
    explicit CChosenServerFields(const CServerDetailsInterestFieldList& fields) : m_fields(fields) {}
    int GetCount() const override { return static_cast<int>(m_fields.GetCount()); }

private:
    const CServerDetailsInterestFieldList& m_fields;
};
}

bool CServerDetailsPropertiesRunner::Run(Zentry::ServerConnection::COrdoCollection* sessions,
                                         const CInterestFieldList& catalogue, const CInterestFieldList& current,
                                         int32_t preselectedAccount, void* parent, int32_t& accountId,
                                         CInterestFieldList& chosen)
{
    // The sessions are looked up afresh whenever the dialog asks: one may go
    // while it is open.
    COrdoKitSessions kitSessions(sessions);
    CServerDetailsInterestFieldList fields(current);
    CInterestFieldList available(catalogue);
    // The pane outlives the dialog, which hands it back before it goes.
    CFieldListDlg pane(fields, catalogue);
    const CChosenServerFields count(fields);
    CEditServerInterestDlg dialog(kitSessions, available, count, pane, static_cast<QWidget*>(parent));
    dialog.SetAccountId(preselectedAccount);
    if (dialog.DoModal() != gui::IDOK)
        return false;
    accountId = dialog.GetAccountId();
    // The captions of the chosen fields are those the chosen session offered.
    chosen.BuildFromIds(available, fields.GetIds());
    return true;
}
