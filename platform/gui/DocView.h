#pragma once
// Documents, views, frames, document templates and the document manager of
// the application framework, as small as the windows of the program need
// them. A template makes a document with its frame and view; the frame routes
// commands through its active view (and that view's document) before itself
// and the application.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QTimer>
#include <QWidget>

#include "platform/gui/CmdTarget.h"

class QMenu;

namespace gui
{
class CDocument;
class CDocTemplate;
class CFrameWnd;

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

class CDocument : public CCmdTarget
{
public:
    CDocument() = default;
    ~CDocument() override;

    const std::wstring& GetTitle() const { return m_title; }
    virtual void SetTitle(const std::wstring& title);
    const std::wstring& GetPathName() const { return m_pathName; }
    virtual void SetPathName(const std::wstring& path);
    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }
    CDocTemplate* GetDocTemplate() const { return m_template; }

    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& GetViews() const { return m_views; }
    void UpdateAllViews(CView* sender, intptr_t hint = 0);

    // False refuses: the template then throws the document away.
    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const std::wstring& path);
    virtual bool OnSaveDocument(const std::wstring& path);
    // Closes the frames of the document's views; the document goes with them.
    virtual void OnCloseDocument();

private:
    friend class CDocTemplate;
    std::wstring m_title;
    std::wstring m_pathName;
    bool m_modified = false;
    std::vector<CView*> m_views;
    CDocTemplate* m_template = nullptr;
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

    CView* GetActiveView() const { return m_activeView; }
    void SetActiveView(CView* view) { m_activeView = view; }
    CDocument* GetActiveDocument() const { return m_activeView ? m_activeView->GetDocument() : nullptr; }

    // Active view (and its document), this frame, then the application.
    bool OnCmdMsg(uint32_t id, CCmdUI* ui) override;
    // Runs a command through the routing; false when no target handles it.
    bool RouteCommand(uint32_t id);
    // Update-UI for every action of a menu (and its submenus) or of the toolbars.
    void UpdateMenu(QMenu* menu);
    void UpdateToolbars();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ConnectCommands(QMenu* menu);
    QTimer m_idleUpdate;
    CView* m_activeView = nullptr;
};

// The object the routing ends at: the application.
CCmdTarget* GetApplicationCmdTarget();
void SetApplicationCmdTarget(CCmdTarget* target);

class CDocTemplate
{
public:
    using DocumentFactory = std::function<CDocument*()>;
    using FrameFactory = std::function<CFrameWnd*()>;
    using ViewFactory = std::function<CView*(QWidget* parent)>;

    // extension: the file extension the template opens (".xyz"), may be empty.
    CDocTemplate(std::wstring extension, DocumentFactory document, FrameFactory frame, ViewFactory view);
    virtual ~CDocTemplate();

    const std::wstring& GetExtension() const { return m_extension; }
    // A new document (empty path) or the document read from path, shown in a
    // new frame with a view. Null when the document refused.
    CDocument* OpenDocumentFile(const std::wstring& path, bool makeVisible = true);
    void CloseAllDocuments();
    const std::vector<std::unique_ptr<CDocument>>& GetDocuments() const { return m_documents; }
    // Called by a document as it closes.
    void RemoveDocument(CDocument* document);

    // The frame of a document with its view, the view added to the document;
    // null when no frame could be made.
    virtual CFrameWnd* CreateNewFrame(CDocument* document, CFrameWnd* other);

protected:
    // A new frame of the template's kind; null when it has none.
    CFrameWnd* MakeFrame() const { return m_makeFrame ? m_makeFrame() : nullptr; }
    // Puts a new view of the document into the frame as its active view.
    void AddView(CFrameWnd* frame, CDocument* document) const;

private:
    std::wstring m_extension;
    DocumentFactory m_makeDocument;
    FrameFactory m_makeFrame;
    ViewFactory m_makeView;
    std::vector<std::unique_ptr<CDocument>> m_documents;
    int m_untitled = 0;
};

class CDocManager
{
public:
    void AddDocTemplate(std::unique_ptr<CDocTemplate> docTemplate);
    // Opens a file with the template of its extension (the first template
    // when none matches); an empty path makes a new document with the first.
    CDocument* OpenDocumentFile(const std::wstring& path);
    void CloseAllDocuments();
    size_t GetDocumentCount() const;
    const std::vector<std::unique_ptr<CDocTemplate>>& GetTemplates() const { return m_templates; }

private:
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
};
}
