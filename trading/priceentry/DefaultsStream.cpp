#include "trading/priceentry/DefaultsStream.h"

#include "settings/FileReader.h"
#include "settings/PersistableDataManager.h"

#include <cstring>

namespace
{
constexpr wchar_t kDefaultsFileExtension[] = L".cfg";
}

void LoadDefaultsFile(const std::wstring& folder, const wchar_t* name, IPersistableObject& object)
{
    CPersistableDataManager manager(std::make_unique<CFileReader>(folder, name, kDefaultsFileExtension),
                                    CPersistableDataManager::kLoadOnly);
    manager.LoadObject(object);
}

void SaveDefaultsFile(const std::wstring& folder, const wchar_t* name, IPersistableObject& object)
{
    CPersistableDataManager manager(std::make_unique<CFileReader>(folder, name, kDefaultsFileExtension),
                                    CPersistableDataManager::kNeither);
    manager.SaveObject(object);
    manager.Save();
}

bool CDefaultsStreamReader::Take(void* out, size_t count)
{
    if (count > GetRemaining())
        return false;
    std::memcpy(out, m_bytes.data() + m_position, count);
    m_position += count;
    return true;
}

bool CDefaultsStreamReader::ReadByte(uint8_t& value) { return Take(&value, 1); }

bool CDefaultsStreamReader::ReadInt32(int32_t& value)
{
    uint8_t bytes[4];
    if (!Take(bytes, sizeof bytes))
        return false;
    value = static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                 static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
    return true;
}

bool CDefaultsStreamReader::ReadInt64(int64_t& value)
{
    uint8_t bytes[8];
    if (!Take(bytes, sizeof bytes))
        return false;
    uint64_t word = 0;
    for (int i = 7; i >= 0; --i)
        word = word << 8 | bytes[i];
    value = static_cast<int64_t>(word);
    return true;
}

bool CDefaultsStreamReader::ReadBytes(int32_t count, std::vector<uint8_t>& bytes)
{
    if (count < 0 || static_cast<size_t>(count) > GetRemaining())
        return false;
    bytes.assign(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_position),
                 m_bytes.begin() + static_cast<std::ptrdiff_t>(m_position) + count);
    m_position += static_cast<size_t>(count);
    return true;
}

bool CDefaultsStreamReader::CountFits(int32_t count, size_t minimumSize) const noexcept
{
    return count <= 0 || static_cast<size_t>(count) <= GetRemaining() / minimumSize;
}

void CDefaultsStreamWriter::WriteInt32(int32_t value)
{
    const auto word = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        m_bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
}

void CDefaultsStreamWriter::WriteInt64(int64_t value)
{
    const auto word = static_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i)
        m_bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
}

void CDefaultsStreamWriter::WriteBytes(const std::vector<uint8_t>& bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}
