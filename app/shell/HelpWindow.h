#pragma once
// The program's help window: one top-level window that shows the program's
// help documents, HTML files on this machine (the one shipped lies in the
// "help" folder beside the program). Links within the help move the window to
// their document or section; links to web pages open in the desktop's
// browser; nothing else is followed. A later request reuses the open window
// and brings it forward.

#include <string>

#include <QTextBrowser>

class CHelpWindow : public QTextBrowser
{
public:
    // The shipped help, relative to the program's folder, and its sections.
    static constexpr const wchar_t* kProgramHelp = L"help/Zentry8.html";

    // Shows the document (a path, with "#section" after it for a section)
    // in the help window, made when none is open (a window of its own that
    // belongs to the owner's window and closes with it); null when it names
    // no HTML file of this machine.
    static CHelpWindow* ShowDocument(const std::wstring& document, QWidget* owner);
    // The open help window, or null.
    static CHelpWindow* Current();

private:
    explicit CHelpWindow(QWidget* owner);
};

// Opens a help document: an HTML file of this machine in the help window,
// anything else (an address, another kind of file) with the desktop's
// program for it. The answer follows gui::ShellOpen's: above 32 when it was
// shown or handed on, else an error code (2: no such file).
int OpenHelpDocument(const std::wstring& document, QWidget* owner);
