#include "app/program/ProgramLayers.h"

#include "app/accounts/ChangePasswordDlg.h"
#include "app/shell/CountdownWarningMsgDlg.h"
#include "app/shell/ModuleExtensions.h"
#include "app/accounts/ZentryAccountDialogs.h"
#include "features/chat/ChatModule.h"
#include "features/instruments/InstrumentSourcesModule.h"
#include "features/macros/MacrosModule.h"
#include "features/ordermgmt/MassOrderEntryModule.h"
#include "features/ticker/TickerModule.h"
#include "features/watchlist/WatchListModule.h"
#include "features/wizard/PriceSheetWizardCommands.h"
#include "features/wizard/WizardSettings.h"
#include "features/wizard/WizardTopLevelAttribute.h"
#include "grid/dde/LinksModule.h"
#include "grid/interests/InterestModule.h"
#include "grid/views/GridDrawingAndFormatting.h"
#include "grid/workbook/ModalEditDlg.h"
#include "grid/workbook/WorkbookModule.h"
#include "session/OrdoSession.h"
#include "trading/TradingModule.h"

void InstallProgramLayers()
{
    CModuleParts& parts = GetModuleParts();
    InstallCountdownWarning(parts);
    InstallAccountWindows(parts);
    // A password change the server asks for at login, through the session's
    // own change.
    parts.runChangePasswordDialog = [](QWidget* parent, Zentry::ServerConnection::COrdoSession& session,
                                       const std::wstring& oldPassword, bool demanded) {
        Zentry::ServerConnection::COrdoSession::COrdoPasswordChange change(session);
        CChangePasswordDlg dialog(parent, change, oldPassword, demanded);
        return dialog.DoModal() == gui::IDOK;
    };
    // Names asked for by the program (a favourite window, a sheet) are
    // entered in the modal edit dialog.
    InstallModalEditDialog();
    // Every grid draws its cells' values through the program's formatting
    // (treasury prices, grouped numbers, units in front).
    CGridDrawingAndFormatting::Install();
    CLinksModule::Install();
    CInterestModule::Install();
    CTickerModule::Install();
    CWatchListModule::Install();
    CWorkbookModule::Install();
    CTradingModule::Install();
    CInstrumentSourcesModule::Install();
    CMacrosModule::Install();
    CMassOrderEntryModule::Install();
    // Price sheets keep the wizard's settings and mark their extent with the
    // wizard's cell attribute.
    nsWorkbookWiz::CWizardSettingsFactory::Install();
    nsWorkbookWiz::CWizardTopLevelAttribute::Register();
    nsWorkbookWiz::CPriceSheetWizardCommands::Install(parts);
    nsChat::CChatModule::Install(parts);
}
