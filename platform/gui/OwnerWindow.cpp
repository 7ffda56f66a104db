#include "platform/gui/OwnerWindow.h"

#include <vector>

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include "platform/gui/Dialog.h"
#include "platform/gui/PropertySheet.h"
#include "platform/gui/WinApp.h"

namespace gui
{
QWidget* OwnerWindowOf(const void* owner)
{
    if (!owner)
        return nullptr;
    for (QWidget* widget : QApplication::allWidgets())
        if (static_cast<const void*>(widget) == owner)
            return widget->window();
    return nullptr;
}

QWidget* ImplicitOwnerOf(const QWidget& window)
{
    const auto shown = [&window](QWidget* candidate) {
        return candidate && candidate != &window && candidate->isVisible() ? candidate : nullptr;
    };
    if (QWidget* active = shown(QApplication::activeWindow()))
        return active;
    return CWinApp::Get() ? shown(CWinApp::Get()->GetMainWnd()) : nullptr;
}

void MakeTransientFor(QWidget& window, QWidget& owner)
{
    QWidget* ownerWindow = owner.window();
    if (!window.isWindow() || ownerWindow == &window || !ownerWindow->windowHandle())
        return;
    window.winId();
    if (QWindow* handle = window.windowHandle())
        handle->setTransientParent(ownerWindow->windowHandle());
}

namespace
{
bool HasAncestor(const QWidget* window, const QWidget* ancestor)
{
    for (const QWidget* parent = window->parentWidget(); parent; parent = parent->parentWidget())
        if (parent == ancestor)
            return true;
    return false;
}
}

void CloseOwnedWindow(CDialog& dialog)
{
    QPointer<CDialog> alive(&dialog);
    CloseOwnedWindows(dialog);
    if (!alive)
        return;
    if (dialog.IsModalLoopRunning())
        dialog.EndDialog(IDCANCEL);
    else if (dialog.IsWindowCreated())
        dialog.DestroyWindow();
}

void CloseOwnedWindow(CPropertySheet& sheet)
{
    QPointer<CPropertySheet> alive(&sheet);
    CloseOwnedWindows(sheet);
    if (!alive)
        return;
    // A modal sheet's loop ends as its Cancel button would end it; a
    // modeless sheet is closed.
    if (sheet.isModal())
        static_cast<QDialog&>(sheet).reject();
    else
        sheet.close();
}

void CloseOwnedWindows(QWidget& window)
{
    QWidgetList level;
    if (window.isWindow() || !window.parentWidget())
        level = QApplication::topLevelWidgets();
    else
        for (QObject* child : window.parentWidget()->children())
            if (auto* widget = qobject_cast<QWidget*>(child))
                level.push_back(widget);

    std::vector<QPointer<CDialog>> dialogs;
    std::vector<QPointer<CPropertySheet>> sheets;
    for (QWidget* candidate : level)
    {
        if (candidate == &window || !HasAncestor(candidate, &window))
            continue;
        if (auto* dialog = dynamic_cast<CDialog*>(candidate))
            dialogs.emplace_back(dialog);
        else if (auto* sheet = dynamic_cast<CPropertySheet*>(candidate))
            sheets.emplace_back(sheet);
    }
    for (const auto& dialog : dialogs)
        if (dialog)
            CloseOwnedWindow(*dialog);
    for (const auto& sheet : sheets)
        if (sheet)
            CloseOwnedWindow(*sheet);
}

void SetOwnerInPlace(QWidget& window, QWidget* owner)
{
    // A new parent hides the window: it comes back where it was, without
    // taking the activation from the window that has it. A hidden window that
    // never had a place of its own keeps none, so that it is still placed
    // over its owner when it first shows; a shown one stays where it stands
    // (a dialog without a place would be centred again as it shows), still
    // without a place of its own.
    const bool shown = window.isVisible();
    const bool active = window.isActiveWindow();
    const bool placed = window.testAttribute(Qt::WA_Moved);
    const QRect place = window.geometry();
    window.setParent(owner, window.windowFlags());
    if (placed || shown)
        window.setGeometry(place);
    if (!shown)
        return;
    const bool quiet = window.testAttribute(Qt::WA_ShowWithoutActivating);
    window.setAttribute(Qt::WA_ShowWithoutActivating, true);
    window.show();
    window.setAttribute(Qt::WA_ShowWithoutActivating, quiet);
    window.setAttribute(Qt::WA_Moved, placed);
    if (active)
        window.activateWindow();
}

namespace
{
const char* const kOwnerKeptFromManager = "zentryOwnerKeptFromWindowManager";

// The shown window of the top-level window that owns the widget's window.
QWindow* OwnerHandle(const QWidget& window)
{
    const QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    QWindow* handle = owner ? owner->windowHandle() : nullptr;
    return handle && handle->handle() ? handle : nullptr;
}

// Names the window's owner in its WM_TRANSIENT_FOR, or removes the property
// when it has none. Qt writes it for its own transient kinds as they show;
// they are written here only as their owner shows (`ownerShown`), which may
// be in a window made anew that Qt's property does not name.
void WriteOwner(xcb_connection_t* connection, QWidget& widget, bool ownerShown)
{
    QWindow* window = widget.windowHandle();
    if (!widget.isWindow() || !window || !window->handle())
        return;
    QWindow* owner = OwnerHandle(widget);
    if (window->type() != Qt::Window && !(ownerShown && owner))
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    if (owner && !widget.property(kOwnerKeptFromManager).toBool())
    {
        const auto ownerId = static_cast<xcb_window_t>(owner->winId());
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                            &ownerId);
    }
    else
        xcb_delete_property(connection, id, XCB_ATOM_WM_TRANSIENT_FOR);
}

class COwnerTeller : public QObject
{
public:
    explicit COwnerTeller(xcb_connection_t* connection) : m_connection(connection) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // ShowToParent comes once the window has been mapped, after Qt
        // removed the property; ParentChange once the transient parent
        // follows the new owner. A window shown may have been made anew
        // (changing its flags does that): the windows it owns name it again.
        const QEvent::Type type = event->type();
        if ((type != QEvent::ShowToParent && type != QEvent::ParentChange) || !watched->isWidgetType())
            return false;
        auto& widget = *static_cast<QWidget*>(watched);
        if (!widget.isWindow())
            return false;
        WriteOwner(m_connection, widget, false);
        if (type == QEvent::ShowToParent)
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window != &widget && window->parentWidget() && window->parentWidget()->window() == &widget)
                    WriteOwner(m_connection, *window, true);
        xcb_flush(m_connection);
        return false;
    }

private:
    xcb_connection_t* m_connection;
};
}

void KeepOwnerFromWindowManager(QWidget& window) { window.setProperty(kOwnerKeptFromManager, true); }

void TellOwnersOnX11()
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = application ? application->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    const char* const name = "zentry-owner-teller";
    if (application->findChild<QObject*>(QLatin1String(name), Qt::FindDirectChildrenOnly))
        return;
    auto* teller = new COwnerTeller(x11->connection());
    teller->setObjectName(QLatin1String(name));
    teller->setParent(application);
    application->installEventFilter(teller);
    // Windows shown before it came.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            WriteOwner(x11->connection(), *widget, false);
    xcb_flush(x11->connection());
}
}
