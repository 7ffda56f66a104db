#pragma once
// The identity a relation gives to the implied prices it generates. As a
// predicate it keeps a relation from feeding on its own output: it accepts a
// price that is not implied, refuses an implied price this relationship
// generated, and accepts any other implied price only when every constituent
// of it, at any depth, is accepted.

#include "prices/implied/PricePredicate.h"

namespace DuviZode
{
class CCalculatedZqRecord;

class CRelationship : public CPricePredicate
{
public:
    bool Accept(const CZQRecord& price) const override;

private:
    // Whether every resolved constituent of the implied price is accepted.
    bool AcceptConstituents(const CCalculatedZqRecord& implied) const;
};
}
