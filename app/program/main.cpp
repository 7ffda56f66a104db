// The trading client.
#include "app/CountdownWarningMsgDlg.h"
#include "app/ModuleExtensions.h"
#include "app/ZentryAppModule.h"

int main(int argc, char** argv)
{
    InstallCountdownWarning(GetModuleParts());
    CZentryAppModule application(argc, argv);
    return application.Run();
}
