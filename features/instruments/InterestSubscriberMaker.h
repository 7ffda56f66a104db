#pragma once
// The subscriber half of the grid's sourced objects over the instrument
// sources: an instrument subscriber that records what its source resolves
// and then tells the object. Installed with the instrument sources.

#include "grid/interests/SourcedInterest.h"

class CInterestSubscriberMaker : public IInterestSubscriberMaker
{
public:
    std::unique_ptr<IInterestInstrumentSubscriber> MakeFixed(CSourcedInterest& owner, int32_t accountId,
                                                             const CInstLocator& locator) override;
    // Throws std::invalid_argument for a registry or a specifier that is
    // not of the instrument sources.
    std::unique_ptr<IInterestInstrumentSubscriber> MakeChosen(CSourcedInterest& owner,
                                                              IInstrumentSourceRegistry& registry,
                                                              const IInterestInstrumentSpecifier& specifier) override;
    std::unique_ptr<IInterestInstrumentSubscriber> MakeForLoading(CSourcedInterest& owner,
                                                                  IInstrumentSourceRegistry* registry) override;
    std::unique_ptr<IInterestInstrumentSubscriber> MakeCopy(CSourcedInterest& owner,
                                                            const IInterestInstrumentSubscriber& other) override;
    std::unique_ptr<IInterestInstrumentSpecifier> CloneSpecifier(const IInterestInstrumentSpecifier& specifier) override;
    std::unique_ptr<IInterestInstrumentSpecifier> MakeDefaultSpecifier(IInstrumentSourceRegistry& registry) override;
    std::wstring DescribeSpecifier(IInstrumentSourceRegistry& registry,
                                   const IInterestInstrumentSpecifier& specifier) override;
};
