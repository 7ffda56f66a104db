#include "actions/OpaqueSection.h"

#include "records/BlobField.h"

bool COpaqueSection::Read(CBlobField& blob)
{
    m_contents.reset();
    std::vector<uint8_t> contents;
    // Like every versioned section, an empty one or one of version 0 is
    // refused.
    if (!blob.ReadSizedBytes(contents) || contents.empty() || contents[0] == 0)
        return false;
    m_contents = std::move(contents);
    return true;
}

bool COpaqueSection::Write(CBlobField& blob) const
{
    return m_contents && blob.WriteByteVector(*m_contents);
}

uint32_t COpaqueSection::GetSerialisedSize() const noexcept
{
    return m_contents ? 4 + static_cast<uint32_t>(m_contents->size()) : 0;
}

const std::vector<uint8_t>& COpaqueSection::GetContents() const noexcept
{
    static const std::vector<uint8_t> none;
    return m_contents ? *m_contents : none;
}
