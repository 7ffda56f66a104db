// The trading client as its tests drive it: the program's own application
// object, with a prompter that writes every message box to the standard
// output ("MESSAGE caption|text") and answers with the box's default button.
// ZENTRY_DRIVE says what happens once start-up succeeded, in order:
//   grab:<path>  the main window is written to a PNG file
//   accounts:<path>  the Accounts command runs; "ACCOUNTS <rows>" is written
//                and the accounts window is written to a PNG file
//   exit         the Exit command runs
//   wait         "READY" is written; the first message box then runs Exit
// Afterwards "EXIT <code>" is written and the program ends with that code.

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include "app/accounts/AccountsDlg.h"
#include "app/shell/ZentryAppModule.h"
#include "app/program/ProgramLayers.h"
#include "platform/windowing/Prompter.h"
#include "platform/text/Text.h"

namespace
{
class LoggingPrompter : public platform::IPrompter
{
public:
    int Prompt(const platform::MessageBoxRequest& request) override
    {
        std::cout << "MESSAGE " << platform::ToUtf8(request.caption) << "|" << platform::ToUtf8(request.text)
                  << std::endl;
        if (onMessage)
            onMessage();
        return platform::DefaultAnswerOf(request.flags);
    }
    std::function<void()> onMessage;
};

class DrivenApplication : public CZentryAppModule
{
public:
    DrivenApplication(int& argc, char** argv, LoggingPrompter& prompter)
        : CZentryAppModule(argc, argv), m_prompter(prompter)
    {
    }

    bool InitInstance() override
    {
        if (!CZentryAppModule::InitInstance())
            return false;
        QTimer::singleShot(0, [this] { Drive(); });
        return true;
    }

private:
    void Drive()
    {
        QWidget* main = GetMainWnd();
        std::cout << "MAIN " << (main ? main->windowTitle().toStdString() : std::string("none")) << std::endl;
        const char* drive = std::getenv("ZENTRY_DRIVE");
        std::istringstream steps(drive ? drive : "");
        std::string step;
        while (std::getline(steps, step, ';'))
        {
            if (step.rfind("grab:", 0) == 0 && main)
                main->grab().save(QString::fromStdString(step.substr(5)), "PNG");
            else if (step.rfind("accounts:", 0) == 0)
                ShowAccounts(step.substr(9));
            else if (step == "exit")
                OnCmdMsg(kExit, nullptr);
            else if (step == "wait")
            {
                m_prompter.onMessage = [this] { QTimer::singleShot(0, [this] { OnCmdMsg(kExit, nullptr); }); };
                std::cout << "READY" << std::endl;
            }
        }
    }

    void ShowAccounts(const std::string& path)
    {
        OnCmdMsg(kAccounts, nullptr);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* accounts = dynamic_cast<Accounts::CAccountsDlg*>(widget); accounts && accounts->isVisible())
            {
                std::cout << "ACCOUNTS " << accounts->GetList().GetItemCount() << std::endl;
                accounts->grab().save(QString::fromStdString(path), "PNG");
            }
    }

    LoggingPrompter& m_prompter;
};
}

int main(int argc, char** argv)
{
    LoggingPrompter prompter;
    platform::SetPrompter(&prompter);
    InstallProgramLayers();
    int code = 0;
    {
        DrivenApplication application(argc, argv, prompter);
        code = application.Run();
    }
    platform::SetPrompter(nullptr);
    std::cout << "EXIT " << code << std::endl;
    return code;
}
