#pragma once
// One registry key, opened on demand, for direct reads and writes of single
// values (the settings use the tree-shaped CRegistryEx instead). Every
// operation answers a success flag and keeps no error code.

#include <cstdint>
#include <string>

#include "platform/registry/Registry.h"

class CRegistry
{
public:
    // Stores the names; nothing is opened.
    CRegistry(std::wstring machine, std::wstring keyPath, uint32_t access, platform::RegistryKey root);
    // A key path of parent and child joined by a backslash when a child is
    // given, else the parent (empty when absent). (A second constructor over
    // two texts would take the first one's arguments too, silently swapping
    // root and access, so the joining is a function of its own.)
    static std::wstring JoinKeyPath(const wchar_t* parentPath, const wchar_t* childPath);
    virtual ~CRegistry();
    CRegistry(const CRegistry&) = delete;
    CRegistry& operator=(const CRegistry&) = delete;

    // Opens the key under the root (of the named machine when one is given).
    bool Open();
    // Opens the key; unless openOnly, creates it when it cannot be opened.
    bool OpenOrCreate(bool openOnly);
    // Creates (or opens) the key with every missing key on its way. The class,
    // options and security of the platform's call have no counterpart in the
    // registry kept here; disposition (when given) says whether the key was
    // created (1) or opened (2).
    bool Create(uint32_t* disposition = nullptr);
    bool Close();
    bool CloseRoot();
    bool CloseAll();

    bool SetValue(const std::wstring& name, uint32_t type, const void* data, uint32_t size);
    bool SetDword(const std::wstring& name, uint32_t value);
    // A REG_SZ value with its terminating zero.
    bool SetString(const std::wstring& name, const std::wstring& text);
    // Copies the value into data when it fits in size bytes; size becomes the
    // value's size. With no data only the type and size are answered.
    bool QueryValue(const std::wstring& name, uint32_t& type, void* data, uint32_t& size) const;
    // False, leaving value as it was, unless the value is a 4-byte REG_DWORD.
    bool GetDword(const std::wstring& name, uint32_t& value) const;
    bool ExchangeDword(const std::wstring& name, bool read, uint32_t& value);
    // A REG_SZ value of at most maxChars characters (its terminating zero
    // included); the text ends at the first zero.
    bool ReadString(const std::wstring& name, std::wstring& text, uint32_t maxChars) const;
    bool ExchangeString(const std::wstring& name, bool read, std::wstring& text);
    bool DeleteValue(const std::wstring& name);
    // Deletes the key (closing it first): with every subkey when recursive,
    // else only when it has none.
    bool DeleteKey(bool recursive);

    bool IsOpen() const noexcept { return m_key != 0; }
    const std::wstring& GetKeyPath() const noexcept { return m_keyPath; }

    static constexpr uint32_t kCreatedNewKey = 1;
    static constexpr uint32_t kOpenedExistingKey = 2;

private:
    // The root of the named machine's registry (the root itself for this
    // machine); false when the machine cannot be reached.
    bool ConnectRoot();

    std::wstring m_machine;
    std::wstring m_keyPath;
    uint32_t m_access;
    platform::RegistryKey m_root;
    platform::RegistryKey m_key = 0;
};

// Deletes the subkey of parent with everything below it; true only when every
// step succeeded.
bool DeleteRegistryKeyTree(platform::RegistryKey parent, const std::wstring& subKey);
