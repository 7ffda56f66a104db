#pragma once
// The log element of the price an action refers to: "OLDPRICE" with the
// attributes "EngineId" (unsigned) and "PriceId" (signed).

#include "actions/LoggingAction.h"

#include <memory>

class CPriceLocator;

std::unique_ptr<CXmlElement> CreateOldPriceElement(const CPriceLocator& price);
