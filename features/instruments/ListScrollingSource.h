#pragma once
// The list-scrolling source (id 1, "Instrument Lists"): a specifier names a
// user instrument list and a position, and the list decides which
// instrument stands there. The source keeps the workbook's lists by
// identifier; a list added to it always gets a fresh identifier and a name
// unique among the kept lists, and the identifier a list was stored with is
// remembered so that the specifiers read after the lists still find it.

#include "features/instruments/InstrumentList.h"
#include "features/instruments/InstrumentSource.h"
#include "features/instruments/ListScrollingSpecifier.h"
#include "grid/workbook/SheetManagementHelp.h"

#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace Zentry::ServerConnection
{
class COrdoCollection;
}

class CListScrollingSource : public CInstrumentSourceImpl<CListScrollingSpecifier>
{
public:
    static constexpr int32_t kSourceId = 1;
    static constexpr uint32_t kVersion = 100;

    // Orders identifiers by their 16 stored bytes.
    struct GuidLess
    {
        bool operator()(const GUID& left, const GUID& right) const noexcept;
    };

    explicit CListScrollingSource(Zentry::ServerConnection::COrdoCollection& sessions);
    // Releases its lists and forgets the remembered identifiers.
    ~CListScrollingSource() override;

    // This source, the null identifier and position 0.
    std::unique_ptr<CInstrumentSpecifier> CreateSpecifier() override;
    // A CListScrollingDlg over this source.
    std::unique_ptr<CInstrumentSourceDlg> CreateDialog() override;
    std::wstring GetName() const override { return L"Instrument Lists"; }
    // Starts or stops every list.
    void Start() override;
    void Stop() override;
    // The class header, the number of lists and their records in identifier
    // order. Reading passes every list read through AddList.
    bool Serialize(IAccountRelocator& relocator, platform::Archive& archive,
                   const CSerializationContext& context) override;

    // Keeps the list under a fresh identifier with a unique name; the
    // identifier it now has.
    GUID AddList(const std::shared_ptr<CInstrumentList>& list);
    // A list of this source took another name; a kept list's new name is
    // the one later lists are made unique against.
    void OnListRenamed(const CInstrumentList& list, const std::wstring& former);
    void RemoveList(const GUID& listId);
    std::shared_ptr<CInstrumentList> FindList(const GUID& listId) const;
    // The list that was stored with the identifier, or null.
    std::shared_ptr<CInstrumentList> FindListByStoredId(const GUID& storedId) const;
    // An identifier no kept list has but a list was stored with becomes that
    // list's identifier; others are left as they are.
    void ResolveListId(GUID& listId) const;
    // Appends every kept list in identifier order.
    void GetLists(std::vector<std::shared_ptr<CInstrumentList>>& lists) const;

    Zentry::ServerConnection::COrdoCollection& GetSessions() const noexcept { return m_sessions; }

protected:
    bool DoSubscribe(CInstrumentSubscriber& subscriber, CListScrollingSpecifier& specifier) override;
    bool DoUnsubscribe(CInstrumentSubscriber& subscriber, CListScrollingSpecifier& specifier) override;
    bool DoRefresh(CInstrumentSubscriber& subscriber, CListScrollingSpecifier& specifier) override;
    // "<name>[<position>](<instrument>)", or an error text.
    std::wstring DoDescribe(const CListScrollingSpecifier& specifier) const override;

private:
    Zentry::ServerConnection::COrdoCollection& m_sessions;
    std::map<GUID, std::shared_ptr<CInstrumentList>, GuidLess> m_lists;
    // Stored identifier to the identifier the list was given when added.
    std::map<GUID, GUID, GuidLess> m_remap;
    // The names of the kept lists.
    nsSheetManagementHelp::CUniqueNameIndex m_names;
};
