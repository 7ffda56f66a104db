#pragma once
// The start-up registrations of the core module: the result kinds first, then
// one creator per action kind, in a fixed order. A kind registered twice
// stops the start-up with the factory's exception.

class CActionResultFactory;

namespace CoreActionTypes
{
class CMultiActionFactory;

void RegisterActionKinds(CMultiActionFactory& actions, CActionResultFactory& results);
}
