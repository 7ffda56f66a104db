#pragma once
// The process-wide factories as the module's start-up fills them, once per
// test program.

#include "actions/ActionKindRegistration.h"

namespace actionstest
{
inline void RegisterStartUpKinds()
{
    CoreActionTypes::RegisterProcessWideActionKinds();
}
}
