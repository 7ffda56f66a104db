#include "ui/hover/HoverSubclassMgr.h"

#include <vector>

#include <QEvent>

#include "platform/gui/WindowMessages.h"

namespace
{
CHoverSubclassMgr* g_instance = nullptr;

// An instance still there when the process ends goes then.
struct CInstanceReaper
{
    ~CInstanceReaper() { CHoverSubclassMgr::DeleteInstance(); }
} g_reaper;
}

// The hook every subclassed window carries: an event filter that offers the
// window's messages to its record.
class CHoverSubclassMgr::CHook : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // After the manager's shut-down, and for a window it keeps no record
        // of, the window handles its messages itself.
        CHoverSubclassMgr* manager = Existing();
        if (!manager || !watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        CSubclassedWnd* record = manager->Find(window);
        if (!record)
            return false;
        uint32_t message = 0, wParam = 0;
        int32_t lParam = 0;
        if (!gui::MessageFromEvent(*event, message, wParam, lParam) || !record->IsHooked(message))
            return false;
        bool handled = false;
        record->WindowProc(window, message, wParam, lParam, handled);
        return handled;
    }
};

int32_t CHoverSubclassMgr::CSubclassedWnd::WindowProc(QWidget* window, unsigned message, unsigned wParam,
                                                      int32_t lParam, bool& handled)
{
    int32_t result = 0;
    handled = false;
    if (IsHooked(message))
        fire(window, message, wParam, lParam, result, handled);
    // A receiver may have unsubclassed the window: this record is not touched
    // again.
    if (message == gui::WM_DESTROY)
        if (CHoverSubclassMgr* manager = Existing())
            manager->DropDestroyedReference(window);
    return result;
}

CHoverSubclassMgr::CHoverSubclassMgr() : m_hook(std::make_unique<CHook>()) {}

CHoverSubclassMgr& CHoverSubclassMgr::Instance()
{
    if (!g_instance)
        g_instance = new CHoverSubclassMgr();
    return *g_instance;
}

CHoverSubclassMgr* CHoverSubclassMgr::Existing() { return g_instance; }

void CHoverSubclassMgr::DeleteInstance()
{
    CHoverSubclassMgr* instance = g_instance;
    g_instance = nullptr;
    delete instance;
}

CHoverSubclassMgr::~CHoverSubclassMgr()
{
    // Every window is unhooked, whatever its count: no hook may outlive the
    // manager that answers it.
    while (!m_windows.empty())
        Restore(m_windows.begin());
}

CHoverSubclassMgr::CSubclassedWnd* CHoverSubclassMgr::Subclass(QWidget* window)
{
    if (!window)
        return nullptr;
    auto found = m_windows.find(window);
    if (found != m_windows.end())
    {
        if (found->second.m_window)
        {
            ++found->second.m_refCount;
            return &found->second;
        }
        // The record of a window that is gone, whose address a new widget now
        // has: it stands for nothing any more.
        Restore(found);
    }
    CSubclassedWnd& record = m_windows.try_emplace(window, window).first->second;
    window->installEventFilter(m_hook.get());
    // A widget announces its destruction at the start of its own destructor,
    // still a widget and before its children go: that is its WM_DESTROY.
    record.m_destroyWatch =
        QObject::connect(window, &QObject::destroyed, m_hook.get(), [this, window] { OnWindowDestroyed(window); });
    return &record;
}

CHoverSubclassMgr::CSubclassedWnd* CHoverSubclassMgr::Find(QWidget* window)
{
    const auto found = m_windows.find(window);
    return found == m_windows.end() ? nullptr : &found->second;
}

bool CHoverSubclassMgr::Unsubclass(QWidget* window, bool force)
{
    const auto found = m_windows.find(window);
    if (found == m_windows.end())
        return false;
    if (--found->second.m_refCount < 1 || force)
        Restore(found);
    return true;
}

void CHoverSubclassMgr::Restore(std::map<QWidget*, CSubclassedWnd>::iterator record)
{
    QObject::disconnect(record->second.m_destroyWatch);
    if (QWidget* window = record->second.m_window)
        window->removeEventFilter(m_hook.get());
    m_windows.erase(record);
}

void CHoverSubclassMgr::DropDestroyedReference(QWidget* window)
{
    const auto found = m_windows.find(window);
    if (found != m_windows.end() && --found->second.m_refCount <= 0)
        Restore(found);
}

void CHoverSubclassMgr::OnWindowDestroyed(QWidget* window)
{
    CSubclassedWnd* record = Find(window);
    if (!record)
        return;
    bool handled = false;
    record->WindowProc(window, gui::WM_DESTROY, 0, 0, handled);
}
