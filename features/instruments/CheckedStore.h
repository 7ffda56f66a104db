#pragma once
// The instruments ticked (or, by a pane's mode, unticked) in an instrument
// filter tree: per session id (the account id), a list of locators in the
// order they were recorded.

#include <cstdint>
#include <map>
#include <vector>

#include "records/InstLocator.h"

using CheckedStore = std::map<int32_t, std::vector<CInstLocator>>;
