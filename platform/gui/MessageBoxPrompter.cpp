#include "platform/gui/MessageBoxPrompter.h"

#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include "platform/gui/OwnerWindow.h"
#include "platform/gui/QtText.h"
#include "platform/gui/ModalLoops.h"

namespace gui
{
namespace
{
QMessageBox::StandardButton ButtonFor(int answer)
{
    switch (answer)
    {
    case platform::IDOK: return QMessageBox::Ok;
    case platform::IDCANCEL: return QMessageBox::Cancel;
    case platform::IDABORT: return QMessageBox::Abort;
    case platform::IDRETRY: return QMessageBox::Retry;
    case platform::IDIGNORE: return QMessageBox::Ignore;
    case platform::IDYES: return QMessageBox::Yes;
    case platform::IDNO: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

QMessageBox::Icon IconFor(uint32_t flags)
{
    switch (flags & platform::MB_ICONMASK)
    {
    case platform::MB_ICONERROR: return QMessageBox::Critical;
    case platform::MB_ICONQUESTION: return QMessageBox::Question;
    case platform::MB_ICONWARNING: return QMessageBox::Warning;
    case platform::MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}
}

int CMessageBoxPrompter::Prompt(const platform::MessageBoxRequest& request)
{
    QMessageBox box(IconFor(request.flags), ToQString(request.caption), ToQString(request.text), QMessageBox::NoButton,
                    OwnerWindowOf(request.owner));
    int buttons[3] = {};
    const int count = platform::ButtonsOf(request.flags, buttons);
    for (int i = 0; i < count; ++i)
        box.addButton(ButtonFor(buttons[i]));
    box.setDefaultButton(ButtonFor(platform::DefaultAnswerOf(request.flags)));
    if (request.flags & platform::MB_TOPMOST)
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    ExecModal(box);
    for (int i = 0; i < count; ++i)
        if (box.clickedButton() == box.button(ButtonFor(buttons[i])))
            return buttons[i];
    // Closed without a button: the answer of Escape, when the box has one.
    for (int i = 0; i < count; ++i)
        if (buttons[i] == platform::IDCANCEL)
            return platform::IDCANCEL;
    return count == 1 ? buttons[0] : 0;
}
}
