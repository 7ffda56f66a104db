#pragma once
// The file chooser that asks the user for a file name to open or to save
// under, in place of the platform's common file dialogs: the program's
// chooser shows a real dialog on the window thread, tests install one that
// answers by itself. Code on every layer asks through PromptFileName below.

#include <string>
#include <vector>

namespace platform
{
struct FileDialogRequest
{
    // Saving (a new or existing name) or opening (an existing file).
    bool save = true;
    // On entry the name offered; on a confirmed answer the name chosen.
    std::wstring fileName;
    std::wstring title;
    // The files offered: a description ("Workbooks (*.ru8)") and the
    // extension with its dot (".ru8"), which a chosen name without one gets.
    std::wstring filterName;
    std::wstring extension;
    // When set, the files offered instead, in the platform's filter form:
    // descriptions and patterns separated by "|", ending "||"
    // ("Workbooks (*.ru8)|*.ru8|All Files (*.*)|*.*||"); the extension is
    // then only what a chosen name without one gets.
    std::wstring filter;
    // When set, the folder the dialog starts in; a fileName without a
    // folder is offered in it.
    std::wstring folder;
    // The window the dialog belongs to (a window of the GUI layer), or null.
    void* owner = nullptr;
    // Opening only: several files may be chosen; fileNames then receives
    // them all (fileName the first).
    bool multiSelect = false;
    std::vector<std::wstring> fileNames;
};

class IFileDialog
{
public:
    virtual ~IFileDialog() = default;
    // True when the user chose a name (request.fileName holds it); false
    // when the dialog was cancelled.
    virtual bool PromptFileName(FileDialogRequest& request) = 0;
};

// The process-wide chooser; null until the program or a test installs one.
// Installing returns the one installed before.
IFileDialog* SetFileDialog(IFileDialog* dialog);
IFileDialog* GetFileDialog();

// Asks the installed chooser; false (cancelled) without one.
bool PromptFileName(FileDialogRequest& request);
}
