#pragma once
// A user instrument list: a named, ordered list of instruments of one
// account that a workbook keeps and grid objects follow by position. The
// list shows its stored items through its effective entries: instruments
// the user may not see are left out and, by mode, expired periods too, or
// the whole list scrolls forward as the periods of a chosen sequence
// expire. Whenever the effective entries (or the name) change, every
// registered subscriber hears of it. Lists are shared between the
// list-scrolling source and the dialogs working on them. Window thread only.

#include "features/instruments/InstrumentListItem.h"
#include "platform/text/Guid.h"
#include "staticdata/actions/RollingEngine.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Zentry::ServerConnection
{
class COrdoCollection;
}
namespace platform
{
class Archive;
}
class CListScrollingSource;
class CSerializationContext;
class IAccountRelocator;

class CInstrumentList : public IRollingSubscriber
{
public:
    using COrdoCollection = Zentry::ServerConnection::COrdoCollection;
    using Items = std::vector<std::shared_ptr<CInstrumentListItem>>;

    static constexpr uint32_t kVersion = 100;
    enum EMode : uint32_t
    {
        UsingAllItems = 0,
        UsingTradableItemsOnly = 1,
        ScrollingWithASequence = 2,
    };
    // The clipboard data: version, tag, then the list record.
    static constexpr uint32_t kClipboardVersion = 1;
    static constexpr const char* kClipboardTag = "Instrument List Clipboard Data";
    static constexpr const wchar_t* kClipboardFormat = L"InstrumentList";

    class ISubscriber
    {
    public:
        virtual ~ISubscriber() = default;
        // The effective entries or the name changed.
        virtual void OnListChanged() = 0;
        virtual void OnListDestroyed() = 0;
    };

    // Account 1, mode 1, the null identifier, no items.
    CInstrumentList(COrdoCollection& sessions, CListScrollingSource& source);
    // Stops following rolling, then tells every registration the list is
    // gone.
    ~CInstrumentList() override;
    CInstrumentList(const CInstrumentList&) = delete;
    CInstrumentList& operator=(const CInstrumentList&) = delete;

    const GUID& GetGuid() const noexcept { return m_guid; }
    void SetGuid(const GUID& guid) noexcept { m_guid = guid; }
    const std::wstring& GetName() const noexcept { return m_name; }
    // Tells every registration.
    void SetName(const std::wstring& name);
    int32_t GetAccount() const noexcept { return m_account; }
    void SetAccount(int32_t accountId) noexcept { m_account = accountId; }
    uint32_t GetMode() const noexcept { return m_mode; }
    // Rebuilds.
    void SetMode(uint32_t mode);
    uint32_t GetSequence() const noexcept { return m_sequence; }
    // A new sequence also takes its current period's position as the
    // reference when the account's session knows one; no rebuild.
    void SetSequence(uint32_t sequenceId);
    uint32_t GetReferencePosition() const noexcept { return m_reference; }
    int32_t GetOffset() const noexcept { return m_offset; }
    // No rebuild.
    void SetOffset(int32_t offset) noexcept { m_offset = offset; }
    // Replaces the stored items, forgets the current periods and rebuilds.
    void SetItems(Items items);

    // Stored items when all is set, else effective entries.
    size_t GetCount(bool all) const noexcept { return all ? m_items.size() : m_leadingEmpty + m_entries.size(); }
    // Empty when the index is out of range (an entry put in front by a
    // negative offset is empty too).
    std::shared_ptr<CInstrumentListItem> GetItem(int64_t index, bool all) const;

    // A new pair is told OnListChanged at once.
    void AddSubscriber(ISubscriber* subscriber, int32_t position);
    void RemoveSubscriber(ISubscriber* subscriber, int32_t position);
    bool HasSubscribers() const noexcept { return !m_registrations.empty(); }

    // Follows rolling of the items' sequences and of the scrolling sequence
    // with the process-wide rolling engine, then rebuilds once.
    void Start();
    void Stop();
    // A new current period of a followed sequence: rolling items on it roll,
    // the list scrolls by as many periods as its scrolling sequence moved,
    // and the list rebuilds (not while starting).
    bool OnRoll(CSessionLocator session, const CInstCollection& instruments, const CSequence& sequence,
                const CSequenceItem& current) override;

    // The list record: class header "CInstrumentList", 100, the identifier,
    // the name, the mode, the account reference, the scrolling sequence, the
    // reference position, the offset, the item count and the items. Reading
    // changes the list only once the whole record is read, then rebuilds.
    // The archive's errors are thrown; true.
    bool Serialize(IAccountRelocator& relocator, platform::Archive& archive, const CSerializationContext& context);

    // The clipboard data of the list (version 1, the tag, the record with
    // class headers), and the list read from such data: another version
    // throws CSerializationContext::XIncompatibleVersion, malformed bytes the
    // archive's errors; the list is then unchanged.
    std::vector<uint8_t> WriteClipboardData(IAccountRelocator& relocator);
    void ReadClipboardData(IAccountRelocator& relocator, const uint8_t* bytes, size_t size);
    // The same through the desktop clipboard under the list's format; other
    // formats on the clipboard stay. Pasting without list data fails with the
    // archive's end-of-file error.
    void CopyToClipboard(IAccountRelocator& relocator);
    void PasteFromClipboard(IAccountRelocator& relocator);

    COrdoCollection& GetSessions() const noexcept { return m_sessions; }
    CListScrollingSource& GetSource() const noexcept { return m_source; }

private:
    void Rebuild();
    bool Passes(const CInstrumentListItem& item);
    uint32_t CurrentPeriodId(int32_t accountId, uint32_t sequenceId);
    void NotifyChanged();
    // Tells the source, which keeps the names of its lists.
    void ChangeName(const std::wstring& name);

    COrdoCollection& m_sessions;
    CListScrollingSource& m_source;
    std::set<std::pair<ISubscriber*, int32_t>> m_registrations;
    GUID m_guid;
    std::wstring m_name;
    int32_t m_account = 1;
    Items m_items;
    // The effective entries after the empty ones a negative offset puts in
    // front; those are only counted, so a stored offset never decides how
    // much is allocated.
    Items m_entries;
    size_t m_leadingEmpty = 0;
    uint32_t m_mode = UsingTradableItemsOnly;
    uint32_t m_sequence = 0;
    uint32_t m_reference = 0;
    int32_t m_offset = 0;
    std::map<int32_t, std::map<uint32_t, uint32_t>> m_currentPeriods;
    bool m_starting = false;
    // The (account, sequence) pairs it follows with the rolling engine.
    std::set<std::pair<int32_t, uint32_t>> m_followed;
};
