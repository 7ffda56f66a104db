#include "features/instruments/InterestSubscriberMaker.h"

#include <stdexcept>

#include "features/instruments/InstrumentSourceRegistry.h"
#include "features/instruments/InstrumentSpecifier.h"
#include "features/instruments/InstrumentSubscriber.h"
#include "features/instruments/RollingTrigger.h"

namespace
{
class CInterestInstrumentSubscriber : public CInstrumentSubscriber, public IInterestInstrumentSubscriber
{
public:
    CInterestInstrumentSubscriber(CSourcedInterest& owner, int32_t accountId, const CInstLocator& locator)
        : CInstrumentSubscriber(accountId, locator), m_owner(owner)
    {
    }
    CInterestInstrumentSubscriber(CSourcedInterest& owner, CInstrumentSourceRegistry& registry,
                                  const CInstrumentSpecifier& specifier)
        : CInstrumentSubscriber(registry, specifier), m_owner(owner)
    {
    }
    CInterestInstrumentSubscriber(CSourcedInterest& owner, CInstrumentSourceRegistry& registry)
        : CInstrumentSubscriber(registry), m_owner(owner)
    {
    }
    CInterestInstrumentSubscriber(CSourcedInterest& owner, const CInstrumentSubscriber& other)
        : CInstrumentSubscriber(other), m_owner(owner)
    {
    }

    // The source's word: recorded here, then the object follows.
    void SetInstrument(int32_t accountId, const CInstLocator& locator) override
    {
        CInstrumentSubscriber::SetInstrument(accountId, locator);
        m_owner.SetInstrument(accountId, locator);
    }
    void ClearInstrument() override
    {
        CInstrumentSubscriber::ClearInstrument();
        m_owner.ClearInstrument();
    }

    int32_t GetAccountId() const override { return CInstrumentSubscriber::GetAccountId(); }
    const CInstLocator& GetInstLocator() const override { return CInstrumentSubscriber::GetInstLocator(); }
    void RecordInstrument(int32_t accountId, const CInstLocator& locator) override
    {
        CInstrumentSubscriber::SetInstrument(accountId, locator);
    }
    void RecordNoInstrument() override { CInstrumentSubscriber::ClearInstrument(); }
    std::wstring DescribeSpecifier() const override
    {
        return GetRegistry().Describe(CInstrumentSubscriber::GetSpecifier());
    }
    bool Serialize(IAccountRelocator& relocator, platform::Archive& archive,
                   const CSerializationContext& context) override
    {
        return CInstrumentSubscriber::Serialize(relocator, archive, context);
    }
    void Resubscribe() override { CInstrumentSubscriber::Resubscribe(); }
    bool ResolveNow() override { return Refresh(); }
    void ReadStandardSpecifier(platform::Archive& archive, const CSerializationContext& context, int32_t accountId,
                               const CInstLocator& locator) override
    {
        CRollingTrigger trigger;
        trigger.Serialize(archive, context);
        SetStandardSpecifier(accountId, locator, trigger);
    }
    IInstrumentSourceRegistry& GetSourceRegistry() const override { return GetRegistry(); }
    const IInterestInstrumentSpecifier& GetSpecifier() const override
    {
        return CInstrumentSubscriber::GetSpecifier();
    }

private:
    CSourcedInterest& m_owner;
};

const CInstrumentSpecifier& SpecifierOf(const IInterestInstrumentSpecifier& specifier)
{
    const auto* ours = dynamic_cast<const CInstrumentSpecifier*>(&specifier);
    if (!ours)
        throw std::invalid_argument("the specifier is not of the instrument sources");
    return *ours;
}

CInstrumentSourceRegistry& SourcesOf(IInstrumentSourceRegistry& registry)
{
    auto* sources = dynamic_cast<CInstrumentSourceRegistry*>(&registry);
    if (!sources)
        throw std::invalid_argument("the registry is not of the instrument sources");
    return *sources;
}
}

std::unique_ptr<IInterestInstrumentSubscriber> CInterestSubscriberMaker::MakeFixed(CSourcedInterest& owner,
                                                                                   int32_t accountId,
                                                                                   const CInstLocator& locator)
{
    return std::make_unique<CInterestInstrumentSubscriber>(owner, accountId, locator);
}

std::unique_ptr<IInterestInstrumentSubscriber>
CInterestSubscriberMaker::MakeChosen(CSourcedInterest& owner, IInstrumentSourceRegistry& registry,
                                     const IInterestInstrumentSpecifier& specifier)
{
    return std::make_unique<CInterestInstrumentSubscriber>(owner, SourcesOf(registry), SpecifierOf(specifier));
}

std::unique_ptr<IInterestInstrumentSubscriber>
CInterestSubscriberMaker::MakeForLoading(CSourcedInterest& owner, IInstrumentSourceRegistry* registry)
{
    if (registry)
        return std::make_unique<CInterestInstrumentSubscriber>(owner, SourcesOf(*registry));
    CInstrumentSourceRegistry* processWide = CInstrumentSourceRegistry::GetProcessWide();
    if (!processWide)
        throw std::logic_error("no process-wide instrument source registry");
    return std::make_unique<CInterestInstrumentSubscriber>(owner, *processWide);
}

std::unique_ptr<IInterestInstrumentSubscriber> CInterestSubscriberMaker::MakeCopy(CSourcedInterest& owner,
                                                                                  const IInterestInstrumentSubscriber& other)
{
    const auto* source = dynamic_cast<const CInstrumentSubscriber*>(&other);
    if (!source)
        throw std::invalid_argument("the subscriber is not of the instrument sources");
    return std::make_unique<CInterestInstrumentSubscriber>(owner, *source);
}

std::unique_ptr<IInterestInstrumentSpecifier>
CInterestSubscriberMaker::CloneSpecifier(const IInterestInstrumentSpecifier& specifier)
{
    return SpecifierOf(specifier).Clone();
}

std::unique_ptr<IInterestInstrumentSpecifier>
CInterestSubscriberMaker::MakeDefaultSpecifier(IInstrumentSourceRegistry& registry)
{
    const CInstrumentSpecifier* standard = SourcesOf(registry).GetDefaultSpecifier();
    if (!standard)
        return nullptr;
    return standard->Clone();
}

std::wstring CInterestSubscriberMaker::DescribeSpecifier(IInstrumentSourceRegistry& registry,
                                                         const IInterestInstrumentSpecifier& specifier)
{
    return SourcesOf(registry).Describe(SpecifierOf(specifier));
}
