#pragma once
// The instruments a watch list shows and the account they belong to. Its
// content is a list of instrument locators in the user's order; listeners
// hear whenever the instruments change, and when the set is refreshed
// (after the account connected or its static data changed) so that what
// depends on the instruments is worked out again. Window thread only.

#include "records/InstLocator.h"

#include <cstdint>
#include <string>
#include <vector>

class CSerializationContext;
class IAccountRelocator;
namespace platform
{
class Archive;
}

class IWatchListInstSetListener
{
public:
    virtual ~IWatchListInstSetListener() = default;
    virtual void OnInstSetChanged() = 0;
};

class CWatchListInstSet
{
public:
    static constexpr const wchar_t* kClassTag = L"CWatchListInstSet";
    static constexpr uint32_t kVersion = 1;

    // The kinds of content a set can hold.
    enum EContentKind : int32_t
    {
        InstrumentList = 0,
    };

    CWatchListInstSet() = default;
    CWatchListInstSet(const CWatchListInstSet&) = delete;
    CWatchListInstSet& operator=(const CWatchListInstSet&) = delete;

    // A listener added twice is told once.
    void AddListener(IWatchListInstSetListener& listener);
    void RemoveListener(const IWatchListInstSetListener& listener);

    size_t GetInstrumentCount() const noexcept { return m_instruments.size(); }
    // The locator at the index; an empty locator past the end.
    CInstLocator GetInstLocator(size_t index) const noexcept;
    const std::vector<CInstLocator>& GetInstruments() const noexcept { return m_instruments; }
    uint32_t GetAccountKey() const noexcept { return m_accountKey; }
    EContentKind GetContentKind() const noexcept { return InstrumentList; }

    // Sets the account and its instruments (a locator given twice is kept
    // once, at its first place); the listeners hear of it when anything
    // changed.
    void SetInstruments(uint32_t accountKey, const std::vector<CInstLocator>& instruments);
    // The instruments are read again: the listeners hear of it.
    void Refresh();

    // The record: the class tag, the version, the content kind, then the
    // account (a reference written and read by the relocator of the
    // workbook's save or load, which maps a stored account to the user's;
    // none loads as key 0), the locator count and the locators. Reading
    // throws platform::ArchiveError (bad schema) for another tag, version or
    // content kind, an account reference the relocator cannot read or a
    // count beyond the bytes left; the set changes only with a whole record,
    // and the listeners then hear of it.
    void Serialize(platform::Archive& archive, const CSerializationContext& context, IAccountRelocator& relocator);

private:
    void Notify();

    uint32_t m_accountKey = 0;
    std::vector<CInstLocator> m_instruments;
    std::vector<IWatchListInstSetListener*> m_listeners;
};
