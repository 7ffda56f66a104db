#pragma once
// Typing into a grid view as a user does: the first character starts the
// edit of the current cell, the rest go to its editor, and keys such as
// Return go to the editor while it is open, else to the view.

#include <QLineEdit>
#include <QString>
#include <QTest>

#include "platform/gui/GXGridView.h"
#include "tests/support/gui/GuiTest.h"

namespace gridtest
{
inline QWidget* KeyTarget(gui::CGXGridView& grid)
{
    if (grid.IsCurrentCellEditing())
        if (auto* editor = grid.findChild<QLineEdit*>())
            return editor;
    return &grid;
}

inline void PressKey(gui::CGXGridView& grid, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(KeyTarget(grid), key, modifiers);
    testsupport::ProcessEvents();
}

// Types the text and, when given, presses the key that ends it.
inline void TypeText(gui::CGXGridView& grid, const QString& text, Qt::Key end = Qt::Key_unknown)
{
    for (const QChar ch : text)
        QTest::keyClick(KeyTarget(grid), ch.toLatin1());
    if (end != Qt::Key_unknown)
        PressKey(grid, end);
}
}
