#include "platform/gui/OwnerWindow.h"

#include <vector>

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "platform/gui/Dialog.h"
#include "platform/gui/PropertySheet.h"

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
}
