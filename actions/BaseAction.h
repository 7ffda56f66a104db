#pragma once
// An action: one unit of trading intent or trading fact (a price insert,
// update or delete, a deal, a confirmation, a summary ...). Actions travel in
// the multi-action package, each written as its type code (by the package)
// and then its own blob: one section holding a version byte, the base part
// (a section holding only the version byte 0, 5 bytes) and the kind's fields.
// Readers refuse version 0 and skip what a newer writer appended.
//
// Caches and windows inspect actions through visitors: Accept calls the
// visitor's typed Visit when it handles the action's class, else VisitDefault.

#include "actions/ActionContext.h"
#include "records/PriceLocator.h"

#include <cstdint>
#include <memory>

class CBlobField;

namespace CoreActionTypes
{
class CBaseAction : public CActionContext
{
public:
    // The base of everything that inspects actions. Typed interfaces
    // (CActionVisitorImpl<A, B>::CVisitor) derive from it virtually, so a
    // visitor of several kinds has one VisitDefault.
    class CVisitor
    {
    public:
        virtual ~CVisitor() = default;
        // An action whose class the visitor does not handle.
        virtual void VisitDefault(CBaseAction&) {}
    };

    static constexpr uint32_t kBaseSerialisedSize = 5;

    explicit CBaseAction(ActionTypeCode typeCode) noexcept : m_typeCode(typeCode) {}
    CBaseAction(const CBaseAction& other) noexcept = default;

    ActionTypeCode GetTypeCode() const noexcept { return m_typeCode; }
    // An action the client made itself out of other actions.
    bool IsSynthesised() const noexcept { return m_synthesised; }

    // True when executing the action changes server state.
    virtual bool IsModifying() const { return true; }
    // The transaction engine that owns the action's price or deal.
    virtual CEngineId GetEngineId() const = 0;
    virtual void Accept(CVisitor& visitor) = 0;
    // A deep copy with the same type code, synthesised flag and context words.
    virtual std::unique_ptr<CBaseAction> Clone() const = 0;
    // The bytes Serialise writes with the blob's encoding and serializers.
    virtual uint32_t GetSerialisedSize(CBlobField& blob) const = 0;
    virtual bool Serialise(CBlobField& blob) const = 0;
    virtual bool Deserialise(CBlobField& blob) = 0;

    // The base part: a section holding only the version byte 0. The reader
    // accepts any version and skips what follows it in the section.
    static bool SerialiseBase(CBlobField& blob);
    static bool DeserialiseBase(CBlobField& blob);
    static constexpr uint32_t GetBaseSerialisedSize() noexcept { return kBaseSerialisedSize; }

protected:
    void SetSynthesised() noexcept { m_synthesised = true; }

private:
    ActionTypeCode m_typeCode;
    bool m_synthesised = false;
};
}
