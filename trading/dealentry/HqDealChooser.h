#pragma once
#include "trading/dealentry/SimpleDealChooser.h"

// The greedy chooser that also deals hidden quantity: a visible pass, then a
// pass over the prices taken whole that hide more at the same price. A
// partial fill is a success here.
class CHqDealChooser : public CSimpleDealChooser
{
public:
    using CSimpleDealChooser::CSimpleDealChooser;

    bool StepUp(CQuantity& quantity) override { return StepUpBy(quantity, false); }
    bool StepDown(CQuantity& quantity) override { return StepDownBy(quantity, false); }
    bool CollectDeals(const CQuantity& wanted, CDeals& deals, CPrice& averagePrice) override;
};
