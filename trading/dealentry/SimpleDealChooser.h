#pragma once
// The greedy chooser: fills a wanted quantity from the candidates in their
// order, taking each price whole while it fits and otherwise the largest
// quantity its minimum and step allow. Stepping moves to the next quantity
// such a fill can reach.

#include "trading/dealentry/BestDealChooser.h"

#include <memory>

class CDealChooserPriceAdaptor;

class CSimpleDealChooser : public CBestDealChooser
{
public:
    // The adaptor and predicate become the chooser's; without a predicate
    // the default one is made.
    CSimpleDealChooser(std::unique_ptr<CDealChooserPriceAdaptor> adaptor, std::unique_ptr<CPricePredicate> predicate);
    ~CSimpleDealChooser() override;

    bool Choose(CCandidate first, CCandidate last) override;
    bool NextQuantityAbove(CQuantity& quantity) override { return StepUp(quantity); }
    bool NextQuantityBelow(CQuantity& quantity) override { return StepDown(quantity); }
    bool StepUp(CQuantity& quantity) override;
    bool StepDown(CQuantity& quantity) override;
    // True only when the whole quantity was filled; the average is over the
    // quantity filled (zero when nothing was).
    bool CollectDeals(const CQuantity& wanted, CDeals& deals, CPrice& averagePrice) override;

protected:
    // One greedy pass over the prices: from each the largest quantity between
    // its minimum and maximum (the visible ones, or with hidden set the
    // instrument's minimum and the hidden quantity) that its step allows and
    // the remainder holds.
    void Allocate(const CCandidates& prices, bool hidden, CQuantity& remaining, CQuantity& allocated, CPrice& value,
                  CDeals& deals);
    // The start of a collection: the list emptied, the average zero, then
    // the visible pass for the wanted quantity; false (nothing done) for a
    // wanted quantity of zero.
    bool CollectVisible(const CQuantity& wanted, CDeals& deals, CPrice& averagePrice, CQuantity& remaining,
                        CQuantity& allocated, CPrice& value);
    // The stepping of both greedy choosers; whole says whether a price that
    // fits is taken whole (and capped by its maximum) rather than by steps.
    bool StepUpBy(CQuantity& quantity, bool whole) const;
    bool StepDownBy(CQuantity& quantity, bool whole) const;

    std::unique_ptr<CDealChooserPriceAdaptor> m_adaptor;
    std::unique_ptr<CPricePredicate> m_predicate;
    CCandidates m_prices;
};
