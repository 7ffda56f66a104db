#pragma once
// placeholder until date lists land
#include "pricefmt/DataTypeDef.h"
