#pragma once
// The layers below the windows name the window a box or dialog belongs to as
// an untyped pointer. It is taken as a window only when it is one of the
// program's live widgets: anything else (a pointer to another object, a
// widget gone meanwhile) counts as no owner, never as a widget. A control
// stands for the window that holds it.

class QWidget;

namespace gui
{
// The window of the live widget at that address; null for anything else.
QWidget* OwnerWindowOf(const void* owner);
}
