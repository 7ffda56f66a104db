#pragma once
// The window marshaller of the multi-window frame. The program has no parent
// window of its windows: every workbook lives in a top-level application frame
// of its own and most tools are top-level pop-ups. One marshaller per process
// ties them together: it keeps their activation order (most recent first) for
// Ctrl+Tab, keeps the application's main window on one of the frames, closes
// the pop-ups with the last frame and closes every frame on the exit command.
// Window thread only.

#include <deque>
#include <set>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "app/shell/WorkbookFrame.h"

namespace gui
{
class CFrameWnd;
class CWinApp;
}
class CMwiApplicationFrame;
class CMwiTopLevelPopup;
class CClientTradingDB;
class CZQRecord;
namespace Zentry::ServerConnection
{
class COrdoCollection;
}

// What the frames ask of the core module that owns the marshaller: its exit
// check and the exit-requested flag the last frame clears as the loop ends.
class IMwiModule
{
public:
    virtual ~IMwiModule() = default;
    virtual bool QueryExit() = 0;
    virtual void ClearExitRequested() = 0;
    // The general setting that the program runs with one workbook frame.
    virtual bool IsSingleFrameMode() const = 0;
    // True while a workspace load closes the frames it replaces and opens
    // its own: a frame closing then is no exit, and the last one neither
    // closes the pop-ups nor ends the program.
    virtual bool IsReplacingFrames() const { return false; }
};

class CMwiMarshaller : public IMwiMarshaller
{
public:
    // Records the application object current now (may be none) and the module.
    explicit CMwiMarshaller(IMwiModule* module);
    CMwiMarshaller(const CMwiMarshaller&) = delete;
    CMwiMarshaller& operator=(const CMwiMarshaller&) = delete;
    // Empties the sets and the order; touches no window.
    ~CMwiMarshaller() override;

    // The registered frames, in the set's order.
    std::vector<gui::CFrameWnd*> GetApplicationFrames() const override;

    IMwiModule* GetModule() const { return m_module; }

    // A registered window became active: it moves to the front, unless a
    // Ctrl+Tab cycle runs or a window is leaving.
    void OnWindowActivated(QWidget* window);
    // Gives the focus to the next cyclable window after the start window
    // (Shift held: before it), wrapping at both ends.
    void CycleWindows(QWidget* start);
    // Commits a cycle: the window reached moves to the front.
    void EndCycle();
    // Takes the window's first occurrence out of the order.
    void RemoveWindow(QWidget* window);
    // Focus to the first cyclable window of the order.
    void ActivateFrontWindow();
    // Stacking without activation: the window goes to the front of the order
    // and is raised on screen.
    void BringToTop(QWidget* window);
    // The window goes directly behind the anchor in the order (an anchor not
    // in the order joins it at the back first), and on screen directly below
    // it: the window is raised, then the windows in front of it again.
    void PlaceBelow(QWidget* window, QWidget* anchor);

    void AddFrame(CMwiApplicationFrame* frame);
    void AddPopup(CMwiTopLevelPopup* popup);
    void RemovePopup(CMwiTopLevelPopup* popup);
    bool HasFrame(const CMwiApplicationFrame* frame) const;
    bool HasPopup(const CMwiTopLevelPopup* popup) const;
    size_t GetFrameCount() const { return m_frames.size(); }
    size_t GetPopupCount() const { return m_popups.size(); }
    // When the frame is registered, it becomes the application's main window.
    void MakeMainFrame(CMwiApplicationFrame* frame);
    // Tells the pop-ups that keep themselves on top that a frame was
    // (de)activated.
    void NotifyPopupsOfActivation(CMwiApplicationFrame* frame, bool active);

    // False, after an error box owned by owner, when a pop-up or a frame is
    // disabled (a modal dialog is over it).
    bool CanCloseFrames(QWidget* owner);
    bool CanClosePopups(QWidget* owner);
    // Closes every pop-up with a window except detached windows.
    void CloseAllPopups();
    // The exit path: closes every frame; false when one refused.
    bool CloseAllFrames();
    // A frame that is destroyed without closing first; false when it had to
    // stay (a pop-up refused and not forced).
    bool OnFrameDestroyed(CMwiApplicationFrame* frame, bool force);
    // The registration part of a frame's close: with the last frame the
    // pop-ups must agree and are closed (unless the frame is being replaced);
    // the frame leaves the set and the order and hands the main window on.
    // False when a pop-up refused.
    bool UnregisterClosingFrame(CMwiApplicationFrame* frame, bool replaced = false);
    // The pop-ups the window owns (other than detached windows, which go
    // with their frame) become windows of their own, where they stand, so
    // that the window's going does not take them with it.
    void ReleasePopupsOwnedBy(QWidget* owner);
    // The pop-ups released so far that still have no owner get this one
    // (none when null): the frame that replaced theirs.
    void HandReleasedPopupsTo(QWidget* owner);

    // Whether a price command may go ahead for the price of the session
    // (its trading database, connector id and company in focus), asked by
    // the dialog that issues it. No rule refuses a command yet: it always
    // may.
    bool CheckPriceCommand(const CClientTradingDB& tradingDB, const CZQRecord& price,
                           const Zentry::ServerConnection::COrdoCollection& sessions, int32_t connectorId,
                           int32_t companyInFocus, QWidget* dialog) const;

    // The application's main window (kept here when there is no application
    // object).
    QWidget* GetMainWindow() const;
    void SetMainWindow(QWidget* window);

    // The activation order, front first (windows that went away are null).
    std::deque<QWidget*> GetActivationOrder() const;
    // The program's top-level windows from the top of the stacking order
    // down: the activation order, then the other top-level windows.
    std::vector<QWidget*> GetStackingOrder() const;
    QWidget* GetLastActivated() const { return m_lastActivated; }

    // The two process-wide flags.
    static bool IsCycling() noexcept;
    static bool IsLeaving() noexcept;
    static void ClearLeaving() noexcept;

private:
    using COrder = std::deque<QPointer<QWidget>>;
    COrder::iterator Find(QWidget* window);
    void MoveToFront(QWidget* window);
    void LeaveFrameSet(CMwiApplicationFrame* frame);

    gui::CWinApp* m_application;
    IMwiModule* m_module;
    COrder m_order;
    QPointer<QWidget> m_lastActivated;
    QPointer<QWidget> m_ownMainWindow;
    std::set<CMwiApplicationFrame*> m_frames;
    std::set<CMwiTopLevelPopup*> m_popups;
    std::vector<QPointer<QWidget>> m_released;
};

// The mix-in of every top-level pop-up: joins the marshaller's pop-up set
// when made and leaves it when destroyed.
class CMwiTopLevelPopup
{
public:
    // Takes part in nothing until AttachTo.
    CMwiTopLevelPopup() = default;
    CMwiTopLevelPopup(CMwiMarshaller* marshaller, QWidget* window);
    CMwiTopLevelPopup(const CMwiTopLevelPopup&) = delete;
    CMwiTopLevelPopup& operator=(const CMwiTopLevelPopup&) = delete;
    virtual ~CMwiTopLevelPopup();

    // A modal window over the pop-up enabled or disabled it.
    virtual void OnEnable(bool enable) = 0;
    // Detached windows close with their workbook frame, not with the pop-ups.
    virtual bool IsDetachedWindow() const { return false; }

    // Before hiding itself: the focus goes to the next window of the order.
    void ActivateNextWindow();
    void AttachTo(CMwiMarshaller* marshaller);
    // For pop-ups made before their window.
    void SetPopupWindow(QWidget* window) { m_window = window; }

    CMwiMarshaller* GetMarshaller() const { return m_marshaller; }
    QWidget* GetPopupWindow() const { return m_window; }

private:
    CMwiMarshaller* m_marshaller = nullptr;
    QPointer<QWidget> m_window;
};

// True while the key is held (at the key or mouse event being handled).
bool IsControlKeyDown();
bool IsShiftKeyDown();
// Enables or disables the GUI environment's owner window when the environment
// manages it; nothing otherwise.
void EnableMainWindow(bool enable);
// The pop-up window's text, or "another window" when it has no window.
std::wstring GetPopupTitle(const CMwiTopLevelPopup& popup);
// A window Ctrl+Tab may go to: it exists, is not minimised and is visible.
bool IsCyclableWindow(const QWidget* window);
// A pop-up that does not hold up closing: no window, or an enabled one.
bool IsPopupEnabled(const CMwiTopLevelPopup& popup);
