#include "staticdata/instruments/TransactionEngineContainerDelta.h"

#include "staticdata/instruments/DeltaError.h"

#include <set>

namespace
{
constexpr const wchar_t* kEngineOperation = L"CTransactionEngineContainerDelta::Apply";
constexpr const wchar_t* kEngineObject = L"EngineInstance";
}

void CTransactionEngineContainerDelta::Apply(CEngineInstanceList& engines) const
{
    std::set<uint32_t> ids;
    for (const auto& engine : engines)
        ids.insert(engine.GetEngineId().Get());
    for (const auto& insertion : GetInsertions())
        if (!ids.insert(insertion.GetEngineId().Get()).second)
            throw XDeltaDataInsertionFailure(kEngineOperation, kEngineObject, insertion.GetEngineId().Get());

    auto insertion = GetInsertions().begin();
    auto removal = GetRemovals().begin();
    auto modification = GetModifications().begin();
    for (auto entry = engines.begin(); entry != engines.end();)
    {
        const uint32_t id = entry->GetEngineId().Get();
        while (insertion != GetInsertions().end() && insertion->GetEngineId().Get() < id)
            engines.insert(entry, *insertion++);
        if (removal != GetRemovals().end() && *removal == id)
        {
            entry = engines.erase(entry);
            ++removal;
            continue;
        }
        if (modification != GetModifications().end() && modification->GetEngineId().Get() == id)
            *entry = *modification++;
        ++entry;
    }
    engines.insert(engines.end(), insertion, GetInsertions().end());
    if (removal != GetRemovals().end())
        throw XDeltaDataRemovalFailure(kEngineOperation, kEngineObject, *removal);
    if (modification != GetModifications().end())
        throw XDeltaDataModificationFailure(kEngineOperation, kEngineObject, modification->GetEngineId().Get());
}
