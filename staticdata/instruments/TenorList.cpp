#include "staticdata/instruments/TenorList.h"

#include "records/BlobField.h"
#include "staticdata/instruments/DeltaError.h"
#include "staticdata/instruments/TenorListDelta.h"

#include <algorithm>
#include <map>

const CTenorList::CTenor* CTenorList::Find(uint32_t id) const noexcept
{
    const auto found = std::find_if(m_tenors.begin(), m_tenors.end(), [id](const CTenor& t) { return t.id == id; });
    return found == m_tenors.end() ? nullptr : &*found;
}

uint32_t CTenorList::GetLargestId() const noexcept
{
    uint32_t largest = 0;
    for (const CTenor& tenor : m_tenors)
        largest = std::max(largest, tenor.id);
    return largest;
}

uint32_t CTenorList::GetSerializedSize(const CBlobField& blob) const
{
    uint32_t size = 9;
    for (const CTenor& tenor : m_tenors)
        size += 9 + blob.GetStringSize(tenor.name);
    return size;
}

bool CTenorList::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || m_tenors.size() > UINT32_MAX || !blob.WriteUInt8(kVersion) ||
        !blob.WriteUInt32(static_cast<uint32_t>(m_tenors.size())))
        return false;
    for (const CTenor& tenor : m_tenors)
    {
        CBlobField::CWritableBloblet tenorSection(blob);
        if (!tenorSection.IsValid() || !blob.WriteUInt8(kVersion) || !blob.WriteUInt32(tenor.id) ||
            !blob.WriteStdString(tenor.name))
            return false;
    }
    return true;
}

bool CTenorList::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    uint32_t count = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !blob.ReadUInt32(count))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        CBlobField::CReadableBloblet tenorSection(blob);
        CTenor tenor;
        if (!tenorSection.IsValid() || !blob.ReadUInt8(version) || version == 0 || !blob.ReadUInt32(tenor.id) ||
            !blob.ReadStdString(tenor.name))
            return false;
        m_tenors.push_back(std::move(tenor));
    }
    return true;
}

std::unique_ptr<CTenorListDelta> CTenorList::Diff(const CTenorList& other) const
{
    struct COld
    {
        int32_t position;
        const std::wstring* name;
    };
    std::map<uint32_t, COld> old;
    int32_t position = 0;
    for (const CTenor& tenor : other.m_tenors)
        old.emplace(tenor.id, COld{++position, &tenor.name});

    auto delta = std::make_unique<CTenorListDelta>();
    position = 0;
    for (const CTenor& tenor : m_tenors)
    {
        ++position;
        const auto found = old.find(tenor.id);
        if (found == old.end())
            delta->GetInsertions().push_back({position, tenor.id, tenor.name});
        else
        {
            if (found->second.position != position || *found->second.name != tenor.name)
                delta->GetModifications().push_back({position, tenor.id, tenor.name});
            old.erase(found);
        }
    }
    for (const auto& [id, entry] : old)
        delta->GetRemovals().insert(id);
    return delta;
}

void CTenorList::Patch(const CTenorListDelta& delta)
{
    constexpr const wchar_t* kOperation = L"CTenorList::Patch";
    if (delta.GetVersion() < 1)
        throw XDeltaDataVersionMismatch(kOperation, L"TenorListVersion", 1, delta.GetVersion());
    std::erase_if(m_tenors, [&](const CTenor& tenor) { return delta.GetRemovals().count(tenor.id) != 0; });
    for (const auto& entry : delta.GetInsertions())
    {
        if (entry.position < 1 || static_cast<size_t>(entry.position) > m_tenors.size() + 1)
            throw XDeltaDataInsertionFailure(kOperation, L"Tenor", entry.id);
        m_tenors.insert(m_tenors.begin() + (entry.position - 1), CTenor{entry.id, entry.name});
    }
    for (const auto& entry : delta.GetModifications())
    {
        if (entry.position < 1 || static_cast<size_t>(entry.position) > m_tenors.size())
            throw XDeltaDataModificationFailure(kOperation, L"Tenor", entry.id);
        m_tenors[static_cast<size_t>(entry.position - 1)] = CTenor{entry.id, entry.name};
    }
}
