#pragma once
// The document of the application framework: the data behind one or more
// views, with its path name, title and modified flag, read from and written
// to its file through an archive, and the framework's steps around saving:
// asking for a name, asking whether to keep changes, and reporting a load or
// save that failed. This header needs no window system: views and frames
// are the GUI's (DocView.h); a document only keeps pointers to its views.

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/CmdTarget.h"

namespace platform
{
class Archive;
}

namespace gui
{
class CDocTemplate;
class CFrameWnd;
class CView;

// String resources of the framework's own texts.
inline constexpr uint32_t kUntitledStringId = 61443;      // the title of a document without one
inline constexpr uint32_t kFailedToOpenStringId = 61697;  // a file could not be opened; %1 is its path
inline constexpr uint32_t kFailedToSaveStringId = 61698;  // a file could not be saved; %1 is its path
inline constexpr uint32_t kAskToSaveStringId = 61699;     // keep the changes? %1 is the document's name

class CDocument : public CCmdTarget
{
public:
    CDocument() = default;
    ~CDocument() override;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    const std::wstring& GetTitle() const { return m_title; }
    // Also the caption of the frames of the document's views.
    virtual void SetTitle(const std::wstring& title);
    const std::wstring& GetPathName() const { return m_pathName; }
    // The path, and the title from its file name; the path also joins the
    // recent-file list when asked.
    virtual void SetPathName(const std::wstring& path, bool addToRecentFiles = true);
    bool IsModified() const { return m_modified; }
    virtual void SetModifiedFlag(bool modified = true) { m_modified = modified; }
    CDocTemplate* GetDocTemplate() const { return m_template; }

    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& GetViews() const { return m_views; }
    void UpdateAllViews(CView* sender, intptr_t hint = 0);

    // Drops what the document holds; nothing by default.
    virtual void DeleteContents() {}
    // Reads or writes the document's contents; nothing by default.
    virtual void Serialize(platform::Archive& archive);

    // False refuses: the template then throws the document away.
    // A new document: contents deleted, no path, not modified.
    virtual bool OnNewDocument();
    // Reads the file through Serialize; a file that cannot be opened or read
    // is reported and answers false.
    virtual bool OnOpenDocument(const std::wstring& path);
    // Writes the document through Serialize into a new file beside path,
    // pushes it to the disk and moves it over path, so a failed save keeps
    // the file as it was. A failure is reported and answers false; success
    // clears the modified flag.
    virtual bool OnSaveDocument(const std::wstring& path);
    // Closes the frames of the document's views; the document goes with them.
    virtual void OnCloseDocument();

    // Saves under path, or under a name the user chooses when path is empty;
    // with replace the chosen name becomes the document's path. False when
    // the user cancelled or the save failed.
    virtual bool DoSave(const std::wstring& path, bool replace = true);
    // Saves under the document's path; without one, or when that file may
    // not be written, asks for a name first.
    virtual bool DoFileSave();
    // A modified document asks whether to save its changes: Yes saves (its
    // failure answers false), No drops them, Cancel answers false.
    virtual bool SaveModified();
    // Whether the frame may close: the answer of SaveModified.
    virtual bool CanCloseFrame(CFrameWnd* frame);
    // The framework's report of a failed load or save: the text of the
    // prompt with the path in place of %1, as a warning.
    virtual void ReportSaveLoadException(const std::wstring& path, const std::exception* error, bool saving,
                                         uint32_t promptId);

    // The frame of the document's first view, or null; the frame as a target
    // of commands, so that code without the window system can ask what more
    // it is.
    CCmdTarget* GetFirstViewFrame() const;

private:
    friend class CDocTemplate;
    std::wstring m_title;
    std::wstring m_pathName;
    bool m_modified = false;
    std::vector<CView*> m_views;
    CDocTemplate* m_template = nullptr;
};

// The recent-file list that SetPathName adds paths to; the application
// installs it (an empty function: none).
void SetRecentFileListAdder(std::function<void(const std::wstring&)> adder);
// Adds the name (a path or a link) to the installed recent-file list.
void AddToRecentFileList(const std::wstring& name);

// The file title of a path: its last component (after "/" or "\"), cut to
// at most limit characters.
std::wstring GetFileTitle(const std::wstring& path, size_t limit = 260);
// A framework string resource with %1 replaced; fallback when the resource
// package lacks it.
std::wstring FormatFrameworkString(uint32_t id, const std::wstring& argument, const std::wstring& fallback);
}
