#include "grid/objects/ManualDealAnswers.h"

#include <utility>

namespace
{
const IManualDealAnswers* g_manualDealAnswers = nullptr;
}

const IManualDealAnswers* SetManualDealAnswers(const IManualDealAnswers* answers) noexcept
{
    return std::exchange(g_manualDealAnswers, answers);
}

const IManualDealAnswers* GetManualDealAnswers() noexcept { return g_manualDealAnswers; }
