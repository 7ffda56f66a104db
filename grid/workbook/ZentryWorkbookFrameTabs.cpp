// The workbook frame's sheet views: which view shows which sheet, the tabs
// of a whole document, inserting, moving, reordering and removing tabs with
// the document's sheet order, and views detached into windows of their own
// and put back.

#include <QLayout>
#include <QPoint>
#include <QRect>

#include <algorithm>
#include <map>

#include "app/shell/HoverStyleBar.h"
#include "app/shell/ZentryDoc.h"
#include "app/shell/ZentryFrameContext.h"
#include "foundation/Exception.h"
#include "grid/views/GridHelper.h"
#include "grid/views/ZentryDetachableView.h"
#include "grid/views/ZentryGridPaneView.h"
#include "grid/views/ZentrySplitterView.h"
#include "grid/workbook/DetachedWindowMaker.h"
#include "grid/workbook/GridSheet.h"
#include "grid/workbook/SheetManagementHelp.h"
#include "grid/workbook/SplitterSheet.h"
#include "grid/workbook/WebSheet.h"
#include "grid/workbook/ZentryDetachedWnd.h"
#include "grid/workbook/ZentryWorkbookFrame.h"
#include "grid/workbook/WatchListSheet.h"
#include "grid/workbook/WatchListSheetView.h"
#include "platform/gui/GXTabBeam.h"
#include "platform/windowing/Prompter.h"
#include "settings/PersistableDetails.h"
#include "platform/gui/QtText.h"

// Tabs.
int CZentryWorkbookFrame::GetTabCount() const { return m_tabs ? m_tabs->GetPaneCount() : 0; }

int CZentryWorkbookFrame::GetCurrentTab() const
{
    return GetTabCount() > 0 ? m_tabs->GetBeam().GetCurSel() : -1;
}

QWidget* CZentryWorkbookFrame::GetTabView(int index) const
{
    return index >= 0 && index < GetTabCount() ? m_tabs->GetPane(index) : nullptr;
}

std::wstring CZentryWorkbookFrame::GetTabLabel(int index) const
{
    return m_tabs ? m_tabs->GetBeam().GetTabLabel(index) : std::wstring();
}

int CZentryWorkbookFrame::FindTabByLabel(const std::wstring& label) const
{
    for (int tab = 0; tab < GetTabCount(); ++tab)
        if (GetTabLabel(tab) == label)
            return tab;
    return -1;
}

bool CZentryWorkbookFrame::SwitchToTab(int index)
{
    const int current = GetCurrentTab();
    if (index < 0 || index >= GetTabCount() || index == current)
        return false;
    m_tabs->OnTabSelected(index, current);
    return true;
}

bool CZentryWorkbookFrame::SwitchToTabByLabel(const std::wstring& label) { return SwitchToTab(FindTabByLabel(label)); }

void CZentryWorkbookFrame::ShowAsCurrent(int index)
{
    if (index < 0 || index >= GetTabCount())
        return;
    m_tabs->SwitchTab(index);
    OnTabChanged();
}

void CZentryWorkbookFrame::OnTabChanged()
{
    QWidget* view = GetTabView(GetCurrentTab());
    if (m_activeView && m_activeView != view)
        if (auto* splitter = dynamic_cast<CZentrySplitterView*>(m_activeView.data()))
            splitter->OnActivateView(false);
    m_activeView = view;
    if (auto* grid = dynamic_cast<CZentryGridView*>(view))
        grid->OnActivateView(true);
    else if (auto* web = dynamic_cast<CZentryWebView*>(view))
        web->OnActivateView(true, web, nullptr);
    else if (auto* splitter = dynamic_cast<CZentrySplitterView*>(view))
    {
        splitter->OnActivateView(true);
        AdaptMenu(0);
    }
    OnUpdateFrameTitle(true);
}

CZentryDetachableView* CZentryWorkbookFrame::DetachableOf(QWidget* view) const
{
    return dynamic_cast<CZentryDetachableView*>(view);
}

CBaseSheet* CZentryWorkbookFrame::SheetOfView(QWidget* view) const
{
    if (auto* grid = dynamic_cast<CZentryGridView*>(view))
        return grid->GetSheet();
    if (auto* splitter = dynamic_cast<CZentrySplitterView*>(view))
        return splitter->GetSheet();
    if (auto* web = dynamic_cast<CZentryWebView*>(view))
        return web->GetWebSheet();
    if (IWatchListSheetView* watchList = AsWatchListView(view))
        return watchList->GetWatchListSheet();
    return nullptr;
}

int CZentryWorkbookFrame::GetSheetIndex(int tab) const
{
    CBaseSheet* sheet = SheetOfView(GetTabView(tab));
    return sheet && m_document ? m_document->GetSheets().IndexOf(sheet) : -1;
}

std::vector<QWidget*> CZentryWorkbookFrame::CollectViews() const
{
    std::vector<QWidget*> views;
    auto add = [&views](QWidget* view) {
        if (auto* splitter = dynamic_cast<CZentrySplitterView*>(view))
        {
            for (size_t pane = 0; pane < splitter->GetPaneCount(); ++pane)
                views.push_back(splitter->GetPane(pane));
        }
        else if (view)
            views.push_back(view);
    };
    for (int tab = 0; tab < GetTabCount(); ++tab)
        add(GetTabView(tab));
    for (IDetachedWindow* window : m_detached)
        add(window->GetView());
    return views;
}

void CZentryWorkbookFrame::MoveLogicalPositions(int32_t from, int32_t by)
{
    auto move = [from, by](CZentryDetachableView* view) {
        if (view && view->GetLogicalPosition() >= from)
            view->SetLogicalPosition(view->GetLogicalPosition() + by);
    };
    for (int tab = 0; tab < GetTabCount(); ++tab)
        move(DetachableOf(GetTabView(tab)));
    for (IDetachedWindow* window : m_detached)
        move(DetachableOf(window->GetView()));
}

// Views for sheets.
CZentryGridView* CZentryWorkbookFrame::NewGridView(QWidget* parent, bool formula)
{
    const int before = m_formulaView;
    m_formulaView = formula ? 1 : 0;
    auto* view = new CZentryGridView(parent, m_loop);
    view->OnCreate(m_formulaView);
    m_formulaView = before;
    return view;
}

int CZentryWorkbookFrame::AddTabView(QWidget* view, const std::wstring& label)
{
    const int index = m_tabs->AttachWnd(view, label);
    if (GetTabCount() == 1)
        OnTabChanged();
    return index;
}

CZentryGridView* CZentryWorkbookFrame::AddZentryGridSheet(CGridSheet& sheet, const std::wstring& label)
{
    CZentryGridView* view = NewGridView(nullptr, m_formulaView != 0 || sheet.IsFormulaSheet());
    AddTabView(view, label);
    return view;
}

template <typename View> View* CZentryWorkbookFrame::AddDocumentView(const std::wstring& label)
{
    auto* view = new View();
    if (m_document)
        m_document->AddView(view);
    AddTabView(view, label);
    return view;
}

CZentryWebView* CZentryWorkbookFrame::AddWebSheetView(const std::wstring& label)
{
    return AddDocumentView<CZentryWebView>(label);
}

CZentrySplitterView* CZentryWorkbookFrame::AddSplitterSheetView(const std::wstring& label)
{
    return AddDocumentView<CZentrySplitterView>(label);
}

void CZentryWorkbookFrame::AddWebSheetTab(CWebSheet& sheet)
{
    CZentryWebView* view = AddWebSheetView(sheet.GetName());
    view->SetWebSheet(&sheet);
    view->OnInitialUpdate();
}

void CZentryWorkbookFrame::AttachGridView(CZentryGridView& view, CGridSheet& sheet)
{
    GridHelper::CLockUpdateGrid lock(view);
    view.SetDocument(m_document);
    view.SetKeyHandler(m_marshaller, m_context.GetShortcutMapper());
    view.SetContextMenuOptions(m_context.GetWatchListViewFlag(), m_context.GetWindowsMenuManagerFactory());
    view.SetStyleController(m_toolbars ? m_toolbars->GetHoverStyleBar() : nullptr);
    view.AttachSheet(&sheet);
    view.OnInitialUpdate();
}

void CZentryWorkbookFrame::AttachSplitterPanes(CZentrySplitterView& view, CSplitterSheet& sheet)
{
    view.SetSheet(&sheet);
    view.CreatePanes(m_document, m_loop);
    std::vector<CGridSheet*> panes;
    sheet.GetPanes(panes);
    for (size_t i = 0; i < panes.size() && i < view.GetPaneCount(); ++i)
    {
        CZentryGridPaneView* pane = view.GetPane(i);
        AttachGridView(*pane, *panes[i]);
        pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
}

namespace
{
// The sheet when it is a grid sheet, else the panes of a splitter sheet.
void ForEachGridOf(CBaseSheet& sheet, const std::function<void(CGridSheet&)>& visit)
{
    if (auto* grid = dynamic_cast<CGridSheet*>(&sheet))
        visit(*grid);
    else if (auto* splitter = dynamic_cast<CSplitterSheet*>(&sheet))
    {
        std::vector<CGridSheet*> panes;
        splitter->GetPanes(panes);
        for (CGridSheet* pane : panes)
            visit(*pane);
    }
}
}

void CZentryWorkbookFrame::RegisterSheetLinks(CBaseSheet& sheet)
{
    const std::wstring name = GetWorkbookLinkName();
    ForEachGridOf(sheet, [&name](CGridSheet& grid) { grid.RegisterLinkTopic(name); });
}

void CZentryWorkbookFrame::ForEachLinkedSheet(const std::function<void(CGridSheet&)>& visit) const
{
    if (m_document)
        for (const auto& sheet : m_document->GetSheets().GetSheets())
            ForEachGridOf(*sheet, visit);
}

void CZentryWorkbookFrame::RegisterLinks()
{
    ForEachLinkedSheet([](CGridSheet& sheet) { sheet.RegisterLinksAgain(); });
}

QWidget* CZentryWorkbookFrame::CreateViewFor(CBaseSheet& sheet, QWidget* parent)
{
    QWidget* view = nullptr;
    if (auto* grid = dynamic_cast<CGridSheet*>(&sheet))
        view = NewGridView(parent, grid->IsFormulaSheet());
    else if (dynamic_cast<CWebSheet*>(&sheet))
        view = new CZentryWebView(parent);
    else if (dynamic_cast<CSplitterSheet*>(&sheet))
        view = new CZentrySplitterView(parent);
    else if (dynamic_cast<CWatchListSheet*>(&sheet) && GetWatchListViewMaker())
    {
        if (IWatchListSheetView* watchList = GetWatchListViewMaker()->CreateView(parent))
            view = &watchList->GetWidget();
    }
    if (auto* framework = dynamic_cast<gui::CView*>(view); framework && m_document)
        m_document->AddView(framework);
    return view;
}

void CZentryWorkbookFrame::BindView(QWidget& view, CBaseSheet& sheet)
{
    if (auto* grid = dynamic_cast<CZentryGridView*>(&view))
    {
        AttachGridView(*grid, static_cast<CGridSheet&>(sheet));
        ApplyModeStyle(*grid, IsDesignMode());
    }
    else if (auto* web = dynamic_cast<CZentryWebView*>(&view))
    {
        web->SetWebSheet(static_cast<CWebSheet*>(&sheet));
        web->OnInitialUpdate();
    }
    else if (auto* splitter = dynamic_cast<CZentrySplitterView*>(&view))
        AttachSplitterPanes(*splitter, static_cast<CSplitterSheet&>(sheet));
    else if (IWatchListSheetView* watchList = AsWatchListView(&view))
        AttachWatchListView(*watchList, static_cast<CWatchListSheet&>(sheet));
}

IWatchListSheetView* CZentryWorkbookFrame::AddWatchListSheetView(const std::wstring& label)
{
    IWatchListViewMaker* maker = GetWatchListViewMaker();
    IWatchListSheetView* view = maker ? maker->CreateView(nullptr) : nullptr;
    if (!view)
        return nullptr;
    AddTabView(&view->GetWidget(), label);
    return view;
}

void CZentryWorkbookFrame::AttachWatchListView(IWatchListSheetView& view, CWatchListSheet& sheet)
{
    view.Attach(sheet, m_document, m_marshaller);
    view.SetViewMode(IsDesignMode());
}

bool CZentryWorkbookFrame::IsWatchListTab(int index) const { return AsWatchListView(GetTabView(index)) != nullptr; }

void CZentryWorkbookFrame::AddSheetViews(CBaseSheet& sheet)
{
    switch (sheet.GetSheetType())
    {
    case CBaseSheet::GridSheet:
    {
        auto& grid = static_cast<CGridSheet&>(sheet);
        CZentryGridView* view = AddZentryGridSheet(grid, grid.GetName());
        AttachGridView(*view, grid);
        RegisterSheetLinks(grid);
        break;
    }
    case CBaseSheet::WebSheet:
    {
        // An imported or copied web sheet gets its tab like the others.
        AddWebSheetTab(static_cast<CWebSheet&>(sheet));
        break;
    }
    case CBaseSheet::SplitterSheet:
    {
        auto& splitter = static_cast<CSplitterSheet&>(sheet);
        CZentrySplitterView* view = AddSplitterSheetView(splitter.GetName());
        AttachSplitterPanes(*view, splitter);
        RegisterSheetLinks(splitter);
        break;
    }
    case CBaseSheet::WatchListSheet:
    {
        auto& watchList = static_cast<CWatchListSheet&>(sheet);
        IWatchListSheetView* view = AddWatchListSheetView(watchList.GetName());
        // Without the watch list's layer the sheet stays without a tab.
        if (!view)
            return;
        AttachWatchListView(*view, watchList);
        break;
    }
    default:
        return;
    }
    InsertNewTabAtCurrent();
}

void CZentryWorkbookFrame::CreateViewsForDocument(const std::wstring& linkName)
{
    if (!m_document)
        return;
    const int before = GetTabCount();
    std::vector<CGridSheet*> linked;
    bool created = false;
    try
    {
        for (const auto& held : m_document->GetSheets().GetSheets())
        {
            CBaseSheet& sheet = *held;
            switch (sheet.GetSheetType())
            {
            case CBaseSheet::GridSheet:
            {
                auto& grid = static_cast<CGridSheet&>(sheet);
                AttachGridView(*AddZentryGridSheet(grid, grid.GetName()), grid);
                linked.push_back(&grid);
                created = true;
                break;
            }
            case CBaseSheet::WebSheet:
            {
                AddWebSheetTab(static_cast<CWebSheet&>(sheet));
                created = true;
                break;
            }
            case CBaseSheet::SplitterSheet:
            {
                auto& splitter = static_cast<CSplitterSheet&>(sheet);
                AttachSplitterPanes(*AddSplitterSheetView(splitter.GetName()), splitter);
                std::vector<CGridSheet*> panes;
                splitter.GetPanes(panes);
                linked.insert(linked.end(), panes.begin(), panes.end());
                created = true;
                break;
            }
            case CBaseSheet::WatchListSheet:
            {
                auto& watchList = static_cast<CWatchListSheet&>(sheet);
                if (IWatchListSheetView* view = AddWatchListSheetView(watchList.GetName()))
                {
                    AttachWatchListView(*view, watchList);
                    created = true;
                }
                break;
            }
            default:
                break;
            }
        }
    }
    catch (const std::exception& error)
    {
        platform::MessageBox(GetExceptionMessage(error), kOpenWorkbookCaption, platform::MB_OK | platform::MB_ICONERROR,
                             this);
    }
    if (created)
    {
        // Each new view takes its place in the workbook's tab order, which a
        // loaded layout may change afterwards.
        for (int tab = before; tab < GetTabCount(); ++tab)
            if (CZentryDetachableView* view = DetachableOf(GetTabView(tab)))
                view->SetLogicalPosition(tab - before);
        ShowAsCurrent(before);
        for (int i = 0; i < before; ++i)
            RemoveTab(0);
    }
    for (CGridSheet* sheet : linked)
        sheet->RegisterLinkTopic(linkName);
}

// Showing documents.
void CZentryWorkbookFrame::TakeDocument(CZentryDoc& document)
{
    // The tab window lays its beam out within its size: it takes the
    // frame's client area now, also while the frame is hidden.
    if (layout())
        layout()->activate();
    m_document = &document;
    // The new anchor joins the new document; the old one (and with it the
    // old document, once its last view has gone) goes when the old tabs
    // have been removed.
    auto* anchor = new CDocumentAnchor(this);
    document.AddView(anchor);
    SetActiveView(anchor);
    m_oldAnchor = m_anchor;
    m_anchor = anchor;
}

void CZentryWorkbookFrame::DropOldAnchor()
{
    delete m_oldAnchor;
    m_oldAnchor = nullptr;
}

void CZentryWorkbookFrame::ShowDocument(CZentryDoc& document, bool visible)
{
    if (m_document != &document || GetTabCount() == 0)
    {
        TakeDocument(document);
        CreateViewsForDocument(document.GetTitle());
        DropOldAnchor();
    }
    document.SetViewModeFlag(false);
    // Room on the beam for four tabs of a default sheet name beside its
    // arrows, until a saved layout says otherwise.
    const gui::CGXTabBeam& beam = m_tabs->GetBeam();
    const int unit = beam.fontMetrics().horizontalAdvance(QStringLiteral("Sheet 10")) + beam.height() + 8;
    m_tabs->SetBeamWidth(gui::CGXTabBeam::kArrowsWidth + kBeamTabUnits * unit);
    RestoreWindowPosition(*this);
    m_tabs->RecalcLayout();
    if (m_toolbars && m_toolbars->IsBarVisible(kDesignToolbar))
        m_toolbars->ToggleBar(kDesignToolbar);
    document.SetModifiedFlag(false);
    OnUpdateFrameTitle(true);
    if (visible)
        show();
}

void CZentryWorkbookFrame::ReplaceDocument(CZentryDoc& document, const std::wstring& workbookUrl)
{
    CloseDetachedWindows(false);
    if (m_document)
        SaveWindowPosition(*this);
    SetName(workbookUrl);
    TakeDocument(document);
    // A workbook without a URL (a new one) serves its sheets under its title.
    CreateViewsForDocument(workbookUrl.empty() ? document.GetTitle() : workbookUrl);
    DropOldAnchor();
    RestoreWindowPosition(*this);
    if (m_toolbars && m_toolbars->IsBarVisible(kDesignToolbar))
        m_toolbars->ToggleBar(kDesignToolbar);
}

// Moving and removing tabs.
void CZentryWorkbookFrame::MoveTab(int from, int to, bool markModified, bool switchTo)
{
    if (from == to || from < 0 || to < 0 || from >= GetTabCount() || to >= GetTabCount())
        return;
    // The sheet goes before (moving left) or after (moving right) the sheet
    // of the tab it passes. With every sheet on a tab that is the tab's new
    // position; a sheet in a detached window keeps its tab position apart
    // from its place in the document, so positions alone would move another
    // sheet.
    const int sheetFrom = GetSheetIndex(from);
    const int sheetTo = GetSheetIndex(to);
    m_tabs->MoveTab(from, to);
    if (m_document)
    {
        if (sheetFrom >= 0 && sheetTo >= 0)
        {
            const int passed = sheetTo - (sheetFrom < sheetTo ? 1 : 0);
            const int target = from > to ? passed : passed + 1;
            m_document->GetSheets().Move(static_cast<size_t>(sheetFrom), static_cast<size_t>(target));
        }
        if (markModified)
            m_document->SetModifiedFlag(true);
    }
    if (switchTo)
        ShowAsCurrent(to);
}

void CZentryWorkbookFrame::InsertNewTabAtCurrent()
{
    const int last = GetTabCount() - 1;
    const int current = GetCurrentTab();
    if (last < 0)
        return;
    CZentryDetachableView* currentView = DetachableOf(GetTabView(current));
    const int32_t position = currentView && current != last ? currentView->GetLogicalPosition() : 0;
    CZentryDetachableView* added = DetachableOf(GetTabView(last));
    if (current != last)
        MoveLogicalPositions(position, 1);
    if (added)
        added->SetLogicalPosition(current != last ? position : 0);
    if (current != last)
        MoveTab(last, current, true, true);
    else if (m_document)
        m_document->SetModifiedFlag(true);
}

void CZentryWorkbookFrame::RemoveTab(int index)
{
    const int count = GetTabCount();
    if (count <= 1 || index < 0 || index >= count)
        return;
    const int current = GetCurrentTab();
    const int first = m_tabs->GetBeam().GetFirstTab();
    QWidget* view = m_tabs->DetachWnd(index);
    if (view == m_activeView)
        m_activeView = nullptr;
    // A view kept until the click ends outlives its sheet: the formatting bar
    // lets go of a cell of its grids now.
    if (CHoverStyleBar* bar = m_toolbars ? m_toolbars->GetHoverStyleBar() : nullptr)
        if (auto* shown = dynamic_cast<QWidget*>(bar->GetAttachedGrid());
            shown && (shown == view || view->isAncestorOf(shown)))
            bar->DetachCell();
    if (m_inClick)
    {
        view->hide();
        view->setParent(this);
        m_pending.push_back(view);
    }
    else
        delete view;
    m_tabs->GetBeam().SetFirstTab(first);
    ShowAsCurrent(std::min(index < current ? current - 1 : current, GetTabCount() - 1));
}

void CZentryWorkbookFrame::SetInClick(bool inClick)
{
    if (m_inClick == 1 && !inClick)
    {
        std::vector<QWidget*> pending;
        pending.swap(m_pending);
        for (QWidget* view : pending)
            delete view;
    }
    m_inClick = inClick ? 1 : 0;
}

void CZentryWorkbookFrame::DeleteCurrentSheet()
{
    if (GetTabCount() < 2 || !m_document)
        return;
    const int current = GetCurrentTab();
    const int position = GetSheetIndex(current);
    CZentryDetachableView* view = DetachableOf(GetTabView(current));
    const int32_t logical = view ? view->GetLogicalPosition() : 0;
    ShowAsCurrent(current == 0 ? 1 : current - 1);
    RemoveTab(current);
    if (current == 0)
        ShowAsCurrent(0);
    if (position >= 0)
        m_document->GetSheets().RemoveAt(static_cast<size_t>(position));
    m_document->SetModifiedFlag(true);
    MoveLogicalPositions(logical, -1);
}

void CZentryWorkbookFrame::ReorderTabs(const std::vector<std::wstring>& labels, bool markModified)
{
    const std::wstring current = GetTabLabel(GetCurrentTab());
    int missing = 0;
    for (size_t i = 0; i < labels.size(); ++i)
    {
        std::wstring label = labels[i];
        if (label.size() >= 2 && label.compare(label.size() - 2, 2, L" #") == 0)
            label.resize(label.size() - 2);
        const auto position = static_cast<int32_t>(i);
        if (const int tab = FindTabByLabel(label); tab >= 0)
        {
            if (CZentryDetachableView* view = DetachableOf(GetTabView(tab)))
                view->SetLogicalPosition(position);
            MoveTab(tab, position - missing, markModified, false);
            continue;
        }
        ++missing;
        for (IDetachedWindow* window : m_detached)
            if (gui::FromQString(window->GetFrameWnd().windowTitle()) == label)
            {
                if (CZentryDetachableView* view = DetachableOf(window->GetView()))
                    view->SetLogicalPosition(position);
                break;
            }
    }
    const int target = FindTabByLabel(current);
    ShowAsCurrent(target >= 0 ? target : 0);
}

std::vector<std::wstring> CZentryWorkbookFrame::GetReorderLabels() const
{
    std::map<int32_t, std::wstring> byPosition;
    for (int tab = 0; tab < GetTabCount(); ++tab)
        if (CZentryDetachableView* view = DetachableOf(GetTabView(tab)))
            byPosition.emplace(view->GetLogicalPosition(), GetTabLabel(tab));
    for (IDetachedWindow* window : m_detached)
        if (CZentryDetachableView* view = DetachableOf(window->GetView()))
            byPosition.emplace(view->GetLogicalPosition(),
                               gui::FromQString(window->GetFrameWnd().windowTitle()) + L" #");
    std::vector<std::wstring> labels;
    for (auto& [position, label] : byPosition)
        labels.push_back(label);
    return labels;
}

CBaseSheet* CZentryWorkbookFrame::DuplicateSheet(int position)
{
    if (!m_document || position < 0 || !HasRoomForSheet())
        return nullptr;
    CBaseSheet* copy = nullptr;
    try
    {
        copy = m_document->CopySheet(static_cast<size_t>(position));
    }
    catch (const std::out_of_range&)
    {
        return nullptr;
    }
    if (!copy)
        return nullptr;
    MakeSheetNameUnique(*copy);
    AddSheetViews(*copy);
    return copy;
}

void CZentryWorkbookFrame::MakeSheetNameUnique(CBaseSheet& sheet)
{
    std::vector<std::wstring> names;
    for (const auto& other : m_document->GetSheets().GetSheets())
        if (other.get() != &sheet)
            names.push_back(other->GetName());
    std::wstring name = sheet.GetName();
    nsSheetManagementHelp::MakeUniqueName(name, names);
    sheet.SetName(name);
}

// Detached views.
void CZentryWorkbookFrame::DetachTab(int index)
{
    QWidget* old = GetTabView(index);
    CBaseSheet* sheet = SheetOfView(old);
    auto* oldPersisted = dynamic_cast<IPersistableObject*>(old);
    // The last tab stays: a frame always shows one.
    if (!m_detachedMaker || !m_document || !sheet || !DetachableOf(old) || !oldPersisted || GetTabCount() < 2)
        return;
    std::wstring location;
    if (auto* web = dynamic_cast<CZentryWebView*>(old))
    {
        location = web->GetLocation();
        if (location.empty())
            location = web->GetWebSheet()->GetCurrentUrl();
    }
    const bool modified = m_document->IsModified();

    IDetachedWindow* window = m_detachedMaker->CreateDetachedWindow(*this);
    if (!window)
        return;
    QWidget* view = CreateViewFor(*sheet, &window->GetFrameWnd());
    if (!view)
    {
        window->Destroy();
        return;
    }
    const QRect target = QRect(old->mapToGlobal(QPoint(0, 0)), old->size()).translated(30, 30);
    CPersistableDetails details(kTempDetailsName);
    oldPersisted->Save(details);

    ShowAsCurrent(index == 0 ? 1 : index - 1);
    RemoveTab(index);
    if (index == 0)
        ShowAsCurrent(0);
    m_tabs->RecalcLayout();
    m_tabs->update();

    BindView(*view, *sheet);
    window->TakeView(*view);
    if (auto* persisted = dynamic_cast<IPersistableObject*>(view))
        persisted->Load(details);
    DetachableOf(view)->SetDetached(true);
    m_detached.push_back(window);
    window->PlaceWindow(target);
    view->show();
    window->GetFrameWnd().show();
    if (auto* web = dynamic_cast<CZentryWebView*>(view); web && !location.empty())
    {
        web->GetWebSheet()->SetCurrentUrl(location);
        web->Navigate(location);
    }
    m_document->SetModifiedFlag(modified);
}

void CZentryWorkbookFrame::DetachTabByLabel(const std::wstring& label)
{
    if (const int tab = FindTabByLabel(label); tab >= 0)
        DetachTab(tab);
}

void CZentryWorkbookFrame::ReattachView(IDetachedWindow& window)
{
    const auto listed = std::find(m_detached.begin(), m_detached.end(), &window);
    if (listed == m_detached.end())
        return;
    m_detached.erase(listed);
    if (m_destroying)
        return;
    QWidget* old = window.GetView();
    CBaseSheet* sheet = SheetOfView(old);
    CZentryDetachableView* oldView = DetachableOf(old);
    auto* oldPersisted = dynamic_cast<IPersistableObject*>(old);
    if (!m_document || !sheet || !oldView || !oldPersisted)
        return;
    std::wstring location;
    if (auto* web = dynamic_cast<CZentryWebView*>(old))
    {
        location = web->GetLocation();
        if (location.empty())
            location = web->GetWebSheet()->GetCurrentUrl();
    }
    const bool modified = m_document->IsModified();
    const int32_t logical = oldView->GetLogicalPosition();
    int before = -1;
    for (int tab = 0; tab < GetTabCount() && before < 0; ++tab)
        if (CZentryDetachableView* view = DetachableOf(GetTabView(tab)); view && view->GetLogicalPosition() > logical)
            before = tab;

    QWidget* view = CreateViewFor(*sheet, nullptr);
    if (!view)
        return;
    AddTabView(view, sheet->GetName());
    CPersistableDetails details(kTempDetailsName);
    oldPersisted->Save(details);
    BindView(*view, *sheet);
    if (auto* persisted = dynamic_cast<IPersistableObject*>(view))
        persisted->Load(details);
    DetachableOf(view)->SetDetached(false);
    m_tabs->RecalcLayout();
    if (before >= 0)
        MoveTab(GetTabCount() - 1, before, true, true);
    else
        ShowAsCurrent(GetTabCount() - 1);
    m_tabs->GetBeam().update();
    if (auto* web = dynamic_cast<CZentryWebView*>(view); web && !location.empty())
    {
        web->GetWebSheet()->SetCurrentUrl(location);
        web->Navigate(location);
    }
    m_document->SetModifiedFlag(modified);
    // The window destroys its children; the old view goes once the
    // window's destruction no longer reaches it.
    old->deleteLater();
}

void CZentryWorkbookFrame::ReattachView(CZentryDetachedWnd& window) { ReattachView(static_cast<IDetachedWindow&>(window)); }

void CZentryWorkbookFrame::CloseDetachedWindows(bool ask)
{
    const std::vector<IDetachedWindow*> windows = m_detached;
    for (IDetachedWindow* window : windows)
    {
        if (ask)
            window->GetFrameWnd().close();
        else
            window->Destroy();
    }
}

void CZentryWorkbookFrame::RestoreDetachedZOrder()
{
    for (IDetachedWindow* window : std::vector<IDetachedWindow*>(m_detached))
        window->RestoreZOrder();
}

// A watch list is the trader's own and is renamed in trading mode too.
bool CZentryWorkbookFrame::CanRenameCurrentSheet() const { return IsDesignMode() || IsWatchListTab(GetCurrentTab()); }

void CZentryWorkbookFrame::RenameCurrentSheet()
{
    if (!CanRenameCurrentSheet() || !m_document)
        return;
    if (CBaseSheet* sheet = m_document->FindTopLevelSheet(GetTabLabel(GetCurrentTab())))
        nsSheetManagementHelp::RenameSheetWithPrompt(this, *m_document, *sheet, m_tabs, nullptr);
}
