#pragma once
// Where price lists get the sorting algorithm of an instrument.

#include "staticdata/sorting/PriceSortingAlgorithm.h"

#include <boost/shared_ptr.hpp>

class CInstLocator;

namespace PriceSorting
{
class IPriceSortingAlgorithmDB
{
public:
    virtual ~IPriceSortingAlgorithmDB() = default;
    // The algorithm that orders the instrument's prices; never null.
    virtual boost::shared_ptr<const CPriceSortingAlgorithm> GetAlgorithm(const CInstLocator& instrument) = 0;
};
}
