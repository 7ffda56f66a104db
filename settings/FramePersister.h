#pragma once
// The mix-in of the program's top-level frames (workbook frame, order book,
// market depth, mass order entry) that gives each frame its own set of
// dialog positions: a dialog opened while such a frame is the main window
// stores and restores its position under the frame's position name. Frames
// set the name when they know their document (the workbook frame: its
// workbook's path).

#include <string>

class IPersistableWindow;

class CFramePersister
{
public:
    CFramePersister() = default;
    CFramePersister(const CFramePersister&) = default;
    CFramePersister& operator=(const CFramePersister&) = default;
    virtual ~CFramePersister() = default;

    void SetName(const std::wstring& name) { m_name = name; }
    const std::wstring& GetName() const noexcept { return m_name; }

    // Ask the workspace manager to store or apply the window's position under
    // the position name.
    void SaveWindowPosition(IPersistableWindow& window) const;
    void RestoreWindowPosition(IPersistableWindow& window) const;

    // What a persistable dialog does when it initialises and when it is
    // destroyed: mainFrame is the application's main window as a frame
    // persister, or null when the main window is none (then nothing is
    // stored or restored).
    static void RestoreDialogPosition(const CFramePersister* mainFrame, IPersistableWindow& dialog);
    static void SaveDialogPosition(const CFramePersister* mainFrame, IPersistableWindow& dialog);
    // The application's main window as a frame persister, whatever window a
    // dialog was opened from; null without a main window or when it is none.
    static const CFramePersister* OfMainWindow();

private:
    std::wstring m_name;
};
