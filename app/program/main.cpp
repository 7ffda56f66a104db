// The trading client.
#include "app/ZentryAppModule.h"

int main(int argc, char** argv)
{
    CZentryAppModule application(argc, argv);
    return application.Run();
}
