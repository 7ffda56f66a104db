// An exception out of an event handler under the program's application
// object. The test processes share a plain QApplication, so the program's
// own is made in a process of its own: the handlers' failures are logged,
// the user is told of the first only, and the event loop goes on (timers
// fire, deleted objects go).

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/gui/GuardedApplication.h"
#include "platform/gui/WinApp.h"
#include "platform/windowing/Prompter.h"

namespace
{
constexpr auto kOutOfMemory = QEvent::User;
constexpr auto kUnknownThrow = static_cast<QEvent::Type>(QEvent::User + 1);

class ThrowingReceiver : public QObject
{
public:
    bool event(QEvent* event) override
    {
        if (event->type() == kOutOfMemory)
            throw std::bad_alloc();
        if (event->type() == kUnknownThrow)
            throw 42;
        return QObject::event(event);
    }
};

class NotedPrompter : public platform::IPrompter
{
public:
    int Prompt(const platform::MessageBoxRequest& request) override
    {
        texts.push_back(request.text);
        return platform::IDOK;
    }
    std::vector<std::wstring> texts;
};

// What the program's application made of two failing handlers: the process
// exit code says which expectation failed (0 when none did).
int RunFailingHandlers()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    NotedPrompter prompter;
    platform::SetPrompter(&prompter);
    static int argc = 1;
    static char name[] = "guarded";
    static char* argv[] = {name, nullptr};
    int code = 0;
    {
        gui::CWinApp program(argc, argv);
        auto* application = dynamic_cast<gui::CGuardedApplication*>(QCoreApplication::instance());
        if (!application)
            return 2;
        ThrowingReceiver receiver;
        QCoreApplication::postEvent(&receiver, new QEvent(kOutOfMemory));
        QCoreApplication::postEvent(&receiver, new QEvent(kUnknownThrow));
        QPointer<QObject> later = new QObject;
        later->deleteLater();
        bool timerFired = false;
        QTimer::singleShot(100, [&timerFired] {
            timerFired = true;
            QCoreApplication::quit();
        });
        QApplication::exec();
        if (application->GetFailureCount() != 2 || !timerFired || !later.isNull())
            code = 3;
        else if (prompter.texts.size() != 1 || prompter.texts[0].find(L"std::bad_alloc") == std::wstring::npos)
            code = 4;
    }
    platform::SetPrompter(nullptr);
    return code;
}
}

TEST(GuardedApplication, FailingHandlersAreLoggedTheUserToldOnceAndTheProgramGoesOn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const int code = RunFailingHandlers();
            std::fflush(stderr);
            // Without the exit handlers: the process ends as the loop left it.
            _exit(code);
        },
        testing::ExitedWithCode(0), "event handler failed.*std::bad_alloc.*event handler failed.*unknown kind");
}
