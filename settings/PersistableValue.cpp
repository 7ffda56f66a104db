#include "settings/PersistableValue.h"

#include "foundation/StringConversions.h"

CPersistableValue::CPersistableValue(std::wstring key, const void* bytes, size_t size) : m_key(std::move(key))
{
    SetBytes(bytes, size);
}

void CPersistableValue::SetBytes(const void* bytes, size_t size)
{
    const auto* first = static_cast<const uint8_t*>(bytes);
    if (first && size)
        m_bytes.assign(first, first + size);
    else
        m_bytes.clear();
}

std::wstring CPersistableValue::GetText() const
{
    return TextFromBytes(m_bytes.data(), m_bytes.size());
}
