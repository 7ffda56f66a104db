#include "settings/PersistableDetails.h"

#include <cstring>
#include <cwchar>

#include "foundation/BitBucket.h"
#include "platform/windowing/Font.h"
#include "platform/windowing/WindowAccess.h"
#include "records/InstLocator.h"
#include "ui/controls/FontUtilities.h"

namespace
{
void PutU32(uint8_t* out, uint32_t value)
{
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
    out[2] = static_cast<uint8_t>(value >> 16);
    out[3] = static_cast<uint8_t>(value >> 24);
}

uint32_t GetU32(const uint8_t* in)
{
    return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 | static_cast<uint32_t>(in[2]) << 16 |
           static_cast<uint32_t>(in[3]) << 24;
}

void PlacementToBytes(const platform::WINDOWPLACEMENT& placement, uint8_t (&out)[platform::kWindowPlacementSize])
{
    const uint32_t fields[11] = {placement.length,
                                 placement.flags,
                                 placement.showCmd,
                                 static_cast<uint32_t>(placement.ptMinPosition.x),
                                 static_cast<uint32_t>(placement.ptMinPosition.y),
                                 static_cast<uint32_t>(placement.ptMaxPosition.x),
                                 static_cast<uint32_t>(placement.ptMaxPosition.y),
                                 static_cast<uint32_t>(placement.rcNormalPosition.left),
                                 static_cast<uint32_t>(placement.rcNormalPosition.top),
                                 static_cast<uint32_t>(placement.rcNormalPosition.right),
                                 static_cast<uint32_t>(placement.rcNormalPosition.bottom)};
    for (int i = 0; i < 11; ++i)
        PutU32(out + 4 * i, fields[i]);
}

platform::WINDOWPLACEMENT PlacementFromBytes(const uint8_t* in)
{
    auto field = [in](int i) { return GetU32(in + 4 * i); };
    auto signedField = [&field](int i) { return static_cast<int>(field(i)); };
    platform::WINDOWPLACEMENT placement;
    placement.length = field(0);
    placement.flags = field(1);
    placement.showCmd = field(2);
    placement.ptMinPosition = {signedField(3), signedField(4)};
    placement.ptMaxPosition = {signedField(5), signedField(6)};
    placement.rcNormalPosition = {signedField(7), signedField(8), signedField(9), signedField(10)};
    return placement;
}

// The C library's reading of a number at the start of a text: white space, a
// sign, digits; 0 when there are none.
long TextToLong(const std::wstring& text)
{
    return std::wcstol(text.c_str(), nullptr, 10);
}
}

CPersistableDetails::CPersistableDetails(std::wstring name) : m_name(std::move(name)) {}

CPersistableDetails::CPersistableDetails(const CPersistableDetails& other) : m_name(other.m_name)
{
    CopyContentFrom(other);
}

CPersistableDetails::CPersistableDetails(const CPersistableDetails& other, std::wstring name)
    : m_name(std::move(name))
{
    CopyContentFrom(other);
}

CPersistableDetails::~CPersistableDetails() = default;

void CPersistableDetails::CopyContentFrom(const CPersistableDetails& other)
{
    m_values = other.m_values;
    for (const auto& child : other.m_children)
        AddChild(std::make_unique<CPersistableDetails>(*child));
}

void CPersistableDetails::Assign(const CPersistableDetails& other)
{
    if (&other == this)
        return;
    Clear();
    m_name = other.m_name;
    m_values = other.m_values;
    for (const auto& [name, child] : other.m_childrenByName)
        AddChild(std::make_unique<CPersistableDetails>(*child));
}

const CPersistableValue* CPersistableDetails::GetValueAt(size_t index) const
{
    if (index >= m_values.size())
        return nullptr;
    return &std::next(m_values.begin(), static_cast<std::ptrdiff_t>(index))->second;
}

const CPersistableValue* CPersistableDetails::FindValue(const std::wstring& key) const
{
    const auto found = m_values.find(key);
    return found == m_values.end() ? nullptr : &found->second;
}

CPersistableDetails* CPersistableDetails::GetChildAt(size_t index) const
{
    return index < m_children.size() ? m_children[index].get() : nullptr;
}

CPersistableDetails* CPersistableDetails::AddChild(std::unique_ptr<CPersistableDetails> child)
{
    if (!child)
        return nullptr;
    CPersistableDetails* added = child.get();
    m_childrenByName.emplace(added->GetName(), added);
    m_children.push_back(std::move(child));
    return added;
}

CPersistableDetails* CPersistableDetails::FindChild(const std::wstring& name) const
{
    auto [first, last] = m_childrenByName.equal_range(name);
    if (first == last)
        return nullptr;
    return std::prev(last)->second;
}

void CPersistableDetails::RemoveChild(const std::wstring& name)
{
    RemoveChild(FindChild(name));
}

bool CPersistableDetails::RemoveChild(const CPersistableDetails* child)
{
    if (!child)
        return false;
    auto [first, last] = m_childrenByName.equal_range(child->GetName());
    for (auto entry = first; entry != last; ++entry)
    {
        if (entry->second != child)
            continue;
        m_childrenByName.erase(entry);
        for (auto at = m_children.begin(); at != m_children.end(); ++at)
        {
            if (at->get() == child)
            {
                m_children.erase(at);
                break;
            }
        }
        return true;
    }
    return false;
}

void CPersistableDetails::Clear()
{
    m_values.clear();
    m_childrenByName.clear();
    m_children.clear();
}

void CPersistableDetails::SetBinary(const std::wstring& key, const void* bytes, size_t count)
{
    const auto found = m_values.find(key);
    if (found != m_values.end())
        found->second.SetBytes(bytes, count);
    else
        m_values.emplace(key, CPersistableValue(key, bytes, count));
}

void CPersistableDetails::SetString(const std::wstring& key, const std::wstring& text)
{
    std::string bytes("\xFF\xFE", 2);
    platform::AppendUtf16LE(bytes, text);
    SetBinary(key, bytes.data(), bytes.size());
}

void CPersistableDetails::SetBytes(const std::wstring& key, const kx::CBitBucket& bytes)
{
    SetBinary(key, bytes.GetData(), bytes.GetSize());
}

void CPersistableDetails::SetBytes(const std::wstring& key, const std::vector<uint8_t>& bytes)
{
    SetBinary(key, bytes.data(), bytes.size());
}

void CPersistableDetails::SetBool(const std::wstring& key, bool value)
{
    const uint8_t byte = value ? 1 : 0;
    SetBinary(key, &byte, 1);
}

void CPersistableDetails::SetInt32(const std::wstring& key, int32_t value)
{
    SetDWord(key, static_cast<uint32_t>(value));
}

void CPersistableDetails::SetDWord(const std::wstring& key, uint32_t value)
{
    uint8_t bytes[4];
    PutU32(bytes, value);
    SetBinary(key, bytes, sizeof bytes);
}

void CPersistableDetails::SetGuid(const std::wstring& key, const GUID& value)
{
    uint8_t bytes[16];
    platform::GuidToBytes(value, bytes);
    SetBinary(key, bytes, sizeof bytes);
}

void CPersistableDetails::SetWindowPlacement(const std::wstring& key, const platform::WINDOWPLACEMENT& value)
{
    uint8_t bytes[platform::kWindowPlacementSize];
    PlacementToBytes(value, bytes);
    SetBinary(key, bytes, sizeof bytes);
}

void CPersistableDetails::SetInstLocator(const std::wstring& key, const CInstLocator& value)
{
    const auto image = value.GetRawImage();
    SetBinary(key, image.data(), image.size());
}

bool CPersistableDetails::GetString(const std::wstring& key, std::wstring& text) const
{
    const CPersistableValue* value = FindValue(key);
    if (!value)
        return false;
    text = value->GetText();
    return true;
}

bool CPersistableDetails::GetBytes(const std::wstring& key, kx::CBitBucket& bytes) const
{
    const CPersistableValue* value = FindValue(key);
    if (!value)
        return false;
    // The bucket keeps its codec; its bytes become the value's.
    bytes.Resize(0);
    bytes.SetReadPosition(0);
    return bytes.Write(value->GetBytes().data(), value->GetBytes().size());
}

bool CPersistableDetails::GetBytes(const std::wstring& key, std::vector<uint8_t>& bytes) const
{
    const CPersistableValue* value = FindValue(key);
    if (!value)
        return false;
    bytes = value->GetBytes();
    return true;
}

bool CPersistableDetails::GetBool(const std::wstring& key, bool& value) const
{
    const CPersistableValue* stored = FindValue(key);
    if (!stored)
        return false;
    if (stored->GetBytes().size() == 1)
        value = stored->GetBytes()[0] != 0;
    return true;
}

bool CPersistableDetails::GetInt32(const std::wstring& key, int32_t& value) const
{
    uint32_t raw = static_cast<uint32_t>(value);
    const bool found = GetDWord(key, raw);
    value = static_cast<int32_t>(raw);
    return found;
}

bool CPersistableDetails::GetDWord(const std::wstring& key, uint32_t& value) const
{
    const CPersistableValue* stored = FindValue(key);
    if (!stored)
        return false;
    if (stored->GetBytes().size() == 4)
        value = GetU32(stored->GetBytes().data());
    return true;
}

bool CPersistableDetails::GetGuid(const std::wstring& key, GUID& value) const
{
    const CPersistableValue* stored = FindValue(key);
    if (!stored)
        return false;
    if (stored->GetBytes().size() == 16)
        value = platform::GuidFromBytes(stored->GetBytes().data());
    return true;
}

bool CPersistableDetails::GetWindowPlacement(const std::wstring& key, platform::WINDOWPLACEMENT& value) const
{
    const CPersistableValue* stored = FindValue(key);
    if (!stored)
        return false;
    if (stored->GetBytes().size() == platform::kWindowPlacementSize)
        value = PlacementFromBytes(stored->GetBytes().data());
    return true;
}

bool CPersistableDetails::GetInstLocator(const std::wstring& key, CInstLocator& value) const
{
    const CPersistableValue* stored = FindValue(key);
    if (!stored)
        return false;
    value.SetFromRawImage(stored->GetBytes().data(), stored->GetBytes().size());
    return true;
}

int32_t CPersistableDetails::GetValueSize(const std::wstring& key) const
{
    const CPersistableValue* stored = FindValue(key);
    return stored ? stored->GetSize() : 0;
}

bool CPersistableDetails::GetBinary(const std::wstring& key, void* buffer, int32_t& size) const
{
    const CPersistableValue* stored = FindValue(key);
    if (!stored)
        return false;
    const int32_t available = size;
    size = stored->GetSize();
    if (available < stored->GetSize())
        return false;
    if (size)
        std::memcpy(buffer, stored->GetBytes().data(), static_cast<size_t>(size));
    return true;
}

void CPersistableDetails::SetFont(const std::wstring& key, const platform::CFont& font)
{
    CPersistableDetails* child = FindChild(kFontChildName);
    if (!child)
    {
        child = AddChild(std::make_unique<CPersistableDetails>(kFontChildName));
        child->SetString(kFontVersionKey, L"1");
    }
    std::wstring text;
    if (FontToText(font, text))
        child->SetString(key, text);
}

bool CPersistableDetails::GetFont(const std::wstring& key, platform::CFont& font) const
{
    const CPersistableDetails* child = FindChild(kFontChildName);
    if (!child)
        return false;
    std::wstring version;
    child->GetString(kFontVersionKey, version);
    if (TextToLong(version) != 1)
        return false;
    std::wstring text;
    child->GetString(key, text);
    return FontFromText(text, font);
}
