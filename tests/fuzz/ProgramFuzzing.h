#pragma once
// The program as a fuzz target meets it: its own application object with
// every layer it installs (offscreen, in folders of its own), started once a
// process. Every message box is answered with its safe choice (No, else
// Cancel, else OK), so nothing an input names is started, saved or agreed
// to. Web pages are fetched through a proxy address nothing listens on, and
// the session bus is one that does not exist: nothing leaves the machine.
#include "app/program/ProgramLayers.h"
#include "app/shell/ZentryAppModule.h"
#include "platform/windowing/Prompter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define ZENTRY_PROGRAM_FUZZ_LEAK_CHECKED 1
#endif
#endif
#ifdef ZENTRY_PROGRAM_FUZZ_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace fuzzprogram
{
class CSafeAnswers : public platform::IPrompter
{
public:
    int Prompt(const platform::MessageBoxRequest& request) override
    {
        int buttons[3] = {};
        const int count = platform::ButtonsOf(request.flags, buttons);
        int answer = buttons[0];
        for (int i = 0; i < count; ++i)
            if (buttons[i] == platform::IDNO || (buttons[i] == platform::IDCANCEL && answer != platform::IDNO))
                answer = buttons[i];
        return answer;
    }
};

inline std::filesystem::path& WorkFolder()
{
    static std::filesystem::path folder;
    return folder;
}

inline void RemoveWorkFolder()
{
    std::error_code ignored;
    if (!WorkFolder().empty())
        std::filesystem::remove_all(WorkFolder(), ignored);
}

inline void PutEnvironment(const char* name, const std::filesystem::path& value)
{
    setenv(name, value.c_str(), 1);
}

// The program, started once a process in folders of its own.
inline CZentryAppModule& Program()
{
    static CZentryAppModule* program = [] {
        char pattern[] = "/tmp/zentry-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made)
            std::abort();
        WorkFolder() = made;
        std::atexit(RemoveWorkFolder);
        for (const char* sub : {"home", "config", "data", "cache", "runtime"})
            std::filesystem::create_directories(WorkFolder() / sub);
        chmod((WorkFolder() / "runtime").c_str(), 0700);
        PutEnvironment("HOME", WorkFolder() / "home");
        PutEnvironment("XDG_CONFIG_HOME", WorkFolder() / "config");
        PutEnvironment("XDG_DATA_HOME", WorkFolder() / "data");
        PutEnvironment("XDG_CACHE_HOME", WorkFolder() / "cache");
        PutEnvironment("XDG_RUNTIME_DIR", WorkFolder() / "runtime");
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        for (const char* proxy : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
            setenv(proxy, "http://127.0.0.1:1", 1);
        unsetenv("no_proxy");
        unsetenv("NO_PROXY");
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (WorkFolder() / "runtime" / "no-bus").string()).c_str(), 1);

        {
            // Fontconfig loses a pattern while it reads the system's
            // configuration (once a process, its own leak): read here with
            // the leak checker looking away, before Qt asks for it.
#ifdef ZENTRY_PROGRAM_FUZZ_LEAK_CHECKED
            __lsan::ScopedDisabler fontconfigReadsItsConfiguration;
#endif
            FcInit();
        }
        static CSafeAnswers answers;
        platform::SetPrompter(&answers);
        InstallProgramLayers();
        static int argc = 2;
        static char name[] = "zentry-fuzz";
        static char noSplash[] = "/nosplash";
        static char* argv[] = {name, noSplash, nullptr};
        auto* started = new CZentryAppModule(argc, argv);
        if (!started->InitInstance())
            std::abort();
        return started;
    }();
    return *program;
}

inline void Settle()
{
    for (int round = 0; round < 3; ++round)
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Every modal dialog the program opens (an input may make it ask, as a
// window that chooses its account does) is cancelled as soon as its loop
// runs, as a user who wants nothing of it would.
inline void CancelEveryDialog()
{
    static QTimer* timer = [] {
        auto* made = new QTimer(qApp);
        made->setInterval(10);
        QObject::connect(made, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        made->start();
        return made;
    }();
    (void)timer;
}
}
