#pragma once
// A trading object that shows one instrument it does not name itself: an
// instrument source resolves the object's specifier to an account and an
// instrument, and tells the object whenever that changes. The instrument
// sources live in the instrument selection layer above; it installs a maker
// of the subscriber half at start-up, and the object holds that half through
// the narrow face below. Also the timed callback with which the server
// details object refreshes its clock cells. Window thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "actions/BaseCallbackAction.h"
#include "grid/interests/BaseInterest.h"
#include "records/InstLocator.h"

class IInstrumentSourceRegistry;
class CSourcedInterest;

// A specifier of the instrument sources: an opaque, copyable description of
// an instrument choice.
class IInterestInstrumentSpecifier
{
public:
    virtual ~IInterestInstrumentSpecifier() = default;
};

// The subscriber half of a sourced interest. Destroying it leaves its
// registry.
class IInterestInstrumentSubscriber
{
public:
    virtual ~IInterestInstrumentSubscriber() = default;
    virtual int32_t GetAccountId() const = 0;
    virtual const CInstLocator& GetInstLocator() const = 0;
    // Keep what the source resolved, and that nothing is resolved (empty
    // locator, account 0).
    virtual void RecordInstrument(int32_t accountId, const CInstLocator& locator) = 0;
    virtual void RecordNoInstrument() = 0;
    // How the registry words the specifier; "Error: Unknown Interest
    // Specifier)" for a kind it does not know.
    virtual std::wstring DescribeSpecifier() const = 0;
    // The class header "CInstrumentSubscriber", 100, the specifier kind and
    // its data. Loading gives false for a kind the registry does not know
    // and keeps the specifier it had then.
    virtual bool Serialize(IAccountRelocator& relocator, platform::Archive& archive,
                           const CSerializationContext& context) = 0;
    // Has the source tell the instrument again, then joins the source when
    // not yet joined: how an object read from a workbook comes alive.
    virtual void Resubscribe() = 0;
    // Has the source of the specifier's kind tell the instrument now; its
    // answer.
    virtual bool ResolveNow() = 0;
    // Records of objects written before instrument sources existed: reads
    // the rolling settings that follow the account there, and a standard
    // specifier of the account, the locator and those settings takes the
    // specifier's place. Errors are the archive's exceptions.
    virtual void ReadStandardSpecifier(platform::Archive& archive, const CSerializationContext& context,
                                       int32_t accountId, const CInstLocator& locator) = 0;
    // The registry that serves the specifier, and the specifier, for an
    // editor that offers a copy of them.
    virtual IInstrumentSourceRegistry& GetSourceRegistry() const = 0;
    virtual const IInterestInstrumentSpecifier& GetSpecifier() const = 0;
};

// Makes subscriber halves; each calls back the owner's SetInstrument and
// ClearInstrument when the registry resolves its specifier.
class IInterestSubscriberMaker
{
public:
    virtual ~IInterestSubscriberMaker() = default;
    // A standard specifier of the account and the instrument, registered
    // with the process-wide registry.
    virtual std::unique_ptr<IInterestInstrumentSubscriber> MakeFixed(CSourcedInterest& owner, int32_t accountId,
                                                                     const CInstLocator& locator) = 0;
    // A copy of the specifier, registered with the registry.
    virtual std::unique_ptr<IInterestInstrumentSubscriber>
    MakeChosen(CSourcedInterest& owner, IInstrumentSourceRegistry& registry,
               const IInterestInstrumentSpecifier& specifier) = 0;
    // The registry's (null: the process-wide one's) default specifier, not
    // registered: the object is about to be read.
    virtual std::unique_ptr<IInterestInstrumentSubscriber> MakeForLoading(CSourcedInterest& owner,
                                                                          IInstrumentSourceRegistry* registry) = 0;
    // The other's registry and a copy of its specifier, registered.
    virtual std::unique_ptr<IInterestInstrumentSubscriber> MakeCopy(CSourcedInterest& owner,
                                                                    const IInterestInstrumentSubscriber& other) = 0;

    // A copy of a specifier, owned by the caller.
    virtual std::unique_ptr<IInterestInstrumentSpecifier> CloneSpecifier(const IInterestInstrumentSpecifier& specifier) = 0;
    // A copy of the registry's default specifier (of its source 0), owned by
    // the caller; null when the registry has no such source.
    virtual std::unique_ptr<IInterestInstrumentSpecifier> MakeDefaultSpecifier(IInstrumentSourceRegistry& registry) = 0;
    // How the registry words the specifier; "Error: Unknown Interest
    // Specifier)" when none of its sources knows it.
    virtual std::wstring DescribeSpecifier(IInstrumentSourceRegistry& registry,
                                           const IInterestInstrumentSpecifier& specifier) = 0;
};

// The installed maker, or null; installing returns the one before.
IInterestSubscriberMaker* GetInterestSubscriberMaker() noexcept;
IInterestSubscriberMaker* SetInterestSubscriberMaker(IInterestSubscriberMaker* maker) noexcept;

class CSourcedInterest : public CBaseInterest, public ISourcedTradingObject
{
public:
    static constexpr const char* kClassTag = "CSourcedInterest";
    static constexpr uint32_t kVersion = 100;
    static constexpr const wchar_t* kUnknownSpecifierText = L"Error: Unknown Interest Specifier)";

    // Every constructor throws std::logic_error while no maker is installed.
    // A fixed instrument of an account.
    CSourcedInterest(uint32_t typeId, CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL top,
                     ROWCOL left, bool fieldsAlongRows, int32_t accountId, const CInstLocator& locator);
    // A specifier chosen from a registry.
    CSourcedInterest(uint32_t typeId, CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL top,
                     ROWCOL left, bool fieldsAlongRows, IInstrumentSourceRegistry& registry,
                     const IInterestInstrumentSpecifier& specifier);
    // For loading, from the process-wide registry or the given one.
    CSourcedInterest(uint32_t typeId, CInterestContext* context);
    CSourcedInterest(uint32_t typeId, CInterestContext* context, IInstrumentSourceRegistry& registry);
    // The base copy, the same registry and a copy of the specifier.
    CSourcedInterest(const CSourcedInterest& other);
    // The subscriber half goes first, leaving its registry.
    ~CSourcedInterest() override;

    // The specifier as the registry describes it.
    void GetName(std::wstring& name) const override;

    // What the source resolved, and that it resolves nothing. The bodies
    // here record it; derived objects override both to follow.
    virtual void SetInstrument(int32_t accountId, const CInstLocator& locator);
    virtual void ClearInstrument();

    int32_t GetAccountId() const { return m_subscriber->GetAccountId(); }
    const CInstLocator& GetInstLocator() const { return m_subscriber->GetInstLocator(); }
    IInterestInstrumentSubscriber& GetSubscriber() const noexcept { return *m_subscriber; }
    // The sheet attached its grid: the subscriber resubscribes.
    void AnnounceToSource() override { m_subscriber->Resubscribe(); }

    // Called by derived objects' Serialize. With legacy set only the base
    // interest's record; else the tag "CSourcedInterest", 100 (no other
    // version reads), the base interest's record (its false ends here) and
    // the subscriber's record.
    bool SerializeSource(IAccountRelocator& relocator, IFilterManager* filters, platform::Archive& archive,
                         const CSerializationContext& context, bool legacy);

private:
    static IInterestSubscriberMaker& Maker();

    std::unique_ptr<IInterestInstrumentSubscriber> m_subscriber;
};

// A server details object, as its clock refresh sees it.
class IServerTimeRefresh
{
public:
    virtual ~IServerTimeRefresh() = default;
    virtual void OnServerTimeRefresh(uint32_t first, uint32_t second, uint32_t third) = 0;
};

// Refreshes a server details object's clock cells once; the object
// schedules it as its own callback, so closing the object cancels it.
class CServerTimeCallbackAction : public CBaseCallbackAction
{
public:
    CServerTimeCallbackAction(IServerTimeRefresh& object, uint32_t first, uint32_t second, uint32_t third)
        : m_object(object), m_first(first), m_second(second), m_third(third)
    {
    }
    void Execute() override { m_object.OnServerTimeRefresh(m_first, m_second, m_third); }

private:
    IServerTimeRefresh& m_object;
    uint32_t m_first;
    uint32_t m_second;
    uint32_t m_third;
};
