#pragma once
// A base of the program's top-level pop-up windows (message boxes, the
// connection message box, notifications, the ticker, the order book frame):
// an "Always on Top" item in the window's system menu with its persisted
// state, kept on top when a frame of the program is activated, and a timer
// that flashes the window. In single-frame mode the feature is off.
// The window manager's own title-bar menu cannot take the item: the system
// menu opens on a right click on the window wherever no control of it
// answers the click with a menu of its own.

#include <cstdint>
#include <memory>

#include <QPointer>
#include <QTimer>

class CPersistableDetails;
class QAction;
class QMenu;
class QWidget;

class CTopLevelAndFlashWindowDlgBase
{
public:
    static constexpr uint32_t kAlwaysOnTopCommand = 32958;

    explicit CTopLevelAndFlashWindowDlgBase(QWidget* window);
    CTopLevelAndFlashWindowDlgBase(const CTopLevelAndFlashWindowDlgBase&) = delete;
    CTopLevelAndFlashWindowDlgBase& operator=(const CTopLevelAndFlashWindowDlgBase&) = delete;
    ~CTopLevelAndFlashWindowDlgBase();

    // Adds the checked "Always on Top" item and applies the state; false
    // only when there is no window.
    bool AddSystemMenuItem(bool initialState);
    void Toggle();
    void Restore(const CPersistableDetails& details);
    void Save(CPersistableDetails& details) const;
    // A frame of the program was activated: a window on top is put on top
    // again.
    void OnMarshallerActivate(bool active);
    // Inverts the window's flash state every tick, ticks times, then turns it
    // off; ignored while flashing.
    void StartFlashing(uint32_t ticks, uint32_t tickMilliseconds);

    bool IsAlwaysOnTop() const { return m_alwaysOnTop; }
    bool IsFlashing() const { return m_timer.isActive(); }
    bool GetFlashState() const { return m_flashOn; }
    // The window's system menu (null until an item was added).
    QMenu* GetSystemMenu() const { return m_systemMenu; }

private:
    class CMenuOpener;

    void Apply();
    void OnTick();

    QPointer<QWidget> m_window;
    bool m_alwaysOnTop = true;
    QTimer m_timer;
    uint32_t m_flashesLeft = 0;
    bool m_flashOn = false;
    QMenu* m_systemMenu = nullptr;
    QAction* m_onTopItem = nullptr;
    std::unique_ptr<CMenuOpener> m_menuOpener;
};
