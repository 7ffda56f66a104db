#include "actions/MultiActionResult.h"

#include "actions/ActionResultFactory.h"
#include "actions/FailedActionResult.h"
#include "platform/text/Guid.h"
#include "records/BlobField.h"

#include <utility>

namespace
{
// What data adds besides its own section: the must-be-understood flag and
// the GUID.
constexpr uint32_t kDataHeaderSize = 4 + 16;
}

CMultiActionResult::CMultiActionResult() = default;

CMultiActionResult::CMultiActionResult(const CMultiActionResult& other)
    : m_text(other.m_text), m_firstValue(other.m_firstValue), m_secondValue(other.m_secondValue),
      m_trailingValue(other.m_trailingValue), m_data(other.m_data ? other.m_data->Clone() : nullptr)
{
}

CMultiActionResult::CMultiActionResult(CMultiActionResult&& other) noexcept { Swap(other); }

CMultiActionResult& CMultiActionResult::operator=(CMultiActionResult other) noexcept
{
    Swap(other);
    return *this;
}

CMultiActionResult::~CMultiActionResult() = default;

void CMultiActionResult::Swap(CMultiActionResult& other) noexcept
{
    m_text.swap(other.m_text);
    std::swap(m_firstValue, other.m_firstValue);
    std::swap(m_secondValue, other.m_secondValue);
    std::swap(m_trailingValue, other.m_trailingValue);
    m_data.swap(other.m_data);
}

void CMultiActionResult::SetData(std::unique_ptr<CResultData> data) { m_data = std::move(data); }

uint32_t CMultiActionResult::GetSerialisedSize(CBlobField& blob) const
{
    uint32_t size = kSizeWithoutText + blob.GetStringSize(m_text);
    if (m_data)
        size += kDataHeaderSize + m_data->GetSerialisedSize(blob);
    return size;
}

bool CMultiActionResult::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || !blob.WriteUInt8(kVersion) || !blob.WriteInt32(m_firstValue) ||
        !blob.WriteInt32(m_secondValue) || !blob.WriteStdString(m_text) || !blob.WriteInt32(m_data ? 1 : 0))
        return false;
    if (m_data && !(blob.WriteInt32(m_data->MustBeUnderstood() ? 1 : 0) && blob.WriteGuid(m_data->GetTypeId()) &&
                    m_data->Serialise(blob)))
        return false;
    return blob.WriteInt32(m_trailingValue);
}

bool CMultiActionResult::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    bool present = false;
    if (!section.IsValid() || !blob.ReadUInt8(version) || !blob.ReadInt32(m_firstValue) ||
        !blob.ReadInt32(m_secondValue) || !blob.ReadStdString(m_text) || !blob.ReadBool(present))
        return false;
    if (present)
    {
        bool mustBeUnderstood = false;
        GUID kind;
        if (!blob.ReadBool(mustBeUnderstood) || !blob.ReadGuid(kind))
            return false;
        if (auto data = CActionResultFactory::Get().Create(kind))
        {
            m_data = std::move(data);
            if (!m_data->Deserialise(blob))
                return false;
        }
        else if (mustBeUnderstood)
            return false;
        else
        {
            m_data.reset();
            CBlobField::CReadableBloblet skipped(blob);
            if (!skipped.IsValid())
                return false;
        }
    }
    return version == 0 || blob.ReadInt32(m_trailingValue);
}

bool CMultiActionResult::AllSucceeded(const std::vector<CMultiActionResult>& results, size_t actionCount)
{
    if (results.size() < actionCount)
        return false;
    for (const auto& result : results)
        if (dynamic_cast<const CFailedActionResult*>(result.GetData()))
            return false;
    return true;
}
