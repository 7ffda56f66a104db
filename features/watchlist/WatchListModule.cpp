#include "features/watchlist/WatchListModule.h"

#include "features/watchlist/WatchListColReorderDlg.h"
#include "features/watchlist/WatchListInstSelectionDialog.h"
#include "features/watchlist/WatchListSheetServices.h"
#include "grid/interests/InterestContext.h"
#include "platform/gui/ModalLoops.h"

bool CWatchListDialogs::ChooseInstruments(CWatchListSheet& sheet, QWidget* parent)
{
    CInterestContext* context = CInterestContext::GetProcessWide();
    CWatchListInstSelectionDialog dialog(context ? context->Sessions : nullptr, sheet, parent);
    return gui::ExecModal(dialog) == QDialog::Accepted;
}

bool CWatchListDialogs::ChooseColumns(CWatchListSheet& sheet, QWidget* parent)
{
    CWatchListColReorderDlg dialog(sheet, parent);
    return gui::ExecModal(dialog) == QDialog::Accepted;
}

void CWatchListModule::Install()
{
    static CWatchListSheetServices services;
    SetWatchListSheetServices(&services);
    static CWatchListViewMaker maker;
    SetWatchListViewMaker(&maker);
    static CWatchListDialogs dialogs;
    CZentryWatchListView::SetChoosers(&dialogs);
}
