#pragma once
// The instrument properties of a session: one properties tree for the
// session's own server and one for each foreign server whose instruments the
// own server also shows. The trading database fills it when it loads, and the
// session applies the own server's pushed property commands and property
// deltas to it. Window thread only; readers resolve through the trees' locks.
//
// A pushed change whose records the trees cannot take (an instrument the
// collection does not know) leaves the properties held in force and asks the
// owner to reload them, rather than running on a part of the new set. What a
// load itself refuses fails the load and asks for nothing: a reload that
// fails never asks for the next.

#include "packages/InstrumentPropertiesLookup.h"
#include "staticdata/properties/InstrumentPropertiesTree.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class IInstCollection;
namespace InstrumentProperties
{
class CCommand;
class CDeltaCommand;
}

class CClientInstrumentPropertiesDB : public IInstrumentPropertiesLookup
{
public:
    using CRecords = CInstrumentPropertiesTree::CRecords;

    // Pushed property commands the database applies.
    static constexpr const wchar_t* kUpdateAll = L"UPDATE ALL";
    static constexpr const wchar_t* kUpdateForeignProperties = L"UPDATE FOREIGN PROPERTIES";

    explicit CClientInstrumentPropertiesDB(const IInstCollection& collection);
    CClientInstrumentPropertiesDB(const CClientInstrumentPropertiesDB&) = delete;
    CClientInstrumentPropertiesDB& operator=(const CClientInstrumentPropertiesDB&) = delete;
    ~CClientInstrumentPropertiesDB() override;

    void SetOwnServerId(int32_t serverId) noexcept { m_ownServerId = serverId; }
    int32_t GetOwnServerId() const noexcept { return m_ownServerId; }

    // The tree of the server: the own tree for the own server id and for
    // any server without a foreign tree.
    CInstrumentPropertiesTree& GetTree(int32_t serverId);
    const CInstrumentPropertiesTree& GetTree(int32_t serverId) const;
    // The same, null where GetTree falls back to the own tree for an
    // unknown server.
    CInstrumentPropertiesTree* FindTree(int32_t serverId);
    CInstrumentPropertiesTree& GetOwnTree() noexcept { return m_ownTree; }
    const CInstrumentPropertiesTree& GetOwnTree() const noexcept { return m_ownTree; }

    // Empties the database before a load: every foreign tree goes and the own
    // tree is cleared; the own server id stays. A pending reload is done.
    void Clear();

    // The own records replaced by the list, under the version GUID; false,
    // the own tree unchanged, when the tree refuses the list.
    bool ReplaceOwnRecords(CRecords records, const GUID& version);
    // "UPDATE ALL" replaces the own records with the command's records and
    // version; "UPDATE FOREIGN PROPERTIES" updates the foreign trees; any
    // other name (the comparison is exact) is refused.
    bool ApplyDeltaCommand(const InstrumentProperties::CCommand& command);
    // Applies the command's collection delta to a copy of the own records
    // when its base version is the own tree's version, then replaces the own
    // records with the patched copy under the delta's target version. A
    // delta refused (another base version, a patch that fails, records the
    // tree refuses) asks for a reload.
    bool ApplyCollectionDelta(const InstrumentProperties::CDeltaCommand& command);
    // Cuts the list into runs of consecutive records of one owner server and
    // rebuilds each run's foreign tree from it; all or nothing. Servers the
    // list does not name keep their trees; a server named in two runs keeps
    // the later run's records. A list refused outside a load asks for a
    // reload of the foreign properties as well.
    bool UpdateForeignProperties(CRecords records);

    // Held while a load fills the database: what it refuses asks for no
    // reload.
    class CLoading
    {
    public:
        explicit CLoading(CClientInstrumentPropertiesDB& database) noexcept
            : m_database(database), m_wasLoading(database.m_loading)
        {
            database.m_loading = true;
        }
        ~CLoading() { m_database.m_loading = m_wasLoading; }
        CLoading(const CLoading&) = delete;
        CLoading& operator=(const CLoading&) = delete;

    private:
        CClientInstrumentPropertiesDB& m_database;
        bool m_wasLoading;
    };

    // Called, once until the next Clear, the next whole set of own records
    // taken or the end of the reload, when a pushed change could not be
    // taken and the properties must be loaded again.
    void SetReloadRequest(std::function<void()> request) { m_reloadRequest = std::move(request); }
    bool IsReloadRequested() const noexcept { return m_reloadRequested; }
    // Whether a refused change of the foreign properties is among those the
    // reload asked for is to take back.
    bool IsForeignReloadRequested() const noexcept { return m_foreignReloadRequested; }
    // The reload asked for has begun (or was given up): a change refused
    // from now on asks again, also when this reload fails.
    void ReloadStarted() noexcept
    {
        m_reloadRequested = false;
        m_foreignReloadRequested = false;
    }

    // The resolved record of the locator in the server's tree.
    bool GetProperties(int32_t serverId, const CInstLocator& locator,
                       InstrumentProperties::CRecord& out) const override;

private:
    void RequestReload(bool foreign);

    const IInstCollection& m_collection;
    std::map<int32_t, std::unique_ptr<CInstrumentPropertiesTree>> m_foreignTrees;
    CInstrumentPropertiesTree m_ownTree;
    int32_t m_ownServerId = 0;
    std::function<void()> m_reloadRequest;
    bool m_reloadRequested = false;
    bool m_foreignReloadRequested = false;
    bool m_loading = false;
};
