#pragma once
// The id of a company's trading account.

#include "records/StrongId.h"

#include <cstdint>

namespace Account
{
struct AccountIdTag;
}

using CAccountId = CStrongId<Account::AccountIdTag, int32_t>;
