#pragma once
// The ordered top-level sheets of a workbook (tab order) and the counter
// from which new sheets take their numbers; both are stored in the workbook
// file as its sheet list.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/BaseSheet.h"

namespace platform
{
class Archive;
}
class CSerializationContext;
class CZentryDoc;
class IAccountRelocator;
class IWorkbookServices;

class CZentrySheetContainer
{
public:
    using CSheets = std::vector<std::unique_ptr<CBaseSheet>>;

    static constexpr const char* kClassTag = "WorkbookData";
    static constexpr uint32_t kVersion = 1;
    // The most top-level sheets a workbook read may have (each is a tab
    // with a view of its own when shown).
    static constexpr size_t kMostSheets = 256;

    explicit CZentrySheetContainer(IWorkbookServices& services) : m_services(services) {}
    CZentrySheetContainer(const CZentrySheetContainer&) = delete;
    CZentrySheetContainer& operator=(const CZentrySheetContainer&) = delete;
    // Deletes every sheet.
    virtual ~CZentrySheetContainer();

    // The sheet list: class tag and version 1, the last sheet number, the
    // count, then per sheet its type byte and the sheet. Reading appends
    // the sheets read; a version other than 1, a count beyond the bytes left
    // or kMostSheets, or a type without a sheet class throws bad schema.
    virtual void Serialize(IAccountRelocator& relocator, CZentryDoc& document, platform::Archive& archive,
                           CSerializationContext& context);

    // The position of the sheet, or -1.
    int IndexOf(const CBaseSheet* sheet) const;
    // Takes the sheet at from out and puts it back so that it stands at to
    // in the new order; false when either position is not below the count.
    bool Move(size_t from, size_t to);
    // Deletes the sheet at the position; false when it is not below the count.
    bool RemoveAt(size_t position);
    // A new sheet of the type numbered by ReserveSheetNumber, appended; null
    // when no sheet of that type can be made, or when the workbook already
    // holds kMostSheets (a workbook of more could not be opened again).
    CBaseSheet* AddSheet(uint8_t type, uint32_t flags);
    // The workbook holds as many sheets as one can be read with.
    bool IsFull() const { return m_sheets.size() >= kMostSheets; }
    // Appends a sheet made elsewhere (an imported one); returns it.
    CBaseSheet* Append(std::unique_ptr<CBaseSheet> sheet);

    // The largest number n of the top-level sheets named "Sheet n" (decimal
    // digits only) plus 1; 1 when there is none.
    uint32_t NextSheetNumber() const;
    // The larger of the last number plus 1 and NextSheetNumber becomes the
    // last number and is returned.
    uint32_t ReserveSheetNumber();
    uint32_t GetLastSheetNumber() const noexcept { return m_lastSheetNumber; }
    void SetLastSheetNumber(uint32_t number) noexcept { m_lastSheetNumber = number; }

    const CSheets& GetSheets() const noexcept { return m_sheets; }
    size_t GetCount() const noexcept { return m_sheets.size(); }
    CBaseSheet* GetAt(size_t position) const { return position < m_sheets.size() ? m_sheets[position].get() : nullptr; }
    // Deletes every sheet.
    void DeleteAll();

private:
    IWorkbookServices& m_services;
    uint32_t m_lastSheetNumber = 0;
    CSheets m_sheets;
};
