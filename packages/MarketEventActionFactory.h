#pragma once
// Makes empty market event actions from their type identifiers while events
// are read. The process-wide factory is filled once at start-up, before any
// session exists, and only read afterwards; it takes no lock.

#include "foundation/Exception.h"
#include "packages/MarketEventAction.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

class CMarketEventActionFactory
{
public:
    // A new empty action, owned by the caller.
    using CCreator = std::unique_ptr<CMarketEventAction> (*)();

    class XCreationError : public kx::_std_exception<std::runtime_error>
    {
    public:
        using kx::_std_exception<std::runtime_error>::_std_exception;
    };

    // The process-wide factory, made on first use.
    static CMarketEventActionFactory& Instance();

    // A second registration of an identifier replaces the first.
    void Register(const std::wstring& typeDescriptor, CCreator creator);
    // Identifiers compare as exact strings.
    bool IsRegistered(const std::wstring& typeDescriptor) const;
    // Throws XCreationError "Not Registered" for an unknown identifier.
    std::unique_ptr<CMarketEventAction> Create(const std::wstring& typeDescriptor) const;

private:
    std::map<std::wstring, CCreator> m_creators;
};

// Registers the nine kinds, in the order send message, set instrument
// status, new day, set overridden status, price, start auction, revert,
// transition session, set auction in progress.
void RegisterMarketEventActions(CMarketEventActionFactory& factory = CMarketEventActionFactory::Instance());
