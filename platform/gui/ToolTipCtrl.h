#pragma once
// A tooltip over one window (the tool covers the whole window): the window
// relays its mouse events, and once the pointer has rested for the initial
// delay the tip shows the current text (under an optional bold title) beside
// the pointer until the automatic pop-down delay ends, a button is pressed,
// the pointer leaves, the text becomes empty or the tip is deactivated.

#include <string>

#include <QObject>
#include <QPoint>
#include <QTimer>

class QEvent;
class QLabel;
class QWidget;

namespace gui
{
class CToolTipCtrl : public QObject
{
public:
    // The delays of SetDelayTime, in milliseconds.
    enum DelayKind
    {
        TTDT_RESHOW = 1,
        TTDT_AUTOPOP = 2,
        TTDT_INITIAL = 3,
    };

    // The tip lives no longer than its tool.
    explicit CToolTipCtrl(QWidget& tool);
    ~CToolTipCtrl() override;

    // An inactive tip never shows (and hides when shown).
    void Activate(bool active);
    bool IsActive() const { return m_active; }
    // The text shown; an empty text hides the tip.
    void UpdateTipText(const std::wstring& text);
    const std::wstring& GetTipText() const { return m_text; }
    // A title shown in bold above the text; empty for none.
    void SetTitle(const std::wstring& title);
    const std::wstring& GetTitle() const { return m_title; }
    // Negative delays count as 0.
    void SetDelayTime(DelayKind kind, int milliseconds);
    int GetDelayTime(DelayKind kind) const;
    // The widest the tip gets before its text wraps, in pixels.
    void SetMaxTipWidth(int width);

    // A mouse event of the tool: a move starts the wait for the tip (the
    // reshow delay when a tip just showed), a button or leaving hides it.
    void RelayEvent(const QEvent& event);

    bool IsTipShown() const;
    // The tip's window while it exists (for tests and screenshots).
    QLabel* GetTipWindow() const { return m_tip; }

private:
    void Show();
    void Hide();
    void Refresh();

    QWidget& m_tool;
    QLabel* m_tip = nullptr;
    QTimer m_wait;
    QTimer m_popDown;
    QPoint m_pointer;
    std::wstring m_text;
    std::wstring m_title;
    bool m_active = true;
    bool m_recentlyShown = false;
    int m_initial = 500;
    int m_autoPop = 5000;
    int m_reshow = 100;
    int m_maxWidth = 0x7FFF;
};
}
