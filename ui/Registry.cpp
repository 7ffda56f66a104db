#include "ui/Registry.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
constexpr uint32_t kMaxSubKeyName = 256;
}

CRegistry::CRegistry(std::wstring machine, std::wstring keyPath, uint32_t access, platform::RegistryKey root)
    : m_machine(std::move(machine)), m_keyPath(std::move(keyPath)), m_access(access), m_root(root)
{
}

std::wstring CRegistry::JoinKeyPath(const wchar_t* parentPath, const wchar_t* childPath)
{
    std::wstring path = parentPath ? parentPath : L"";
    if (childPath)
        path += L'\\' + std::wstring(childPath);
    return path;
}

CRegistry::~CRegistry() { CloseAll(); }

bool CRegistry::ConnectRoot()
{
    platform::RegistryKey remote = 0;
    if (m_machine.empty())
        return true;
    if (platform::GetRegistry().ConnectRegistry(m_machine, m_root, remote) != platform::kRegistryOk)
        return false;
    m_root = remote;
    return true;
}

bool CRegistry::Open()
{
    platform::IRegistry& registry = platform::GetRegistry();
    if (!ConnectRoot())
        return false;
    platform::RegistryKey key = 0;
    const bool opened = registry.OpenKey(m_root, m_keyPath, m_access, key) == platform::kRegistryOk;
    // A failed open leaves no key open, also when one was open before.
    Close();
    if (!opened)
        return false;
    m_key = key;
    return true;
}

bool CRegistry::OpenOrCreate(bool openOnly) { return Open() || (!openOnly && Create()); }

bool CRegistry::Create(uint32_t* disposition)
{
    platform::IRegistry& registry = platform::GetRegistry();
    // A key of another machine is created there or nowhere: never in this
    // machine's registry because the connection failed.
    if (!ConnectRoot())
        return false;
    platform::RegistryKey probe = 0;
    const bool existed = registry.OpenKey(m_root, m_keyPath, 0, probe) == platform::kRegistryOk;
    if (existed)
        registry.CloseKey(probe);
    platform::RegistryKey key = 0;
    if (registry.CreateKey(m_root, m_keyPath, platform::kKeyAllAccess, key) != platform::kRegistryOk)
        return false;
    Close();
    m_key = key;
    if (disposition)
        *disposition = existed ? kOpenedExistingKey : kCreatedNewKey;
    return true;
}

namespace
{
// Closes the handle when there is one; true when none was open or it closed.
bool CloseHandle(platform::RegistryKey& handle)
{
    if (handle && platform::GetRegistry().CloseKey(handle) != platform::kRegistryOk)
        return false;
    handle = 0;
    return true;
}
}

bool CRegistry::Close() { return CloseHandle(m_key); }

bool CRegistry::CloseRoot() { return CloseHandle(m_root); }

bool CRegistry::CloseAll() { return Close() && CloseRoot(); }

bool CRegistry::SetValue(const std::wstring& name, uint32_t type, const void* data, uint32_t size)
{
    return m_key && (data || size == 0) &&
           platform::GetRegistry().SetValue(m_key, name, type, data, size) == platform::kRegistryOk;
}

bool CRegistry::SetDword(const std::wstring& name, uint32_t value)
{
    return SetValue(name, platform::kRegDword, &value, sizeof value);
}

bool CRegistry::SetString(const std::wstring& name, const std::wstring& text)
{
    std::vector<uint16_t> units(text.begin(), text.end());
    units.push_back(0);
    return SetValue(name, platform::kRegSz, units.data(), static_cast<uint32_t>(units.size() * 2));
}

bool CRegistry::QueryValue(const std::wstring& name, uint32_t& type, void* data, uint32_t& size) const
{
    if (!m_key)
        return false;
    std::vector<uint8_t> bytes;
    uint32_t kind = 0;
    if (platform::GetRegistry().QueryValue(m_key, name, kind, bytes) != platform::kRegistryOk)
        return false;
    const uint32_t room = size;
    size = static_cast<uint32_t>(bytes.size());
    type = kind;
    if (!data)
        return true;
    if (bytes.size() > room)
        return false;
    if (!bytes.empty())
        std::memcpy(data, bytes.data(), bytes.size());
    return true;
}

bool CRegistry::GetDword(const std::wstring& name, uint32_t& value) const
{
    uint32_t type = 0;
    uint32_t word = 0;
    uint32_t size = sizeof word;
    if (!QueryValue(name, type, &word, size) || type != platform::kRegDword || size != sizeof word)
        return false;
    value = word;
    return true;
}

bool CRegistry::ExchangeDword(const std::wstring& name, bool read, uint32_t& value)
{
    return read ? GetDword(name, value) : SetDword(name, value);
}

bool CRegistry::ReadString(const std::wstring& name, std::wstring& text, uint32_t maxChars) const
{
    // Never an empty buffer: a null one would ask for the size alone.
    std::vector<uint16_t> units(std::max<uint32_t>(maxChars, 1), 0);
    uint32_t type = 0;
    uint32_t size = maxChars * 2;
    if (!QueryValue(name, type, units.data(), size) || type != platform::kRegSz)
        return false;
    const size_t count = std::min<size_t>(size / 2, maxChars);
    size_t length = 0;
    while (length < count && units[length] != 0)
        ++length;
    text.assign(units.begin(), units.begin() + static_cast<std::ptrdiff_t>(length));
    return true;
}

bool CRegistry::ExchangeString(const std::wstring& name, bool read, std::wstring& text)
{
    return read ? ReadString(name, text, 256) : SetString(name, text);
}

bool CRegistry::DeleteValue(const std::wstring& name)
{
    return m_key && platform::GetRegistry().DeleteValue(m_key, name) == platform::kRegistryOk;
}

bool CRegistry::DeleteKey(bool recursive)
{
    if (!m_root || !Close())
        return false;
    if (recursive)
        return DeleteRegistryKeyTree(m_root, m_keyPath);
    return platform::GetRegistry().DeleteKey(m_root, m_keyPath) == platform::kRegistryOk;
}

bool DeleteRegistryKeyTree(platform::RegistryKey parent, const std::wstring& subKey)
{
    platform::IRegistry& registry = platform::GetRegistry();
    platform::RegistryKey key = 0;
    if (registry.OpenKey(parent, subKey, platform::kKeyRead | platform::kKeyCreateSubKey | platform::kKeySetValue,
                         key) != platform::kRegistryOk)
        return false;
    bool ok = true;
    for (;;)
    {
        std::wstring child;
        const int32_t status = registry.EnumKey(key, 0, child);
        if (status == platform::kRegistryNoMoreItems)
            break;
        // A name longer than the buffer of the enumeration cannot be read.
        if (status != platform::kRegistryOk || child.size() >= kMaxSubKeyName ||
            !DeleteRegistryKeyTree(key, child))
        {
            ok = false;
            break;
        }
    }
    ok = registry.CloseKey(key) == platform::kRegistryOk && ok;
    return ok && registry.DeleteKey(parent, subKey) == platform::kRegistryOk;
}
