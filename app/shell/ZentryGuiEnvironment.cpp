#include "app/shell/ZentryGuiEnvironment.h"

namespace
{
CZentryGuiEnvironment* g_environment = nullptr;
}

CZentryGuiEnvironment::CZentryGuiEnvironment() { g_environment = this; }

CZentryGuiEnvironment::~CZentryGuiEnvironment()
{
    if (g_environment == this)
        g_environment = nullptr;
}

CZentryGuiEnvironment* CZentryGuiEnvironment::Get() noexcept { return g_environment; }
