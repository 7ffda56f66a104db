#pragma once
// The start-up registrations of the core module: the result kinds first, then
// one creator per action kind, in a fixed order. A kind registered twice
// stops the start-up with the factory's exception.

class CActionResultFactory;

namespace CoreActionTypes
{
class CMultiActionFactory;

void RegisterActionKinds(CMultiActionFactory& actions, CActionResultFactory& results);

// The action and result kinds and the action package kinds in the
// process-wide factories, once per process however often it is called: the
// module's start-up calls it, and so may anything that needs the kinds
// before (or without) a module.
void RegisterProcessWideActionKinds();
}
