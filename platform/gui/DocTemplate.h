#pragma once
// Document templates and the document manager of the application framework.
// A template makes a document of its kind with its frame and view and keeps
// the documents it made; it also carries the kind's document strings (the
// parts of one string resource, separated by line feeds). The manager holds
// the templates and opens files with the template of their extension. This
// header needs no window system.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace gui
{
class CDocument;
class CFrameWnd;
class CView;

class CDocTemplate
{
public:
    using DocumentFactory = std::function<CDocument*()>;
    using FrameFactory = std::function<CFrameWnd*()>;
    using ViewFactory = std::function<CView*(QWidget* parent)>;

    // The indexes of the document strings.
    enum DocStringIndex
    {
        windowTitle = 0,
        docName = 1,
        fileNewName = 2,
        filterName = 3,
        filterExt = 4,
        regFileTypeId = 5,
        regFileTypeName = 6,
    };

    // extension: the file extension the template opens (".xyz"), may be empty.
    CDocTemplate(std::wstring extension, DocumentFactory document, FrameFactory frame, ViewFactory view);
    // The extension is the template's document string 4.
    CDocTemplate(uint32_t resourceId, DocumentFactory document, FrameFactory frame, ViewFactory view);
    virtual ~CDocTemplate();
    CDocTemplate(const CDocTemplate&) = delete;
    CDocTemplate& operator=(const CDocTemplate&) = delete;

    const std::wstring& GetExtension() const { return m_extension; }
    uint32_t GetResourceId() const { return m_resourceId; }
    // Part index of the template's string resource; false when the template
    // has no resource, the package lacks it or the part is missing or empty.
    virtual bool GetDocString(std::wstring& text, int index) const;

    // A new document (empty path) or the document read from path, shown in a
    // new frame with a view. Null when the document refused.
    virtual CDocument* OpenDocumentFile(const std::wstring& path, bool makeVisible = true);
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
    // Takes a document made elsewhere into the template's list.
    void AddDocument(std::unique_ptr<CDocument> document);

private:
    std::wstring m_extension;
    uint32_t m_resourceId = 0;
    DocumentFactory m_makeDocument;
    FrameFactory m_makeFrame;
    ViewFactory m_makeView;
    std::vector<std::unique_ptr<CDocument>> m_documents;
    int m_untitled = 0;
};

// Part index of a string whose parts are separated by line feeds; false
// when it is missing or empty.
bool GetStringPart(const std::wstring& text, int index, std::wstring& part);

class CDocManager
{
public:
    CDocManager() = default;
    virtual ~CDocManager();
    CDocManager(const CDocManager&) = delete;
    CDocManager& operator=(const CDocManager&) = delete;

    void AddDocTemplate(std::unique_ptr<CDocTemplate> docTemplate);
    // Takes the template out of the list and hands it back (null when it is
    // not in the list).
    std::unique_ptr<CDocTemplate> RemoveDocTemplate(const CDocTemplate* docTemplate);
    // Opens a file with the template of its extension (the first template
    // when none matches); an empty path makes a new document with the first.
    virtual CDocument* OpenDocumentFile(const std::wstring& path);
    // A new document of the first template.
    virtual void OnFileNew();
    void CloseAllDocuments();
    size_t GetDocumentCount() const;
    const std::vector<std::unique_ptr<CDocTemplate>>& GetTemplates() const { return m_templates; }

private:
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
};
}
