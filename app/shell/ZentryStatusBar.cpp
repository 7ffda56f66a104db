#include "app/shell/ZentryStatusBar.h"

#include <boost/format.hpp>

#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QToolTip>

#include <set>

#include "platform/gui/DocView.h"
#include "platform/gui/QtText.h"
#include "platform/windowing/Keyboard.h"
#include "prices/registry/ClientInstLocSubscriptions.h"
#include "settings/GeneralSettings.h"
#include "settings/PersistableDetails.h"
#include "settings/PersistableDispatch.h"
#include "settings/ToolsOptionsManager.h"

namespace
{
// The bars alive, and the sessions' text they show.
std::set<CCustomStatusBar*>& LivingStatusBars()
{
    static std::set<CCustomStatusBar*> bars;
    return bars;
}

std::wstring& SessionsText()
{
    static std::wstring text = L"No trading session";
    return text;
}

// The room either side of a key pane's text.
constexpr int kKeyPaneMargin = 4;
// The indicator id a key pane shows.
constexpr const char* kKeyProperty = "zentryKeyIndicator";

std::wstring Format(const wchar_t* singular, const wchar_t* plural, uint32_t number)
{
    return (boost::wformat(number == 1 ? singular : plural) % number).str();
}

// The owner-drawn pane: filled with the colour of the bar's state.
class CIndicatorPane : public QWidget
{
public:
    explicit CIndicatorPane(const CCustomStatusBar& bar, QWidget* parent) : QWidget(parent), m_bar(bar)
    {
        setFixedWidth(CCustomStatusBar::kIndicatorWidth);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const uint32_t colour = CCustomStatusBar::GetStateColour(m_bar.GetIndicatorState());
        QPainter painter(this);
        painter.fillRect(rect(), QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    }

private:
    const CCustomStatusBar& m_bar;
};
}

class CCustomStatusBar::CObserver : public CInstLocSubscriptionsUpdatedSubscriber
{
public:
    CObserver(CInstLocSubscriptionsUpdatedProvider& provider, CCustomStatusBar& bar)
        : CInstLocSubscriptionsUpdatedSubscriber(provider), m_bar(bar)
    {
    }
    void OnSubscriptionsUpdated(const CLocators&, const CLocators&) override { m_bar.UpdateSubscriptionIndicator(); }
    void OnStarted() override { m_bar.UpdateSubscriptionIndicator(); }
    void OnStopped() override { m_bar.UpdateSubscriptionIndicator(); }

private:
    CCustomStatusBar& m_bar;
};

CCustomStatusBar::CCustomStatusBar(CClientInstLocSubscriptions* subscriptions, CGeneralSettings& settings,
                                   QWidget* parent)
    : QStatusBar(parent), m_settings(settings), m_subscriptions(subscriptions)
{
    if (m_subscriptions)
        m_observer = std::make_unique<CObserver>(*m_subscriptions, *this);
    setSizeGripEnabled(false);
    m_message = new QLabel(gui::ToQString(SessionsText()), this);
    addWidget(m_message, 1);
    LivingStatusBars().insert(this);
    m_indicator = new CIndicatorPane(*this, this);
    addPermanentWidget(m_indicator);
    m_indicator->hide();
    static const std::pair<uint32_t, const wchar_t*> keys[] = {
        {kIndicatorCaps, L"CAP"}, {kIndicatorNum, L"NUM"}, {kIndicatorScroll, L"SCRL"}};
    for (const auto& [id, fallback] : keys)
    {
        std::wstring text;
        if (!TryLoadStringResource(id, text))
            text = fallback;
        auto* label = new QLabel(gui::ToQString(text), this);
        label->setProperty(kKeyProperty, id);
        // Each pane is its text at the bar's font with room either side, so
        // that the last one does not end at the window's edge.
        label->setContentsMargins(kKeyPaneMargin, 0, kKeyPaneMargin, 0);
        label->setMinimumWidth(label->fontMetrics().boundingRect(label->text()).width() + 2 * kKeyPaneMargin);
        addPermanentWidget(label);
        m_keyIndicators.push_back(label);
    }
    m_indicatorShown = false;
    UpdateSubscriptionIndicator();
    UpdateKeyIndicators();
    // The locks change with keys pressed in any program: the panes follow
    // them while the bar shows.
    auto* lockTimer = new QTimer(this);
    QObject::connect(lockTimer, &QTimer::timeout, this, [this] {
        if (isVisible())
            UpdateKeyIndicators();
    });
    lockTimer->start(kKeyIndicatorUpdateMs);
}

void CCustomStatusBar::UpdateKeyIndicators()
{
    for (QLabel* label : m_keyIndicators)
    {
        const uint32_t id = label->property(kKeyProperty).toUInt();
        const uint32_t key = id == kIndicatorCaps ? platform::VK_CAPITAL
                             : id == kIndicatorNum ? platform::VK_NUMLOCK
                                                   : platform::VK_SCROLL;
        const bool on = (platform::GetKeyState(key) & 1) != 0;
        if (label->isEnabled() != on)
            label->setEnabled(on);
    }
}

CCustomStatusBar::~CCustomStatusBar()
{
    LivingStatusBars().erase(this);
}

std::wstring CCustomStatusBar::GetMessageText() const
{
    return m_message->text().toStdWString();
}

void CCustomStatusBar::SetSessionsText(const std::wstring& text)
{
    SessionsText() = text;
    for (CCustomStatusBar* bar : LivingStatusBars())
        bar->m_message->setText(gui::ToQString(text));
}

uint32_t CCustomStatusBar::GetStateColour(int state)
{
    auto rgb = [](uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); };
    switch (state)
    {
    case 1: return rgb(222, 225, 0);
    case 2: return rgb(160, 0, 38);
    default: return rgb(91, 155, 91);
    }
}

std::vector<uint32_t> CCustomStatusBar::GetPaneIds() const
{
    if (m_indicatorShown)
        return {0, 0, kIndicatorCaps, kIndicatorNum, kIndicatorScroll};
    return {0, kIndicatorCaps, kIndicatorNum, kIndicatorScroll};
}

bool CCustomStatusBar::SetLayout(bool withIndicator)
{
    m_indicator->setVisible(withIndicator);
    return true;
}

void CCustomStatusBar::UpdateSubscriptionIndicator()
{
    if (m_settings.GetEnableSubscriptionIndicator() && m_subscriptions && m_subscriptions->IsActive())
    {
        const uint32_t limit = m_subscriptions->GetLimit();
        const uint32_t threshold = m_subscriptions->GetWarningThreshold();
        const uint32_t count = m_subscriptions->GetSubscribedCount();
        const uint32_t over = m_subscriptions->GetOversubscription();
        // The set reports "sending" while every instrument's prices were
        // asked for: no warning applies then.
        const bool sending = m_subscriptions->IsAllPricesRefused();
        m_limit = limit;
        m_count = count;
        m_oversubscription = over;
        const int state = (sending || count < threshold) ? 0 : (over > 0 ? 2 : 1);
        if (state == 0)
            m_text = Format(L"You are using %1% instrument subscription.",
                            L"You are using %1% instrument subscriptions.", count);
        else if (state == 2)
            m_text = Format(L"You are oversubscribed by %1% instrument subscription.",
                            L"You are oversubscribed by %1% instrument subscriptions.", over);
        else if (limit == count)
            m_text = Format(L"You are at your limit of %1% instrument subscription.",
                            L"You are at your limit of %1% instrument subscriptions.", limit);
        else
            m_text = (boost::wformat(L"You are using %1% out of a possible %2% instrument subscriptions.") % count %
                      limit)
                         .str();
        if (state != m_state)
        {
            m_state = state;
            m_indicator->update();
        }
        if (!m_indicatorShown)
        {
            setUpdatesEnabled(false);
            if (SetLayout(true))
                m_indicatorShown = true;
            setUpdatesEnabled(true);
            update();
        }
        return;
    }
    if (m_indicatorShown && SetLayout(false))
        m_indicatorShown = false;
}

std::wstring CCustomStatusBar::GetToolTipTextAt(const QPoint& globalPosition) const
{
    if (!m_indicatorShown)
        return {};
    const QRect pane(m_indicator->mapToGlobal(QPoint(0, 0)), m_indicator->size());
    return pane.contains(globalPosition) ? m_text : std::wstring();
}

bool CCustomStatusBar::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip)
    {
        auto* help = static_cast<QHelpEvent*>(event);
        const std::wstring text = GetToolTipTextAt(help->globalPos());
        if (text.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), gui::ToQString(text), this);
        return true;
    }
    return QStatusBar::event(event);
}

std::unique_ptr<CZentryStatusBar> CMfcStatusBar::CMyFactory::Create()
{
    return std::make_unique<CMfcStatusBar>(GetClientInstLocSubscriptions(),
                                           CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings());
}

CMfcStatusBar::CMfcStatusBar(CClientInstLocSubscriptions* subscriptions, CGeneralSettings& settings)
    : m_bar(new CCustomStatusBar(subscriptions, settings))
{
}

CMfcStatusBar::~CMfcStatusBar()
{
    // Once on a frame the frame owns the window.
    if (m_owned)
        delete m_bar.data();
}

bool CMfcStatusBar::Create(gui::CFrameWnd& frame)
{
    m_bar->setObjectName(QStringLiteral("StatusBar%1").arg(CCustomStatusBar::kStatusBarId));
    frame.setStatusBar(m_bar);
    m_owned = false;
    m_bar->setVisible(true);
    return true;
}

void CMfcStatusBar::Save(CPersistableDetails& details)
{
    const uint8_t visible = !m_bar->isHidden() ? 1 : 0;
    details.SetBinary(L"StatusBar", &visible, 1);
}

void CMfcStatusBar::Load(const CPersistableDetails& details)
{
    std::vector<uint8_t> bytes;
    const bool visible = !(details.GetBytes(L"StatusBar", bytes) && bytes.size() == 1) || bytes[0] != 0;
    if (visible != !m_bar->isHidden())
        m_bar->setVisible(visible);
}
