#pragma once
// A real session against the scripted trading server for the prices and
// aggregated prices objects: the scenario's static data (user 7 of company 6
// "OWN", company 1 "ONE", instrument 10 "A10"), the interest registry over
// the session collection, the process-wide interest context, the test
// objects of PriceObjectTesting.h, and pushes of price actions that return
// once the registry's pass has drawn the object.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "actions/PriceDelAction.h"
#include "actions/PriceInsAction.h"
#include "actions/PriceUpdAction.h"
#include "grid/interests/InterestContext.h"
#include "grid/interests/InterestReg.h"
#include "platform/framework/Archive.h"
#include "platform/gridmodel/GXStyle.h"
#include "tests/grid/interests/InterestSessionFixture.h"
#include "tests/grid/interests/InterestTesting.h"
#include "tests/grid/interests/PriceObjectTesting.h"
#include "tests/prices/PriceTesting.h"
#include "tests/settings/ScopedToolsOptions.h"

namespace priceobjecttest
{
using CoreActionTypes::CMultiActionRecord;
using CActions = std::vector<std::unique_ptr<CoreActionTypes::CBaseAction>>;

inline const CInstLocator kPricedInstrument(10, 0, 0, 0, 0);

class PriceObjectSession : public interesttest::InterestSessionFixture
{
protected:
    // The instruments whose prices the session wants: the priced one
    // unless told.
    explicit PriceObjectSession(std::initializer_list<CInstLocator> subscribed = {kPricedInstrument})
        : InterestSessionFixture(subscribed)
    {
    }
    ~PriceObjectSession() override { CInterestContext::SetProcessWide(m_contextBefore); }

    // The session, with the interest context over its registry made the
    // process-wide one before it starts.
    void StartSession()
    {
        InterestSessionFixture::StartSession(nullptr, [this] {
            context = std::make_unique<CInterestContext>(nullptr, &core->GetSessionCollection(), nullptr,
                                                         m_registry.get(), nullptr, &delayed, nullptr);
            m_contextBefore = CInterestContext::GetProcessWide();
            CInterestContext::SetProcessWide(context.get());
        });
    }

    // Pushes the actions in one package; returns once the session holds
    // what they say and the registry's passes have drawn the object.
    void Push(CActions actions, CBaseInterest& object)
    {
        struct CExpected
        {
            CPriceLocator locator;
            bool present;
            CZQRecord::CQuantity quantity;
        };
        std::vector<CExpected> expected;
        auto package = CorePackageTypes::AdoptPackage(new CMultiActionRecord());
        for (auto& action : actions)
        {
            if (const auto* insert = dynamic_cast<const CPriceInsAction*>(action.get()))
                expected.push_back({insert->GetRecord()->GetPriceLocator(), true, insert->GetRecord()->GetQuantity()});
            else if (const auto* update = dynamic_cast<const CPriceUpdAction*>(action.get()))
                expected.push_back(
                    {update->GetNewRecord()->GetPriceLocator(), true, update->GetNewRecord()->GetQuantity()});
            else if (const auto* remove = dynamic_cast<const CPriceDelAction*>(action.get()))
                expected.push_back({remove->GetPriceLocator(), false, {}});
            package->AddAction(std::move(action));
        }
        server.Push(package);
        ASSERT_TRUE(DispatchUntil([&] {
            for (const CExpected& e : expected)
            {
                const CZQRecord* record = session->GetRecordReg().Find(e.locator);
                if ((record != nullptr) != e.present || (record && record->GetQuantity() != e.quantity))
                    return false;
            }
            return true;
        }));
        // The batch's end draws it, or a deferred pass does.
        ASSERT_TRUE(DispatchUntil([&] {
            m_passClock.Advance(CInterestReg::kDeferredPassDelay);
            core->GetSessionCollection().ProcessEndOfBatch();
            m_passLoop.Pump();
            return !m_registry->IsPending(object);
        }));
    }

    static std::unique_ptr<CZQRecord> Price(int32_t side, int32_t order, int64_t price, int64_t quantity,
                                            int32_t company = 1, uint32_t state = ZQS_FIRM)
    {
        auto record = pricestest::Price({.side = side, .price = price, .order = order, .quantity = quantity,
                                         .state = state, .company = company, .instrument = kPricedInstrument});
        record->SetPermittedActions(CZQRecord::kPermitTrade);
        return record;
    }
    static std::unique_ptr<CoreActionTypes::CBaseAction> Insert(std::unique_ptr<CZQRecord> record)
    {
        return std::make_unique<CPriceInsAction>(std::move(record), 1);
    }
    static std::unique_ptr<CoreActionTypes::CBaseAction> Update(std::unique_ptr<CZQRecord> record)
    {
        const CPriceLocator locator = record->GetPriceLocator();
        return std::make_unique<CPriceUpdAction>(locator, std::move(record), 1);
    }
    static std::unique_ptr<CoreActionTypes::CBaseAction> Delete(int32_t order)
    {
        return std::make_unique<CPriceDelAction>(pricestest::Locator(order), CActionTarget(6, 7, 7, 0, 0),
                                                 CSystemTime::Now(), 57007);
    }
    template <typename... Made> static CActions Batch(Made... actions)
    {
        CActions list;
        (list.push_back(std::move(actions)), ...);
        return list;
    }

    std::wstring Cell(gridmodel::ROWCOL row, gridmodel::ROWCOL col)
    {
        gridmodel::CGXStyle style;
        grid.GetStyleRowCol(row, col, style);
        return style.GetValue();
    }
    void Mark(gridmodel::ROWCOL row, gridmodel::ROWCOL col)
    {
        grid.GetData().StoreStyleRowCol(row, col, &gridmodel::CGXStyle().SetValue(L"x"), gridmodel::modifyOverride,
                                        0);
    }

    // The price colour settings come from tools options of the test's own.
    testsupport::CScopedToolsOptions m_options;
    ScopedPriceObjectMakers makers;
    interesttest::FakeTradingGrid grid;
    std::unique_ptr<CInterestContext> context;
    CInterestContext* m_contextBefore = nullptr;
};

// The test objects, the registry and a grid, without a session.
struct OfflinePriceObjects : testing::Test
{
    using CWrite = std::function<void(platform::Archive&)>;

    // A record written before instrument sources: the class tag (tagged
    // only), the base interest, the plain version (untagged only), the
    // instrument, what depths writes, account 7 and the rolling settings 42
    // of the test objects, then what tail writes.
    std::vector<uint8_t> OldRecord(bool tagged, const char* tag, uint32_t version, uint32_t typeId,
                                   const CInstLocator& locator, const CWrite& depths, const CWrite& tail)
    {
        const CRecordTagged withTags;
        const CRecordUntagged withoutTags;
        const CSerializationContext& writing =
            tagged ? static_cast<const CSerializationContext&>(withTags) : withoutTags;
        platform::MemoryStream out;
        {
            platform::Archive archive(out, platform::Archive::Mode::store);
            if (tagged)
                ReadWriteClassTag(archive, tag, version);
            interesttest::FakeInterest base(&context, &grid, 1, 1, 2, 1);
            WriteOldBasePart(archive, base, relocator, writing, tagged, typeId);
            if (!tagged)
                archive << version;
            WriteOldLocator(archive, locator, writing, tagged);
            depths(archive);
            int32_t account = 7;
            relocator.SerializeAccountId(archive, account, writing);
            archive << uint32_t{42};
            tail(archive);
        }
        return out.Bytes();
    }
    // Reads the record into the object with the context of its kind.
    template <typename Object> bool ReadRecord(const std::vector<uint8_t>& bytes, bool tagged, Object& object)
    {
        platform::MemoryStream in(bytes);
        platform::Archive archive(in, platform::Archive::Mode::load);
        const CRecordTagged withTags(1);
        const CRecordUntagged withoutTags(0);
        return object.Serialize(relocator, nullptr, archive,
                                tagged ? static_cast<const CSerializationContext&>(withTags) : withoutTags);
    }

    ScopedPriceObjectMakers makers;
    testsupport::FakeMonotonicClock clock;
    testsupport::PumpedWindowLoop loop{clock};
    CInterestReg registry{nullptr, nullptr, nullptr, loop, clock};
    CInterestContext context{nullptr, nullptr, nullptr, &registry, nullptr, nullptr, nullptr};
    interesttest::FakeTradingGrid grid;
    int relocators = 0;
    testsupport::FakeRelocator relocator{relocators};
};
}
