#include "trading/confirmation/SessionPriceInvestigator.h"

#include "app/shell/MwiMarshaller.h"
#include "app/shell/ZentryModule.h"
#include "trading/confirmation/InvestigateGeneratedDlg.h"

#include <QWidget>

bool CSessionPriceInvestigator::InvestigatePrice(Zentry::ServerConnection::COrdoSession& session,
                                                 IMwiMarshaller* marshaller, const CZQRecord& price, void* parent)
{
    auto* windows = dynamic_cast<CMwiMarshaller*>(marshaller);
    if (!windows)
        if (CZentryModule* module = CZentryModule::Get())
            windows = &module->GetMarshaller();
    return InvestigateSessionPrice(session, windows, price, static_cast<QWidget*>(parent));
}
