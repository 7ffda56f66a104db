#include "staticdata/instruments/SequenceItemContainer.h"

#include "records/BlobField.h"
#include "staticdata/instruments/DeltaError.h"
#include "staticdata/instruments/SequenceItemContainerDelta.h"

#include <algorithm>
#include <set>

CSequenceItemContainer::CSequenceItemContainer(const CSequenceItemContainer& other)
{
    for (const auto& item : other.m_items)
    {
        auto copy = std::make_unique<CSequenceItem>(*item);
        Add(copy);
    }
}

CSequenceItemContainer& CSequenceItemContainer::operator=(const CSequenceItemContainer& other)
{
    if (this != &other)
    {
        CSequenceItemContainer copy(other);
        m_firstPosition = copy.m_firstPosition;
        m_items.swap(copy.m_items);
        m_positionOfId.swap(copy.m_positionOfId);
        m_minId = copy.m_minId;
        m_maxId = copy.m_maxId;
    }
    return *this;
}

CSequenceItemContainer::~CSequenceItemContainer() = default;

bool CSequenceItemContainer::Add(std::unique_ptr<CSequenceItem>& item)
{
    if (!item)
        return false;
    const uint32_t id = item->GetItemId();
    if (id != 0 && m_positionOfId.count(id))
        return false;
    if (m_items.empty())
        m_firstPosition = item->GetPosition();
    else
        item->SetPosition(m_firstPosition + static_cast<uint32_t>(m_items.size()));
    if (id != 0)
    {
        m_positionOfId.emplace(id, item->GetPosition());
        m_minId = m_positionOfId.begin()->first;
        m_maxId = m_positionOfId.rbegin()->first;
    }
    m_items.push_back(std::move(item));
    return true;
}

const CSequenceItem* CSequenceItemContainer::GetItemAtPosition(uint32_t position) const noexcept
{
    const uint32_t index = position - m_firstPosition;
    return index < m_items.size() ? m_items[index].get() : nullptr;
}

CSequenceItem* CSequenceItemContainer::GetItemAtPosition(uint32_t position) noexcept
{
    const uint32_t index = position - m_firstPosition;
    return index < m_items.size() ? m_items[index].get() : nullptr;
}

uint32_t CSequenceItemContainer::GetItemIdAtPosition(uint32_t position) const noexcept
{
    const CSequenceItem* item = GetItemAtPosition(position);
    return item ? item->GetItemId() : kNoItemId;
}

const CSequenceItem* CSequenceItemContainer::FindItem(uint32_t itemId) const noexcept
{
    if (itemId == 0)
        return nullptr;
    const auto found = m_positionOfId.find(itemId);
    return found == m_positionOfId.end() ? nullptr : GetItemAtPosition(found->second);
}

CSequenceItem* CSequenceItemContainer::FindItem(uint32_t itemId) noexcept
{
    return const_cast<CSequenceItem*>(static_cast<const CSequenceItemContainer&>(*this).FindItem(itemId));
}

void CSequenceItemContainer::Clear() noexcept
{
    m_items.clear();
    m_positionOfId.clear();
    m_firstPosition = 0;
    m_minId = 0;
    m_maxId = 0;
}

const CSequenceItem* CSequenceItemContainer::GetItem(size_t index) const noexcept
{
    return index < m_items.size() ? m_items[index].get() : nullptr;
}

uint32_t CSequenceItemContainer::GetSerializedSize(const CBlobField& blob) const
{
    uint32_t size = 13;
    for (const auto& item : m_items)
        size += item->GetSerializedSize(blob);
    return size;
}

bool CSequenceItemContainer::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || m_items.size() > INT32_MAX || !blob.WriteUInt8(kVersion) ||
        !blob.WriteUInt32(m_firstPosition) || !blob.WriteInt32(static_cast<int32_t>(m_items.size())))
        return false;
    for (const auto& item : m_items)
        if (!item->Write(blob))
            return false;
    return true;
}

bool CSequenceItemContainer::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    int32_t count = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !blob.ReadUInt32(m_firstPosition) ||
        !blob.ReadInt32(count) || count < 0)
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        auto item = std::make_unique<CSequenceItem>();
        if (!item->Read(blob))
            return false;
        Add(item);
    }
    return true;
}

uint32_t CSequenceItemContainer::GetLastPosition() const noexcept
{
    const int64_t last = int64_t{m_firstPosition} + static_cast<int64_t>(m_items.size()) - 1;
    return last == -1 ? 0 : static_cast<uint32_t>(last);
}

std::unique_ptr<CSequenceItemContainerDelta> CSequenceItemContainer::Diff(const CSequenceItemContainer& other) const
{
    auto delta = std::make_unique<CSequenceItemContainerDelta>();
    delta->SetVersion(CSequenceItemContainerDelta::kVersion);
    if (m_firstPosition != other.m_firstPosition)
        delta->SetFirstPosition(m_firstPosition);
    if (GetLastPosition() != other.GetLastPosition())
        delta->SetLastPosition(GetLastPosition());
    if (m_minId != other.m_minId)
        delta->SetMinId(m_minId);
    if (m_maxId != other.m_maxId)
        delta->SetMaxId(m_maxId);

    // Every id either holds, in ascending order.
    std::set<uint32_t> ids;
    for (const auto& [id, position] : m_positionOfId)
        ids.insert(id);
    for (const auto& [id, position] : other.m_positionOfId)
        ids.insert(id);
    for (const uint32_t id : ids)
    {
        const CSequenceItem* now = FindItem(id);
        const CSequenceItem* before = other.FindItem(id);
        if (now && before)
        {
            auto itemDelta = now->Diff(*before);
            if (itemDelta->HasChanges())
                delta->GetModifications().emplace_back(id, std::move(itemDelta));
        }
        else if (now)
            delta->GetInsertions().push_back(std::make_unique<CSequenceItem>(*now));
        else if (before)
            delta->GetRemovals().emplace_back(before->GetTag(), id);
    }
    return delta;
}

void CSequenceItemContainer::Patch(const CSequenceItemContainerDelta& delta)
{
    constexpr const wchar_t* kOperation = L"CSequenceItemContainer::Patch";
    constexpr const wchar_t* kObject = L"SequenceItem";
    if (delta.GetVersion() < 1)
        throw XDeltaDataVersionMismatch(kOperation, L"SequenceItemContainer", 1, delta.GetVersion());
    const uint16_t bits = delta.GetChanges();
    const uint32_t newMin = (bits & CSequenceItemContainerDelta::ChangedMinId) ? delta.GetMinId() : m_minId;
    const uint32_t newMax = (bits & CSequenceItemContainerDelta::ChangedMaxId) ? delta.GetMaxId() : m_maxId;
    const uint32_t newFirst =
        (bits & CSequenceItemContainerDelta::ChangedFirstPosition) ? delta.GetFirstPosition() : m_firstPosition;
    const uint32_t newLast =
        (bits & CSequenceItemContainerDelta::ChangedLastPosition) ? delta.GetLastPosition() : GetLastPosition();

    // The new content is planned apart, so that a delta that does not fit
    // leaves the container as it was: by position, either an item of this
    // container (its index) or a new one (a patched or inserted copy).
    struct CPlaced
    {
        size_t oldIndex = SIZE_MAX;
        std::unique_ptr<CSequenceItem> fresh;
        const CSequenceItem& Item(const CSequenceItemContainer& self) const
        {
            return fresh ? *fresh : *self.m_items[oldIndex];
        }
    };
    std::map<uint32_t, CPlaced> placed;
    std::map<uint32_t, uint32_t> table;
    std::vector<bool> taken(m_items.size(), false);
    const auto place = [&](CPlaced entry, bool modified, uint32_t reportedId) {
        const CSequenceItem& item = entry.Item(*this);
        const uint32_t position = item.GetPosition();
        const uint32_t id = item.GetItemId();
        if (position < newFirst || position > newLast || placed.count(position) ||
            (id != 0 && (id < newMin || id > newMax || table.count(id))))
        {
            if (modified)
                throw XDeltaDataModificationFailure(kOperation, kObject, reportedId);
            throw XDeltaDataInsertionFailure(kOperation, kObject, reportedId);
        }
        if (id != 0)
            table.emplace(id, position);
        placed.emplace(position, std::move(entry));
    };
    const auto indexOf = [this](uint32_t id) -> size_t {
        const auto found = m_positionOfId.find(id);
        return found == m_positionOfId.end() ? SIZE_MAX : found->second - m_firstPosition;
    };

    for (const auto& [id, itemDelta] : delta.GetModifications())
    {
        const size_t index = indexOf(id);
        if (!itemDelta || index >= m_items.size() || taken[index])
            throw XDeltaDataModificationFailure(kOperation, kObject, id);
        auto patched = std::make_unique<CSequenceItem>(*m_items[index]);
        patched->Patch(*itemDelta);
        taken[index] = true;
        place(CPlaced{SIZE_MAX, std::move(patched)}, true, id);
    }

    const auto& insertions = delta.GetInsertions();
    std::vector<bool> inserted(insertions.size(), false);
    const auto insert = [&](size_t k) {
        if (!insertions[k])
            throw XDeltaDataInsertionFailure(kOperation, kObject, 0);
        inserted[k] = true;
        place(CPlaced{SIZE_MAX, std::make_unique<CSequenceItem>(*insertions[k])}, false,
              insertions[k]->GetItemId());
    };
    const auto insertionId = [&](size_t k) { return insertions[k] ? insertions[k]->GetItemId() : 0; };
    if (newMin < m_minId)
        for (size_t k = 0; k < insertions.size(); ++k)
            if (insertionId(k) < m_minId)
                insert(k);

    // The ids from the current lowest to the lower of the two highest: those
    // held, removed or inserted (nothing happens to any other id).
    const uint32_t walkLast = std::min(newMax, m_maxId);
    std::set<uint32_t> walk;
    for (const auto& [id, position] : m_positionOfId)
        if (id >= m_minId && id <= walkLast)
            walk.insert(id);
    for (const auto& [tag, id] : delta.GetRemovals())
        if (id >= m_minId && id <= walkLast)
            walk.insert(id);
    for (size_t k = 0; k < insertions.size(); ++k)
        if (!inserted[k] && insertionId(k) >= m_minId && insertionId(k) <= walkLast)
            walk.insert(insertionId(k));
    const auto& removals = delta.GetRemovals();
    size_t nextRemoval = 0;
    size_t nextInsertion = 0;
    for (const uint32_t id : walk)
    {
        while (nextRemoval < removals.size() && removals[nextRemoval].second < id)
            ++nextRemoval;
        while (nextInsertion < insertions.size() && (inserted[nextInsertion] || insertionId(nextInsertion) < id))
            ++nextInsertion;
        if (nextRemoval < removals.size() && removals[nextRemoval].second == id)
        {
            ++nextRemoval;
            continue;
        }
        if (nextInsertion < insertions.size() && insertionId(nextInsertion) == id)
        {
            insert(nextInsertion++);
            continue;
        }
        const size_t index = indexOf(id);
        if (id != 0 && id >= newMin && id <= newMax && !table.count(id) && index < m_items.size() && !taken[index])
        {
            taken[index] = true;
            place(CPlaced{index, nullptr}, false, id);
        }
    }
    if (m_maxId < newMax)
        for (size_t k = 0; k < insertions.size(); ++k)
            if (!inserted[k])
                insert(k);
    // An insertion that found no place would write outside the new ranges.
    for (size_t k = 0; k < insertions.size(); ++k)
        if (!inserted[k])
            throw XDeltaDataInsertionFailure(kOperation, kObject, insertionId(k));
    // The positions must be filled from the first to the last.
    if (!placed.empty())
    {
        uint32_t expected = newFirst;
        for (const auto& [position, entry] : placed)
        {
            if (position != expected)
                throw XDeltaDataInsertionFailure(kOperation, L"SequenceItemPosition", expected);
            ++expected;
        }
        if (placed.rbegin()->first != newLast)
            throw XDeltaDataInsertionFailure(kOperation, L"SequenceItemPosition", expected);
    }

    std::vector<std::unique_ptr<CSequenceItem>> items;
    items.reserve(placed.size());
    for (auto& [position, entry] : placed)
        items.push_back(entry.fresh ? std::move(entry.fresh) : std::move(m_items[entry.oldIndex]));
    m_items.swap(items);
    m_positionOfId.swap(table);
    m_firstPosition = newFirst;
    m_minId = newMin;
    m_maxId = newMax;
}
