#include "grid/workbook/WatchListSheetView.h"

#include <QWidget>

namespace
{
IWatchListViewMaker* g_maker = nullptr;
}

IWatchListViewMaker* SetWatchListViewMaker(IWatchListViewMaker* maker) noexcept
{
    IWatchListViewMaker* previous = g_maker;
    g_maker = maker;
    return previous;
}

IWatchListViewMaker* GetWatchListViewMaker() noexcept { return g_maker; }

IWatchListSheetView* AsWatchListView(QWidget* view) { return dynamic_cast<IWatchListSheetView*>(view); }
