#include "platform/gui/OwnerWindow.h"

#include <QApplication>
#include <QWidget>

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
}
