// The trading client.
#include "app/shell/ZentryAppModule.h"
#include "app/program/ProgramLayers.h"

int main(int argc, char** argv)
{
    InstallProgramLayers();
    CZentryAppModule application(argc, argv);
    return application.Run();
}
