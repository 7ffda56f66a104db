#include "platform/gui/DocView.h"
#include "platform/gui/OwnerWindow.h"

#include <algorithm>
#include <cwctype>

#include <QApplication>
#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QToolBar>

#include "platform/files/ResourcePackage.h"
#include "platform/gui/QtText.h"
#include "platform/gui/Resources.h"

namespace gui
{
namespace
{
CCmdTarget* g_application = nullptr;
}

void ApplyCmdUI(QAction* action, const CCmdUI& ui)
{
    if (ui.m_enableSet)
        action->setEnabled(ui.m_enabled);
    if (ui.m_checkSet)
    {
        action->setCheckable(true);
        action->setChecked(ui.m_check != 0);
    }
    if (ui.m_textSet)
        action->setText(ToQString(ui.m_text));
}

CCmdTarget* GetApplicationCmdTarget() { return g_application; }

void CFrameWnd::ConnectCommands(QMenu* menu)
{
    for (QAction* action : menu->actions())
    {
        if (QMenu* sub = action->menu())
            ConnectCommands(sub);
        else if (const uint32_t id = CommandOf(action))
            // A menu's command runs once the menu is done with the click, on
            // the loop's next turn (as the platform posts a menu's command):
            // what the command closes or replaces, the menu included, is never
            // freed while the menu still works on it.
            connect(action, &QAction::triggered, this, [this, id] { RunOwnCommand(id); }, Qt::QueuedConnection);
    }
}
void SetApplicationCmdTarget(CCmdTarget* target) { g_application = target; }

CView::~CView()
{
    if (CDocument* document = m_document)
    {
        document->RemoveView(this);
        if (document->GetViews().empty() && document->GetDocTemplate())
            document->GetDocTemplate()->RemoveDocument(document);
    }
}

CFrameWnd* CView::GetParentFrame() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* frame = dynamic_cast<CFrameWnd*>(w))
            return frame;
    return nullptr;
}

bool CView::OnCmdMsg(uint32_t id, CCmdUI* ui)
{
    if (CCmdTarget::OnCmdMsg(id, ui))
        return true;
    return m_document && m_document->OnCmdMsg(id, ui);
}

void CView::OnUpdate(CView*, intptr_t) { update(); }

CDocument::~CDocument()
{
    for (CView* view : m_views)
        view->m_document = nullptr;
}

void CDocument::SetTitle(const std::wstring& title)
{
    m_title = title;
    for (CView* view : m_views)
        if (CFrameWnd* frame = view->GetParentFrame())
            frame->OnDocumentTitleChanged(title);
}

void CDocument::AddView(CView* view)
{
    if (std::find(m_views.begin(), m_views.end(), view) != m_views.end())
        return;
    if (view->m_document && view->m_document != this)
        view->m_document->RemoveView(view);
    m_views.push_back(view);
    view->m_document = this;
}

void CDocument::RemoveView(CView* view)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
    if (view->m_document == this)
        view->m_document = nullptr;
}

void CDocument::UpdateAllViews(CView* sender, intptr_t hint)
{
    for (CView* view : std::vector<CView*>(m_views))
        if (view != sender)
            view->OnUpdate(sender, hint);
}

CCmdTarget* CDocument::GetFirstViewFrame() const
{
    return m_views.empty() ? nullptr : m_views.front()->GetParentFrame();
}

void CDocument::OnCloseDocument()
{
    for (CView* view : std::vector<CView*>(m_views))
        if (CFrameWnd* frame = view->GetParentFrame())
            frame->close();
}

CFrameWnd::CFrameWnd(QWidget* parent) : QMainWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Toolbar buttons are brought up to date when the thread goes idle: after
    // the events of a burst, a zero timer runs once the queue is empty.
    m_idleUpdate.setSingleShot(true);
    m_idleUpdate.setInterval(0);
    connect(&m_idleUpdate, &QTimer::timeout, this, [this] { UpdateToolbars(); });
    qApp->installEventFilter(this);
}

CFrameWnd::~CFrameWnd() = default;

bool CFrameWnd::LoadFrame(uint32_t menuId, uint32_t acceleratorId)
{
    if (menuId != 0)
    {
        auto package = platform::GetResourcePackage();
        const platform::MenuItemResource* root = package ? package->FindMenu(menuId) : nullptr;
        if (!root)
            return false;
        SetMenuFromResource(root);
    }
    if (acceleratorId != 0 && !LoadAccelTable(acceleratorId))
        return false;
    return true;
}

void CFrameWnd::SetMenuFromResource(const platform::MenuItemResource* root)
{
    QMenuBar* bar = menuBar();
    bar->clear();
    for (QMenu* old : bar->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        old->deleteLater();
    if (!root)
        return;
    for (const auto& item : root->children)
    {
        if (!item.popup)
            continue;
        QMenu* menu = CreateMenuFromResource(item, bar);
        menu->setTitle(ToQString(item.text));
        bar->addMenu(menu);
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            OnMenuOpening(*menu);
            UpdateMenu(menu);
        });
        ConnectCommands(menu);
    }
}

void CFrameWnd::OnDocumentTitleChanged(const std::wstring& title) { setWindowTitle(ToQString(title)); }

bool CFrameWnd::LoadAccelTable(uint32_t acceleratorId)
{
    DestroyAccelTable();
    const QList<QShortcut*> before = findChildren<QShortcut*>(QString(), Qt::FindDirectChildrenOnly);
    if (!InstallAccelerators(this, acceleratorId, [this](uint32_t id) { RunOwnCommand(id); }))
        return false;
    for (QShortcut* shortcut : findChildren<QShortcut*>(QString(), Qt::FindDirectChildrenOnly))
        if (!before.contains(shortcut))
            m_accelerators.push_back(shortcut);
    return true;
}

void CFrameWnd::DestroyAccelTable()
{
    for (QShortcut* shortcut : m_accelerators)
        delete shortcut;
    m_accelerators.clear();
}

bool CFrameWnd::AddToolbar(uint32_t toolbarId)
{
    QToolBar* toolbar = CreateToolbarFromResource(toolbarId, this);
    if (!toolbar)
        return false;
    addToolBar(toolbar);
    RunCommandsOf(*toolbar);
    return true;
}

void CFrameWnd::RunCommandsOf(QToolBar& toolbar)
{
    connect(&toolbar, &QToolBar::actionTriggered, this, [this](QAction* action) {
        if (uint32_t id = CommandOf(action))
            RunOwnCommand(id);
    });
}

bool CFrameWnd::OnCmdMsg(uint32_t id, CCmdUI* ui)
{
    if (m_activeView && m_activeView->OnCmdMsg(id, ui))
        return true;
    if (CCmdTarget::OnCmdMsg(id, ui))
        return true;
    CCmdTarget* application = GetApplicationCmdTarget();
    return application && application != this && application->OnCmdMsg(id, ui);
}

bool CFrameWnd::RouteCommand(uint32_t id) { return OnCmdMsg(id, nullptr); }

void CFrameWnd::RunOwnCommand(uint32_t id)
{
    // The command runs only when it still may as it comes to run, as the
    // framework checks a command against its update-UI before running it: a
    // menu's command comes a turn after the click, a toolbar button may
    // still show a state from before the last change, and a key shows none.
    // A frame closed in the meantime runs nothing more of its own.
    if (m_closed && !isVisible())
        return;
    CCmdUI ui(id);
    if (OnCmdMsg(id, &ui) && ui.m_enableSet && !ui.m_enabled)
        return;
    ++m_ownCommands;
    try
    {
        RouteCommand(id);
    }
    catch (...)
    {
        // A failed command has ended as well (the application reports the
        // failure and goes on).
        EndOwnCommand();
        throw;
    }
    EndOwnCommand();
}

void CFrameWnd::EndOwnCommand()
{
    if (--m_ownCommands == 0 && m_deletionHeld)
    {
        // Freed once the loop is back where the command started. (A second
        // deleteLater could be dropped by the toolkit as a repeat of the
        // first.)
        m_deletionHeld = false;
        QMetaObject::invokeMethod(this, [this] { delete this; }, Qt::QueuedConnection);
    }
}

bool CFrameWnd::event(QEvent* event)
{
    // A deletion that a loop inside the frame's own command runs waits for
    // the command's end.
    if (event->type() == QEvent::DeferredDelete && m_ownCommands > 0)
    {
        m_deletionHeld = true;
        return true;
    }
    if (event->type() == QEvent::Close)
    {
        const bool handled = QMainWindow::event(event);
        if (event->isAccepted())
            m_closed = true;
        return handled;
    }
    return QMainWindow::event(event);
}

void CFrameWnd::UpdateMenu(QMenu* menu)
{
    for (QAction* action : menu->actions())
    {
        if (QMenu* sub = action->menu())
        {
            UpdateMenu(sub);
            continue;
        }
        const uint32_t id = CommandOf(action);
        if (id == 0)
            continue;
        CCmdUI ui(id);
        // Items nobody handles are greyed, as the framework does.
        if (!OnCmdMsg(id, &ui))
            ui.Enable(false);
        ApplyCmdUI(action, ui);
    }
}

void CFrameWnd::UpdateToolbars()
{
    for (QToolBar* toolbar : findChildren<QToolBar*>())
    {
        // The toolbars of a window the frame owns, or of a frame inside it,
        // follow that window's commands, not this frame's.
        QWidget* owner = toolbar->parentWidget();
        while (owner && owner != this && !owner->isWindow() && !dynamic_cast<CFrameWnd*>(owner))
            owner = owner->parentWidget();
        if (owner != this)
            continue;
        for (QAction* action : toolbar->actions())
            if (const uint32_t id = CommandOf(action))
            {
                CCmdUI ui(id);
                if (!OnCmdMsg(id, &ui))
                    ui.Enable(false);
                ApplyCmdUI(action, ui);
            }
    }
}

bool CFrameWnd::RunCloseProc()
{
    return !m_closeProc || m_closeProc(*this);
}

void CFrameWnd::closeEvent(QCloseEvent* event)
{
    // The close procedure first; then the document decides whether its frame
    // may close (it may ask to save).
    if (!RunCloseProc())
    {
        event->ignore();
        return;
    }
    if (CDocument* document = GetActiveDocument(); document && !document->CanCloseFrame(this))
    {
        event->ignore();
        return;
    }
    // The frame goes for good: the windows it owns close first, each by its
    // own close, rather than vanish with it.
    CloseOwnedWindows(*this);
    event->accept();
}

bool CFrameWnd::eventFilter(QObject* watched, QEvent* event)
{
    // Any input or window change may change what the buttons should show.
    if (!m_idleUpdate.isActive() && event->type() != QEvent::Timer && event->type() != QEvent::Paint &&
        event->type() != QEvent::UpdateRequest)
        m_idleUpdate.start();
    return QMainWindow::eventFilter(watched, event);
}

CDocTemplate::CDocTemplate(std::wstring extension, DocumentFactory document, FrameFactory frame, ViewFactory view)
    : m_extension(std::move(extension)), m_makeDocument(std::move(document)), m_makeFrame(std::move(frame)),
      m_makeView(std::move(view))
{
}

CDocTemplate::CDocTemplate(uint32_t resourceId, DocumentFactory document, FrameFactory frame, ViewFactory view)
    : m_resourceId(resourceId), m_makeDocument(std::move(document)), m_makeFrame(std::move(frame)),
      m_makeView(std::move(view))
{
    GetDocString(m_extension, filterExt);
}

bool GetStringPart(const std::wstring& text, int index, std::wstring& part)
{
    if (index < 0)
        return false;
    size_t begin = 0;
    for (int i = 0; i < index; ++i)
    {
        begin = text.find(L'\n', begin);
        if (begin == std::wstring::npos)
            return false;
        ++begin;
    }
    const size_t end = text.find(L'\n', begin);
    std::wstring found = text.substr(begin, end == std::wstring::npos ? std::wstring::npos : end - begin);
    if (found.empty())
        return false;
    part = std::move(found);
    return true;
}

bool CDocTemplate::GetDocString(std::wstring& text, int index) const
{
    std::wstring strings;
    const auto package = platform::GetResourcePackage();
    return m_resourceId != 0 && package && package->LoadString(m_resourceId, strings) &&
           GetStringPart(strings, index, text);
}

void CDocTemplate::AddDocument(std::unique_ptr<CDocument> document)
{
    document->m_template = this;
    m_documents.push_back(std::move(document));
}

CDocTemplate::~CDocTemplate() { CloseAllDocuments(); }

CDocument* CDocTemplate::OpenDocumentFile(const std::wstring& path, bool makeVisible)
{
    std::unique_ptr<CDocument> document(m_makeDocument());
    if (!document)
        return nullptr;
    document->m_template = this;
    const bool ok = path.empty() ? document->OnNewDocument() : document->OnOpenDocument(path);
    if (!ok)
        return nullptr;
    CFrameWnd* frame = CreateNewFrame(document.get(), nullptr);
    if (!frame)
        return nullptr;
    CView* view = frame->GetActiveView();
    CDocument* raw = document.get();
    m_documents.push_back(std::move(document));
    if (path.empty())
        raw->SetTitle(L"Untitled" + std::to_wstring(++m_untitled));
    else
        raw->SetPathName(path);
    view->OnInitialUpdate();
    if (makeVisible)
        frame->show();
    return raw;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* document, CFrameWnd*)
{
    CFrameWnd* frame = MakeFrame();
    if (frame)
        AddView(frame, document);
    return frame;
}

void CDocTemplate::AddView(CFrameWnd* frame, CDocument* document) const
{
    CView* view = m_makeView(frame);
    frame->setCentralWidget(view);
    frame->SetActiveView(view);
    document->AddView(view);
}

void CDocTemplate::CloseAllDocuments()
{
    // Each view's frame goes, and with it the view and then its document.
    std::vector<CFrameWnd*> frames;
    for (const auto& document : m_documents)
        for (CView* view : document->GetViews())
            if (CFrameWnd* frame = view->GetParentFrame())
                frames.push_back(frame);
    for (CFrameWnd* frame : frames)
        delete frame;
    m_documents.clear();
}

void CDocTemplate::RemoveDocument(CDocument* document)
{
    auto it = std::find_if(m_documents.begin(), m_documents.end(),
                           [document](const auto& held) { return held.get() == document; });
    if (it != m_documents.end())
        m_documents.erase(it);
}

CDocManager::~CDocManager() = default;

void CDocManager::AddDocTemplate(std::unique_ptr<CDocTemplate> docTemplate)
{
    m_templates.push_back(std::move(docTemplate));
}

std::unique_ptr<CDocTemplate> CDocManager::RemoveDocTemplate(const CDocTemplate* docTemplate)
{
    auto it = std::find_if(m_templates.begin(), m_templates.end(),
                           [docTemplate](const auto& held) { return held.get() == docTemplate; });
    if (it == m_templates.end())
        return nullptr;
    std::unique_ptr<CDocTemplate> removed = std::move(*it);
    m_templates.erase(it);
    return removed;
}

void CDocManager::OnFileNew()
{
    if (!m_templates.empty())
        m_templates.front()->OpenDocumentFile(std::wstring());
}

CDocument* CDocManager::OpenDocumentFile(const std::wstring& path)
{
    if (m_templates.empty())
        return nullptr;
    CDocTemplate* chosen = m_templates.front().get();
    for (const auto& t : m_templates)
    {
        const std::wstring& ext = t->GetExtension();
        if (!ext.empty() && path.size() >= ext.size() &&
            std::equal(ext.rbegin(), ext.rend(), path.rbegin(),
                       [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); }))
        {
            chosen = t.get();
            break;
        }
    }
    return chosen->OpenDocumentFile(path);
}

void CDocManager::CloseAllDocuments()
{
    for (const auto& t : m_templates)
        t->CloseAllDocuments();
}

size_t CDocManager::GetDocumentCount() const
{
    size_t count = 0;
    for (const auto& t : m_templates)
        count += t->GetDocuments().size();
    return count;
}
}
