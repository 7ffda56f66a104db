// Reads untrusted bytes as the body of a multi-action package (3/40), in the
// string encoding the first byte picks, and hands its announcements of
// server-calculated prices (CALINS) and their withdrawals (CALDEL) to a
// session's external implied-price controller over four held prices (orders
// 1 to 4 of engine 1) and what it published. Every held price then changes
// and the controller publishes again what contains it. Nothing may crash or
// exhaust memory; a published price has no more entries than the bound and
// every entry resolved; and the work stays in proportion to the bytes: an
// announcement of thousands of entries naming one price is resolved, or
// refused past the bound, as quickly as its size.
#include "ActionStartUp.h"
#include "Check.h"

#include "actions/CalDelAction.h"
#include "actions/CalInsAction.h"
#include "actions/MultiActionRecord.h"
#include "prices/implied/ExternalCalsController.h"
#include "records/CalculatedZqRecord.h"
#include "session/StorePackages.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/properties/ClientInstrumentPropertiesDB.h"

#include <map>
#include <memory>

namespace
{
// The session's prices as the controller sees them: it finds them here, and
// what it publishes or withdraws lands here at once.
class CHeldPrices : public DuviZode::CExternalCalsClient
{
public:
    const CZQRecord* FindPrice(const CPriceLocator& price) override
    {
        const auto found = prices.find(price);
        return found == prices.end() ? nullptr : found->second.get();
    }
    CClientInstrumentPropertiesDB& GetPropertiesDatabase() override
    {
        static const CInstCollection collection(L"ORDO");
        static CClientInstrumentPropertiesDB properties(collection);
        return properties;
    }
    void InsertPrice(std::unique_ptr<CZQRecord> record) override
    {
        const CPriceLocator locator = record->GetPriceLocator();
        prices[locator] = std::move(record);
    }
    void DeletePrice(const CPriceLocator& price, const CActionTarget&, const CSystemTime&) override
    {
        prices.erase(price);
    }
    bool GetServerTime(CSystemTime& time) override
    {
        time = CSystemTime(2024, 1, 1, 8, 9, 0, 0, 0);
        return true;
    }
    bool GetPackageOwner(uint32_t&) override { return false; }
    IStorePackages& GetPackageSink() override { return m_dropped; }
    bool ShouldStampTime() override { return true; }

    std::map<CPriceLocator, std::unique_ptr<CZQRecord>, DuviZode::CPriceLocatorOrder> prices;

private:
    class CDropped : public IStorePackages
    {
    public:
        void Store(CorePackageTypes::CPackagePtr) override {}
    } m_dropped;
};

std::unique_ptr<CZQRecord> HeldPrice(int32_t order, int64_t quantity)
{
    auto price = std::make_unique<CZQRecord>(CInstLocator(10, 0, 0, 0, 0), order % 2);
    price->SetPriceLocator(CPriceLocator(CEngineId(1), COrderId(order)));
    price->SetQuantity(CZQRecord::CQuantity(quantity));
    return price;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1 << 22)
        return 0;
    const int32_t encoding = 1 + data[0] % 3;
    CSerializerContainer& serializers = fuzzsupport::ActionStartUp();
    CorePackageTypes::CPackagePtr package;
    try
    {
        CorePackageTypes::GetNetPackageFactory().Create(package, CorePackageTypes::PackageKey(3, 40), data + 1,
                                                        static_cast<uint32_t>(size - 1), serializers, encoding);
    }
    catch (const CorePackageTypes::CPackage::XBadPackageData&)
    {
        return 0;
    }
    const auto* actions = dynamic_cast<const CoreActionTypes::CMultiActionRecord*>(package.get());
    if (!actions)
        return 0;

    CHeldPrices held;
    for (int32_t order = 1; order <= 4; ++order)
        held.InsertPrice(HeldPrice(order, 10));
    DuviZode::CExternalCalsController controller(held);
    for (const auto& action : actions->GetActions())
    {
        if (const auto* announced = dynamic_cast<const DuviZode::CCalInsAction*>(action.get()))
            (void)controller.OnCalIns(*announced);
        else if (const auto* withdrawn = dynamic_cast<const DuviZode::CCalDelAction*>(action.get()))
            (void)controller.OnCalDel(*withdrawn);
    }
    for (int32_t order = 1; order <= 4; ++order)
    {
        held.InsertPrice(HeldPrice(order, 20));
        controller.OnPriceChanged(CPriceLocator(CEngineId(1), COrderId(order)));
    }
    (void)controller.ProcessChanges();

    for (const CPriceLocator& locator : controller.GetPublished())
    {
        const CZQRecord* published = held.FindPrice(locator);
        const DuviZode::CCalculatedZqRecord* implied =
            published ? DuviZode::CCalculatedZqRecord::AsImplied(*published) : nullptr;
        if (!implied)
            continue;
        fuzzsupport::Check(implied->GetConstituents().size() <= DuviZode::CExternalCalsController::kMaximumConstituents);
        for (const DuviZode::CCalculatedZqRecord::CConstituent* entry : implied->GetConstituents())
            fuzzsupport::Check(entry->GetRecord() != nullptr);
    }
    return 0;
}
