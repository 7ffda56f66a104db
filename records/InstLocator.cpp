#include "records/InstLocator.h"

#include "platform/framework/Archive.h"
#include "records/BlobField.h"

#include <cstring>
#include <iomanip>
#include <ostream>
#include <sstream>

namespace
{
constexpr uint32_t kWild = CInstLocator::kWildcard;

bool IsSet(uint32_t value) noexcept
{
    return value != 0 && value != kWild;
}

// Two values conflict when they differ and neither is a wildcard.
bool Conflict(uint32_t a, uint32_t b) noexcept
{
    return a != b && a != kWild && b != kWild;
}
}

void CInstLocator::Set(uint32_t instrumentId, uint32_t flags, uint32_t sequenceId, uint32_t firstItemId,
                       uint32_t secondItemId) noexcept
{
    m_instrumentId = instrumentId;
    m_flags = flags;
    m_firstSequenceId = sequenceId;
    m_secondSequenceId = sequenceId;
    m_firstItemId = firstItemId;
    m_secondItemId = secondItemId;
}

bool CInstLocator::IsValid() const noexcept
{
    if (!IsSet(m_instrumentId))
        return false;
    switch (m_flags)
    {
    case 0:
        return m_firstSequenceId == 0 && m_firstItemId == 0 && m_secondItemId == 0;
    case Sequence | FirstItem | SinglePeriod:
        return IsSet(m_firstSequenceId) && IsSet(m_firstItemId) && m_secondItemId == 0;
    case Sequence | FirstItem | SecondItem | PeriodPair:
    case Sequence | FirstItem | SecondItem | PeriodRange:
        return IsSet(m_firstSequenceId) && IsSet(m_firstItemId) && IsSet(m_secondItemId) &&
               m_secondItemId > m_firstItemId;
    default:
        return false;
    }
}

bool CInstLocator::IsValidPattern() const noexcept
{
    bool shape = false;
    switch (m_flags)
    {
    case 0:
        shape = m_firstSequenceId != 0 || (m_firstItemId == 0 && m_secondItemId == 0);
        break;
    case Sequence | FirstItem | SinglePeriod:
        shape = m_firstSequenceId != 0 && m_firstItemId != 0 && m_secondItemId == 0;
        break;
    case Sequence | FirstItem | SecondItem | PeriodPair:
    case Sequence | FirstItem | SecondItem | PeriodRange:
        shape = m_firstSequenceId != 0 && m_firstItemId != 0 && m_secondItemId != 0 &&
                (m_secondItemId == kWild || m_secondItemId > m_firstItemId);
        break;
    default:
        return false;
    }
    if (!shape)
        return false;
    if (m_instrumentId == kWild && m_firstSequenceId != kWild)
        return false;
    if (m_firstSequenceId == kWild && m_firstItemId != kWild)
        return false;
    if (m_firstItemId == kWild && m_secondItemId != kWild)
        return false;
    return true;
}

bool CInstLocator::Matches(const CInstLocator& other) const noexcept
{
    if (Conflict(m_instrumentId, other.m_instrumentId))
        return false;
    const uint32_t periods = m_flags & PeriodMask;
    const uint32_t otherPeriods = other.m_flags & PeriodMask;
    if (periods != 0 && otherPeriods != 0 && periods != otherPeriods)
        return false;
    const uint32_t common = m_flags & other.m_flags;
    if ((common & Sequence) && Conflict(m_firstSequenceId, other.m_firstSequenceId))
        return false;
    if ((common & FirstItem) && Conflict(m_firstItemId, other.m_firstItemId))
        return false;
    if ((common & SecondItem) && Conflict(m_secondItemId, other.m_secondItemId))
        return false;
    return true;
}

bool CInstLocator::operator<(const CInstLocator& other) const noexcept
{
    if (m_instrumentId != other.m_instrumentId)
        return m_instrumentId < other.m_instrumentId;
    if (m_flags != other.m_flags)
        return m_flags < other.m_flags;
    if (m_firstSequenceId != other.m_firstSequenceId && (m_flags & Sequence))
        return m_firstSequenceId < other.m_firstSequenceId;
    if (m_firstItemId != other.m_firstItemId && (m_flags & FirstItem))
        return m_firstItemId < other.m_firstItemId;
    return (m_flags & SecondItem) && m_secondItemId < other.m_secondItemId;
}

bool CInstLocator::operator==(const CInstLocator& other) const noexcept
{
    return m_instrumentId == other.m_instrumentId && m_flags == other.m_flags &&
           m_firstSequenceId == other.m_firstSequenceId && m_firstItemId == other.m_firstItemId &&
           m_secondItemId == other.m_secondItemId;
}

void CInstLocator::Serialize(platform::Archive& archive)
{
    uint32_t* fields[] = {&m_instrumentId, &m_flags, &m_firstSequenceId, &m_secondSequenceId, &m_firstItemId,
                          &m_secondItemId};
    for (uint32_t* field : fields)
    {
        if (archive.IsLoading())
            archive >> *field;
        else
            archive << *field;
    }
}

bool CInstLocator::ReadFromDataFields(const CDataFieldVector& row, size_t& index)
{
    uint32_t* fields[] = {&m_instrumentId, &m_flags, &m_firstSequenceId, &m_secondSequenceId, &m_firstItemId,
                          &m_secondItemId};
    for (uint32_t* field : fields)
    {
        if (index >= row.size())
            return false;
        const CDataField& source = row[index];
        const bool read = field == &m_flags ? source.GetType() == DataFieldHexWord && source.GetHexWord(*field)
                                            : source.GetType() == DataFieldUInt32 && source.GetUInt32(*field);
        if (!read)
            return false;
        ++index;
    }
    return true;
}

bool CInstLocator::AppendToDataFields(CDataFieldVector& fields) const
{
    return AppendDataFieldUInt32(fields, m_instrumentId) && AppendDataFieldHexWord(fields, m_flags) &&
           AppendDataFieldUInt32(fields, m_firstSequenceId) && AppendDataFieldUInt32(fields, m_secondSequenceId) &&
           AppendDataFieldUInt32(fields, m_firstItemId) && AppendDataFieldUInt32(fields, m_secondItemId);
}

std::array<uint8_t, CInstLocator::kRawImageSize> CInstLocator::GetRawImage() const noexcept
{
    const uint32_t fields[] = {m_instrumentId, m_flags, m_firstSequenceId, m_secondSequenceId, m_firstItemId,
                               m_secondItemId};
    std::array<uint8_t, kRawImageSize> image{};
    for (size_t i = 0; i < 6; ++i)
        for (size_t b = 0; b < 4; ++b)
            image[i * 4 + b] = static_cast<uint8_t>(fields[i] >> (8 * b));
    return image;
}

bool CInstLocator::SetFromRawImage(const void* bytes, size_t size) noexcept
{
    if (!bytes || size != kRawImageSize)
        return false;
    const auto* p = static_cast<const uint8_t*>(bytes);
    uint32_t* fields[] = {&m_instrumentId, &m_flags, &m_firstSequenceId, &m_secondSequenceId, &m_firstItemId,
                          &m_secondItemId};
    for (size_t i = 0; i < 6; ++i)
        *fields[i] = static_cast<uint32_t>(p[i * 4]) | static_cast<uint32_t>(p[i * 4 + 1]) << 8 |
                     static_cast<uint32_t>(p[i * 4 + 2]) << 16 | static_cast<uint32_t>(p[i * 4 + 3]) << 24;
    return true;
}

std::wostream& operator<<(std::wostream& stream, const CInstLocator& locator)
{
    stream << L"InstLocator(" << std::dec << locator.GetInstrumentId() << L",0x" << std::hex << std::setfill(L'0')
           << std::setw(8) << locator.GetFlags() << std::dec << L',' << locator.GetFirstSequenceId() << L','
           << locator.GetSecondSequenceId() << L',' << locator.GetFirstItemId() << L','
           << locator.GetSecondItemId() << L')';
    return stream;
}

std::wstring CInstLocator::ToString() const
{
    std::wostringstream stream;
    stream << *this;
    return stream.str();
}

bool CInstLocatorPatternOrder::operator()(const CInstLocator& a, const CInstLocator& b) const noexcept
{
    const uint32_t left[] = {a.GetInstrumentId(), a.GetFirstSequenceId(), a.GetSecondSequenceId(),
                             a.GetFirstItemId(), a.GetSecondItemId()};
    const uint32_t right[] = {b.GetInstrumentId(), b.GetFirstSequenceId(), b.GetSecondSequenceId(),
                              b.GetFirstItemId(), b.GetSecondItemId()};
    for (size_t i = 0; i < 5; ++i)
    {
        if (left[i] == right[i])
            continue;
        if (right[i] == CInstLocator::kWildcard)
            return true;
        if (left[i] == CInstLocator::kWildcard)
            return false;
        return left[i] < right[i];
    }
    if (a.GetFlags() == 0)
        return false;
    if (b.GetFlags() == 0)
        return true;
    return a.GetFlags() < b.GetFlags();
}

bool CInstLocator::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && blob.WriteUInt32(m_instrumentId) &&
           blob.WriteFlags32(m_flags) && blob.WriteUInt32(m_firstSequenceId) &&
           blob.WriteUInt32(m_secondSequenceId) && blob.WriteUInt32(m_firstItemId) &&
           blob.WriteUInt32(m_secondItemId);
}

bool CInstLocator::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    // A section too short for the version and the six values is not read
    // past: the locator fails and the reader goes on after its section.
    constexpr uint32_t kContentSize = 1 + 6 * 4;
    uint8_t version = 0;
    return section.IsValid() && section.GetLength() >= kContentSize && blob.ReadUInt8(version) && version != 0 &&
           blob.ReadUInt32(m_instrumentId) &&
           blob.ReadFlags32(m_flags) && blob.ReadUInt32(m_firstSequenceId) &&
           blob.ReadUInt32(m_secondSequenceId) && blob.ReadUInt32(m_firstItemId) &&
           blob.ReadUInt32(m_secondItemId);
}
