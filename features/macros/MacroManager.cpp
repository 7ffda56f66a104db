#include "features/macros/MacroManager.h"

#include <algorithm>
#include <cwctype>

#include "app/shell/WorkbookArchive.h"
#include "features/macros/Macro.h"
#include "foundation/BitBucket.h"
#include "platform/framework/Archive.h"
#include "records/SerializationContext.h"

namespace ZqMacro
{
CMacroManager::CMacroManager(const CActionTypeRegistry& registry, std::function<void()> markModified)
    : m_registry(registry), m_markModified(std::move(markModified))
{
}

CMacroManager::~CMacroManager() = default;

int CMacroManager::CompareNames(const std::wstring& a, const std::wstring& b)
{
    const size_t length = std::min(a.size(), b.size());
    for (size_t i = 0; i < length; ++i)
    {
        const auto left = static_cast<uint32_t>(std::towlower(static_cast<wint_t>(a[i])));
        const auto right = static_cast<uint32_t>(std::towlower(static_cast<wint_t>(b[i])));
        if (left != right)
            return left < right ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

CMacroManager::Entries::const_iterator CMacroManager::LowerBound(const std::wstring& name) const
{
    return std::lower_bound(m_entries.begin(), m_entries.end(), name,
                            [](const NamedMacroPtr& entry, const std::wstring& key) {
                                return CompareNames(entry->GetName(), key) < 0;
                            });
}

void CMacroManager::MarkModified()
{
    if (m_markModified)
        m_markModified();
}

CMacroManager::NamedMacroPtr CMacroManager::Lookup(const std::wstring& name) const
{
    auto found = LowerBound(name);
    if (found != m_entries.end() && CompareNames(name, (*found)->GetName()) == 0)
        return *found;
    return nullptr;
}

bool CMacroManager::Add(const std::wstring& name, std::unique_ptr<CMacro> macro)
{
    auto place = LowerBound(name);
    if (place != m_entries.end() && CompareNames(name, (*place)->GetName()) == 0)
        return false;
    m_entries.insert(place, std::make_shared<CMacroRef::CNamedMacro>(std::move(macro), name));
    MarkModified();
    return true;
}

bool CMacroManager::Remove(const std::wstring& name)
{
    auto found = LowerBound(name);
    if (found == m_entries.end() || CompareNames(name, (*found)->GetName()) != 0)
        return false;
    (*found)->m_macro.reset();
    m_entries.erase(found);
    MarkModified();
    return true;
}

bool CMacroManager::Rename(const std::wstring& oldName, const std::wstring& newName)
{
    if (!IsValidName(newName) || Lookup(newName))
        return false;
    NamedMacroPtr entry = Lookup(oldName);
    if (!entry)
        return false;
    m_entries.erase(LowerBound(oldName));
    entry->m_name = newName;
    m_entries.insert(LowerBound(newName), entry);
    MarkModified();
    return true;
}

std::wstring CMacroManager::MakeUniqueName(const std::wstring& name) const
{
    size_t next = 2;
    return MakeUniqueName(name, next);
}

std::wstring CMacroManager::MakeUniqueName(const std::wstring& name, size_t& next) const
{
    if (!Lookup(name))
        return name;
    // Each taken candidate is a different entry, so this ends within the
    // number of entries.
    for (;; ++next)
    {
        std::wstring candidate = name + L" (" + std::to_wstring(next) + L")";
        if (!Lookup(candidate))
            return candidate;
    }
}

std::wstring CMacroManager::FoldName(const std::wstring& name)
{
    std::wstring folded(name.size(), L'\0');
    std::transform(name.begin(), name.end(), folded.begin(),
                   [](wchar_t ch) { return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch))); });
    return folded;
}

std::wstring CMacroManager::CUniqueNames::Make(const std::wstring& name)
{
    // A number once found taken stays taken while entries are only added;
    // the one answered is looked at again, since its macro may not be added.
    size_t& next = m_next.try_emplace(FoldName(name), 2).first->second;
    return m_manager.MakeUniqueName(name, next);
}

bool CMacroManager::IsValidName(const std::wstring& name)
{
    if (name.empty() || std::iswspace(static_cast<wint_t>(name.front())) ||
        std::iswspace(static_cast<wint_t>(name.back())))
        return false;
    for (wchar_t ch : name)
    {
        if (std::wcschr(L"<\\\"/?*>", ch) && ch != L'\0')
            return false;
        if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0))
            return false;
    }
    return true;
}

void CMacroManager::ReplaceSteps(CMacroRef::CNamedMacro& entry, CMacro& macro)
{
    if (!entry.m_macro)
        entry.m_macro = std::make_unique<CMacro>();
    entry.m_macro->SwapSteps(macro);
    MarkModified();
}

void CMacroManager::Write(platform::Archive& archive, CSerializationContext& context)
{
    ReadWriteClassTag(archive, kClassTag, kVersion);
    kx::CBitBucket bucket;
    for (const NamedMacroPtr& entry : m_entries)
    {
        if (!entry->GetMacro())
            continue;
        kx::CBitBucket nested;
        // An entry that cannot be written is left out.
        if (nested.WriteString(entry->GetName()) && entry->GetMacro()->Write(nested, context))
            bucket.WriteSizedBytes(nested);
    }
    bucket.WriteToArchive(archive);
}

void CMacroManager::Read(platform::Archive& archive, CSerializationContext& context)
{
    const uint32_t version = ReadWriteClassTag(archive, kClassTag, kVersion);
    if (version < 1 || version > kVersion)
        ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
    kx::CBitBucket bucket;
    if (version == 1)
        bucket.SetCodec(kx::kStringEncodingAnsi);
    bucket.ReadFromArchive(archive);
    // Each nested bucket takes four bytes at least: the loop ends at the
    // bucket's end.
    for (;;)
    {
        kx::CBitBucket nested(bucket.GetCodec().GetReadEncoding());
        if (!bucket.ReadBucket(nested))
            break;
        std::wstring name;
        if (!nested.ReadString(name))
            continue;
        try
        {
            auto macro = std::make_unique<CMacro>(nested, m_registry, context);
            // Appended in the stream's order, neither sorted nor merged.
            m_entries.push_back(std::make_shared<CMacroRef::CNamedMacro>(std::move(macro), name));
        }
        catch (const CMacro::XBadMacro&)
        {
        }
        catch (const XBadBucket&)
        {
            ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
        }
    }
}
}
