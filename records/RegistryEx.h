#pragma once
// An image in memory of one registry key and everything below it: a tree of
// nodes holding named typed values. It is loaded from and saved to the
// registry (a root key and a key path), or, when a file name is given, to a
// CSV file instead. Nothing reaches the registry or the file before Save.
// Every operation answers with a success flag (or null).

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "records/DataField.h"
#include "platform/registry/Registry.h"

class CCSVFile;
class CBlobField;

class CRegistryEx
{
public:
    // A registry value: a data field with a name, and the registry's looser
    // idea of which types may replace one another.
    class CRegDataField : public CDataField
    {
    public:
        explicit CRegDataField(std::wstring name) : m_name(std::move(name)) {}
        // Integers, bytes, words and bools replace one another; a binary
        // value takes any type; other types only their own.
        bool AcceptsType(int32_t type) const override;
        const std::wstring& GetName() const noexcept { return m_name; }

    private:
        std::wstring m_name;
    };

    // Names compare by UTF-16 code unit, case-sensitively.
    struct NameLess
    {
        bool operator()(const std::wstring& a, const std::wstring& b) const;
    };

    class CRegistryNode
    {
    public:
        using Children = std::map<std::wstring, std::unique_ptr<CRegistryNode>, NameLess>;
        using Values = std::map<std::wstring, std::unique_ptr<CRegDataField>, NameLess>;

        explicit CRegistryNode(std::wstring name, platform::RegistryKey key = 0)
            : m_key(key), m_name(std::move(name))
        {
        }
        virtual ~CRegistryNode() = default;
        CRegistryNode(const CRegistryNode&) = delete;
        CRegistryNode& operator=(const CRegistryNode&) = delete;

        // Path lookup: names joined by backslashes; the empty path is this
        // node, a null path and empty names find nothing.
        CRegistryNode* FindNode(const wchar_t* path);
        CRegistryNode* FindNode(const std::wstring& path);
        // Walks the same way, creating every missing node.
        CRegistryNode* FindOrCreateNode(const std::wstring& path);
        CRegDataField* FindValue(const std::wstring& name) const;

        // Each setter changes an existing value in place (refused when the
        // value does not take the new type) or adds a new one.
        bool SetIntValue(const std::wstring& name, int32_t value);
        bool SetStringValue(const std::wstring& name, const std::wstring& text);
        bool SetStringValue(const std::wstring& name, const wchar_t* text);
        // Replaces a value of any type; a size of 0 leaves an existing value
        // as it is and adds a missing one empty.
        bool SetBinaryValue(const std::wstring& name, const void* data, uint32_t size);
        bool SetExpandStringValue(const std::wstring& name, const std::wstring& text);
        // Sets the string value of that name whatever type it had, adding it
        // when missing.
        bool SetText(const std::wstring& name, const std::wstring& text);
        bool RemoveChild(const std::wstring& name);

        const std::wstring& GetName() const noexcept { return m_name; }
        void SetName(std::wstring name) { m_name = std::move(name); }
        platform::RegistryKey GetKey() const noexcept { return m_key; }
        void SetKey(platform::RegistryKey key) noexcept { m_key = key; }
        const Children& GetChildren() const noexcept { return m_children; }
        const Values& GetValues() const noexcept { return m_values; }
        Children& GetChildren() noexcept { return m_children; }
        Values& GetValues() noexcept { return m_values; }
        CRegDataField& FindOrAddValue(const std::wstring& name);

    private:
        CRegistryNode* Walk(const std::wstring& path, bool create);

        platform::RegistryKey m_key;
        std::wstring m_name;
        Children m_children;
        Values m_values;
    };

    CRegistryEx(std::wstring machineName, std::wstring keyPath, uint32_t access, platform::RegistryKey rootKey);
    CRegistryEx(std::wstring machineName, std::wstring keyPath, uint32_t access, platform::RegistryKey rootKey,
                std::wstring fileName);
    virtual ~CRegistryEx();
    CRegistryEx(const CRegistryEx&) = delete;
    CRegistryEx& operator=(const CRegistryEx&) = delete;

    bool Load();
    // A CSV file is written beside the old one and moved over it only when
    // every row was written, so a failed save keeps the previous file.
    bool Save();
    // A CSV file saved from now on is readable by its owner alone.
    void SetOwnerOnlyFile(bool ownerOnly) noexcept { m_ownerOnlyFile = ownerOnly; }
    bool CreateRoot();
    bool Reload();
    bool SaveToCsv(CCSVFile& file);
    void Close();

    bool HasNode(const std::wstring& path) const;
    CRegistryNode* FindOrCreateNode(const std::wstring& path);
    CRegDataField* FindValue(const std::wstring& name, const std::wstring& path) const;
    // True for an existing, non-empty binary value; data points into the tree.
    bool GetBinaryValue(const std::wstring& name, const std::wstring& path, uint32_t& size, const uint8_t*& data) const;
    bool SetBinaryValue(const std::wstring& name, const std::wstring& path, const void* data, uint32_t size);
    bool SetExpandStringValue(const std::wstring& name, const std::wstring& path, const std::wstring& text);
    // SetText on the node of a key path; false when the path has no node.
    bool SetTextAt(const std::wstring& name, const std::wstring& path, const std::wstring& text);
    uint32_t GetValueCount(const std::wstring& path) const;
    bool GetValueType(const std::wstring& name, const std::wstring& path, int32_t& type) const;
    bool RemoveNode(const std::wstring& path, const std::wstring& childName);

    CRegistryNode* GetRoot() const noexcept { return m_root.get(); }
    const std::wstring& GetKeyPath() const noexcept { return m_keyPath; }
    // The registry's status of the last failed registry call, and its text
    // (for example the refusal of a remote machine).
    int32_t GetLastStatus() const noexcept { return m_lastStatus; }
    std::wstring GetLastErrorText() const;

    // The tree's blob form (a data field of type 104 carries it).
    bool Write(CBlobField& blob) const;
    bool Read(CBlobField& blob);
    uint32_t GetSerialisedSize(const CBlobField& blob) const;
    // Trees order by their nodes: name, values (name, then value), children.
    bool operator<(const CRegistryEx& other) const;

private:
    bool LoadFromRegistry(bool merge);
    bool SaveToRegistry();
    bool LoadFromCsv();
    bool SaveCsvFile();
    bool Track(int32_t status);

    std::wstring m_machineName;
    std::wstring m_keyPath;
    std::wstring m_fileName;
    uint32_t m_access;
    platform::RegistryKey m_rootKey;
    platform::RegistryKey m_openKey = 0;
    std::unique_ptr<CRegistryNode> m_root;
    int32_t m_lastStatus = platform::kRegistryOk;
    bool m_ownerOnlyFile = false;
};
