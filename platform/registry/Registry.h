#pragma once
// In place of the desktop platform's registry: trees of keys holding typed
// values, with the platform's case-insensitive key and value names, reached
// through predefined root keys. The process-wide registry is kept in files of
// the configuration folder (see FileRegistry); tests install their own.
// Only this machine's registry is kept: a remote one is refused.
//
// Every operation answers a status: kRegistryOk or the cause of the failure,
// in the platform's error codes (RegistryStatusText gives the text).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform
{
using RegistryKey = uintptr_t;

constexpr RegistryKey kHkeyClassesRoot = 0x80000000u;
constexpr RegistryKey kHkeyCurrentUser = 0x80000001u;
constexpr RegistryKey kHkeyLocalMachine = 0x80000002u;
constexpr RegistryKey kHkeyUsers = 0x80000003u;

// Access rights.
constexpr uint32_t kKeyQueryValue = 0x0001;
constexpr uint32_t kKeySetValue = 0x0002;
constexpr uint32_t kKeyCreateSubKey = 0x0004;
constexpr uint32_t kKeyEnumerateSubKeys = 0x0008;
constexpr uint32_t kKeyRead = 0x20019;
constexpr uint32_t kKeyWrite = 0x20006;
constexpr uint32_t kKeyAllAccess = 0xF003F;

// Value kinds.
constexpr uint32_t kRegNone = 0;
constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegExpandSz = 2;
constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegDword = 4;

// Status codes.
constexpr int32_t kRegistryOk = 0;
constexpr int32_t kRegistryNotFound = 2;
constexpr int32_t kRegistryAccessDenied = 5;
constexpr int32_t kRegistryInvalidHandle = 6;
constexpr int32_t kRegistryWriteFault = 29;
constexpr int32_t kRegistryNotSupported = 50;
constexpr int32_t kRegistryBadName = 123;
constexpr int32_t kRegistryNoMoreItems = 259;
constexpr int32_t kRegistryKeyDeleted = 1018;

std::wstring RegistryStatusText(int32_t status);

class IRegistry
{
public:
    virtual ~IRegistry() = default;

    // The root key of a machine's registry: the root itself for this machine
    // (an empty name); any other machine is refused with kRegistryNotSupported.
    virtual int32_t ConnectRegistry(const std::wstring& machine, RegistryKey root, RegistryKey& key) = 0;
    // Opens an existing key below parent (subKey: names joined by
    // backslashes; empty: parent itself).
    virtual int32_t OpenKey(RegistryKey parent, const std::wstring& subKey, uint32_t access, RegistryKey& key) = 0;
    // Opens a key, creating it and every missing key on its way.
    virtual int32_t CreateKey(RegistryKey parent, const std::wstring& subKey, uint32_t access, RegistryKey& key) = 0;
    virtual int32_t CloseKey(RegistryKey key) = 0;
    // The value at index (insertion order); kRegistryNoMoreItems past the end.
    virtual int32_t EnumValue(RegistryKey key, uint32_t index, std::wstring& name, uint32_t& kind,
                              std::vector<uint8_t>& data) = 0;
    // The name of the child key at index (name order); kRegistryNoMoreItems
    // past the end.
    virtual int32_t EnumKey(RegistryKey key, uint32_t index, std::wstring& name) = 0;
    virtual int32_t QueryValue(RegistryKey key, const std::wstring& name, uint32_t& kind,
                               std::vector<uint8_t>& data) = 0;
    // Sets a value; a value of the same name in other letter case is replaced.
    virtual int32_t SetValue(RegistryKey key, const std::wstring& name, uint32_t kind, const void* data,
                             size_t size) = 0;
    virtual int32_t DeleteValue(RegistryKey key, const std::wstring& name) = 0;
    // Deletes a key that has no child keys.
    virtual int32_t DeleteKey(RegistryKey parent, const std::wstring& subKey) = 0;
};

// The process-wide registry: the installed one, else the files of the
// configuration folder.
IRegistry& GetRegistry();
// Installs a registry (not owned; it must outlive its use); null restores the
// file-backed one. Returns the one installed before.
IRegistry* SetRegistry(IRegistry* registry) noexcept;
}
