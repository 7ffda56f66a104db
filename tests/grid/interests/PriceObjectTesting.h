#pragma once
// Test objects of the prices and aggregated prices objects' tests: a
// subscriber half that holds the account and the instrument it was given
// (its standard specifier read from old records as one 32-bit number), a
// specifier of an account and an instrument, a price menu handler that
// notes what it was asked, and a properties editor that answers as told.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/WorkbookArchive.h"
#include "grid/interests/BaseInterest.h"
#include "grid/interests/BidAskFieldsList.h"
#include "grid/interests/InterestPropertiesEditor.h"
#include "grid/interests/SourcedInterest.h"
#include "grid/objects/GridDispObj.h"
#include "grid/objects/PriceMenuHandler.h"
#include "platform/framework/Archive.h"
#include "prices/registry/SubscribedInstLoc.h"
#include "records/SerializationContext.h"
#include "records/ZQRecord.h"
#include "tests/support/FakeWorkbookServices.h"

namespace priceobjecttest
{
struct FakeSpecifier : IInterestInstrumentSpecifier
{
    FakeSpecifier(int32_t account, const CInstLocator& instrument) : accountId(account), locator(instrument) {}
    int32_t accountId;
    CInstLocator locator;
};

class FakeSubscriber : public IInterestInstrumentSubscriber
{
public:
    FakeSubscriber(CSourcedInterest& owner, IInstrumentSourceRegistry& registry, const FakeSpecifier& specifier)
        : m_owner(owner), m_registry(registry), m_specifier(specifier)
    {
    }

    int32_t GetAccountId() const override { return m_accountId; }
    const CInstLocator& GetInstLocator() const override { return m_locator.Get(); }
    void RecordInstrument(int32_t accountId, const CInstLocator& locator) override
    {
        m_accountId = accountId;
        m_locator = locator;
    }
    void RecordNoInstrument() override { RecordInstrument(0, CInstLocator()); }
    std::wstring DescribeSpecifier() const override { return L"fake"; }
    // The specifier's account and locator.
    bool Serialize(IAccountRelocator&, platform::Archive& archive, const CSerializationContext&) override
    {
        if (archive.IsStoring())
        {
            archive << m_specifier.accountId;
            archive << m_specifier.locator.GetInstrumentId();
            return true;
        }
        uint32_t instrument = 0;
        archive >> m_specifier.accountId >> instrument;
        m_specifier.locator = CInstLocator(instrument, 0, 0, 0, 0);
        return true;
    }
    void Resubscribe() override { ResolveNow(); }
    bool ResolveNow() override
    {
        ++resolved;
        m_owner.SetInstrument(m_specifier.accountId, m_specifier.locator);
        return true;
    }
    void ReadStandardSpecifier(platform::Archive& archive, const CSerializationContext&, int32_t accountId,
                               const CInstLocator& locator) override
    {
        archive >> rollSettings;
        m_specifier = FakeSpecifier(accountId, locator);
        standard = true;
    }
    IInstrumentSourceRegistry& GetSourceRegistry() const override { return m_registry; }
    const IInterestInstrumentSpecifier& GetSpecifier() const override { return m_specifier; }

    const FakeSpecifier& Specifier() const { return m_specifier; }
    int resolved = 0;
    bool standard = false;
    uint32_t rollSettings = 0;

private:
    CSourcedInterest& m_owner;
    IInstrumentSourceRegistry& m_registry;
    int32_t m_accountId = 0;
    CSubscribedInstLoc m_locator;
    FakeSpecifier m_specifier;
};

// Fixed and chosen instruments are resolved at once, as the standard source
// does; loading starts from account 0 and no instrument.
class FakeSubscriberMaker : public IInterestSubscriberMaker
{
public:
    std::unique_ptr<IInterestInstrumentSubscriber> MakeFixed(CSourcedInterest& owner, int32_t accountId,
                                                             const CInstLocator& locator) override
    {
        return Made(owner, FakeSpecifier(accountId, locator));
    }
    std::unique_ptr<IInterestInstrumentSubscriber> MakeChosen(CSourcedInterest& owner, IInstrumentSourceRegistry&,
                                                              const IInterestInstrumentSpecifier& specifier) override
    {
        return Made(owner, dynamic_cast<const FakeSpecifier&>(specifier));
    }
    std::unique_ptr<IInterestInstrumentSubscriber> MakeForLoading(CSourcedInterest& owner,
                                                                  IInstrumentSourceRegistry*) override
    {
        return std::make_unique<FakeSubscriber>(owner, registry, FakeSpecifier(0, CInstLocator()));
    }
    std::unique_ptr<IInterestInstrumentSubscriber> MakeCopy(CSourcedInterest& owner,
                                                            const IInterestInstrumentSubscriber& other) override
    {
        return Made(owner, static_cast<const FakeSubscriber&>(other).Specifier());
    }

    std::unique_ptr<IInterestInstrumentSpecifier> CloneSpecifier(const IInterestInstrumentSpecifier& specifier) override
    {
        return std::make_unique<FakeSpecifier>(dynamic_cast<const FakeSpecifier&>(specifier));
    }
    // Account 0 and no instrument, unless the test took the default away.
    std::unique_ptr<IInterestInstrumentSpecifier> MakeDefaultSpecifier(IInstrumentSourceRegistry&) override
    {
        if (!hasDefault)
            return nullptr;
        return std::make_unique<FakeSpecifier>(0, CInstLocator());
    }
    // "Account <id>"; a negative account stands for a specifier no source
    // knows.
    std::wstring DescribeSpecifier(IInstrumentSourceRegistry&, const IInterestInstrumentSpecifier& specifier) override
    {
        const auto& fake = dynamic_cast<const FakeSpecifier&>(specifier);
        if (fake.accountId < 0)
            return CSourcedInterest::kUnknownSpecifierText;
        return L"Account " + std::to_wstring(fake.accountId);
    }

    testsupport::FakeSources registry;
    bool hasDefault = true;

private:
    std::unique_ptr<IInterestInstrumentSubscriber> Made(CSourcedInterest& owner, const FakeSpecifier& specifier)
    {
        auto made = std::make_unique<FakeSubscriber>(owner, registry, specifier);
        made->RecordInstrument(specifier.accountId, specifier.locator);
        return made;
    }
};

// What the price menu handler was asked.
struct MenuRequest
{
    bool aggregated = false;
    bool menu = false;
    uint32_t command = 0;
    int32_t side = 0;
    int32_t orderId = 0; // 0: no price
    CInstLocator locator;
};

class FakeMenuHandlerMaker : public IPriceMenuHandlerMaker
{
public:
    std::unique_ptr<IPriceMenuHandler> Make(CInterestContext*, int32_t, bool aggregated, bool) override
    {
        return std::make_unique<Handler>(*this, aggregated);
    }

    std::vector<MenuRequest> requests;

private:
    class Handler : public IPriceMenuHandler
    {
    public:
        Handler(FakeMenuHandlerMaker& maker, bool aggregated) : m_maker(maker), m_aggregated(aggregated) {}
        bool AppendMenuItems(CMenuMgr&, bool) override
        {
            ADD_FAILURE() << "price objects always name an instrument";
            return false;
        }
        bool OnPriceActivated(CMenuMgr&, bool, const CInstLocator& locator, int32_t side,
                              const CZQRecord* price) override
        {
            Note(true, 0, locator, side, price);
            return true;
        }
        bool ExecuteCommand(const CCellMessage& message, gridmodel::ROWCOL, gridmodel::ROWCOL,
                            const CInstLocator& locator, int32_t side, const CZQRecord* price, CBaseInterest&,
                            gridmodel::CGXGridCore*, bool) override
        {
            Note(false, message.commandId, locator, side, price);
            return true;
        }
        bool OnCommand(const CPriceCellCommand&) override
        {
            ADD_FAILURE() << "price objects name their instrument";
            return false;
        }

    private:
        void Note(bool menu, uint32_t command, const CInstLocator& locator, int32_t side, const CZQRecord* price)
        {
            m_maker.requests.push_back(MenuRequest{m_aggregated, menu, command, side,
                                                   price ? price->GetPriceLocator().GetOrderId().Get() : 0,
                                                   locator});
        }
        FakeMenuHandlerMaker& m_maker;
        bool m_aggregated;
    };
};

// Answers with the settings it is told (or cancels), keeping what it was
// offered.
class FakePropertiesEditor : public IInterestPropertiesEditor
{
public:
    std::optional<CInterestProperties> Edit(const CInterestProperties& offered, void*) override
    {
        this->offered = offered;
        offeredSpecifier = dynamic_cast<const FakeSpecifier*>(offered.specifier);
        return answer;
    }

    std::optional<CInterestProperties> answer;
    std::optional<CInterestProperties> offered;
    const FakeSpecifier* offeredSpecifier = nullptr;
};

// The parts of an object record written before instrument sources that a
// storing archive cannot write as such: the base interest in a document
// without class tags (the 18-byte range record, base version 101, the type
// id, the orientation and an empty field list; tagged, the fake interest's
// own record with two fields) and the instrument locator (six numbers
// without tags).
template <typename Base>
void WriteOldBasePart(platform::Archive& archive, Base& base, IAccountRelocator& relocator,
                      const CSerializationContext& context, bool tagged, uint32_t typeId)
{
    if (tagged)
    {
        base.CBaseInterest::Serialize(relocator, nullptr, archive, context);
        return;
    }
    for (int i = 0; i < 18; ++i)
        archive << uint8_t{0};
    archive << uint32_t{101} << typeId << uint8_t{0} << uint32_t{0};
}
inline void WriteOldLocator(platform::Archive& archive, const CInstLocator& locator,
                            const CSerializationContext& context, bool tagged)
{
    if (tagged)
    {
        CInstLocator copy = locator;
        SerializeInstLocator(archive, copy, context);
        return;
    }
    archive << locator.GetInstrumentId() << uint32_t{0} << uint32_t{0} << uint32_t{0} << uint32_t{0}
            << uint32_t{0};
}

using CRecordTagged = CFixedRangeSerializationContext<1, 1, 0>;
using CRecordUntagged = CFixedRangeSerializationContext<0, 1, 0>;

// A field list of the entries in order.
inline CBidAskFieldsList BidAskFields(std::initializer_list<CBidAskFieldsList::Entry> entries)
{
    CBidAskFieldsList fields;
    for (const auto& entry : entries)
        fields.AddField(entry.fieldId, entry.side);
    return fields;
}

// Installs the test objects for the life of a test.
struct ScopedPriceObjectMakers
{
    ScopedPriceObjectMakers()
        : subscribersBefore(SetInterestSubscriberMaker(&subscribers)), menusBefore(SetPriceMenuHandlerMaker(&menus)),
          editorBefore(SetInterestPropertiesEditor(&editor))
    {
    }
    ~ScopedPriceObjectMakers()
    {
        SetInterestSubscriberMaker(subscribersBefore);
        SetPriceMenuHandlerMaker(menusBefore);
        SetInterestPropertiesEditor(editorBefore);
    }

    FakeSubscriberMaker subscribers;
    FakeMenuHandlerMaker menus;
    FakePropertiesEditor editor;
    IInterestSubscriberMaker* subscribersBefore;
    IPriceMenuHandlerMaker* menusBefore;
    IInterestPropertiesEditor* editorBefore;
};
}
