#pragma once
// The instruments an action touches: one instrument locator per visited
// action kind, found in the action itself or, for actions that name only a
// price, through the price's record. An action that may touch instruments it
// does not name (a price matcher not restricted to an instrument) sets the
// unknown-instruments flag instead.

#include "actions/CalDelAction.h"
#include "actions/CalInsAction.h"
#include "actions/DealConfirmAction.h"
#include "actions/DealPriceAction.h"
#include "actions/DealVolumeAction.h"
#include "actions/PriceDelAction.h"
#include "actions/PriceInsAction.h"
#include "actions/PriceMatcherAction.h"
#include "actions/PriceUpdAction.h"
#include "records/InstLocator.h"
#include "session/PriceToInstrumentMapper.h"

#include <memory>
#include <optional>
#include <set>

namespace Zentry::ServerConnection
{
class IZQRecordReg;
}

class CInstrumentsInvolvedCollector : public CPriceInsAction::CVisitor,
                                      public CPriceDelAction::CVisitor,
                                      public CPriceUpdAction::CVisitor,
                                      public CDealPriceAction::CVisitor,
                                      public CDealVolumeAction::CVisitor,
                                      public CDealConfirmAction::CVisitor,
                                      public CPriceMatcherAction::CVisitor,
                                      public DuviZode::CCalInsAction::CVisitor,
                                      public DuviZode::CCalDelAction::CVisitor
{
public:
    // Maps prices through the session's price records.
    class CZQRecordRegPriceToInstrumentMapper : public IPriceToInstrumentMapper
    {
    public:
        explicit CZQRecordRegPriceToInstrumentMapper(const Zentry::ServerConnection::IZQRecordReg& registry) noexcept
            : m_registry(registry)
        {
        }
        std::optional<CInstLocator> MapPriceToInstrument(const CPriceLocator& price) const override;

    private:
        const Zentry::ServerConnection::IZQRecordReg& m_registry;
    };

    explicit CInstrumentsInvolvedCollector(std::shared_ptr<const IPriceToInstrumentMapper> mapper);
    explicit CInstrumentsInvolvedCollector(const Zentry::ServerConnection::IZQRecordReg& registry);

    const std::set<CInstLocator>& GetInstruments() const noexcept { return m_instruments; }
    bool HasUnknownInstruments() const noexcept { return m_unknownInstruments; }

    void Visit(CPriceInsAction& action) override;
    void Visit(CPriceDelAction& action) override;
    void Visit(CPriceUpdAction& action) override;
    void Visit(CDealPriceAction& action) override;
    void Visit(CDealVolumeAction& action) override;
    void Visit(CDealConfirmAction& action) override;
    void Visit(CPriceMatcherAction& action) override;
    // The implied price's instrument, when the insert has a record.
    void Visit(DuviZode::CCalInsAction& action) override;
    // The instrument of the deleted implied price, through the mapper.
    void Visit(DuviZode::CCalDelAction& action) override;

private:
    void AddPrice(const CPriceLocator& price);

    std::shared_ptr<const IPriceToInstrumentMapper> m_mapper;
    std::set<CInstLocator> m_instruments;
    bool m_unknownInstruments = false;
};
