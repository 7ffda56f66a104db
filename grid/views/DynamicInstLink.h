#pragma once
// The link-channel holder of a window that follows instrument selections:
// windows joined into one numbered channel all follow one selection. Channel
// 0 means the window is not linked; an unlinked window is never entered in
// the link registry and shows no channel in its title. Grid views derive
// from it; the trading objects on them follow selections through the
// interest registry.

#include <cstdint>
#include <string>

#include "foundation/StringConversions.h"
#include "records/InstLocator.h"
#include "session/LinkChannelId.h"

class CPersistableDetails;

class CDynamicInstLink
{
public:
    CDynamicInstLink() = default;
    explicit CDynamicInstLink(nsDynamicInstLink::CChannelId channel) : m_channel(channel) {}
    virtual ~CDynamicInstLink() = default;

    // The text that names the window: its persisted identifier in the
    // 36-character form without braces.
    virtual std::wstring GetLinkIdentifier() const = 0;
    virtual nsDynamicInstLink::CChannelId GetChannel() const { return m_channel; }
    // True for windows that announce selections themselves (grid views,
    // watch list views), false for windows that only follow.
    virtual bool IsSelectionSource() const = 0;
    // The window switches to the instrument; grid views keep this base,
    // since their objects follow through the interest registry.
    virtual void OnLinkedInstrumentSelected(const CInstLocator&) {}
    // The account whose instruments the window shows, or 0 when it follows
    // selections of every account. Instrument ids belong to one server: a
    // window of one account is never switched to another account's id.
    virtual int32_t GetLinkAccountId() const { return 0; }
    virtual void SetChannel(nsDynamicInstLink::CChannelId channel) { m_channel = channel; }
    // Whether the window follows only selections published under its own
    // identifier. A selection source never does (see IsKeyRestricted).
    virtual bool RestrictsToLinkIdentifier() const { return false; }

    // The restriction that holds: a window that announces selections itself
    // follows every selection of its channel, whatever it says.
    bool IsKeyRestricted() const { return !IsSelectionSource() && RestrictsToLinkIdentifier(); }

private:
    nsDynamicInstLink::CChannelId m_channel = nsDynamicInstLink::kNoChannel;
};

// Reads the channel stored under "ChannelId" and applies it through the
// link's SetChannel (so the window moves its registration). False when the
// value is absent; a stored value that is not 4 bytes long leaves the channel.
bool LoadLinkChannel(CDynamicInstLink& link, const CPersistableDetails& details);
// Stores the channel under "ChannelId" as 4 bytes.
void SaveLinkChannel(const CDynamicInstLink& link, CPersistableDetails& details);
// "-" for no channel, else the channel number in decimal.
std::wstring LinkChannelToString(nsDynamicInstLink::CChannelId channel);
// Whether a published instrument is the one a window follows: instrument
// id, flags, sequence id and both item ids (the copy of the sequence id is
// not compared).
bool IsSameLinkedInstrument(const CInstLocator& a, const CInstLocator& b);
// Puts "[", the channel and "] " in front of a window title; an unlinked
// window keeps its title.
void AddLinkChannelToTitle(std::wstring& title, nsDynamicInstLink::CChannelId channel);
// The GUID's standard text (36 characters, no braces) as wide text.
inline std::wstring GuidToWString(const GUID& guid)
{
    return GuidToString(guid);
}
