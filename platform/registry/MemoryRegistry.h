#pragma once
// The registry's key trees in memory, one per predefined root key: the core
// that the file-backed registry persists and that tests use directly. Key and
// value names compare without regard to letter case; a key keeps the case it
// was created with. Handles name keys by path, so a handle to a deleted key
// answers kRegistryKeyDeleted. Safe for use from several threads.

#include <map>
#include <memory>
#include <mutex>

#include "platform/registry/Registry.h"

namespace platform
{
class MemoryRegistry : public IRegistry
{
public:
    struct Value
    {
        std::wstring name;
        uint32_t kind = kRegNone;
        std::vector<uint8_t> data;
    };
    struct Key
    {
        std::wstring name;
        std::vector<Value> values;                           // insertion order
        std::map<std::wstring, std::unique_ptr<Key>> children; // by folded name
    };

    MemoryRegistry();
    ~MemoryRegistry() override;

    int32_t ConnectRegistry(const std::wstring& machine, RegistryKey root, RegistryKey& key) override;
    int32_t OpenKey(RegistryKey parent, const std::wstring& subKey, uint32_t access, RegistryKey& key) override;
    int32_t CreateKey(RegistryKey parent, const std::wstring& subKey, uint32_t access, RegistryKey& key) override;
    int32_t CloseKey(RegistryKey key) override;
    int32_t EnumValue(RegistryKey key, uint32_t index, std::wstring& name, uint32_t& kind,
                      std::vector<uint8_t>& data) override;
    int32_t EnumKey(RegistryKey key, uint32_t index, std::wstring& name) override;
    int32_t QueryValue(RegistryKey key, const std::wstring& name, uint32_t& kind, std::vector<uint8_t>& data) override;
    int32_t SetValue(RegistryKey key, const std::wstring& name, uint32_t kind, const void* data, size_t size) override;
    int32_t DeleteValue(RegistryKey key, const std::wstring& name) override;
    int32_t DeleteKey(RegistryKey parent, const std::wstring& subKey) override;

    // The name every comparison uses.
    static std::wstring FoldName(const std::wstring& name);
    static bool IsRootKey(RegistryKey key) noexcept;
    static const wchar_t* RootName(RegistryKey root) noexcept;

protected:
    // Called with the lock held before a root's tree is first used, and before
    // every later use that starts from the root; the tree may be replaced.
    virtual void PrepareRoot(RegistryKey root, Key& tree);
    // Called with the lock held after a root's tree changed.
    virtual void RootChanged(RegistryKey root, Key& tree);
    // Called with the lock held when a handle is closed; its status is the
    // close's.
    virtual int32_t KeyClosed(RegistryKey root, Key& tree);
    // The tree of a root (made empty on first use) and the lock over all.
    Key& Tree(RegistryKey root);
    std::recursive_mutex& Lock() noexcept { return m_lock; }

private:
    struct Handle
    {
        RegistryKey root;
        std::vector<std::wstring> path; // folded names
        uint32_t access;
    };
    int32_t Resolve(RegistryKey key, Handle& handle, Key*& node);
    // Resolve, and the handle must hold the right.
    int32_t ResolveFor(RegistryKey key, uint32_t right, Handle& handle, Key*& node);
    int32_t OpenOrCreate(RegistryKey parent, const std::wstring& subKey, uint32_t access, RegistryKey& key,
                         bool create);

    std::recursive_mutex m_lock;
    std::map<RegistryKey, std::unique_ptr<Key>> m_roots;
    std::map<RegistryKey, Handle> m_handles;
    RegistryKey m_nextHandle = 1;
};
}
