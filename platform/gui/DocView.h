#pragma once
// Views and frames of the application framework, as small as the windows of
// the program need them, beside its documents and templates (Document.h,
// DocTemplate.h). A template makes a document with its frame and view; the
// frame routes commands through its active view (and that view's document)
// before itself and the application.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QTimer>
#include <QWidget>

#include "platform/gui/CmdTarget.h"
#include "platform/gui/DocTemplate.h"
#include "platform/gui/Document.h"

class QMenu;
class QShortcut;
class QToolBar;
namespace platform
{
struct MenuItemResource;
}

namespace gui
{
class CView : public QWidget, public CCmdTarget
{
public:
    explicit CView(QWidget* parent = nullptr) : QWidget(parent) {}
    ~CView() override;

    CDocument* GetDocument() const { return m_document; }
    CFrameWnd* GetParentFrame() const;
    // Routes to the view's own handlers, then its document's.
    bool OnCmdMsg(uint32_t id, CCmdUI* ui) override;

    virtual void OnInitialUpdate() { OnUpdate(nullptr, 0); }
    // The document changed; sender is the view that changed it, or null.
    virtual void OnUpdate(CView* sender, intptr_t hint);

private:
    friend class CDocument;
    CDocument* m_document = nullptr;
};

class CFrameWnd : public QMainWindow, public CCmdTarget
{
public:
    explicit CFrameWnd(QWidget* parent = nullptr);
    ~CFrameWnd() override;

    // Menu bar and accelerators from the resource package (0 for none).
    bool LoadFrame(uint32_t menuId, uint32_t acceleratorId = 0);
    // Adds a toolbar from a toolbar layout; its buttons are updated when the
    // thread goes idle.
    bool AddToolbar(uint32_t toolbarId);
    // The buttons of a toolbar made elsewhere (a band of the frame's rebar)
    // run their commands as the frame's own, as AddToolbar's do.
    void RunCommandsOf(QToolBar& toolbar);
    // Puts the menu on the frame's menu bar, replacing the one there (null:
    // no menu bar).
    void SetMenuFromResource(const platform::MenuItemResource* root);
    // The frame's accelerator table: loaded from the package (false when it
    // has none), or destroyed.
    bool LoadAccelTable(uint32_t acceleratorId);
    void DestroyAccelTable();
    bool HasAccelTable() const { return !m_accelerators.empty(); }

    CView* GetActiveView() const { return m_activeView; }
    void SetActiveView(CView* view) { m_activeView = view; }

    // The close procedure: a mode that holds the frame for a while sets it,
    // and every close of the frame asks it first; false refuses the close.
    // Empty: none is set.
    using CloseProc = std::function<bool(CFrameWnd&)>;
    void SetCloseProc(CloseProc proc) { m_closeProc = std::move(proc); }
    // True when no close procedure is set or the one set lets the frame close.
    bool RunCloseProc();
    CDocument* GetActiveDocument() const { return m_activeView ? m_activeView->GetDocument() : nullptr; }

    // Active view (and its document), this frame, then the application.
    bool OnCmdMsg(uint32_t id, CCmdUI* ui) override;
    // A document shown in the frame has a new title; the frame shows it.
    virtual void OnDocumentTitleChanged(const std::wstring& title);
    // Runs a command through the routing; false when no target handles it.
    bool RouteCommand(uint32_t id);
    // Runs a command the frame's own menu, toolbar or key started, or a bar
    // of the frame sent it, when the frame is still open and the command
    // still enabled: the frame is freed only after the command returned, so
    // what started it (a button or shortcut still finishing its click) never
    // works on a freed frame.
    void RunOwnCommand(uint32_t id);
    // Update-UI for every action of a menu (and its submenus) or of the toolbars.
    void UpdateMenu(QMenu* menu);
    void UpdateToolbars();

protected:
    // A menu of the bar opens, before its entries are updated: a frame may
    // add or remove entries here.
    virtual void OnMenuOpening(QMenu&) {}
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void ConnectCommands(QMenu* menu);
    // One of them ended: a deletion held while it ran is done now.
    void EndOwnCommand();
    int m_ownCommands = 0;
    bool m_deletionHeld = false;
    // The frame accepted a close.
    bool m_closed = false;
    QTimer m_idleUpdate;
    std::vector<QShortcut*> m_accelerators;
    CView* m_activeView = nullptr;
    CloseProc m_closeProc;
};

// The object the routing ends at: the application.
CCmdTarget* GetApplicationCmdTarget();
void SetApplicationCmdTarget(CCmdTarget* target);
}
