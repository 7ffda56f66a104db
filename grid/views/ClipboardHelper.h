#pragma once
// The program's two grid clipboard formats beside the grid kit's own: the
// grid objects that lie on copied cells ("InterestFormat") and the covered
// cell blocks of the copied cells ("CoveredCellsFormat"). Both are archives
// that another running copy of the program reads:
//   objects: version (102; 101 and 102 read), the tag "Quintrel Zentry
//     Normal Clipboard Data" (above version 101 only), the copied range's top
//     row and left column, the count, then per object its type id and its
//     own record;
//   covered cells: version (0: none), the tag "Quintrel Zentry Covered Cells
//     Clipboard Data" (above 101), the copied range, the count, the blocks.
// Clipboard bytes are untrusted: every count is checked against the bytes
// that remain, and malformed data ends the paste with XClipboardPasteError.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <QString>

#include "foundation/Exception.h"
#include "platform/gridmodel/GXRange.h"
#include "records/SerializationContext.h"

class CGridDispObj;
class CZentryDoc;
class QMimeData;
namespace gridmodel
{
class CGXGridCore;
}

class CClipboardHelper
{
public:
    static constexpr uint32_t kVersion = 102;
    static constexpr uint32_t kOldestVersion = 101;
    static constexpr const wchar_t* kObjectsTag = L"Quintrel Zentry Normal Clipboard Data";
    static constexpr const wchar_t* kCoveredCellsTag = L"Quintrel Zentry Covered Cells Clipboard Data";
    static constexpr const wchar_t* kInterestFormat = L"InterestFormat";
    static constexpr const wchar_t* kCoveredCellsFormat = L"CoveredCellsFormat";
    static constexpr const wchar_t* kExpressionFormat = L"ExpressionFormat";
    static constexpr const wchar_t* kUnrecognized = L"unrecognized clipboard data";
    static constexpr const wchar_t* kInvalid = L"invalid clipboard data";
    static constexpr const wchar_t* kIncompatible = L"clipboard data from an incompatible version";
    static constexpr const wchar_t* kDoesNotFit = L"one or more pasted objects will not fit on the grid";

    class XClipboardPasteError : public kx::_std_exception<std::runtime_error>
    {
    public:
        explicit XClipboardPasteError(const std::wstring& text) : kx::_std_exception<std::runtime_error>(text) {}
    };

    // Versions 101 to 102, written as 102; class tags above 101.
    class CClipboardSerializationContext : public CFixedRangeSerializationContext<101, 102, 101>
    {
    public:
        CClipboardSerializationContext() = default;
        explicit CClipboardSerializationContext(uint32_t version) : CFixedRangeSerializationContext(version) {}
    };

    // Makes an object of a type id, null for an id it does not know.
    class IDispObjectCreator
    {
    public:
        virtual ~IDispObjectCreator() = default;
        virtual std::unique_ptr<CGridDispObj> Create(uint32_t typeId) = 0;
    };
    // Takes a pasted object; throws XClipboardPasteError to refuse it.
    class INewDispObjHandler
    {
    public:
        virtual ~INewDispObjHandler() = default;
        virtual void Take(std::unique_ptr<CGridDispObj> object) = 0;
    };

    // The document's filters and account relocation serve the objects'
    // records; it must outlive the helper.
    explicit CClipboardHelper(CZentryDoc& document) : m_document(document) {}

    // The mime types of the formats (registered on first use).
    static QString InterestFormat();
    static QString CoveredCellsFormat();
    static QString ExpressionFormat();

    // The objects record. Each object goes through a buffer of its own: one
    // that fails to write is left out whole, and the count says how many
    // follow. Offered on the data as "InterestFormat".
    std::vector<uint8_t> WriteObjectsRecord(const std::vector<CGridDispObj*>& objects, gridmodel::ROWCOL top,
                                            gridmodel::ROWCOL left);
    void WriteObjects(QMimeData& data, const std::vector<CGridDispObj*>& objects, gridmodel::ROWCOL top,
                      gridmodel::ROWCOL left);
    // The covered blocks met in the range (in cell order, none twice and
    // none intersecting one met before).
    static std::vector<gridmodel::CGXRange> CollectCoveredCells(const gridmodel::CGXRange& range,
                                                                const gridmodel::CGXGridCore& grid);
    static std::vector<uint8_t> WriteCoveredCellsRecord(const gridmodel::CGXRange& range,
                                                        const std::vector<gridmodel::CGXRange>& blocks);
    // Offers the covered-cells record as "CoveredCellsFormat"; true when it
    // holds at least one block.
    bool WriteCoveredCells(QMimeData& data, const gridmodel::CGXRange& range, const gridmodel::CGXGridCore& grid);

    // Reads an objects record: each object moved by (target - stored top
    // left) goes to the handler. Throws XClipboardPasteError.
    void ReadObjects(const uint8_t* bytes, size_t size, IDispObjectCreator& creator, INewDispObjHandler& handler,
                     gridmodel::ROWCOL targetRow, gridmodel::ROWCOL targetCol);
    // The version and the copied range of a covered-cells record; false for
    // version 0. Throws XClipboardPasteError.
    static bool ReadCoveredCellsHeader(const uint8_t* bytes, size_t size, uint32_t& version,
                                       gridmodel::CGXRange& source);
    // Applies a covered-cells record to the target's top-left cell, blocks
    // cut at the grid's last row and column, all in one change of the
    // grid's blocks. The blocks met in the record's copied range are undone
    // first when cut cells are pasted or moving cells take the record with
    // them. Throws XClipboardPasteError before changing anything when the
    // record is malformed.
    static void ReadCoveredCells(const uint8_t* bytes, size_t size, gridmodel::CGXGridCore& grid,
                                 const gridmodel::CGXRange& target, bool moving = false);
    // Undoes every covered block met in the range, in one change.
    static void UncoverRange(const gridmodel::CGXRange& range, gridmodel::CGXGridCore& grid);

private:
    CZentryDoc& m_document;
};
