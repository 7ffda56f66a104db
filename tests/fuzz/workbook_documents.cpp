// Workbooks opened as the program opens them: the program's own application
// object with every layer it installs (offscreen, in folders of its own),
// its document manager opening the file, the workbook's frame showing it and
// every sheet laid out and drawn, then the workbook closed. Pictures,
// formulas, web sheets, links and wizard settings inside a workbook are read
// by the program's real services, not by fakes.
//
// Every message box is answered with its safe choice (No, else Cancel, else
// OK), so nothing a workbook names is started, saved or agreed to. Web pages
// are fetched through a proxy address nothing listens on, and the session
// bus is one that does not exist: nothing leaves the machine.
//
// Besides the sanitisers, memory and time are oracles: tools/fuzz.sh runs
// this target with the limits of workbook_documents.options, so an input
// that makes the program hold or work far more than a workbook should is a
// finding. The time limit leaves room for the widest grid a workbook may
// hold: drawing a thousand columns takes tens of seconds here, under the
// sanitisers and coverage of every library, where the release build takes
// a fraction of a second.
#include "app/program/ProgramLayers.h"
#include "app/shell/ZentryAppModule.h"
#include "app/shell/ZentryDoc.h"
#include "grid/workbook/ZentryWorkbookFrame.h"
#include "platform/text/Text.h"
#include "platform/windowing/Prompter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define ZENTRY_WORKBOOK_FUZZ_LEAK_CHECKED 1
#endif
#endif
#ifdef ZENTRY_WORKBOOK_FUZZ_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace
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

std::filesystem::path& WorkFolder()
{
    static std::filesystem::path folder;
    return folder;
}

void RemoveWorkFolder()
{
    std::error_code ignored;
    if (!WorkFolder().empty())
        std::filesystem::remove_all(WorkFolder(), ignored);
}

void PutEnvironment(const char* name, const std::filesystem::path& value)
{
    setenv(name, value.c_str(), 1);
}

// The program, started once a process in folders of its own.
CZentryAppModule& Program()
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
#ifdef ZENTRY_WORKBOOK_FUZZ_LEAK_CHECKED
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

void Settle()
{
    for (int round = 0; round < 3; ++round)
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CZentryAppModule& program = Program();
    const std::filesystem::path file = WorkFolder() / "input.ru8";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto* document = dynamic_cast<CZentryDoc*>(program.OpenDocumentFile(platform::FromUtf8(file.string())));
    if (document)
    {
        Settle();
        QPointer<CZentryWorkbookFrame> frame = dynamic_cast<CZentryWorkbookFrame*>(document->GetWorkbookFrame());
        if (frame)
        {
            // Every sheet laid out and drawn, as a user going through the
            // tabs sees them.
            for (int tab = 0; frame && tab < frame->GetTabCount(); ++tab)
            {
                frame->SwitchToTab(tab);
                Settle();
                if (frame)
                    (void)frame->grab();
            }
            if (frame)
                frame->close();
        }
        Settle();
    }
    std::filesystem::remove(file);
    return 0;
}
