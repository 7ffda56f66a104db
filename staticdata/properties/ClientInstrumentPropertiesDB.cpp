#include "staticdata/properties/ClientInstrumentPropertiesDB.h"

#include "packages/InstrumentPropertiesCommand.h"
#include "packages/InstrumentPropertiesDeltaCommand.h"

CClientInstrumentPropertiesDB::CClientInstrumentPropertiesDB(const IInstCollection& collection)
    : m_collection(collection), m_ownTree(collection)
{
}

CClientInstrumentPropertiesDB::~CClientInstrumentPropertiesDB()
{
    Clear();
}

CInstrumentPropertiesTree& CClientInstrumentPropertiesDB::GetTree(int32_t serverId)
{
    CInstrumentPropertiesTree* tree = FindTree(serverId);
    return tree ? *tree : m_ownTree;
}

const CInstrumentPropertiesTree& CClientInstrumentPropertiesDB::GetTree(int32_t serverId) const
{
    return const_cast<CClientInstrumentPropertiesDB&>(*this).GetTree(serverId);
}

CInstrumentPropertiesTree* CClientInstrumentPropertiesDB::FindTree(int32_t serverId)
{
    if (serverId == m_ownServerId)
        return &m_ownTree;
    const auto found = m_foreignTrees.find(serverId);
    return found == m_foreignTrees.end() ? nullptr : found->second.get();
}

void CClientInstrumentPropertiesDB::Clear()
{
    m_foreignTrees.clear();
    m_ownTree.Clear();
    ReloadStarted();
}

bool CClientInstrumentPropertiesDB::ReplaceOwnRecords(CRecords records, const GUID& version)
{
    if (!m_ownTree.Rebuild(records))
        return false;
    m_ownTree.SetVersionGuid(version);
    // The server's whole set is held again: a later refusal asks anew.
    m_reloadRequested = false;
    return true;
}

bool CClientInstrumentPropertiesDB::ApplyDeltaCommand(const InstrumentProperties::CCommand& command)
{
    if (command.Name == kUpdateAll)
    {
        if (ReplaceOwnRecords(command.Records, command.VersionGuid))
            return true;
        RequestReload(false);
        return false;
    }
    if (command.Name == kUpdateForeignProperties)
        return UpdateForeignProperties(command.Records);
    return false;
}

bool CClientInstrumentPropertiesDB::ApplyCollectionDelta(const InstrumentProperties::CDeltaCommand& command)
{
    // A delta the held set cannot take (made against another version, or
    // naming records the set lacks) leaves the session behind the server's
    // set: every later delta would be refused until it is loaded again.
    const InstrumentProperties::CCollectionDelta& delta = command.GetDelta();
    // A delta to the held version is one the set has already taken (or one
    // that a reload loaded with the rest while it waited): nothing changes
    // and nothing is asked for, so a busy server's deltas pushed during a
    // reload do not ask for another.
    if (delta.TargetVersion == m_ownTree.GetVersionGuid())
        return false;
    CInstrumentPropertiesTree::CRecordList records;
    if (delta.BaseVersion == m_ownTree.GetVersionGuid())
    {
        m_ownTree.CollectRecords(records);
        if (delta.Patch(records) && ReplaceOwnRecords(records, delta.TargetVersion))
            return true;
    }
    RequestReload(false);
    return false;
}

bool CClientInstrumentPropertiesDB::UpdateForeignProperties(CRecords records)
{
    std::map<int32_t, std::unique_ptr<CInstrumentPropertiesTree>> working;
    for (size_t start = 0; start < records.size();)
    {
        if (!records[start])
        {
            RequestReload(true);
            return false;
        }
        const int32_t serverId = records[start]->OwnerServerId;
        size_t end = start + 1;
        while (end < records.size() && records[end] && records[end]->OwnerServerId == serverId)
            ++end;
        auto& tree = working[serverId];
        if (!tree)
            tree = std::make_unique<CInstrumentPropertiesTree>(m_collection);
        if (!tree->Rebuild(records.subspan(start, end - start)))
        {
            RequestReload(true);
            return false;
        }
        start = end;
    }
    // Every run was taken: the new trees go in, the ones they replace go.
    for (auto& [serverId, tree] : working)
        m_foreignTrees[serverId].swap(tree);
    return true;
}

void CClientInstrumentPropertiesDB::RequestReload(bool foreign)
{
    if (m_loading)
        return;
    m_foreignReloadRequested = m_foreignReloadRequested || foreign;
    if (m_reloadRequested)
        return;
    m_reloadRequested = true;
    if (m_reloadRequest)
        m_reloadRequest();
}

bool CClientInstrumentPropertiesDB::GetProperties(int32_t serverId, const CInstLocator& locator,
                                                  InstrumentProperties::CRecord& out) const
{
    out = GetTree(serverId).GetRecord(locator);
    return true;
}
