#include "records/RegistryEx.h"

#include "foundation/CSVFile.h"
#include "platform/text/Text.h"
#include "records/BlobField.h"
#include "records/SerializerContainer.h"

#include <cerrno>
#include <cstring>
#include <cwchar>

namespace
{
// Nesting beyond this is refused when a tree is read from a file or a blob,
// so damaged input cannot exhaust the stack.
constexpr int kMaxDepth = 512;
constexpr uint8_t kBlobVersion = 1;

bool IsWordType(int32_t type)
{
    return type == DataFieldInt32 || type == DataFieldByte || type == DataFieldHexWord || type == DataFieldUInt32 ||
           type == DataFieldBool;
}

uint32_t RegistryKindOf(int32_t type)
{
    if (IsWordType(type))
        return platform::kRegDword;
    if (type == DataFieldString)
        return platform::kRegSz;
    if (type == DataFieldExpandString)
        return platform::kRegExpandSz;
    return platform::kRegBinary;
}

// The 32-bit word of a word-type value: its 1 or 4 bytes, zero-extended.
bool WordOf(const CDataField& field, uint32_t& word)
{
    if (!IsWordType(field.GetType()) || (field.GetSize() != 1 && field.GetSize() != 4))
        return false;
    word = 0;
    std::memcpy(&word, field.GetData(), field.GetSize());
    return true;
}

// A signed 32-bit decimal with the CSV reader's tolerance (blanks around it,
// trailing characters ignored), taking the whole 32-bit range: the values the
// writer writes for 0x7FFFFFFF and 0x80000000 read back.
bool ReadFieldInt32(const CCSVFile& file, uint32_t index, int32_t& value)
{
    std::wstring text;
    if (!file.GetField(index, text, true) || text.empty())
        return false;
    errno = 0;
    const long long wide = std::wcstoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE || wide > INT32_MAX || wide < INT32_MIN)
        return false;
    value = static_cast<int32_t>(wide);
    return true;
}

bool FieldEquals(const CCSVFile& file, uint32_t index, const wchar_t* expected)
{
    std::wstring text;
    return file.GetField(index, text) && text == expected;
}
}

bool CRegistryEx::NameLess::operator()(const std::wstring& a, const std::wstring& b) const
{
    return platform::CompareUtf16(a, b) < 0;
}

bool CRegistryEx::CRegDataField::AcceptsType(int32_t type) const
{
    const int32_t own = GetType();
    if (IsWordType(own))
        return IsWordType(type);
    if (own == DataFieldBinary)
        return true;
    return type == own;
}

// ---------------------------------------------------------------------------

CRegistryEx::CRegistryNode* CRegistryEx::CRegistryNode::FindNode(const wchar_t* path)
{
    return path ? FindNode(std::wstring(path)) : nullptr;
}

CRegistryEx::CRegistryNode* CRegistryEx::CRegistryNode::Walk(const std::wstring& path, bool create)
{
    CRegistryNode* node = this;
    size_t start = 0;
    if (path.empty())
        return node;
    for (;;)
    {
        const size_t slash = path.find(L'\\', start);
        const std::wstring name = path.substr(start, slash == std::wstring::npos ? std::wstring::npos : slash - start);
        auto child = node->m_children.find(name);
        if (child == node->m_children.end())
        {
            if (!create || name.empty())
                return nullptr;
            child = node->m_children.emplace(name, std::make_unique<CRegistryNode>(name)).first;
        }
        node = child->second.get();
        if (slash == std::wstring::npos)
            return node;
        start = slash + 1;
    }
}

CRegistryEx::CRegistryNode* CRegistryEx::CRegistryNode::FindNode(const std::wstring& path) { return Walk(path, false); }

CRegistryEx::CRegistryNode* CRegistryEx::CRegistryNode::FindOrCreateNode(const std::wstring& path)
{
    return Walk(path, true);
}

CRegistryEx::CRegDataField* CRegistryEx::CRegistryNode::FindValue(const std::wstring& name) const
{
    const auto found = m_values.find(name);
    return found == m_values.end() ? nullptr : found->second.get();
}

CRegistryEx::CRegDataField& CRegistryEx::CRegistryNode::FindOrAddValue(const std::wstring& name)
{
    auto& field = m_values[name];
    if (!field)
        field = std::make_unique<CRegDataField>(name);
    return *field;
}

// A setter on an existing value answers what the value's own setter answers,
// so a value left unchanged is reported as a failure.
bool CRegistryEx::CRegistryNode::SetIntValue(const std::wstring& name, int32_t value)
{
    return FindOrAddValue(name).SetInt32(value);
}

bool CRegistryEx::CRegistryNode::SetStringValue(const std::wstring& name, const std::wstring& text)
{
    return FindOrAddValue(name).SetString(text);
}

bool CRegistryEx::CRegistryNode::SetStringValue(const std::wstring& name, const wchar_t* text)
{
    return text && FindOrAddValue(name).SetString(text);
}

bool CRegistryEx::CRegistryNode::SetText(const std::wstring& name, const std::wstring& text)
{
    if (FindOrAddValue(name).SetString(text))
        return true;
    // A value of another type is replaced by a string.
    auto field = std::make_unique<CRegDataField>(name);
    if (!field->SetString(text))
        return false;
    m_values[name] = std::move(field);
    return true;
}

bool CRegistryEx::CRegistryNode::SetBinaryValue(const std::wstring& name, const void* data, uint32_t size)
{
    CRegDataField& field = FindOrAddValue(name);
    return size == 0 || field.SetBinary(size, data);
}

bool CRegistryEx::CRegistryNode::SetExpandStringValue(const std::wstring& name, const std::wstring& text)
{
    return FindOrAddValue(name).SetExpandString(text);
}

bool CRegistryEx::CRegistryNode::RemoveChild(const std::wstring& name) { return m_children.erase(name) != 0; }

// ---------------------------------------------------------------------------

CRegistryEx::CRegistryEx(std::wstring machineName, std::wstring keyPath, uint32_t access,
                         platform::RegistryKey rootKey)
    : m_machineName(std::move(machineName)), m_keyPath(std::move(keyPath)), m_access(access), m_rootKey(rootKey)
{
}

CRegistryEx::CRegistryEx(std::wstring machineName, std::wstring keyPath, uint32_t access,
                         platform::RegistryKey rootKey, std::wstring fileName)
    : CRegistryEx(std::move(machineName), std::move(keyPath), access, rootKey)
{
    m_fileName = std::move(fileName);
}

CRegistryEx::~CRegistryEx() { Close(); }

bool CRegistryEx::Track(int32_t status)
{
    if (status != platform::kRegistryOk)
        m_lastStatus = status;
    return status == platform::kRegistryOk;
}

std::wstring CRegistryEx::GetLastErrorText() const { return platform::RegistryStatusText(m_lastStatus); }

void CRegistryEx::Close()
{
    m_root.reset();
    if (m_openKey)
    {
        platform::GetRegistry().CloseKey(m_openKey);
        m_openKey = 0;
    }
}

bool CRegistryEx::CreateRoot()
{
    m_root = std::make_unique<CRegistryNode>(m_keyPath);
    m_keyPath.clear();
    return true;
}

bool CRegistryEx::Load() { return m_fileName.empty() ? LoadFromRegistry(false) : LoadFromCsv(); }

bool CRegistryEx::Reload() { return m_fileName.empty() && m_root && LoadFromRegistry(true); }

bool CRegistryEx::Save() { return m_fileName.empty() ? SaveToRegistry() : SaveCsvFile(); }

namespace
{
void LoadValues(platform::IRegistry& registry, CRegistryEx::CRegistryNode& node, platform::RegistryKey key, bool merge)
{
    std::wstring name;
    uint32_t kind = 0;
    std::vector<uint8_t> data;
    for (uint32_t index = 0; registry.EnumValue(key, index, name, kind, data) == platform::kRegistryOk; ++index)
    {
        auto field = std::make_unique<CRegistryEx::CRegDataField>(name);
        if (kind == platform::kRegSz || kind == platform::kRegExpandSz)
            field->SetString(platform::FromUtf16LE(data.data(), data.size() / 2));
        else if (kind == platform::kRegDword)
        {
            uint32_t word = 0;
            std::memcpy(&word, data.data(), std::min<size_t>(data.size(), 4));
            field->SetHexWord(word);
        }
        else
            field->SetBinary(static_cast<uint32_t>(data.size()), data.data());
        if (merge)
            node.GetValues().erase(name);
        node.GetValues()[name] = std::move(field);
    }
}

void LoadChildren(platform::IRegistry& registry, CRegistryEx::CRegistryNode& node, platform::RegistryKey key,
                  bool merge)
{
    std::wstring name;
    for (uint32_t index = 0; registry.EnumKey(key, index, name) == platform::kRegistryOk; ++index)
    {
        platform::RegistryKey subKey = 0;
        if (registry.OpenKey(key, name, platform::kKeyRead, subKey) != platform::kRegistryOk)
            continue;
        auto& child = node.GetChildren()[name];
        if (child && merge)
            child->SetKey(subKey);
        else
            child = std::make_unique<CRegistryEx::CRegistryNode>(name, subKey);
        LoadValues(registry, *child, subKey, merge);
        LoadChildren(registry, *child, subKey, merge);
        registry.CloseKey(subKey);
    }
}
}

bool CRegistryEx::LoadFromRegistry(bool merge)
{
    platform::IRegistry& registry = platform::GetRegistry();
    platform::RegistryKey root = 0;
    if (!Track(registry.ConnectRegistry(m_machineName, m_rootKey, root)) ||
        !Track(registry.OpenKey(root, m_keyPath, m_access, m_openKey)))
    {
        m_openKey = 0;
        if (!merge)
            CreateRoot();
        return false;
    }
    if (!merge)
        m_root = std::make_unique<CRegistryNode>(m_keyPath, m_openKey);
    LoadValues(registry, *m_root, m_openKey, merge);
    LoadChildren(registry, *m_root, m_openKey, merge);
    registry.CloseKey(m_openKey);
    m_openKey = 0;
    return true;
}

namespace
{
bool WriteValue(platform::IRegistry& registry, platform::RegistryKey key, CRegistryEx::CRegDataField& field)
{
    const uint32_t kind = RegistryKindOf(field.GetType());
    if (kind == platform::kRegDword)
    {
        // Bytes and bools become 32-bit words, in the tree too.
        uint32_t word = 0;
        if (!WordOf(field, word) || !field.SetHexWord(word))
            return false;
        return registry.SetValue(key, field.GetName(), kind, &word, sizeof word) == platform::kRegistryOk;
    }
    return registry.SetValue(key, field.GetName(), kind, field.GetData(), field.GetSize()) == platform::kRegistryOk;
}

bool WriteNode(platform::IRegistry& registry, platform::RegistryKey parent, CRegistryEx::CRegistryNode& node)
{
    platform::RegistryKey key = 0;
    if (registry.CreateKey(parent, node.GetName(), platform::kKeyAllAccess, key) != platform::kRegistryOk)
        return false;
    bool ok = true;
    for (auto& child : node.GetChildren())
        if (!(ok = WriteNode(registry, key, *child.second)))
            break;
    if (ok)
        for (auto& value : node.GetValues())
            if (!(ok = WriteValue(registry, key, *value.second)))
                break;
    return registry.CloseKey(key) == platform::kRegistryOk && ok;
}
}

bool CRegistryEx::SaveToRegistry()
{
    if (!m_root)
        return false;
    platform::IRegistry& registry = platform::GetRegistry();
    platform::RegistryKey root = 0;
    if (!Track(registry.ConnectRegistry(m_machineName, m_rootKey, root)))
        return false;
    if (registry.OpenKey(root, m_keyPath, m_access, m_openKey) != platform::kRegistryOk)
    {
        // Create the path one key at a time.
        m_openKey = 0;
        platform::RegistryKey parent = root;
        int32_t status = platform::kRegistryOk;
        size_t start = 0;
        while (status == platform::kRegistryOk && start <= m_keyPath.size())
        {
            const size_t slash = m_keyPath.find(L'\\', start);
            const std::wstring name =
                m_keyPath.substr(start, slash == std::wstring::npos ? std::wstring::npos : slash - start);
            platform::RegistryKey next = 0;
            status = registry.CreateKey(parent, name, platform::kKeyAllAccess, next);
            if (parent != root)
                registry.CloseKey(parent);
            parent = status == platform::kRegistryOk ? next : root;
            start = slash == std::wstring::npos ? m_keyPath.size() + 1 : slash + 1;
        }
        if (status == platform::kRegistryOk && parent != root)
            m_openKey = parent;
        else
        {
            m_keyPath.clear();
            if (!Track(registry.OpenKey(root, m_keyPath, m_access, m_openKey)))
            {
                m_openKey = 0;
                return false;
            }
        }
    }
    const bool written = WriteNode(registry, root, *m_root);
    const bool closed = Track(registry.CloseKey(m_openKey));
    m_openKey = 0;
    return written && closed;
}

// ---------------------------------------------------------------------------
// The CSV form.

namespace
{
bool WriteCsvValue(CCSVFile& file, const CRegistryEx::CRegDataField& field)
{
    const uint32_t kind = RegistryKindOf(field.GetType());
    file.BeginRow();
    file.SetField(0, L"Value");
    file.SetField(1, field.GetName());
    file.EnsureField(3);
    file.SetFieldInt(2, static_cast<int32_t>(kind));
    switch (kind)
    {
    case platform::kRegSz:
    {
        std::wstring text;
        if (!field.GetString(text))
            return false;
        file.SetField(3, text);
        break;
    }
    case platform::kRegDword:
    {
        uint32_t word = 0;
        if (!WordOf(field, word))
            return false;
        file.SetFieldInt(3, static_cast<int32_t>(word));
        break;
    }
    case platform::kRegBinary:
    {
        uint32_t size = 0;
        const uint8_t* bytes = nullptr;
        if (!field.GetBinary(size, bytes))
            size = 0;
        file.SetFieldBinary(3, bytes, size);
        break;
    }
    default: return false; // expandable strings have no CSV form
    }
    return file.WriteRow();
}

bool WriteCsvNode(CCSVFile& file, const CRegistryEx::CRegistryNode& node)
{
    file.BeginRow();
    file.SetField(0, L"Node");
    file.SetField(1, node.GetName());
    file.EnsureField(3);
    file.SetFieldInt(2, static_cast<int32_t>(node.GetChildren().size()));
    file.SetFieldInt(3, static_cast<int32_t>(node.GetValues().size()));
    if (!file.WriteRow())
        return false;
    for (const auto& value : node.GetValues())
        if (!WriteCsvValue(file, *value.second))
            return false;
    for (const auto& child : node.GetChildren())
        if (!WriteCsvNode(file, *child.second))
            return false;
    return true;
}

// Reads the next row; false when no further row can come.
bool NextRow(CCSVFile& file, bool& isRow)
{
    const int result = file.ReadRow();
    isRow = result == CCSVFile::kRow;
    return isRow || result == CCSVFile::kBadRow || !file.IsEndOfFile();
}

bool ReadCsvBody(CCSVFile& file, CRegistryEx::CRegistryNode& node, int32_t childCount, int32_t valueCount, int depth)
{
    if (depth > kMaxDepth)
        return false;
    bool isRow = false;
    for (int32_t i = 0; i < valueCount && NextRow(file, isRow); ++i)
    {
        std::wstring name;
        int32_t kind = 0;
        if (!isRow || !FieldEquals(file, 0, L"Value") || !file.GetField(1, name) || !file.GetFieldInt(2, kind))
            continue;
        switch (kind)
        {
        case platform::kRegSz:
        {
            std::wstring text;
            if (!file.GetField(3, text))
                return false;
            node.SetStringValue(name, text);
            break;
        }
        case platform::kRegBinary:
        {
            std::unique_ptr<uint8_t[]> bytes;
            uint32_t size = 0;
            if (!file.GetFieldBinary(3, bytes, size))
                return false;
            node.SetBinaryValue(name, bytes.get(), size);
            break;
        }
        case platform::kRegDword:
        {
            int32_t value = 0;
            if (!ReadFieldInt32(file, 3, value))
                return false;
            node.SetIntValue(name, value);
            break;
        }
        default: return false;
        }
    }
    for (int32_t i = 0; i < childCount && NextRow(file, isRow); ++i)
    {
        std::wstring name;
        int32_t children = 0;
        int32_t values = 0;
        if (!isRow || !FieldEquals(file, 0, L"Node") || !file.GetField(1, name) || !file.GetFieldInt(2, children) ||
            !file.GetFieldInt(3, values))
            continue;
        auto& child = node.GetChildren()[name];
        if (!child)
            child = std::make_unique<CRegistryEx::CRegistryNode>(name);
        if (!ReadCsvBody(file, *child, children, values, depth + 1))
        {
            node.RemoveChild(name);
            return false;
        }
    }
    return childCount >= 0 && node.GetChildren().size() == static_cast<size_t>(childCount);
}
}

bool CRegistryEx::SaveToCsv(CCSVFile& file) { return m_root && WriteCsvNode(file, *m_root); }

bool CRegistryEx::SaveCsvFile()
{
    CCSVFile file;
    if (!file.OpenWriteReplacing(m_fileName, kx::file::kEncodingUtf16, m_ownerOnlyFile))
        return false;
    if (!SaveToCsv(file))
        return false; // the new file is discarded with the object; the old one stays
    return file.CommitReplacing();
}

bool CRegistryEx::LoadFromCsv()
{
    CCSVFile file;
    if (!file.OpenRead(m_fileName, platform::kFileShareRead, nullptr, platform::kOpenExisting,
                       platform::kFileAttributeNormal, kx::file::kEncodingNone))
        return false;
    m_root = std::make_unique<CRegistryNode>(m_keyPath);
    std::wstring name;
    int32_t children = 0;
    int32_t values = 0;
    if (file.ReadRow() != CCSVFile::kRow || !FieldEquals(file, 0, L"Node") || !file.GetField(1, name) ||
        !file.GetFieldInt(2, children) || !file.GetFieldInt(3, values))
        return false;
    m_root->SetName(name);
    return ReadCsvBody(file, *m_root, children, values, 0);
}

// ---------------------------------------------------------------------------
// Lookups and setters by path.

bool CRegistryEx::HasNode(const std::wstring& path) const { return m_root && m_root->FindNode(path); }

CRegistryEx::CRegistryNode* CRegistryEx::FindOrCreateNode(const std::wstring& path)
{
    return m_root ? m_root->FindOrCreateNode(path) : nullptr;
}

CRegistryEx::CRegDataField* CRegistryEx::FindValue(const std::wstring& name, const std::wstring& path) const
{
    CRegistryNode* node = m_root ? m_root->FindNode(path) : nullptr;
    return node ? node->FindValue(name) : nullptr;
}

bool CRegistryEx::GetBinaryValue(const std::wstring& name, const std::wstring& path, uint32_t& size,
                                 const uint8_t*& data) const
{
    const CRegDataField* field = FindValue(name, path);
    uint32_t n = 0;
    const uint8_t* bytes = nullptr;
    if (!field || !field->GetBinary(n, bytes) || !n)
        return false;
    size = n;
    data = bytes;
    return true;
}

bool CRegistryEx::SetBinaryValue(const std::wstring& name, const std::wstring& path, const void* data, uint32_t size)
{
    CRegistryNode* node = FindOrCreateNode(path);
    return node && node->SetBinaryValue(name, data, size);
}

bool CRegistryEx::SetExpandStringValue(const std::wstring& name, const std::wstring& path, const std::wstring& text)
{
    CRegistryNode* node = FindOrCreateNode(path);
    return node && node->SetExpandStringValue(name, text);
}

bool CRegistryEx::SetTextAt(const std::wstring& name, const std::wstring& path, const std::wstring& text)
{
    CRegistryNode* node = m_root ? m_root->FindNode(path) : nullptr;
    return node && node->SetText(name, text);
}

uint32_t CRegistryEx::GetValueCount(const std::wstring& path) const
{
    const CRegistryNode* node = m_root ? m_root->FindNode(path) : nullptr;
    return node ? static_cast<uint32_t>(node->GetValues().size()) : 0;
}

bool CRegistryEx::GetValueType(const std::wstring& name, const std::wstring& path, int32_t& type) const
{
    const CRegDataField* field = FindValue(name, path);
    if (!field)
        return false;
    type = field->GetType();
    return true;
}

bool CRegistryEx::RemoveNode(const std::wstring& path, const std::wstring& childName)
{
    CRegistryNode* node = m_root ? m_root->FindNode(path) : nullptr;
    return node && node->RemoveChild(childName);
}

// ---------------------------------------------------------------------------
// The blob form: a version byte (1), then the root node: its name, a 32-bit
// value count, each value's name and data field, a 32-bit child count and
// each child.

namespace
{
bool WriteBlobNode(CBlobField& blob, const CRegistryEx::CRegistryNode& node)
{
    if (!blob.WriteStdString(node.GetName()) || !blob.WriteUInt32(static_cast<uint32_t>(node.GetValues().size())))
        return false;
    for (const auto& value : node.GetValues())
        if (!blob.WriteStdString(value.first) || !value.second->Write(blob))
            return false;
    if (!blob.WriteUInt32(static_cast<uint32_t>(node.GetChildren().size())))
        return false;
    for (const auto& child : node.GetChildren())
        if (!WriteBlobNode(blob, *child.second))
            return false;
    return true;
}

uint32_t BlobNodeSize(const CBlobField& blob, const CRegistryEx::CRegistryNode& node)
{
    uint32_t size = blob.GetStringSize(node.GetName()) + 8;
    for (const auto& value : node.GetValues())
        size += blob.GetStringSize(value.first) + value.second->GetSerialisedSize();
    for (const auto& child : node.GetChildren())
        size += BlobNodeSize(blob, *child.second);
    return size;
}

bool ReadBlobNode(CBlobField& blob, CRegistryEx::CRegistryNode& node, int depth)
{
    uint32_t count = 0;
    std::wstring name;
    // A value takes at least 5 bytes, a child node 12.
    if (depth > kMaxDepth || !blob.ReadStdString(name) || !blob.ReadUInt32(count) || count > blob.GetRemaining() / 5)
        return false;
    node.SetName(name);
    for (uint32_t i = 0; i < count; ++i)
    {
        std::wstring valueName;
        if (!blob.ReadStdString(valueName))
            return false;
        auto field = std::make_unique<CRegistryEx::CRegDataField>(valueName);
        if (!field->Read(blob))
            return false;
        node.GetValues()[valueName] = std::move(field);
    }
    if (!blob.ReadUInt32(count) || count > blob.GetRemaining() / 12)
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        auto child = std::make_unique<CRegistryEx::CRegistryNode>(L"");
        if (!ReadBlobNode(blob, *child, depth + 1))
            return false;
        const std::wstring childName = child->GetName();
        node.GetChildren()[childName] = std::move(child);
    }
    return true;
}

template <typename Map, typename Less>
bool LexicographicLess(const Map& a, const Map& b, Less less)
{
    auto x = a.begin();
    auto y = b.begin();
    for (; x != a.end() && y != b.end(); ++x, ++y)
    {
        if (less(*x, *y))
            return true;
        if (less(*y, *x))
            return false;
    }
    return x == a.end() && y != b.end();
}

bool NodeLess(const CRegistryEx::CRegistryNode& a, const CRegistryEx::CRegistryNode& b)
{
    const CRegistryEx::NameLess nameLess;
    if (nameLess(a.GetName(), b.GetName()))
        return true;
    if (nameLess(b.GetName(), a.GetName()))
        return false;
    const auto valueLess = [&](const auto& x, const auto& y) {
        if (nameLess(x.first, y.first))
            return true;
        if (nameLess(y.first, x.first))
            return false;
        // Fields of different types are never less than one another: order
        // them by type code first.
        if (x.second->GetType() != y.second->GetType())
            return x.second->GetType() < y.second->GetType();
        return *x.second < *y.second;
    };
    if (LexicographicLess(a.GetValues(), b.GetValues(), valueLess))
        return true;
    if (LexicographicLess(b.GetValues(), a.GetValues(), valueLess))
        return false;
    const auto childLess = [](const auto& x, const auto& y) { return NodeLess(*x.second, *y.second); };
    return LexicographicLess(a.GetChildren(), b.GetChildren(), childLess);
}
}

bool CRegistryEx::Write(CBlobField& blob) const
{
    return m_root && blob.WriteUInt8(kBlobVersion) && WriteBlobNode(blob, *m_root);
}

uint32_t CRegistryEx::GetSerialisedSize(const CBlobField& blob) const
{
    return m_root ? 1 + BlobNodeSize(blob, *m_root) : 0;
}

bool CRegistryEx::Read(CBlobField& blob)
{
    uint8_t version = 0;
    auto root = std::make_unique<CRegistryNode>(m_keyPath);
    if (!blob.ReadUInt8(version) || version != kBlobVersion || !ReadBlobNode(blob, *root, 0))
        return false;
    m_root = std::move(root);
    return true;
}

bool CRegistryEx::operator<(const CRegistryEx& other) const
{
    if (!m_root || !other.m_root)
        return !m_root && other.m_root;
    return NodeLess(*m_root, *other.m_root);
}

// ---------------------------------------------------------------------------
// Data fields of type 104 carry a tree's blob form.

bool CDataField::SetSerialisedObject(const CRegistryEx& tree)
{
    CBlobField blob(&GetGlobalSerializerContainer(), 0);
    const uint32_t size = tree.GetSerialisedSize(blob);
    const uint8_t* bytes = nullptr;
    uint32_t written = 0;
    if (!size || !blob.Allocate(size) || !tree.Write(blob) || !blob.GetBuffer(bytes, written))
        return false;
    return SetValue(DataFieldSerialisedObject, blob.GetPosition(), bytes);
}

bool CDataField::GetSerialisedObject(CRegistryEx& tree) const
{
    if (IsEmpty() || !AcceptsType(DataFieldSerialisedObject) || !GetSize())
        return false;
    auto* copy = new uint8_t[GetSize()];
    std::memcpy(copy, GetData(), GetSize());
    CBlobField blob(copy, GetSize(), &GetGlobalSerializerContainer(), 0);
    return tree.Read(blob);
}

bool SerialisedObjectLess(const CDataField& a, const CDataField& b)
{
    CRegistryEx x(L"", L"", 0, platform::kHkeyCurrentUser);
    CRegistryEx y(L"", L"", 0, platform::kHkeyCurrentUser);
    const bool readX = a.GetSerialisedObject(x);
    const bool readY = b.GetSerialisedObject(y);
    if (!readX || !readY)
        return !readX && readY;
    return x < y;
}
