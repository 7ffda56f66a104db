#pragma once
// The view of a watch-list sheet as the workbook frame sees it. The view
// itself belongs to the watch list's layer, which installs the maker at
// start-up; without a maker a watch-list sheet stays in its workbook
// without a tab.

#include <memory>

class CWatchListSheet;
class CZentryDoc;
class IMwiMarshaller;
class QWidget;

class IWatchListSheetView
{
public:
    virtual ~IWatchListSheetView() = default;
    // The view as a window (also a CZentryDetachableView).
    virtual QWidget& GetWidget() = 0;
    // The sheet shown; null before it is attached.
    virtual CWatchListSheet* GetWatchListSheet() const = 0;
    // Set-up before the initial update: the sheet, its document, the window
    // marshaller and the frame the view's frame commands go to.
    virtual void Attach(CWatchListSheet& sheet, CZentryDoc* document, IMwiMarshaller* marshaller) = 0;
    // The workbook went into design mode (true) or trading mode.
    virtual void SetViewMode(bool design) = 0;
    // After a new watch-list sheet: asks the user for its instruments;
    // false when the user cancelled.
    virtual bool ChooseInstruments() = 0;
};

class IWatchListViewMaker
{
public:
    virtual ~IWatchListViewMaker() = default;
    virtual IWatchListSheetView* CreateView(QWidget* parent) = 0;
};

// The installed maker (not owned; null removes it); answers the one before.
IWatchListViewMaker* SetWatchListViewMaker(IWatchListViewMaker* maker) noexcept;
IWatchListViewMaker* GetWatchListViewMaker() noexcept;
// The watch-list view a window is, or null.
IWatchListSheetView* AsWatchListView(QWidget* view);
