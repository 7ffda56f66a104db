// The registry tree's CSV form and blob form, and the registry's own file form,
// over arbitrary bytes.
#include "platform/registry/FileRegistry.h"
#include "records/BlobField.h"
#include "records/RegistryEx.h"
#include "records/SerializerContainer.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int fd = ::memfd_create("fuzz-registry", 0);
    static const std::wstring name = L"/proc/self/fd/" + std::to_wstring(fd);
    if (::ftruncate(fd, 0) != 0 || (size && ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)))
        std::abort();

    CRegistryEx tree(L"", L"Software\\Zentry8", platform::kKeyRead, platform::kHkeyCurrentUser, name);
    tree.Load();
    tree.HasNode(L"a\\b");

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    platform::MemoryRegistry::Key key;
    if (platform::FileRegistry::Parse(bytes, key))
        platform::FileRegistry::Format(key);

    auto* copy = new uint8_t[size ? size : 1];
    if (size)
        std::memcpy(copy, data, size);
    CBlobField blob(copy, static_cast<uint32_t>(size), &GetGlobalSerializerContainer(), 0);
    CRegistryEx fromBlob(L"", L"", 0, platform::kHkeyCurrentUser);
    if (fromBlob.Read(blob))
    {
        CDataField field;
        if (field.SetSerialisedObject(fromBlob))
        {
            CRegistryEx again(L"", L"", 0, platform::kHkeyCurrentUser);
            field.GetSerialisedObject(again);
            (void)(fromBlob < again);
        }
    }
    return 0;
}
