#pragma once
// The status bar of a workbook frame: the message pane, the Caps Lock, Num
// Lock and Scroll Lock indicators and, while the user's instrument
// subscriptions are limited, a coloured pane showing how close the client is
// to its limit, with an explanatory tool tip. The message pane of every bar
// shows which accounts have a trading session. Its visibility is kept with
// the frame's persisted details.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QStatusBar>

#include "app/shell/ZentryFrameContext.h"
#include "prices/registry/InstLocSubscriptionsUpdatedSubscriber.h"

class CClientInstLocSubscriptions;
class CGeneralSettings;
class QLabel;

// The status bar window. The subscription set (may be none: then no limit
// is ever in force) must outlive it.
class CCustomStatusBar : public QStatusBar
{
public:
    // The framework's indicator ids.
    static constexpr uint32_t kIndicatorCaps = 59137;
    static constexpr uint32_t kIndicatorNum = 59138;
    static constexpr uint32_t kIndicatorScroll = 59139;
    static constexpr uint32_t kStatusBarId = 59393;
    static constexpr int kIndicatorWidth = 14;

    CCustomStatusBar(CClientInstLocSubscriptions* subscriptions, CGeneralSettings& settings,
                     QWidget* parent = nullptr);
    ~CCustomStatusBar() override;

    void UpdateSubscriptionIndicator();
    // The CAP, NUM and SCRL panes show whether their key's lock is on (their
    // text greyed while it is off); the bar updates them a few times a
    // second while it shows.
    void UpdateKeyIndicators();
    // The key panes in the order CAP, NUM, SCRL.
    const std::vector<QLabel*>& GetKeyPanes() const { return m_keyIndicators; }
    static constexpr int kKeyIndicatorUpdateMs = 250;

    // 0 green, 1 yellow, 2 red.
    int GetIndicatorState() const { return m_state; }
    const std::wstring& GetIndicatorText() const { return m_text; }
    bool IsIndicatorShown() const { return m_indicatorShown; }
    // The panes by id, 0 for a separator pane.
    std::vector<uint32_t> GetPaneIds() const;
    QWidget* GetIndicatorPane() const { return m_indicator; }
    // The tool tip wanted at a point of the screen.
    std::wstring GetToolTipTextAt(const QPoint& globalPosition) const;
    static uint32_t GetStateColour(int state);
    // The text of the message pane.
    std::wstring GetMessageText() const;
    // Shows the text of the sessions in the message pane of every bar, and
    // of every bar made later.
    static void SetSessionsText(const std::wstring& text);

protected:
    bool event(QEvent* event) override;

private:
    class CObserver;
    bool SetLayout(bool withIndicator);

    CGeneralSettings& m_settings;
    std::unique_ptr<CObserver> m_observer;
    CClientInstLocSubscriptions* m_subscriptions;
    std::wstring m_text;
    int m_state = 0;
    uint32_t m_count = 0;
    uint32_t m_limit = 0;
    uint32_t m_oversubscription = 0;
    bool m_indicatorShown = false;
    QWidget* m_indicator = nullptr;
    std::vector<QLabel*> m_keyIndicators;
    QLabel* m_message = nullptr;
};

class CMfcStatusBar : public CZentryStatusBar
{
public:
    class CMyFactory : public CFactory
    {
    public:
        // Over the process-wide subscription set and general settings.
        std::unique_ptr<CZentryStatusBar> Create() override;
    };

    CMfcStatusBar(CClientInstLocSubscriptions* subscriptions, CGeneralSettings& settings);
    CMfcStatusBar(const CMfcStatusBar&) = delete;
    CMfcStatusBar& operator=(const CMfcStatusBar&) = delete;
    ~CMfcStatusBar() override;

    bool Create(gui::CFrameWnd& frame) override;
    void Save(CPersistableDetails& details) override;
    void Load(const CPersistableDetails& details) override;

    CCustomStatusBar* GetWindow() const { return m_bar; }

private:
    QPointer<CCustomStatusBar> m_bar;
    bool m_owned = true;
};
