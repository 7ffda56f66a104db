#pragma once
// Driving a modal dialog in a window test: the script runs once the dialog
// shows (and ends it), and the controls are typed into and clicked by id.

#include <functional>
#include <string>

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/gui/Dialog.h"

namespace dialogscript
{
inline int RunModal(gui::CDialog& dialog, std::function<void()> script)
{
    QTimer::singleShot(0, [script] { script(); });
    return dialog.DoModal();
}
inline std::wstring Text(gui::CDialog& dialog, int id) { return gui::GetWindowTextOf(dialog.GetDlgItem(id)); }
inline void Type(gui::CDialog& dialog, int id, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(id));
    ASSERT_NE(edit, nullptr) << id;
    edit->setText(text);
}
inline void Click(gui::CDialog& dialog, int id)
{
    auto* button = qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
}
// The user chooses a row of a list box: it becomes the current row and the
// dialog hears of the change, as of every change the user makes.
inline void ChooseRow(gui::CDialog& dialog, int id, int row)
{
    auto* list = qobject_cast<QListWidget*>(dialog.GetDlgItem(id));
    ASSERT_NE(list, nullptr) << id;
    list->setCurrentRow(row);
    dialog.SendCommand(id, gui::LBN_SELCHANGE);
}
inline bool Checked(gui::CDialog& dialog, int id)
{
    auto* button = qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id));
    return button && button->isChecked();
}
}
