#pragma once
// The base of every sheet of a workbook: grid, web, splitter and watch-list
// sheets derive from it. A sheet has an id (its number in the workbook), a
// name shown on its tab, and reads and writes itself in the workbook's body.

#include <cstdint>
#include <string>

namespace platform
{
class Archive;
}
class CSerializationContext;
class CZentryDoc;
class IAccountRelocator;

class CBaseSheet
{
public:
    // The type byte that precedes a sheet in the workbook's sheet list.
    enum ESheetType : uint8_t
    {
        GridSheet = 0,
        WebSheet = 1,
        SplitterSheet = 2,
        WatchListSheet = 3,
    };

    CBaseSheet() = default;
    CBaseSheet(const CBaseSheet&) = delete;
    CBaseSheet& operator=(const CBaseSheet&) = delete;
    virtual ~CBaseSheet() = default;

    // Reads or writes the sheet in the body of a workbook or an exported
    // sheet; failures throw the archive's exceptions.
    virtual void Serialize(IAccountRelocator& relocator, CZentryDoc& document, platform::Archive& archive,
                           CSerializationContext& context) = 0;
    // This sheet or one it contains with that name or id, or null.
    virtual CBaseSheet* FindByName(const std::wstring& name) = 0;
    virtual CBaseSheet* FindById(uint32_t id) = 0;
    // Called after the name changed.
    virtual void OnNameChanged() {}

    virtual ESheetType GetSheetType() const = 0;
    // A grid sheet renames the topics of its live links after the path of
    // its workbook; other sheets have none (false).
    virtual bool SetDocumentPath(const std::wstring& /*path*/) { return false; }

    uint32_t GetId() const noexcept { return m_id; }
    void SetId(uint32_t id) noexcept { m_id = id; }
    const std::wstring& GetName() const noexcept { return m_name; }
    // Replaces the name and calls OnNameChanged (also for the same name).
    void SetName(const std::wstring& name)
    {
        m_name = name;
        OnNameChanged();
    }

    // The name of a sheet made for reading, and of a new sheet with an id.
    static constexpr const wchar_t* kUntitledName = L"Untitled Sheet";
    static std::wstring DefaultName(uint32_t id);

protected:
    // A sheet made for reading ("Untitled Sheet", id 0), or a new sheet
    // named after its id.
    struct UntitledTag
    {
    };
    explicit CBaseSheet(UntitledTag) : m_name(kUntitledName) {}
    explicit CBaseSheet(uint32_t id) : m_id(id), m_name(DefaultName(id)) {}

    // The base part of every sheet record: the "CBaseSheet" tag (versions 1
    // to 3; none in a stream without class tags), the id and the name. The
    // name read is taken without OnNameChanged.
    void SerializeBasePart(platform::Archive& archive, const CSerializationContext& context);

private:
    uint32_t m_id = 0;
    std::wstring m_name;
};
