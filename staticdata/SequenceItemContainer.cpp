#include "staticdata/SequenceItemContainer.h"

#include "records/BlobField.h"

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
