#include "grid/workbook/ZentryWorkbookFrame.h"
#include "grid/workbook/WatchListSheetView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSessionManager>
#include <QWindow>

#include <cwchar>

#include "app/shell/HoverStyleBar.h"
#include "app/shell/ZentryDoc.h"
#include "app/shell/ZentryDocManager.h"
#include "app/shell/ZentryFrameContext.h"
#include "app/shell/ZentryGuiEnvironment.h"
#include "app/shell/ZentryModule.h"
#include "foundation/BitBucket.h"
#include "grid/objects/GridDispObj.h"
#include "grid/views/DynamicInstLink.h"
#include "grid/views/ZentryDetachableView.h"
#include "grid/views/ZentrySplitterView.h"
#include "grid/workbook/DetachedWindowMaker.h"
#include "grid/workbook/GridSheet.h"
#include "grid/workbook/WorkbookFrameCommandHandler.h"
#include "grid/workbook/WorkbookSheets.h"
#include "grid/workbook/ZqUrl.h"
#include "platform/gui/OwnerWindow.h"
#include "platform/gui/QtText.h"
#include "platform/gui/Resources.h"
#include "platform/text/Text.h"
#include "platform/windowing/Prompter.h"
#include "ui/hover/HoverDIBCache.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableDetails.h"

// The tab window of the frame: a newly selected tab makes its view the
// frame's active one.
class CZentryWorkbookFrame::CFrameTabWnd : public CZentryTabWnd
{
public:
    explicit CFrameTabWnd(CZentryWorkbookFrame& frame) : CZentryTabWnd(&frame, &frame), m_frame(frame) {}

    void OnTabSelected(int newTab, int oldTab) override
    {
        CZentryTabWnd::OnTabSelected(newTab, oldTab);
        m_frame.OnTabChanged();
    }

private:
    CZentryWorkbookFrame& m_frame;
};

namespace
{
std::wstring ProcessCommandLine()
{
    std::wstring line;
    for (const QString& argument : QCoreApplication::arguments())
    {
        if (!line.empty())
            line += L' ';
        line += gui::FromQString(argument);
    }
    return line;
}
}

CZentryWorkbookFrame::CZentryWorkbookFrame(CMwiMarshaller* marshaller, CZentryFrameContext& context,
                                           gui::CDocTemplate* docTemplate, platform::IWindowThreadLoop* loop)
    : CMwiApplicationFrame(marshaller), m_context(context), m_marshaller(marshaller), m_template(docTemplate), m_loop(loop),
      m_contextFlag(context.SuppressesPlacementRestore()), m_access(this)
{
    if (auto* factory = context.GetFrameMenuManagerFactory())
        m_menu = factory->Create(*this);
    m_tabs = new CFrameTabWnd(*this);
    setCentralWidget(m_tabs);
    if (auto* factory = context.GetStatusBarFactory())
    {
        m_statusBar = factory->Create();
        if (m_statusBar && !m_statusBar->Create(*this))
            m_statusBar.reset();
    }
    if (auto* factory = context.GetToolbarsManagerFactory())
    {
        m_toolbars = factory->Create();
        if (m_toolbars && !m_toolbars->Create(*this))
            m_toolbars.reset();
    }
    CToolsOptionsManager::Instance(nullptr, nullptr).AddListener(kGeneralSettingsKind, *this);
    m_listening = true;
    RegisterCommands();
    resize(1024, 720);
    ApplyDroneMode(ProcessCommandLine());
    // The desktop session asks before it ends, as the system asked the
    // top-level windows.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (!OnQueryEndSession())
            manager.cancel();
        else
            OnEndSession(true);
    });
}

CZentryWorkbookFrame::~CZentryWorkbookFrame()
{
    HandOverOwnedWindows();
    if (m_listening)
        CToolsOptionsManager::Instance(nullptr, nullptr).RemoveListener(kGeneralSettingsKind, *this);
    // Detached windows go with the frame; their views stay with them.
    m_destroying = true;
    CloseDetachedWindows(false);
    for (QWidget* view : m_pending)
        delete view;
    m_pending.clear();
    // The tab window and its views go before the managers they use.
    delete m_tabs;
    m_tabs = nullptr;
    m_toolbars.reset();
    m_statusBar.reset();
    m_menu.reset();
    delete m_anchor;
    m_anchor = nullptr;
}

void CZentryWorkbookFrame::HandOverOwnedWindows()
{
    QWidget* heir = m_marshaller ? m_marshaller->GetMainWindow() : nullptr;
    if (!heir || heir == this || !dynamic_cast<CZentryWorkbookFrame*>(heir) ||
        !GetSheetGeneralSettings().GetSingleFrameMode())
        return;
    const QObjectList owned = children();
    for (QObject* child : owned)
    {
        auto* window = qobject_cast<QWidget*>(child);
        if (!window || !window->isWindow() || dynamic_cast<IDetachedWindow*>(window))
            continue;
        gui::SetOwnerInPlace(*window, heir);
    }
}

void CZentryWorkbookFrame::SetCommandHandler(std::unique_ptr<IWorkbookFrameCommandHandler> handler)
{
    m_commands = std::move(handler);
}

bool CZentryWorkbookFrame::FindDroneParent(const std::wstring& commandLine, intptr_t& parent)
{
    const size_t at = commandLine.find(kDroneSwitch);
    if (at == std::wstring::npos)
        return false;
    const std::wstring rest = commandLine.substr(at + std::wcslen(kDroneSwitch));
    wchar_t* end = nullptr;
    parent = static_cast<intptr_t>(std::wcstoll(rest.c_str(), &end, 10));
    return true;
}

void CZentryWorkbookFrame::ApplyDroneMode(const std::wstring& commandLine)
{
    intptr_t parent = 0;
    if (!FindDroneParent(commandLine, parent))
        return;
    m_drone = true;
    m_droneParent = parent;
    // Visible, with system menu, minimise and maximise boxes, no title of its
    // own: the drone's style.
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint);
    if (QGuiApplication::platformName() == QLatin1String("xcb") && parent > 0)
    {
        if (QWindow* host = QWindow::fromWinId(static_cast<WId>(parent)))
        {
            winId();
            if (QWindow* own = windowHandle())
                own->setParent(host);
            return;
        }
    }
    qInfo("The window %lld to embed the workbook in cannot be used on this platform; the frame stays a window.",
          static_cast<long long>(parent));
}

void CZentryWorkbookFrame::ActivateFrame()
{
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

// Title.
void CZentryWorkbookFrame::OnUpdateFrameTitle(bool addToTitle)
{
    // The drone's style carries no title of the document.
    if (m_drone)
        return;
    std::wstring title = std::wstring(kUntitledTitle) + kTitleSuffix;
    nsDynamicInstLink::CChannelId channel{};
    if (addToTitle && m_document)
    {
        const CGeneralSettings& settings = GetSheetGeneralSettings();
        const std::wstring link = GetName();
        title.clear();
        if (CZqUrl::IsWorkbookLink(link) && settings.GetRU8URLTitleShowOnlyLastComponent())
        {
            try
            {
                const CZqUrl url(link);
                title = settings.GetRU8URLTitlePrefix() + url.name;
            }
            catch (const XMalformedWorkbookLink&)
            {
                title = m_document->GetTitle();
            }
        }
        else
            title = m_document->GetTitle();
        if (auto* linked = dynamic_cast<CDynamicInstLink*>(GetTabView(GetCurrentTab())))
            channel = linked->GetChannel();
        title += kTitleSuffix;
    }
    AddLinkChannelToTitle(title, channel);
    setWindowTitle(gui::ToQString(title));
}

void CZentryWorkbookFrame::OnOptionsChanged(int32_t)
{
    OnUpdateFrameTitle(true);
    // The menus follow the general switches that choose them ("Multi-Accounts").
    AdaptMenu(GetActiveViewKind());
}

// Menus.
void CZentryWorkbookFrame::RemoveMenuCommand(uint32_t id)
{
    std::vector<QMenu*> menus;
    for (QAction* top : menuBar()->actions())
        if (QMenu* menu = top->menu())
            menus.push_back(menu);
    while (!menus.empty())
    {
        QMenu* menu = menus.back();
        menus.pop_back();
        for (QAction* action : menu->actions())
        {
            if (QMenu* sub = action->menu())
                menus.push_back(sub);
            else if (gui::CommandOf(action) == id)
            {
                menu->removeAction(action);
                action->deleteLater();
            }
        }
    }
}

void CZentryWorkbookFrame::AdaptMenu(int sheetType)
{
    const bool design = IsDesignMode();
    if (m_menu)
        m_menu->LoadFrameMenu(sheetType, design);
    const CGeneralSettings& settings = GetSheetGeneralSettings();
    if (design)
    {
        if (!settings.GetAllowImportExport())
        {
            RemoveMenuCommand(ID_IMPORT_SHEET);
            RemoveMenuCommand(ID_EXPORT_SHEET);
        }
        if (settings.GetDisableFormulaSheets())
            RemoveMenuCommand(ID_INSERT_FORMULA_SHEET);
    }
    else if (settings.GetSingleFrameMode())
        RemoveMenuCommand(ID_NEW_WIZARD_WORKBOOK);
    if (settings.GetSingleFrameMode())
    {
        RemoveMenuCommand(ID_REOPEN_FROM_LINK);
        RemoveMenuCommand(ID_CLOSE_WORKBOOK);
        // The Window menu: sub-menu 1 of the web menus, 3 of the grid menus
        // (after File, Edit and View).
        const QList<QAction*> tops = menuBar()->actions();
        const int index = sheetType == 1 ? 1 : 3;
        if (index < tops.size() && tops[index]->menu())
        {
            QMenu* menu = tops[index]->menu();
            menu->addSeparator();
            QAction* onTop = menu->addAction(gui::ToQString(kAlwaysOnTopText));
            gui::SetCommandOf(onTop, ID_ALWAYS_ON_TOP);
            connect(onTop, &QAction::triggered, this, [this] { RouteCommand(ID_ALWAYS_ON_TOP); });
        }
    }
    if (!settings.GetAllowViewOrderHistory())
        RemoveMenuCommand(ID_ORDER_HISTORY);
    CGridSheet* sheet = nullptr;
    if (GetCurrentGridView(&sheet) && sheet && !sheet->IsFormulaSheet())
        RemoveMenuCommand(ID_FORMULA_ONLY);
}

void CZentryWorkbookFrame::DetachHoverCell()
{
    if (CHoverStyleBar* bar = m_toolbars ? m_toolbars->GetHoverStyleBar() : nullptr)
        bar->DetachCell();
}

// Mode.
bool CZentryWorkbookFrame::IsDesignMode() const { return m_document && m_document->GetViewModeFlag(); }

int CZentryWorkbookFrame::GetActiveViewKind() const
{
    QWidget* view = GetTabView(GetCurrentTab());
    if (dynamic_cast<CZentryWebView*>(view))
        return 1;
    if (AsWatchListView(view))
        return 3;
    return 0;
}

void CZentryWorkbookFrame::ApplyModeStyle(CZentryGridView& view, bool designMode)
{
    view.TransferCurrentCell(false);
    if (gridmodel::CGXGridParam* param = view.GetParam())
    {
        gridmodel::CGXStyle& standard = param->GetStylesMap().GetStandardStyle();
        standard.SetReadOnly(!designMode);
    }
    view.OnViewModeChanged(designMode);
}

void CZentryWorkbookFrame::OnViewModeChanged(bool designMode)
{
    if (designMode && !m_warningsShown)
    {
        m_warningsShown = true;
        ShowObsoleteInterestWarnings();
    }
    {
        std::unique_ptr<CKeepModifiedFlag> keep;
        if (m_document)
            keep = std::make_unique<CKeepModifiedFlag>(*m_document);
        for (QWidget* view : CollectViews())
        {
            if (auto* grid = dynamic_cast<CZentryGridView*>(view))
                ApplyModeStyle(*grid, designMode);
            else if (IWatchListSheetView* watchList = AsWatchListView(view))
                watchList->SetViewMode(designMode);
        }
    }
    if (m_toolbars)
    {
        if (CHoverStyleBar* bar = m_toolbars->GetHoverStyleBar())
            bar->SetEnabled(designMode);
        m_toolbars->CheckButton(kMainToolbar, ID_SWITCH_MODE, IsDesignMode());
        if (m_toolbars->IsBarVisible(kDesignToolbar) != designMode)
            m_toolbars->ToggleBar(kDesignToolbar);
    }
    AdaptMenu(GetActiveViewKind());
}

void CZentryWorkbookFrame::ShowObsoleteInterestWarnings()
{
    std::wstring dealTickers;
    std::wstring marketEventTickers;
    for (int tab = 0; tab < GetTabCount(); ++tab)
    {
        auto* view = dynamic_cast<CZentryGridView*>(GetTabView(tab));
        CGridSheet* sheet = view ? view->GetSheet() : nullptr;
        if (!sheet)
            continue;
        std::vector<CGridDispObj*> objects;
        sheet->GetDispObjsInRange(gridmodel::CGXRange().SetTable(), objects);
        bool deal = false;
        bool events = false;
        for (const CGridDispObj* object : objects)
        {
            deal = deal || object->GetTypeId() == kDealTickerInterestId;
            events = events || object->GetTypeId() == kMarketEventInterestId;
        }
        const std::wstring line = L"   " + sheet->GetName() + L"\r\n";
        if (deal)
            dealTickers += line;
        if (events)
            marketEventTickers += line;
    }
    if (!dealTickers.empty())
        platform::MessageBox(kDealTickerWarning + dealTickers, platform::GetApplicationTitle(),
                             platform::MB_OK | platform::MB_ICONWARNING, this);
    if (!marketEventTickers.empty())
        platform::MessageBox(kMarketEventTickerWarning + marketEventTickers, platform::GetApplicationTitle(),
                             platform::MB_OK | platform::MB_ICONWARNING, this);
}

CZentryGridView* CZentryWorkbookFrame::GetCurrentGridView(CGridSheet** sheet) const
{
    auto* view = dynamic_cast<CZentryGridView*>(GetTabView(GetCurrentTab()));
    if (sheet)
        *sheet = view ? view->GetSheet() : nullptr;
    return view;
}

bool CZentryWorkbookFrame::IsTopmost() const { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

void CZentryWorkbookFrame::SetTopmost(bool topmost)
{
    if (IsTopmost() == topmost)
        return;
    // Changing the flags hides the window; it comes back where it was,
    // without being activated.
    const bool visible = isVisible();
    const QRect place = geometry();
    setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    if (visible)
    {
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        setGeometry(place);
        show();
        setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
}

QWidget* CZentryWorkbookFrame::GetCommandOwner()
{
    if (const CZentryGuiEnvironment* environment = CZentryGuiEnvironment::Get())
        if (QWidget* owner = environment->GetOwnerWindow())
            return owner;
    return this;
}

std::wstring CZentryWorkbookFrame::GetWorkbookLinkName() const
{
    if (!GetName().empty())
        return GetName();
    return m_document ? m_document->GetTitle() : std::wstring();
}

// Closing and the desktop session.
void CZentryWorkbookFrame::OnClose(QCloseEvent* event)
{
    CMwiApplicationFrame::OnClose(event);
    if (!event->isAccepted())
        return;
    // The frame keeps its place, but an open workspace does not open it
    // again. The exit saves the workspace before any frame closes.
    const CClosingScope going(*this);
    SaveWindowPosition(*this);
    // The frame's window goes later; its links go now, so that a frame of
    // the same workbook (a workspace opened again) serves them.
    ForEachLinkedSheet([](CGridSheet& sheet) { sheet.DropLinkObjects(); });
}

bool CZentryWorkbookFrame::OnQueryEndSession()
{
    const CGeneralSettings& settings = GetSheetGeneralSettings();
    if (settings.GetSingleFrameMode() && settings.GetSaveWorkspaceOnExit() && m_document &&
        m_document->IsModified() && m_document->GetPathName().empty())
    {
        platform::MessageBox(kSaveWorkspaceOnExitText, kSaveWorkspaceOnExitCaption,
                             platform::MB_OK | platform::MB_ICONWARNING | platform::MB_TOPMOST, this);
        return false;
    }
    return true;
}

void CZentryWorkbookFrame::OnEndSession(bool ending)
{
    if (!ending)
        return;
    if (CZentryModule* module = CZentryModule::Get())
        module->Stop();
}

void CZentryWorkbookFrame::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        for (IDetachedWindow* window : m_detached)
            window->GetFrameWnd().setEnabled(isEnabled());
    // The system colours changed: the hover toolbars' images are made again
    // in the new colours.
    if (event->type() == QEvent::ApplicationPaletteChange)
        CHoverDIBCache::Instance().Clear();
    CMwiApplicationFrame::changeEvent(event);
}

// Persistence.
std::wstring CZentryWorkbookFrame::GetPersistName() const
{
    return GetName().empty() ? std::wstring(kDefaultPersistName) : GetName();
}

void CZentryWorkbookFrame::SaveTabOrder(CPersistableDetails& details) const
{
    kx::CBitBucket order;
    order.WriteBool(m_tabOrderCustomised);
    order.WriteUInt32(static_cast<uint32_t>(GetTabCount()));
    for (int tab = 0; tab < GetTabCount(); ++tab)
        order.WriteString(GetTabLabel(tab));
    details.SetBytes(kTabOrderKey, order);
}

void CZentryWorkbookFrame::Save(CPersistableDetails& details)
{
    IPersistableWindow::Save(details);
    SaveTabOrder(details);
    auto saveView = [&details](QWidget* view) {
        auto* persistable = dynamic_cast<IPersistableObject*>(view);
        if (!persistable)
            return;
        auto child = std::make_unique<CPersistableDetails>(persistable->GetPersistName());
        persistable->Save(*child);
        details.RemoveChild(child->GetName());
        details.AddChild(std::move(child));
    };
    for (int tab = 0; tab < GetTabCount(); ++tab)
        saveView(GetTabView(tab));
    details.SetString(kCurrentTabNameKey, GetTabLabel(GetCurrentTab()));
    if (m_toolbars)
        m_toolbars->Save(details);
    if (m_statusBar)
        m_statusBar->Save(details);
    m_tabs->SaveSettings(details);
    for (IDetachedWindow* window : m_detached)
    {
        window->StorePosition();
        saveView(window->GetView());
    }
    details.SetString(kWorkbookUrlKey, GetName());
    if (GetSheetGeneralSettings().GetSingleFrameMode())
        details.SetBool(kAlwaysOnTopKey, IsTopmost());
}

void CZentryWorkbookFrame::Load(const CPersistableDetails& details)
{
    IPersistableWindow::Load(details);
    if (m_toolbars)
        m_toolbars->Load(details);
    if (m_statusBar)
        m_statusBar->Load(details);
    m_tabs->LoadSettings(details);

    for (int tab = 0; tab < GetTabCount(); ++tab)
        if (auto* persistable = dynamic_cast<IPersistableObject*>(GetTabView(tab)))
            if (const CPersistableDetails* child = details.FindChild(persistable->GetPersistName()))
                persistable->Load(*child);

    kx::CBitBucket order;
    bool reordered = false;
    if (details.GetBytes(kTabOrderKey, order))
    {
        bool customised = false;
        if (order.ReadBool(customised))
        {
            m_tabOrderCustomised = customised;
            uint32_t count = 0;
            std::vector<std::wstring> labels;
            // Each label takes at least its 4-byte length: a count beyond
            // the bytes left cannot be read.
            bool complete = order.ReadUInt32(count) && count <= order.GetRemaining() / 4;
            for (uint32_t i = 0; complete && i < count; ++i)
            {
                std::wstring label;
                complete = order.ReadString(label);
                labels.push_back(std::move(label));
            }
            if (customised && complete)
            {
                ReorderTabs(labels, false);
                reordered = true;
            }
        }
    }
    if (!reordered)
        for (int tab = 0; tab < GetTabCount(); ++tab)
            if (CZentryDetachableView* view = DetachableOf(GetTabView(tab)))
                view->SetLogicalPosition(tab);

    for (int tab = GetTabCount() - 1; tab >= 0; --tab)
    {
        CZentryDetachableView* view = DetachableOf(GetTabView(tab));
        if (view && view->IsDetached() && GetTabCount() > 1)
        {
            SwitchToTab(tab);
            DetachTab(tab);
        }
    }

    int current = 0;
    if (std::wstring label; details.GetString(kCurrentTabNameKey, label))
        current = FindTabByLabel(label);
    else if (int32_t index = 0; details.GetInt32(kCurrentTabKey, index))
        current = index;
    SwitchToTab(current);

    if (GetSheetGeneralSettings().GetSingleFrameMode())
        if (bool topmost = false; details.GetBool(kAlwaysOnTopKey, topmost))
            SetTopmost(topmost);
    m_tabs->RecalcLayout();
}
