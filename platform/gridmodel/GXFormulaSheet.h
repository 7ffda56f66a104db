#pragma once
// Formula data: cell data whose cells may hold formulas ("=A1+SUM(B1:B3)"),
// parsed and computed by libixion. The cells stay in this model; on each
// recalculation libixion gets a model context that holds their values and
// formulas, and the results come back as the values the cells show.
//
// Formulas use A1 references and ranges (A1 is the cell at row 1, column 1),
// arithmetic, comparison, text joining and the functions AVERAGE, CONCATENATE,
// COUNTA, IF, INT, LEFT, LEN, MAX, MIN, NOW, PI, SUBTOTAL and SUM (MAX and MIN
// read the numbers of a range and pass on its first error value; a range
// without numbers adds nothing, and with nothing at all they give 0). What
// cannot be computed shows an error value and never throws:
// - a formula that libixion cannot parse, that is longer than
//   kMaxFormulaLength, nests parentheses deeper than kMaxNesting or calls
//   another function: "#NAME?";
// - a reference to a removed cell: "#REF!";
// - a formula in a dependency cycle, or depending on one: "#REF!";
// - a formula more than the chain-depth bound of formulas deep: "#N/A";
// - a formula computed after its recalculation did its bound of work
//   (kMaxRecalcWork units unless set) (a cell read, or a formula found in a range another reads, is one;
//   a range read whole counts all its cells before any is read): "#N/A";
// - a text result longer than kMaxTextLength characters, or a formula that
//   reads more than kMaxTextRead bytes of text: "#VALUE!";
// - a formula whose text would take the texts of its recalculation (all
//   text results so far and what the formula reads) past kMaxRecalcText
//   characters: "#VALUE!" (many formulas each within the bounds of one
//   would otherwise fill the memory);
// - a function given the wrong number of arguments: "#VALUE!";
// - everything libixion itself reports with its own error values ("#DIV/0!",
//   "#NUM!" for an incomplete formula, "#ERR!" for arithmetic on an error).
// Inserting and removing rows and columns rewrites the references of the
// formulas; a reference into removed cells becomes "#REF!".
//
// Formulas are computed on a sheet that holds the cells in use (and empty
// cells beyond them), whatever the grid's size: a reference, or the part of a
// range, beyond the cells in use reads empty cells without visiting them.

#include "platform/gridmodel/GXData.h"

#include <memory>
#include <optional>
#include <string>

namespace gridmodel
{
class CGXFormulaSheet : public CGXData
{
public:
    static constexpr size_t kMaxFormulaLength = 8192;
    static constexpr size_t kMaxNesting = 64;
    static constexpr uint32_t kDefaultMaxChainDepth = 65536;
    static constexpr uint64_t kMaxRecalcWork = 5'000'000;
    static constexpr size_t kMaxTextLength = 32767;
    static constexpr size_t kMaxTextRead = 4 * kMaxTextLength;
    // About five bytes a character are held for each text result: a
    // recalculation's texts take a few megabytes at most.
    static constexpr uint64_t kMaxRecalcText = 1u << 20;

    // Recalculation settings.
    enum RecalcMode : uint8_t
    {
        // Values are computed only when Recalc is called.
        recalcOnRequest = 0,
        // A value read after a change computes every formula again first.
        recalcWhenRead = 1,
    };

    CGXFormulaSheet();
    // Formula data with the cells of other data.
    explicit CGXFormulaSheet(const CGXData& data);
    CGXFormulaSheet(const CGXFormulaSheet& other);
    CGXFormulaSheet& operator=(const CGXFormulaSheet& other);
    ~CGXFormulaSheet() override;

    std::unique_ptr<CGXData> Clone() const override;
    bool IsFormulaSheet() const noexcept override { return true; }
    bool IsFormulaCell(ROWCOL row, ROWCOL col) const override;

    void StoreInsertRows(ROWCOL row, ROWCOL count, bool adjust = true, CFormulaTexts* changed = nullptr) override;
    void StoreRemoveRows(ROWCOL from, ROWCOL to, bool adjust = true, CFormulaTexts* changed = nullptr) override;
    void StoreInsertCols(ROWCOL col, ROWCOL count, bool adjust = true, CFormulaTexts* changed = nullptr) override;
    void StoreRemoveCols(ROWCOL from, ROWCOL to, bool adjust = true, CFormulaTexts* changed = nullptr) override;

    // Computes the formulas again: with force every one, else only when a
    // cell changed since the last computation.
    void Recalc(bool force) override;
    void ApplyFormulaValue(ROWCOL row, ROWCOL col, CGXStyle& style, int viewMode) override;
    std::wstring OffsetFormula(const std::wstring& text, int64_t rowOffset, int64_t colOffset) const override;

    RecalcMode GetRecalcMode() const noexcept { return m_recalcMode; }
    void SetRecalcMode(RecalcMode mode) noexcept { m_recalcMode = mode; }
    uint32_t GetMaxChainDepth() const noexcept { return m_maxChainDepth; }
    void SetMaxChainDepth(uint32_t depth) noexcept;
    // The work one recalculation may do (kMaxRecalcWork unless set).
    uint64_t GetMaxRecalcWork() const noexcept { return m_maxRecalcWork; }
    void SetMaxRecalcWork(uint64_t work) noexcept;

    // The value a formula cell shows after the last computation (its text
    // and whether it is a number, text or an error), or nothing for a cell
    // that holds no formula or was not computed yet.
    struct CResult
    {
        std::wstring text;
        GXValueType type = GXValueType::string;
    };
    std::optional<CResult> GetFormulaResult(ROWCOL row, ROWCOL col) const;

    // A text holds a formula when it starts with "=" and its cell's value is
    // not typed as text.
    static bool IsFormulaText(const CGXStyle& style);

    void Write(platform::Archive& archive) const override;
    void Read(platform::Archive& archive) override;

protected:
    void OnCellChanged(ROWCOL row, ROWCOL col) override;
    void OnStructureChanged() override;

private:
    struct CImpl;
    enum class AxisChange : uint8_t;
    void AdjustFormulas(AxisChange change, ROWCOL first, ROWCOL second, CFormulaTexts* changed);

    RecalcMode m_recalcMode = recalcWhenRead;
    uint32_t m_maxChainDepth = kDefaultMaxChainDepth;
    uint64_t m_maxRecalcWork = kMaxRecalcWork;
    std::unique_ptr<CImpl> m_impl;
};
}
