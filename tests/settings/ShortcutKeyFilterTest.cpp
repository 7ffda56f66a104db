#include "settings/ShortcutKeyFilter.h"

#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <vector>

#include "settings/KBShortcutMapper.h"
#include "tests/settings/GeneralSwitches.h"
#include "tests/support/gui/GuiTest.h"

namespace
{
struct CFilterRecordingView : IShortcutCommandTarget
{
    bool OnShortcutCommand(int32_t command) override
    {
        commands.push_back(command);
        return accepts;
    }
    std::vector<int32_t> commands;
    bool accepts = true;
};
}

TEST(ShortcutKeyFilter, AConsumedOrBoundKeyTypesNothing)
{
    testsupport::EnsureGuiApplication();
    testsupport::SetGeneralSwitches(true, false);
    CKBShortcutMapper mapper(nullptr);
    mapper.ResetToDefaults();
    CFilterRecordingView view;
    QLineEdit edit;
    CShortcutKeyFilter filter(mapper, view);
    edit.installEventFilter(&filter);

    QTest::keyClick(&edit, Qt::Key_Space);
    QTest::keyClick(&edit, Qt::Key_Asterisk, Qt::KeypadModifier);
    QTest::keyClick(&edit, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(view.commands, (std::vector<int32_t>{CKBShortcutMapper::InvestigatePrice, CKBShortcutMapper::UpdatePrice,
                                                   CKBShortcutMapper::ShowOrderHistory}));
    EXPECT_EQ(edit.text(), QString());

    // Unbound keys type; a bound key whose command the view refuses is
    // dropped all the same.
    QTest::keyClick(&edit, Qt::Key_X);
    QTest::keyClick(&edit, Qt::Key_Asterisk, Qt::ShiftModifier);
    view.accepts = false;
    QTest::keyClick(&edit, Qt::Key_Space);
    EXPECT_EQ(edit.text(), QStringLiteral("x*"));
    EXPECT_EQ(view.commands.back(), CKBShortcutMapper::InvestigatePrice);
}
