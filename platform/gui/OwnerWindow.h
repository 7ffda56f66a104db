#pragma once
// The layers below the windows name the window a box or dialog belongs to as
// an untyped pointer. It is taken as a window only when it is one of the
// program's live widgets: anything else (a pointer to another object, a
// widget gone meanwhile) counts as no owner, never as a widget. A control
// stands for the window that holds it.
//
// A window that goes takes the windows it owns with it, each closed by its
// own close (a dialog's DestroyWindow, a modal loop's Cancel) before the
// toolkit deletes it with its owner: so each keeps its state and lets go of
// what it watches, as when the user closes it.

class QWidget;

namespace gui
{
class CDialog;
class CPropertySheet;

// The window of the live widget at that address; null for anything else.
QWidget* OwnerWindowOf(const void* owner);

// The window that a top-level window opened without a parent belongs to: the
// active window, else the application's main window (shown ones, never the
// window itself); null when there is none.
QWidget* ImplicitOwnerOf(const QWidget& window);
// Tells the window manager that the window belongs to the owner's window,
// which keeps it above that window and in its layer (always on top with an
// always-on-top owner).
void MakeTransientFor(QWidget& window, QWidget& owner);

// Closes the dialogs and then the property sheets that the window owns (the
// windows at its own level whose parent chain holds it), the windows they own
// first. A modal one's loop ends with Cancel; a modeless dialog is destroyed,
// a modeless sheet closed. Each close tolerates the window having gone by
// another's close meanwhile.
void CloseOwnedWindows(QWidget& window);
// Closes one dialog or sheet that way, with the windows it owns.
void CloseOwnedWindow(CDialog& dialog);
void CloseOwnedWindow(CPropertySheet& sheet);

// The window gets another owner (none when null) and stays where it stood,
// shown or hidden as it was (a new parent would hide it and may move it),
// without taking the activation; the active window stays active.
void SetOwnerInPlace(QWidget& window, QWidget* owner);

// On an X server a window manager keeps a window above the window its
// WM_TRANSIENT_FOR names and minimises it with that window. Qt writes the
// property only for dialogs, tool windows and pop-ups, and deletes it from
// every other window each time it shows: from then on, each plain top-level
// window that has an owner names it there whenever it shows or its owner
// changes, and a window that has none names none. Its window type, and so its
// title-bar buttons, stay as they are. When an owner shows, every window it
// owns (dialogs too) names it again: changing a window's flags makes its X
// window anew. Nothing happens on other platforms.
// Installing twice installs once.
void TellOwnersOnX11();

// A window whose minimise box is not for minimising (a detached sheet window
// goes back into its workbook's tabs) keeps its owner from the window
// manager: one that minimises an owned window together with its owner, and
// minimises the owned windows with their owner, would minimise the owner
// too and end the window whenever the owner is minimised.
void KeepOwnerFromWindowManager(QWidget& window);
}
