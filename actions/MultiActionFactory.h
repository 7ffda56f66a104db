#pragma once
// Makes received actions from their type codes. One process-wide factory is
// filled once at start-up, before any connection exists, and then only read
// by the connection threads.

#include "actions/BaseAction.h"
#include "foundation/Exception.h"

#include <exception>
#include <map>
#include <memory>
#include <new>

namespace CoreActionTypes
{
// A new, default-constructed action of one kind, or null when memory runs out.
using ActionCreator = std::unique_ptr<CBaseAction> (*)();

template <typename A> std::unique_ptr<CBaseAction> CreateAction()
{
    return std::unique_ptr<CBaseAction>(new (std::nothrow) A());
}

class CMultiActionFactory
{
public:
    // A type code registered twice.
    class XAlreadyRegistered : public kx::_std_exception<std::exception>
    {
    };

    CMultiActionFactory() = default;
    CMultiActionFactory(const CMultiActionFactory&) = delete;
    CMultiActionFactory& operator=(const CMultiActionFactory&) = delete;

    // The process-wide factory, empty until start-up fills it.
    static CMultiActionFactory& Get();

    // Throws XAlreadyRegistered, keeping the first entry, for a known code.
    void Register(ActionTypeCode typeCode, ActionCreator creator);
    bool IsRegistered(ActionTypeCode typeCode) const { return m_creators.count(typeCode) != 0; }

    // An action read from the blob at its cursor: the registered kind, or a
    // CUnknownAction keeping an unregistered code. Null when the creator
    // gives none or the action's blob does not read.
    std::unique_ptr<CBaseAction> Create(ActionTypeCode typeCode, CBlobField& blob) const;

private:
    std::map<ActionTypeCode, ActionCreator> m_creators;
};
}
