#include "features/macros/ExportedMacroFile.h"

#include <cstring>
#include <memory>

#include "features/macros/Macro.h"
#include "features/macros/MacroManager.h"
#include "foundation/BitBucket.h"
#include "platform/files/File.h"
#include "platform/framework/Archive.h"

namespace ZqMacro
{
namespace
{
bool TagIs(const std::vector<uint8_t>& tag, const char* expected)
{
    return tag.size() == std::strlen(expected) && std::equal(tag.begin(), tag.end(), expected);
}
}

bool CExportedMacroFile::Build(const CMacroManager& manager, const std::vector<std::wstring>& names,
                               kx::CBitBucket& bucket)
{
    const CExportedMacroSerializationContext context;
    if (!bucket.WriteBlob(std::vector<uint8_t>(kTag, kTag + std::strlen(kTag))) || !bucket.WriteUInt32(kVersion) ||
        !bucket.WriteUInt32(static_cast<uint32_t>(names.size())))
        return false;
    for (const std::wstring& name : names)
    {
        CMacroManager::NamedMacroPtr entry = manager.Lookup(name);
        if (!entry || !entry->GetMacro())
            return false;
        kx::CBitBucket nested;
        if (!nested.WriteString(name) || !entry->GetMacro()->Write(nested, context) || !bucket.WriteSizedBytes(nested))
            return false;
    }
    return true;
}

CExportedMacroFile::CImportResult CExportedMacroFile::Import(kx::CBitBucket& bucket, CMacroManager& manager,
                                                             const std::function<void(const std::wstring&)>& added)
{
    CImportResult result;
    std::vector<uint8_t> tag;
    uint32_t version = 1;
    if (!bucket.ReadBlob(tag))
        return result;
    if (TagIs(tag, kTag))
    {
        if (!bucket.ReadUInt32(version))
            return result;
    }
    else if (!TagIs(tag, kLegacyTag))
        return result;

    std::unique_ptr<CExportedMacroSerializationContext> context;
    try
    {
        context = std::make_unique<CExportedMacroSerializationContext>(version);
    }
    catch (const CSerializationContext::XIncompatibleVersion&)
    {
        result.messageId = kVersionRefusedString;
        return result;
    }
    uint32_t remaining = 0;
    if (!bucket.ReadUInt32(remaining))
        return result;
    if (version <= 2)
        bucket.SetCodec(kx::kStringEncodingAnsi);
    bool failed = false;
    CMacroManager::CUniqueNames uniqueNames(manager);
    try
    {
        // Every macro takes at least four bytes: the count read cannot make
        // this loop run past the bucket's end. A manager that holds the most
        // macros an import makes takes no more: the rest count as unread.
        while (remaining > 0 && manager.GetEntries().size() < CMacroManager::kMostImported)
        {
            kx::CBitBucket nested(bucket.GetCodec().GetReadEncoding());
            kx::CBitBucket* source = &bucket;
            if (version >= 2)
            {
                if (!bucket.ReadBucket(nested))
                    break;
                source = &nested;
            }
            std::wstring name;
            if (!source->ReadString(name))
                break;
            name = uniqueNames.Make(name);
            try
            {
                auto macro = std::make_unique<CMacro>(*source, manager.GetRegistry(), *context);
                if (manager.Add(name, std::move(macro)))
                {
                    if (added)
                        added(name);
                }
                else
                    failed = true;
            }
            catch (const CMacro::XBadMacro&)
            {
                failed = true;
            }
            --remaining;
        }
    }
    catch (const XBadBucket&)
    {
    }
    result.complete = remaining == 0 && !failed;
    return result;
}

bool CExportedMacroFile::WriteFile(const kx::CBitBucket& bucket, const std::wstring& path)
{
    platform::FileReplacement file(path);
    if (!file.IsOpen())
        return false;
    try
    {
        platform::FileStream stream(file.GetFile());
        platform::Archive archive(stream, platform::Archive::Mode::store);
        bucket.WriteToArchive(archive);
    }
    catch (const platform::ArchiveError&)
    {
        return false;
    }
    return file.Commit();
}

bool CExportedMacroFile::ReadFile(const std::wstring& path, kx::CBitBucket& bucket)
{
    platform::FileHandle file = platform::FileHandle::Open(path, platform::kGenericRead, platform::kFileShareRead,
                                                           nullptr, platform::kOpenExisting,
                                                           platform::kFileAttributeNormal);
    if (!file.IsValid())
        return false;
    try
    {
        platform::FileStream stream(file);
        platform::Archive archive(stream, platform::Archive::Mode::load);
        bucket.ReadFromArchive(archive);
    }
    catch (const platform::ArchiveError&)
    {
        return false;
    }
    return true;
}
}
