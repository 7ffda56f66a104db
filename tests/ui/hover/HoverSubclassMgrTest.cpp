#include "ui/hover/HoverSubclassMgr.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/WindowMessages.h"
#include "tests/support/gui/GuiTest.h"

namespace
{
// A receiver that writes down what it hears and may answer the message.
class CRecordingListener : public sigslot::has_slots<>
{
public:
    struct CHeard
    {
        unsigned message;
        int32_t resultSeen;
        bool handledSeen;
    };

    void OnMessage(QWidget*, unsigned message, unsigned, int32_t, int32_t& result, bool& handled)
    {
        heard.push_back({message, result, handled});
        if (answer)
        {
            result = answerResult;
            handled = true;
        }
    }

    std::vector<CHeard> heard;
    bool answer = false;
    int32_t answerResult = 0;
};

void TypeKey(QWidget& widget, Qt::Key key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &release);
}

class HoverSubclassMgrTest : public ::testing::Test
{
protected:
    ~HoverSubclassMgrTest() override { CHoverSubclassMgr::DeleteInstance(); }

    CHoverSubclassMgr::CSubclassedWnd* Hook(QWidget& window, CRecordingListener& listener,
                                             std::initializer_list<unsigned> messages)
    {
        CHoverSubclassMgr::CSubclassedWnd* record = CHoverSubclassMgr::Instance().Subclass(&window);
        record->attach(&listener, &CRecordingListener::OnMessage);
        for (unsigned message : messages)
            record->HookMessage(message);
        return record;
    }

    testsupport::CGuiApplication app;
    QLineEdit field;
};

TEST_F(HoverSubclassMgrTest, RecordsAreCountedAndRestoredAtTheLastRelease)
{
    CHoverSubclassMgr& manager = CHoverSubclassMgr::Instance();
    EXPECT_EQ(manager.Subclass(nullptr), nullptr);
    EXPECT_FALSE(manager.Unsubclass(&field, false));

    CRecordingListener listener;
    CHoverSubclassMgr::CSubclassedWnd* first = Hook(field, listener, {gui::WM_KEYDOWN});
    CHoverSubclassMgr::CSubclassedWnd* second = manager.Subclass(&field);
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->GetRefCount(), 2);

    EXPECT_TRUE(manager.Unsubclass(&field, false));
    TypeKey(field, Qt::Key_A, "a");
    EXPECT_EQ(listener.heard.size(), 1u) << "still hooked after the first release";

    EXPECT_TRUE(manager.Unsubclass(&field, false));
    EXPECT_EQ(manager.Find(&field), nullptr);
    TypeKey(field, Qt::Key_B, "b");
    EXPECT_EQ(listener.heard.size(), 1u) << "the hook went with the record";
    EXPECT_EQ(field.text(), "ab");

    // Forced: at once, whatever the count.
    Hook(field, listener, {gui::WM_KEYDOWN});
    manager.Subclass(&field);
    manager.Subclass(&field);
    EXPECT_TRUE(manager.Unsubclass(&field, true));
    EXPECT_EQ(manager.Find(&field), nullptr);
    TypeKey(field, Qt::Key_C, "c");
    EXPECT_EQ(listener.heard.size(), 1u);
}

TEST_F(HoverSubclassMgrTest, ReceiversHearHookedMessagesInOrderAndMayAnswerThem)
{
    CRecordingListener answering, second;
    answering.answer = true;
    answering.answerResult = 5;
    CHoverSubclassMgr::CSubclassedWnd* record = Hook(field, answering, {gui::WM_KEYDOWN});
    record->attach(&second, &CRecordingListener::OnMessage);

    // Key releases are not hooked: nobody hears them.
    TypeKey(field, Qt::Key_X, "x");
    EXPECT_EQ(field.text(), "") << "the answered press never reached the field";
    ASSERT_EQ(answering.heard.size(), 1u);
    EXPECT_EQ(answering.heard[0].message, gui::WM_KEYDOWN);
    ASSERT_EQ(second.heard.size(), 1u);
    EXPECT_EQ(second.heard[0].resultSeen, 5);
    EXPECT_TRUE(second.heard[0].handledSeen);

    bool handled = false;
    EXPECT_EQ(record->WindowProc(&field, gui::WM_KEYDOWN, 'Y', 0, handled), 5);
    EXPECT_TRUE(handled);
    handled = true;
    EXPECT_EQ(record->WindowProc(&field, gui::WM_KEYUP, 'Y', 0, handled), 0);
    EXPECT_FALSE(handled);
    EXPECT_EQ(answering.heard.size(), 2u);

    // Unanswered, the field handles its keys itself.
    answering.answer = false;
    TypeKey(field, Qt::Key_Z, "z");
    EXPECT_EQ(field.text(), "z");
}

TEST_F(HoverSubclassMgrTest, DestructionDropsOneCount)
{
    CHoverSubclassMgr& manager = CHoverSubclassMgr::Instance();
    CRecordingListener listener;
    auto once = std::make_unique<QLineEdit>();
    QWidget* onceHandle = once.get();
    Hook(*once, listener, {gui::WM_DESTROY});
    once.reset();
    EXPECT_EQ(manager.Find(onceHandle), nullptr);
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].message, gui::WM_DESTROY);

    auto twice = std::make_unique<QLineEdit>();
    QWidget* twiceHandle = twice.get();
    manager.Subclass(twice.get());
    manager.Subclass(twice.get());
    twice.reset();
    ASSERT_NE(manager.Find(twiceHandle), nullptr);
    EXPECT_EQ(manager.Find(twiceHandle)->GetRefCount(), 1);
    EXPECT_TRUE(manager.Unsubclass(twiceHandle, false));
    EXPECT_EQ(manager.Find(twiceHandle), nullptr);
}

TEST_F(HoverSubclassMgrTest, DestructionIsHeardWhileTheWindowIsStillAWidgetWithItsChildren)
{
    // The widget's own destruction announces it before its children go: the
    // receiver may still use the window as a widget.
    struct CInspectingListener : sigslot::has_slots<>
    {
        void OnMessage(QWidget* window, unsigned message, unsigned, int32_t, int32_t&, bool&)
        {
            if (message != gui::WM_DESTROY)
                return;
            const QWidget* child = window->findChild<QWidget*>(QStringLiteral("inner"));
            seen = child ? child->objectName().toStdString() + " " + window->objectName().toStdString() : "gone";
        }
        std::string seen;
    } listener;
    auto window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("outer"));
    (new QLineEdit(window.get()))->setObjectName(QStringLiteral("inner"));
    CHoverSubclassMgr::CSubclassedWnd* record = CHoverSubclassMgr::Instance().Subclass(window.get());
    record->attach(&listener, &CInspectingListener::OnMessage);
    record->HookMessage(gui::WM_DESTROY);
    window.reset();
    EXPECT_EQ(listener.seen, "inner outer");
}

TEST_F(HoverSubclassMgrTest, ShutDownUnhooksEveryWindowAndMakesNoNewManager)
{
    CRecordingListener listener;
    Hook(field, listener, {gui::WM_KEYDOWN, gui::WM_SETFOCUS});
    CHoverSubclassMgr::Instance().Subclass(&field);
    CHoverSubclassMgr::DeleteInstance();
    EXPECT_EQ(CHoverSubclassMgr::Existing(), nullptr);

    listener.answer = true;
    TypeKey(field, Qt::Key_Q, "q");
    EXPECT_EQ(field.text(), "q") << "the window handles its own keys once the manager is gone";
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_EQ(CHoverSubclassMgr::Existing(), nullptr);
}
}
