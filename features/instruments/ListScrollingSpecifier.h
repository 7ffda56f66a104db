#pragma once
// The list-scrolling source's specifier: a user instrument list, by its
// identifier, and a position in it. Registered with its list, it passes the
// instrument at its position to its owner whenever the list changes.

#include "features/instruments/InstrumentList.h"
#include "features/instruments/InstrumentSpecifier.h"
#include "platform/text/Guid.h"

class CListScrollingSource;

class CListScrollingSpecifier : public CInstrumentSpecifier, public CInstrumentList::ISubscriber
{
public:
    static constexpr int32_t kSourceId = 1;

    // The null identifier and position 0.
    explicit CListScrollingSpecifier(CListScrollingSource& source);
    CListScrollingSpecifier(CListScrollingSource& source, const GUID& listId, int32_t position);
    // Owner, source, identifier and position copied.
    CListScrollingSpecifier(const CListScrollingSpecifier& other);

    std::unique_ptr<CInstrumentSpecifier> Clone() const override;
    // Its class header, the base's, the identifier as 16 bytes and the
    // position. A read identifier that a loaded list was stored with is
    // replaced by the identifier that list now has.
    bool Serialize(IAccountRelocator& relocator, platform::Archive& archive,
                   const CSerializationContext& context) override;

    // Tells the owner the instrument now at the position (account 0 and an
    // empty locator when there is no list or no entry there).
    void OnListChanged() override;
    // Tells the owner it has no instrument.
    void OnListDestroyed() override;

    CListScrollingSource& GetSource() const noexcept { return m_source; }
    const GUID& GetListId() const noexcept { return m_listId; }
    int32_t GetPosition() const noexcept { return m_position; }

private:
    CListScrollingSource& m_source;
    GUID m_listId;
    int32_t m_position = 0;
};
