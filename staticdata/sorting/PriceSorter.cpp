#include "staticdata/sorting/PriceSorter.h"

#include "records/BlobField.h"

namespace PriceSorting
{
CPriceSorter::CPriceSorter() : m_algorithm(std::make_unique<CPriceSortingAlgorithm>()) {}

CPriceSorter::CPriceSorter(int32_t id, std::wstring name, std::wstring description,
                           std::unique_ptr<CPriceSortingAlgorithm> algorithm)
    : m_id(id), m_name(std::move(name)), m_description(std::move(description)),
      m_algorithm(algorithm ? std::move(algorithm) : std::make_unique<CPriceSortingAlgorithm>())
{
}

CPriceSorter::CPriceSorter(const CPriceSorter& other)
    : m_id(other.m_id), m_secondValue(other.m_secondValue), m_name(other.m_name), m_description(other.m_description),
      m_algorithm(std::make_unique<CPriceSortingAlgorithm>(*other.m_algorithm))
{
}

CPriceSorter::CPriceSorter(CPriceSorter&& other) noexcept
    : m_id(other.m_id), m_secondValue(other.m_secondValue), m_name(std::move(other.m_name)),
      m_description(std::move(other.m_description)), m_algorithm(std::move(other.m_algorithm))
{
}

CPriceSorter& CPriceSorter::operator=(CPriceSorter other) noexcept
{
    swap(other);
    return *this;
}

CPriceSorter::~CPriceSorter() = default;

void CPriceSorter::swap(CPriceSorter& other) noexcept
{
    std::swap(m_id, other.m_id);
    std::swap(m_secondValue, other.m_secondValue);
    m_name.swap(other.m_name);
    m_description.swap(other.m_description);
    m_algorithm.swap(other.m_algorithm);
}

bool CPriceSorter::operator==(const CPriceSorter& other) const
{
    return m_id == other.m_id && m_secondValue == other.m_secondValue && m_name == other.m_name &&
           m_description == other.m_description &&
           (m_algorithm && other.m_algorithm ? m_algorithm->Equals(*other.m_algorithm)
                                             : !m_algorithm && !other.m_algorithm);
}

uint32_t CPriceSorter::GetSerialisedSize(const CBlobField& blob) const
{
    return 13 + blob.GetStringSize(m_name) + blob.GetStringSize(m_description) + m_algorithm->GetSerialisedSize(blob);
}

bool CPriceSorter::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && blob.WriteInt32(m_id) && blob.WriteInt32(m_secondValue) &&
           blob.WriteStdString(m_name) && blob.WriteStdString(m_description) && m_algorithm->Serialise(blob);
}

bool CPriceSorter::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    CPriceSorter read;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version < kVersion || !blob.ReadInt32(read.m_id) ||
        !blob.ReadInt32(read.m_secondValue) || !blob.ReadStdString(read.m_name) ||
        !blob.ReadStdString(read.m_description) || !read.m_algorithm->Deserialise(blob))
        return false;
    swap(read);
    return true;
}
}
