#include "platform/registry/MemoryRegistry.h"

#include <clocale>
#include <cstring>
#include <cwctype>
#include <locale.h>

namespace platform
{
namespace
{
// Names fold to upper case by the Unicode tables of the C.UTF-8 locale, as
// the platform's registry compares them; ASCII alone when it is missing.
locale_t FoldingLocale()
{
    static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

std::vector<std::wstring> SplitPath(const std::wstring& path, bool& valid)
{
    std::vector<std::wstring> names;
    valid = true;
    if (path.empty())
        return names;
    size_t start = 0;
    for (;;)
    {
        const size_t slash = path.find(L'\\', start);
        std::wstring name = path.substr(start, slash == std::wstring::npos ? std::wstring::npos : slash - start);
        if (name.empty())
        {
            // A trailing backslash is allowed; empty names between are not.
            if (slash == std::wstring::npos && !names.empty())
                break;
            valid = false;
            return {};
        }
        names.push_back(std::move(name));
        if (slash == std::wstring::npos)
            break;
        start = slash + 1;
    }
    return names;
}

std::vector<MemoryRegistry::Value>::iterator FindValue(MemoryRegistry::Key& key, const std::wstring& folded)
{
    for (auto it = key.values.begin(); it != key.values.end(); ++it)
        if (MemoryRegistry::FoldName(it->name) == folded)
            return it;
    return key.values.end();
}
}

std::wstring RegistryStatusText(int32_t status)
{
    switch (status)
    {
    case kRegistryOk: return L"The operation completed successfully.";
    case kRegistryNotFound: return L"The registry key or value was not found.";
    case kRegistryAccessDenied: return L"The registry key was not opened with the rights the operation needs.";
    case kRegistryInvalidHandle: return L"The registry key handle is not valid.";
    case kRegistryWriteFault: return L"The registry could not be saved to its file.";
    case kRegistryNotSupported:
        return L"Remote registry access is refused: only the registry of this machine is kept.";
    case kRegistryBadName: return L"The registry key name is not valid.";
    case kRegistryNoMoreItems: return L"No more registry entries are available.";
    case kRegistryKeyDeleted: return L"The registry key has been deleted.";
    default: return L"Registry error " + std::to_wstring(status) + L".";
    }
}

MemoryRegistry::MemoryRegistry() = default;
MemoryRegistry::~MemoryRegistry() = default;

std::wstring MemoryRegistry::FoldName(const std::wstring& name)
{
    std::wstring folded = name;
    const locale_t locale = FoldingLocale();
    for (wchar_t& ch : folded)
    {
        if (locale)
            ch = static_cast<wchar_t>(::towupper_l(static_cast<wint_t>(ch), locale));
        else if (ch >= L'a' && ch <= L'z')
            ch = static_cast<wchar_t>(ch - L'a' + L'A');
    }
    return folded;
}

bool MemoryRegistry::IsRootKey(RegistryKey key) noexcept { return key >= kHkeyClassesRoot && key <= kHkeyUsers; }

const wchar_t* MemoryRegistry::RootName(RegistryKey root) noexcept
{
    switch (root)
    {
    case kHkeyClassesRoot: return L"HKEY_CLASSES_ROOT";
    case kHkeyCurrentUser: return L"HKEY_CURRENT_USER";
    case kHkeyLocalMachine: return L"HKEY_LOCAL_MACHINE";
    case kHkeyUsers: return L"HKEY_USERS";
    default: return L"";
    }
}

void MemoryRegistry::PrepareRoot(RegistryKey, Key&) {}
void MemoryRegistry::RootChanged(RegistryKey, Key&) {}
int32_t MemoryRegistry::KeyClosed(RegistryKey, Key&) { return kRegistryOk; }

MemoryRegistry::Key& MemoryRegistry::Tree(RegistryKey root)
{
    auto& tree = m_roots[root];
    if (!tree)
    {
        tree = std::make_unique<Key>();
        tree->name = RootName(root);
    }
    return *tree;
}

int32_t MemoryRegistry::Resolve(RegistryKey key, Handle& handle, Key*& node)
{
    if (IsRootKey(key))
    {
        handle = Handle{key, {}, kKeyAllAccess};
        Key& tree = Tree(key);
        PrepareRoot(key, tree);
        node = &Tree(key);
        return kRegistryOk;
    }
    const auto found = m_handles.find(key);
    if (found == m_handles.end())
        return kRegistryInvalidHandle;
    handle = found->second;
    node = &Tree(handle.root);
    for (const std::wstring& name : handle.path)
    {
        const auto child = node->children.find(name);
        if (child == node->children.end())
            return kRegistryKeyDeleted;
        node = child->second.get();
    }
    return kRegistryOk;
}

int32_t MemoryRegistry::ResolveFor(RegistryKey key, uint32_t right, Handle& handle, Key*& node)
{
    if (const int32_t status = Resolve(key, handle, node))
        return status;
    return (handle.access & right) ? kRegistryOk : kRegistryAccessDenied;
}

int32_t MemoryRegistry::ConnectRegistry(const std::wstring& machine, RegistryKey root, RegistryKey& key)
{
    if (!machine.empty())
        return kRegistryNotSupported;
    if (!IsRootKey(root))
        return kRegistryInvalidHandle;
    key = root;
    return kRegistryOk;
}

int32_t MemoryRegistry::OpenOrCreate(RegistryKey parent, const std::wstring& subKey, uint32_t access,
                                     RegistryKey& key, bool create)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Handle handle;
    Key* node = nullptr;
    if (const int32_t status = Resolve(parent, handle, node))
        return status;
    bool valid = true;
    const std::vector<std::wstring> names = SplitPath(subKey, valid);
    if (!valid)
        return kRegistryBadName;
    bool changed = false;
    for (const std::wstring& name : names)
    {
        const std::wstring folded = FoldName(name);
        auto child = node->children.find(folded);
        if (child == node->children.end())
        {
            if (!create)
                return kRegistryNotFound;
            auto made = std::make_unique<Key>();
            made->name = name;
            child = node->children.emplace(folded, std::move(made)).first;
            changed = true;
        }
        node = child->second.get();
        handle.path.push_back(folded);
    }
    handle.access = access;
    key = m_nextHandle++;
    m_handles[key] = std::move(handle);
    if (changed)
        RootChanged(m_handles[key].root, Tree(m_handles[key].root));
    return kRegistryOk;
}

int32_t MemoryRegistry::OpenKey(RegistryKey parent, const std::wstring& subKey, uint32_t access, RegistryKey& key)
{
    return OpenOrCreate(parent, subKey, access, key, false);
}

int32_t MemoryRegistry::CreateKey(RegistryKey parent, const std::wstring& subKey, uint32_t access, RegistryKey& key)
{
    return OpenOrCreate(parent, subKey, access, key, true);
}

int32_t MemoryRegistry::CloseKey(RegistryKey key)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (IsRootKey(key))
        return kRegistryOk;
    const auto found = m_handles.find(key);
    if (found == m_handles.end())
        return kRegistryInvalidHandle;
    const RegistryKey root = found->second.root;
    m_handles.erase(found);
    return KeyClosed(root, Tree(root));
}

int32_t MemoryRegistry::EnumValue(RegistryKey key, uint32_t index, std::wstring& name, uint32_t& kind,
                                  std::vector<uint8_t>& data)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Handle handle;
    Key* node = nullptr;
    if (const int32_t status = ResolveFor(key, kKeyQueryValue, handle, node))
        return status;
    if (index >= node->values.size())
        return kRegistryNoMoreItems;
    const Value& value = node->values[index];
    name = value.name;
    kind = value.kind;
    data = value.data;
    return kRegistryOk;
}

int32_t MemoryRegistry::EnumKey(RegistryKey key, uint32_t index, std::wstring& name)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Handle handle;
    Key* node = nullptr;
    if (const int32_t status = ResolveFor(key, kKeyEnumerateSubKeys, handle, node))
        return status;
    if (index >= node->children.size())
        return kRegistryNoMoreItems;
    auto it = node->children.begin();
    std::advance(it, index);
    name = it->second->name;
    return kRegistryOk;
}

int32_t MemoryRegistry::QueryValue(RegistryKey key, const std::wstring& name, uint32_t& kind,
                                   std::vector<uint8_t>& data)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Handle handle;
    Key* node = nullptr;
    if (const int32_t status = ResolveFor(key, kKeyQueryValue, handle, node))
        return status;
    const auto value = FindValue(*node, FoldName(name));
    if (value == node->values.end())
        return kRegistryNotFound;
    kind = value->kind;
    data = value->data;
    return kRegistryOk;
}

int32_t MemoryRegistry::SetValue(RegistryKey key, const std::wstring& name, uint32_t kind, const void* data,
                                 size_t size)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Handle handle;
    Key* node = nullptr;
    if (const int32_t status = ResolveFor(key, kKeySetValue, handle, node))
        return status;
    const auto* bytes = static_cast<const uint8_t*>(data);
    std::vector<uint8_t> stored(bytes, bytes + (bytes ? size : 0));
    auto value = FindValue(*node, FoldName(name));
    if (value == node->values.end())
        node->values.push_back(Value{name, kind, std::move(stored)});
    else
    {
        value->kind = kind;
        value->data = std::move(stored);
    }
    RootChanged(handle.root, Tree(handle.root));
    return kRegistryOk;
}

int32_t MemoryRegistry::DeleteValue(RegistryKey key, const std::wstring& name)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Handle handle;
    Key* node = nullptr;
    if (const int32_t status = ResolveFor(key, kKeySetValue, handle, node))
        return status;
    const auto value = FindValue(*node, FoldName(name));
    if (value == node->values.end())
        return kRegistryNotFound;
    node->values.erase(value);
    RootChanged(handle.root, Tree(handle.root));
    return kRegistryOk;
}

int32_t MemoryRegistry::DeleteKey(RegistryKey parent, const std::wstring& subKey)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    Handle handle;
    Key* node = nullptr;
    if (const int32_t status = Resolve(parent, handle, node))
        return status;
    bool valid = true;
    const std::vector<std::wstring> names = SplitPath(subKey, valid);
    if (!valid || names.empty())
        return kRegistryBadName;
    for (size_t i = 0; i + 1 < names.size(); ++i)
    {
        const auto child = node->children.find(FoldName(names[i]));
        if (child == node->children.end())
            return kRegistryNotFound;
        node = child->second.get();
    }
    const auto target = node->children.find(FoldName(names.back()));
    if (target == node->children.end())
        return kRegistryNotFound;
    if (!target->second->children.empty())
        return kRegistryAccessDenied;
    node->children.erase(target);
    RootChanged(handle.root, Tree(handle.root));
    return kRegistryOk;
}
}
