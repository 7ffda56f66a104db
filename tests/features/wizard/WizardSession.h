#pragma once
// What the wizard's building tests share: a workbook with real pictures,
// macros and instrument sources, and sequential instruments that do or do
// not trade a sequence.

#include <functional>
#include <memory>
#include <optional>

#include "features/instruments/WorkbookSourceMaker.h"
#include "features/macros/ActionTypeRegistry.h"
#include "features/macros/MacroManager.h"
#include "grid/views/ZentryPictureReg.h"
#include "staticdata/instruments/InstTypeSequential.h"
#include "staticdata/instruments/SequenceAdaptor.h"
#include "tests/grid/GridTesting.h"

#include <gtest/gtest.h>

namespace wizardtest
{
// The grid layer's workbook with real pictures, macros and instrument
// sources.
class SheetServices : public gridtest::GridWorkbookServices
{
public:
    explicit SheetServices(const ZqMacro::CActionTypeRegistry& steps) : m_steps(steps) {}
    std::unique_ptr<IInstrumentSourceRegistry> CreateInstrumentSourceRegistry() override
    {
        return CWorkbookSheetServices::CreateInstrumentSourceRegistry();
    }
    std::unique_ptr<IInstrumentSource> CreateStandardSource() override
    {
        return CWorkbookSheetServices::CreateStandardSource();
    }
    std::unique_ptr<IInstrumentSource> CreateListScrollingSource() override
    {
        return CWorkbookSheetServices::CreateListScrollingSource();
    }
    std::unique_ptr<IPictureRegistry> CreatePictureRegistry() override { return std::make_unique<CZentryPictureReg>(); }
    std::unique_ptr<IMacroSet> CreateMacroSet(std::function<void()> markModified) override
    {
        return std::make_unique<ZqMacro::CMacroManager>(m_steps, std::move(markModified));
    }
    // A saved workbook opens with the accounts it names, as the user's own.
    std::unique_ptr<IAccountRelocator> CreateAccountRelocator(int32_t) override
    {
        return std::make_unique<testsupport::FakeRelocator>(m_relocators);
    }

private:
    const ZqMacro::CActionTypeRegistry& m_steps;
    int m_relocators = 0;
};

// A sequential instrument "I<id>", trading single periods and spreads of
// the sequence when one is given.
inline std::unique_ptr<CInstTypeBase> Sequential(uint32_t id, std::optional<uint32_t> sequence)
{
    auto instrument = std::make_unique<CInstTypeSequential>(id, L"I" + std::to_wstring(id), L"I" + std::to_wstring(id));
    if (sequence)
    {
        auto adaptor = std::make_unique<CSequenceAdaptor>(static_cast<int32_t>(*sequence),
                                                          CSequenceAdaptor::FormSingle | CSequenceAdaptor::FormSpread,
                                                          0);
        EXPECT_TRUE(instrument->AddSequenceAdaptor(adaptor, false));
    }
    // Complete enough to report itself valid.
    instrument->SetUnitId(1);
    instrument->SetEngineId(CEngineId(1));
    instrument->SetValueC(1);
    instrument->SetPriceSorterId(1);
    instrument->SetAliasBundleId(1);
    return instrument;
}
}
