#include "app/shell/TopLevelAndFlashWindowDlgBase.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QWidget>

#include "app/shell/ZentryGuiEnvironment.h"
#include "settings/PersistableDetails.h"
#include "settings/ToolsOptionsManager.h"

namespace
{
bool IsSingleFrameMode()
{
    return CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings().GetSingleFrameMode();
}

QWidget* ProgramMainWindow()
{
    CZentryGuiEnvironment* environment = CZentryGuiEnvironment::Get();
    return environment ? environment->GetMainWindow() : nullptr;
}
}

// Opens the system menu where the user right-clicks the window: the context
// menu request reaches the window itself when none of its controls takes it.
class CTopLevelAndFlashWindowDlgBase::CMenuOpener : public QObject
{
public:
    explicit CMenuOpener(QMenu& menu) : m_menu(menu) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ContextMenu)
            return false;
        m_menu.popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        event->accept();
        return true;
    }

private:
    QMenu& m_menu;
};

CTopLevelAndFlashWindowDlgBase::CTopLevelAndFlashWindowDlgBase(QWidget* window) : m_window(window)
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] { OnTick(); });
}

CTopLevelAndFlashWindowDlgBase::~CTopLevelAndFlashWindowDlgBase() { delete m_systemMenu; }

bool CTopLevelAndFlashWindowDlgBase::AddSystemMenuItem(bool initialState)
{
    if (IsSingleFrameMode())
    {
        m_alwaysOnTop = false;
        return true;
    }
    m_alwaysOnTop = initialState;
    if (!m_window)
        return false;
    if (!m_systemMenu)
    {
        m_systemMenu = new QMenu;
        // The window's own entries come first; the item goes at position 5
        // or last when there are fewer.
        m_onTopItem = new QAction(QStringLiteral("Always on Top"), m_systemMenu);
        m_onTopItem->setCheckable(true);
        m_onTopItem->setData(kAlwaysOnTopCommand);
        const auto actions = m_systemMenu->actions();
        m_systemMenu->insertAction(actions.size() > 5 ? actions[5] : nullptr, m_onTopItem);
        QObject::connect(m_onTopItem, &QAction::triggered, [this] { Toggle(); });
        m_window->setContextMenuPolicy(Qt::DefaultContextMenu);
        m_menuOpener = std::make_unique<CMenuOpener>(*m_systemMenu);
        m_window->installEventFilter(m_menuOpener.get());
    }
    Apply();
    return true;
}

void CTopLevelAndFlashWindowDlgBase::Apply()
{
    if (m_onTopItem)
        m_onTopItem->setChecked(m_alwaysOnTop);
    if (!m_window || m_window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == m_alwaysOnTop)
        return;
    // Changing the flag re-creates the window: keep where it is and whether
    // it shows.
    const bool visible = m_window->isVisible();
    const QRect geometry = m_window->geometry();
    m_window->setWindowFlag(Qt::WindowStaysOnTopHint, m_alwaysOnTop);
    m_window->setGeometry(geometry);
    if (visible)
        m_window->show();
}

void CTopLevelAndFlashWindowDlgBase::Toggle()
{
    m_alwaysOnTop = !m_alwaysOnTop;
    Apply();
}

void CTopLevelAndFlashWindowDlgBase::Restore(const CPersistableDetails& details)
{
    if (IsSingleFrameMode())
        return;
    std::vector<uint8_t> bytes;
    if (details.GetBytes(L"OnTop", bytes) && bytes.size() == 1)
        m_alwaysOnTop = bytes[0] != 0;
    Apply();
}

void CTopLevelAndFlashWindowDlgBase::Save(CPersistableDetails& details) const
{
    if (IsSingleFrameMode())
        return;
    const uint8_t byte = m_alwaysOnTop ? 1 : 0;
    details.SetBinary(L"OnTop", &byte, 1);
}

void CTopLevelAndFlashWindowDlgBase::OnMarshallerActivate(bool active)
{
    if (!m_window || !active || IsSingleFrameMode())
        return;
    // Qt offers no placing of one top-level window behind another: a window
    // on top is raised again, any other keeps its place.
    if (m_alwaysOnTop)
        m_window->raise();
}

void CTopLevelAndFlashWindowDlgBase::StartFlashing(uint32_t ticks, uint32_t tickMilliseconds)
{
    if (m_timer.isActive())
        return;
    m_flashesLeft = ticks;
    m_timer.start(static_cast<int>(tickMilliseconds));
}

void CTopLevelAndFlashWindowDlgBase::OnTick()
{
    if (m_flashesLeft == 0)
    {
        m_flashOn = false;
        m_timer.stop();
        return;
    }
    if (QWidget* main = ProgramMainWindow(); main && main->isMinimized())
        QApplication::alert(main, m_timer.interval());
    m_flashOn = !m_flashOn;
    if (m_flashOn && m_window)
        QApplication::alert(m_window, m_timer.interval());
    --m_flashesLeft;
}
