#include "grid/interests/FilterMan.h"

#include "app/shell/WorkbookArchive.h"
#include "platform/framework/Archive.h"
#include "records/SerializationContext.h"

#include <limits>
#include <optional>

namespace
{
// The fewest bytes of one stored filter: its id, and the filter's name
// prefix and slot count in a stream without tags.
constexpr uint64_t kStoredFilterBytes = 9;
constexpr int32_t kAccountBits = 0x3FFFFFFF;
}

FilterMan::FilterMan(bool mode) : m_mode(mode)
{
    auto none = std::make_unique<ZqFilter>(0);
    none->SetName(L"<None>");
    AddFilterWithId(kNoneFilterId, std::move(none));
}

FilterMan::~FilterMan() = default;

std::optional<int32_t> FilterMan::FreeId() const
{
    // A damaged workbook can store a next id that is already taken, or one
    // at the top of the ids: the count never passes the top.
    int32_t id = m_nextId;
    while (m_filters.count(id) != 0)
    {
        if (id == std::numeric_limits<int32_t>::max())
            return std::nullopt;
        ++id;
    }
    return id;
}

int32_t FilterMan::AddFilter(std::unique_ptr<ZqFilter> filter)
{
    const std::optional<int32_t> free = FreeId();
    if (!free)
        throw XNoFilterIdLeft();
    const int32_t id = *free;
    m_filters.emplace(id, std::make_shared<CFilterRef>(id, std::move(filter)));
    // The top id given, the next one asked for finds it taken.
    m_nextId = id == std::numeric_limits<int32_t>::max() ? id : id + 1;
    return id;
}

bool FilterMan::AddFilterWithId(int32_t id, std::unique_ptr<ZqFilter> filter)
{
    if (m_filters.count(id) != 0)
        return false;
    m_filters.emplace(id, std::make_shared<CFilterRef>(id, std::move(filter)));
    return true;
}

void FilterMan::RemoveFilter(int32_t id)
{
    const auto found = m_filters.find(id);
    if (found == m_filters.end())
        return;
    found->second->Release();
    m_filters.erase(found);
}

ZqFilter* FilterMan::FindFilter(int32_t id) noexcept
{
    const auto found = m_filters.find(id);
    return found == m_filters.end() ? nullptr : found->second->GetFilter();
}

const ZqFilter* FilterMan::FindFilter(int32_t id) const noexcept
{
    const auto found = m_filters.find(id);
    return found == m_filters.end() ? nullptr : found->second->GetFilter();
}

std::shared_ptr<CFilterRef> FilterMan::GetFilterRef(int32_t id) const
{
    const auto found = m_filters.find(id);
    return found == m_filters.end() ? nullptr : found->second;
}

void FilterMan::ForEachFilter(const std::function<void(int32_t id, ZqFilter& filter)>& visit) const
{
    for (const auto& [id, ref] : m_filters)
        if (ZqFilter* filter = ref->GetFilter())
            visit(id, *filter);
}

void FilterMan::Serialize(IAccountRelocator& relocator, platform::Archive& archive, CSerializationContext& context)
{
    SerializeVersionTag(archive, "FilterMan", 1, 1, 1, context);
    if (archive.IsLoading())
    {
        Load(relocator, archive, context);
        return;
    }
    archive << m_mode << static_cast<uint32_t>(m_filters.size()) << m_nextId;
    for (const auto& [id, ref] : m_filters)
    {
        ZqFilter& filter = *ref->GetFilter();
        archive << id;
        int32_t account = filter.GetAccountKey() & kAccountBits;
        if (!relocator.SerializeAccountId(archive, account, context))
            ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
        filter.Serialize(archive, context);
    }
}

void FilterMan::Load(IAccountRelocator& relocator, platform::Archive& archive, CSerializationContext& context)
{
    m_filters.clear();
    uint32_t count = 0;
    archive >> m_mode >> count >> m_nextId;
    CheckArchiveCount(archive, uint64_t{count} * kStoredFilterBytes, UINT32_MAX);
    for (uint32_t i = 0; i < count; ++i)
    {
        int32_t id = 0;
        archive >> id;
        int32_t account = -1;
        if (!relocator.SerializeAccountId(archive, account, context))
            ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
        auto filter = std::make_unique<ZqFilter>(account);
        filter->Serialize(archive, context);
        if (!AddFilterWithId(id, std::move(filter)))
            ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
    }
}

void FilterMan::SerializeFilterRef(platform::Archive& archive, std::shared_ptr<CFilterRef>& ref) const
{
    if (archive.IsStoring())
    {
        archive << (ref ? ref->GetId() : 0);
        return;
    }
    ref.reset();
    int32_t id = 0;
    archive >> id;
    if (id != 0)
        ref = GetFilterRef(id);
}
