#include "settings/FavouriteWindow.h"

#include <map>
#include <utility>

#include "foundation/BitBucket.h"
#include "settings/BlobRollbackGuard.h"

namespace
{
std::map<int32_t, CFavouriteWindow::Opener>& Openers()
{
    static std::map<int32_t, CFavouriteWindow::Opener> openers;
    return openers;
}

int32_t& IdCounter()
{
    static int32_t next = 1;
    return next;
}

bool WriteShortcuts(const CFavouriteWindow::Shortcuts& shortcuts, kx::CBitBucket& bucket)
{
    CBlobRollbackGuard guard(bucket);
    const uint32_t count = static_cast<uint32_t>(shortcuts.size());
    if (!bucket.Write(&count, sizeof count))
        return false;
    for (const CKeyCombination& combination : shortcuts)
        if (!combination.Write(bucket))
            return false;
    guard.Dismiss();
    return true;
}

// Adds the pairs of the block to the set. The count is not trusted: no more
// pairs are read than the bytes hold. A block that ends before its count
// reports failure and leaves the read position where the block began; the
// complete pairs read before stay in the set.
bool ReadShortcuts(kx::CBitBucket& bucket, CFavouriteWindow::Shortcuts& shortcuts)
{
    CBlobRollbackGuard guard(bucket);
    uint32_t count = 0;
    if (!bucket.Read(&count, sizeof count))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        CKeyCombination combination;
        if (!combination.Read(bucket))
            return false;
        shortcuts.insert(combination);
    }
    guard.Dismiss();
    return true;
}
}

CFavouriteWindow::CFavouriteWindow(std::wstring name, int32_t type, const CPersistableDetails& details, bool linkable)
    : m_name(std::move(name)), m_type(type), m_linkable(linkable),
      m_details(std::make_unique<CPersistableDetails>(details)), m_id(NextId())
{
}

CFavouriteWindow::CFavouriteWindow(const CPersistableDetails& record)
    : m_details(std::make_unique<CPersistableDetails>(std::wstring()))
{
    Load(record);
    m_id = NextId();
}

CFavouriteWindow::CFavouriteWindow(const CFavouriteWindow& source, const CPersistableDetails& details)
    : CFavouriteWindow(source)
{
    SetDetails(details);
}

CFavouriteWindow::CFavouriteWindow(const CFavouriteWindow& source, std::wstring name) : CFavouriteWindow(source)
{
    m_name = std::move(name);
}

CFavouriteWindow::CFavouriteWindow(const CFavouriteWindow& source)
    : IPersistableObject(source), m_name(source.m_name), m_type(source.m_type), m_linkable(source.m_linkable),
      m_details(std::make_unique<CPersistableDetails>(*source.m_details)), m_shortcuts(source.m_shortcuts),
      m_id(source.m_id)
{
}

CFavouriteWindow& CFavouriteWindow::operator=(const CFavouriteWindow& other)
{
    if (this == &other)
        return *this;
    m_name = other.m_name;
    m_type = other.m_type;
    m_linkable = other.m_linkable;
    SetDetails(*other.m_details);
    m_shortcuts = other.m_shortcuts;
    m_id = other.m_id;
    return *this;
}

void CFavouriteWindow::Load(const CPersistableDetails& details)
{
    details.GetString(L"Name", m_name);
    // The typed getters take only values of exactly 4 and 1 bytes.
    details.GetInt32(L"Type", m_type);
    details.GetBool(L"Linkable", m_linkable);
    kx::CBitBucket block;
    if (details.GetBytes(L"Shortcuts", block))
        ReadShortcuts(block, m_shortcuts);
    if (const CPersistableDetails* state = details.GetChildAt(0))
        SetDetails(*state);
}

void CFavouriteWindow::Save(CPersistableDetails& details)
{
    details.SetString(L"Name", m_name);
    details.SetInt32(L"Type", m_type);
    details.SetBool(L"Linkable", m_linkable);
    // A block that cannot be built is stored empty (no shortcuts).
    kx::CBitBucket block;
    WriteShortcuts(m_shortcuts, block);
    details.SetBytes(L"Shortcuts", block);
    details.AddChild(std::make_unique<CPersistableDetails>(*m_details));
}

void CFavouriteWindow::SetDetails(const CPersistableDetails& details)
{
    m_details = std::make_unique<CPersistableDetails>(details);
}

std::wstring CFavouriteWindow::GetTypeName() const
{
    switch (m_type)
    {
    case DealList: return L"Deals";
    case OrderManagement: return L"Order Management";
    default: return {};
    }
}

void CFavouriteWindow::Open(void* parent, int32_t channel, const CInstLocator* locator) const
{
    if (!m_linkable)
        channel = 0;
    const auto found = Openers().find(m_type);
    if (found == Openers().end() || !found->second)
        return;
    // A copy: the opener may replace the registration while it runs.
    const Opener opener = found->second;
    opener(parent, channel, channel != 0 ? locator : nullptr, m_id);
}

void CFavouriteWindow::SetOpener(int32_t type, Opener opener)
{
    if (opener)
        Openers()[type] = std::move(opener);
    else
        Openers().erase(type);
}

int32_t CFavouriteWindow::NextId()
{
    return IdCounter()++;
}
