#pragma once
// Helpers of the window tests: the one application object of a test process
// (offscreen), the program's resource package made current, and grabbing a
// window to a PNG file under the build's "screenshots" folder for a person to
// look at.

#include <functional>
#include <string>

#include <QApplication>
#include <QComboBox>
#include <QTimer>

class QWidget;

namespace testsupport
{
// Makes the QApplication on first use (offscreen, with the program's font
// configuration); later calls do nothing.
void EnsureGuiApplication();
// Put first among a fixture's members, it makes the application before the
// fixture's own widgets are made.
struct CGuiApplication
{
    CGuiApplication() { EnsureGuiApplication(); }
};
// Loads the resource package at path (with the program's version) and makes
// it current; false with the reason printed when it is refused.
bool UseResourcePackage(const std::string& path);
// Reads a package from text (any version) and makes it current; false with
// the reason printed when it is malformed.
bool UseResourcePackageText(const char* text);
// Renders the window into <build>/screenshots/<name>.png; answers the path,
// empty when it could not be written.
std::string GrabToPng(QWidget& window, const std::string& name);
// Lets the event loop run posted events, paint and delete what was
// deleted later.
void ProcessEvents();
// Right-clicks the widget itself (where none of its controls takes the
// click) and chooses the item of that text from the menu that opens; false
// when no menu opens or it holds no such item.
bool ChooseFromContextMenu(QWidget& widget, const QString& item);
// Replaces the text of an editable combo box by keys, as the user does:
// everything is selected and deleted, then the text is typed.
void TypeInto(QComboBox& combo, const QString& text);
// Runs step once a dialog of type T is the active modal window (polling
// from the event loop that its modal run starts).
template <typename T> void WhenModal(std::function<void(T&)> step)
{
    QTimer::singleShot(10, [step] {
        if (auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget()))
            step(*dialog);
        else
            WhenModal<T>(step);
    });
}
}
