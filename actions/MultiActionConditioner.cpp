#include "actions/MultiActionConditioner.h"

#include "actions/MultiActionRecord.h"

#include <algorithm>

CMultiActionConditioner::CLink::~CLink() = default;

std::unique_ptr<CoreActionTypes::CBaseAction>
CMultiActionConditioner::CLink::Process(std::unique_ptr<CoreActionTypes::CBaseAction> action)
{
    std::unique_ptr<CoreActionTypes::CBaseAction> result = ConditionAction(std::move(action));
    if (result && m_next)
        return m_next->Process(std::move(result));
    return result;
}

CMultiActionConditioner::~CMultiActionConditioner() = default;

void CMultiActionConditioner::Condition(CoreActionTypes::CMultiActionRecord& record)
{
    if (!m_first)
        return;
    auto& actions = record.GetActions();
    for (auto& slot : actions)
        if (slot)
            slot = m_first->Process(std::move(slot));
    actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
}
