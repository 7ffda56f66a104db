#pragma once
// The companies and users of a trading database, each keyed by its own id.

#include "packages/CompanyRecord.h"
#include "packages/UserRecord.h"
#include "session/RecordStorage.h"

using CCompanyStorage = CRecordStorage<CCompanyRecord, &CCompanyRecord::GetCompanyId>;
using CUserStorage = CRecordStorage<CUserRecord, &CUserRecord::GetUserId>;
