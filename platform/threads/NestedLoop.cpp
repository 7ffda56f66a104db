#include "platform/threads/NestedLoop.h"

#include <algorithm>
#include <vector>

namespace platform
{
namespace
{
int g_depth = 0;

std::vector<INestedLoopListener*>& Listeners()
{
    static std::vector<INestedLoopListener*> listeners;
    return listeners;
}
}

CNestedLoop::CNestedLoop() noexcept { ++g_depth; }

CNestedLoop::~CNestedLoop()
{
    if (--g_depth != 0)
        return;
    // A listener may remove itself (or another) while it is told.
    const std::vector<INestedLoopListener*> listeners = Listeners();
    for (INestedLoopListener* listener : listeners)
        if (std::find(Listeners().begin(), Listeners().end(), listener) != Listeners().end())
            listener->OnNestedLoopsEnded();
}

int NestedLoopDepth() noexcept { return g_depth; }

void AddNestedLoopListener(INestedLoopListener& listener)
{
    if (std::find(Listeners().begin(), Listeners().end(), &listener) == Listeners().end())
        Listeners().push_back(&listener);
}

void RemoveNestedLoopListener(INestedLoopListener& listener)
{
    std::erase(Listeners(), &listener);
}
}
