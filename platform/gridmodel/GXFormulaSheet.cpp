#include "platform/gridmodel/GXFormulaSheet.h"

#include "platform/framework/Archive.h"
#include "platform/text/Text.h"
#include "platform/gridmodel/GXArchiveHelpers.h"

#include <ixion/address.hpp>
#include <ixion/cell.hpp>
#include <ixion/formula.hpp>
#include <ixion/formula_function_opcode.hpp>
#include <ixion/formula_name_resolver.hpp>
#include <ixion/formula_result.hpp>
#include <ixion/formula_opcode.hpp>
#include <ixion/formula_tokens.hpp>
#include <ixion/matrix.hpp>
#include <ixion/model_context.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cwchar>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gridmodel
{
namespace
{
// The largest sheet libixion's references address. Cell (row, col) of the
// grid is (row - 1, col - 1) there; formulas are computed on a sheet of the
// grid's own size.
constexpr ixion::row_t kFormulaRows = 1048576;
constexpr ixion::col_t kFormulaCols = 16384;
const ixion::abs_address_t kFormulaOrigin(0, 0, 0);

// Where formulas are read to rewrite their references: a sheet of the
// largest size, so that every reference libixion knows is one there. Made
// once (it is costly), on the window thread.
struct CRewriteContext
{
    ixion::model_context context{ixion::rc_size_t(kFormulaRows, kFormulaCols)};
    std::unique_ptr<ixion::formula_name_resolver> resolver;

    CRewriteContext()
    {
        context.append_sheet("\x01");
        resolver = ixion::formula_name_resolver::get(ixion::formula_name_resolver_t::excel_a1, &context);
    }
};

CRewriteContext& RewriteContext()
{
    thread_local CRewriteContext rewrite;
    return rewrite;
}

// The functions libixion computes; it throws for the others it knows by name.
bool IsComputedFunction(std::string_view name)
{
    static const std::set<std::string_view> names = {"AVERAGE", "CONCATENATE", "COUNTA", "IF", "INT", "LEFT", "LEN",
                                                     "MAX",     "MIN",         "NOW",    "PI", "SUBTOTAL", "SUM"};
    return names.count(name) != 0;
}


// Thrown out of libixion's interpretation when a recalculation has done all
// the work it may, or a formula has read all the text it may through a
// formula cell (other text reads past the bound read as empty); neither derives
// from std::exception, so nothing on the way can take it for an error of the
// formula's own.
struct CWorkLimitReached
{
};
struct CTextLimitReached
{
};

// What one recalculation may still do, and what the formula being computed
// has read. Work that would go beyond what is left is not done: a range too
// large fails its formula alone, while the formulas after one that used up
// the rest fail without being computed.
struct CWorkMeter
{
    uint64_t workLeft = 0;
    // Set while a formula is interpreted: only then do reads count.
    bool metering = false;
    // Set while a range is read as a whole (counted by its size up front).
    bool inRange = false;
    uint64_t textRead = 0;
    // The text the formulas computed so far hold as their results: many
    // formulas each within the bound of one would otherwise fill the memory.
    uint64_t textProduced = 0;

    bool Exhausted() const noexcept { return workLeft == 0; }
    void Spend(uint64_t units)
    {
        if (units > workLeft)
            throw CWorkLimitReached();
        workLeft -= units;
    }
    void ReadCell()
    {
        if (metering && !inRange)
            Spend(1);
    }
    // Set once the formula being computed read more text than it may: the
    // reads after it get no text, and the formula's result is refused.
    bool textSpent = false;

    // Whether a text of that length may be read.
    bool ReadText(size_t length)
    {
        if (!metering)
            return true;
        textRead += length;
        textSpent |= textRead > CGXFormulaSheet::kMaxTextRead || textProduced + textRead > CGXFormulaSheet::kMaxRecalcText;
        return !textSpent;
    }
};

// The sheet formulas are computed on: libixion's model, with every read the
// interpreter makes of it counted by the meter, so that no formula walks more
// cells, and no text join grows longer, than the bounds allow. A range read
// whole counts all its cells before any is read.
class CMeteredContext : public ixion::model_context
{
public:
    CMeteredContext(const ixion::rc_size_t& size, CWorkMeter& meter) : ixion::model_context(size), m_meter(meter) {}

    bool is_empty(const ixion::abs_address_t& addr) const override
    {
        m_meter.ReadCell();
        return model_context::is_empty(addr);
    }
    ixion::celltype_t get_celltype(const ixion::abs_address_t& addr) const override
    {
        m_meter.ReadCell();
        return model_context::get_celltype(addr);
    }
    double get_numeric_value(const ixion::abs_address_t& addr) const override
    {
        m_meter.ReadCell();
        return model_context::get_numeric_value(addr);
    }
    bool get_boolean_value(const ixion::abs_address_t& addr) const override
    {
        m_meter.ReadCell();
        return model_context::get_boolean_value(addr);
    }
    ixion::string_id_t get_string_identifier(const ixion::abs_address_t& addr) const override
    {
        m_meter.ReadCell();
        return model_context::get_string_identifier(addr);
    }
    std::string_view get_string_value(const ixion::abs_address_t& addr) const override
    {
        m_meter.ReadCell();
        const std::string_view text = model_context::get_string_value(addr);
        return m_meter.ReadText(text.size()) ? text : std::string_view();
    }
    const std::string* get_string(ixion::string_id_t identifier) const override
    {
        static const std::string noText;
        const std::string* text = model_context::get_string(identifier);
        return text && !m_meter.ReadText(text->size()) ? &noText : text;
    }
    // A formula cell's text result may be read through the cell itself.
    const ixion::formula_cell* get_formula_cell(const ixion::abs_address_t& addr) const override
    {
        m_meter.ReadCell();
        const ixion::formula_cell* cell = model_context::get_formula_cell(addr);
        CountResultText(cell);
        return cell;
    }
    ixion::formula_cell* get_formula_cell(const ixion::abs_address_t& addr) override
    {
        m_meter.ReadCell();
        ixion::formula_cell* cell = model_context::get_formula_cell(addr);
        CountResultText(cell);
        return cell;
    }
    ixion::formula_result get_formula_result(const ixion::abs_address_t& addr) const override
    {
        m_meter.ReadCell();
        ixion::formula_result result = model_context::get_formula_result(addr);
        if (result.get_type() == ixion::formula_result::result_type::string &&
            !m_meter.ReadText(result.get_string().size()))
            return ixion::formula_result(std::string());
        return result;
    }
    double count_range(const ixion::abs_range_t& range, const ixion::values_t& types) const override
    {
        const CWholeRange whole(*this, range);
        return model_context::count_range(range, types);
    }
    ixion::matrix get_range_value(const ixion::abs_range_t& range) const override
    {
        const CWholeRange whole(*this, range);
        return model_context::get_range_value(range);
    }

private:
    void CountResultText(const ixion::formula_cell* cell) const
    {
        if (!cell || !m_meter.metering)
            return;
        ixion::formula_result result;
        try
        {
            result = cell->get_result_cache(ixion::formula_result_wait_policy_t::throw_exception);
        }
        catch (const std::exception&)
        {
            return; // not computed yet: nothing to read
        }
        // The cell's text is read from the cell itself: past the bound the
        // formula is given up.
        if (result.get_type() == ixion::formula_result::result_type::string &&
            !m_meter.ReadText(result.get_string().size()))
            throw CTextLimitReached();
    }

    // Counts a range's cells, then reads them without counting each.
    class CWholeRange
    {
    public:
        CWholeRange(const CMeteredContext& context, const ixion::abs_range_t& range) : m_meter(context.m_meter)
        {
            if (!m_meter.metering || m_meter.inRange)
                return;
            const ixion::rc_size_t size = context.get_sheet_size();
            const int64_t rows = range.all_rows() ? size.row : int64_t{range.last.row} - range.first.row + 1;
            const int64_t cols = range.all_columns() ? size.column : int64_t{range.last.column} - range.first.column + 1;
            m_meter.Spend(static_cast<uint64_t>(std::max<int64_t>(rows, 1)) * static_cast<uint64_t>(std::max<int64_t>(cols, 1)));
            m_meter.inRange = true;
            m_counted = true;
        }
        ~CWholeRange()
        {
            if (m_counted)
                m_meter.inRange = false;
        }
        CWholeRange(const CWholeRange&) = delete;
        CWholeRange& operator=(const CWholeRange&) = delete;

    private:
        CWorkMeter& m_meter;
        bool m_counted = false;
    };

    CWorkMeter& m_meter;
};

// A reference of a parsed formula as it is computed: absolute, and brought
// into the computed sheet, which holds the cells in use and empty cells
// beyond them; the formula's text keeps the reference as written.
class CSheetReferenceToken : public ixion::formula_token
{
public:
    explicit CSheetReferenceToken(const ixion::abs_address_t& address)
        : ixion::formula_token(ixion::fop_single_ref), m_range(Absolute(address), Absolute(address))
    {
    }
    explicit CSheetReferenceToken(const ixion::abs_range_t& range)
        : ixion::formula_token(ixion::fop_range_ref), m_range(Absolute(range.first), Absolute(range.last))
    {
    }
    ixion::address_t get_single_ref() const override { return m_range.first; }
    ixion::range_t get_range_ref() const override { return m_range; }

private:
    static ixion::address_t Absolute(const ixion::abs_address_t& address)
    {
        return ixion::address_t(address.sheet, address.row, address.column, true, true, true);
    }
    ixion::range_t m_range;
};

// A token read as the parsed token it stands for: the tokens of a formula
// with MAX or MIN over a range are made anew from the parsed ones for each
// computation.
class CSameToken : public ixion::formula_token
{
public:
    explicit CSameToken(const ixion::formula_token& token) : ixion::formula_token(token.get_opcode()), m_token(token) {}
    ixion::address_t get_single_ref() const override { return m_token.get_single_ref(); }
    ixion::range_t get_range_ref() const override { return m_token.get_range_ref(); }
    ixion::table_t get_table_ref() const override { return m_token.get_table_ref(); }
    double get_value() const override { return m_token.get_value(); }
    uint32_t get_uint32() const override { return m_token.get_uint32(); }
    std::string get_name() const override { return m_token.get_name(); }
    void write_string(std::ostream& os) const override { m_token.write_string(os); }

private:
    const ixion::formula_token& m_token;
};

class CSeparatorToken : public ixion::formula_token
{
public:
    CSeparatorToken() : ixion::formula_token(ixion::fop_sep) {}
};

class CNumberToken : public ixion::formula_token
{
public:
    explicit CNumberToken(double value) : ixion::formula_token(ixion::fop_value), m_value(value) {}
    double get_value() const override { return m_value; }

private:
    double m_value;
};

// MAX or MIN (libixion refuses ranges among their arguments), or neither.
enum class CExtreme : uint8_t
{
    none,
    max,
    min,
};

CExtreme ExtremeFunction(const ixion::formula_token& token)
{
    if (token.get_opcode() != ixion::fop_function)
        return CExtreme::none;
    const auto function = static_cast<ixion::formula_function_t>(token.get_uint32());
    return function == ixion::formula_function_t::func_max   ? CExtreme::max
           : function == ixion::formula_function_t::func_min ? CExtreme::min
                                                             : CExtreme::none;
}

// Where the arguments of the call whose opening parenthesis is at open end:
// each top-level separator, then the closing parenthesis; nothing when the
// call is not closed.
std::vector<size_t> ArgumentEnds(const ixion::formula_tokens_t& tokens, size_t open)
{
    std::vector<size_t> ends;
    size_t depth = 0;
    for (size_t i = open + 1; i < tokens.size(); ++i)
    {
        const auto op = tokens[i]->get_opcode();
        if (op == ixion::fop_open)
            ++depth;
        else if (op == ixion::fop_close && depth)
            --depth;
        else if (depth == 0 && (op == ixion::fop_sep || op == ixion::fop_close))
        {
            ends.push_back(i);
            if (op == ixion::fop_close)
                return ends;
        }
    }
    return {};
}

// Whether a formula calls MAX or MIN with a range among its arguments.
bool HasExtremeOverRange(const ixion::formula_tokens_t& tokens)
{
    for (size_t i = 0; i + 1 < tokens.size(); ++i)
    {
        if (ExtremeFunction(*tokens[i]) == CExtreme::none || tokens[i + 1]->get_opcode() != ixion::fop_open)
            continue;
        size_t begin = i + 2;
        for (size_t end : ArgumentEnds(tokens, i + 1))
        {
            if (end == begin + 1 && tokens[begin]->get_opcode() == ixion::fop_range_ref)
                return true;
            begin = end + 1;
        }
    }
    return false;
}

// The lines a computed sheet has for the lines in use: one more (an empty
// line every reference beyond the cells in use can be brought to), rounded up
// to a power of two so that a sheet that grows cell by cell is made again
// rarely, and at most the largest sheet libixion addresses.
ROWCOL ComputedExtent(ROWCOL used, ROWCOL largest)
{
    uint64_t extent = 16;
    while (extent < uint64_t{used} + 1)
        extent *= 2;
    return static_cast<ROWCOL>(std::min<uint64_t>(extent, largest));
}

ixion::abs_address_t ToFormulaAddress(ROWCOL row, ROWCOL col)
{
    return ixion::abs_address_t(0, static_cast<ixion::row_t>(row - 1), static_cast<ixion::col_t>(col - 1));
}

// The deepest parenthesis nesting outside text literals.
size_t NestingDepth(std::wstring_view text)
{
    size_t depth = 0, deepest = 0;
    bool inString = false;
    for (wchar_t ch : text)
    {
        if (ch == L'"')
            inString = !inString;
        else if (!inString && ch == L'(')
            deepest = std::max(deepest, ++depth);
        else if (!inString && ch == L')' && depth)
            --depth;
    }
    return deepest;
}

// A value that reads as a number in full (surrounding blanks allowed).
std::optional<double> ReadNumber(const std::wstring& text)
{
    const wchar_t* begin = text.c_str();
    while (*begin == L' ')
        ++begin;
    if (!*begin)
        return std::nullopt;
    wchar_t* end = nullptr;
    const double value = std::wcstod(begin, &end);
    if (end == begin)
        return std::nullopt;
    while (*end == L' ')
        ++end;
    if (*end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::wstring NumberText(double value)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    std::wstring text(buffer, buffer + std::char_traits<char>::length(buffer));
    return text == L"-0" ? L"0" : text;
}

// How a structural change moves one axis of a reference.
struct CAxisMove
{
    enum Kind
    {
        insert,
        remove,
        offset,
    };
    Kind kind = offset;
    int64_t first = 0;  // insert: first new place; remove: first removed
    int64_t second = 0; // insert: count; remove: last removed; offset: delta
    int64_t limit = 0;  // places run from 0 to limit - 1

    // A single place, or nothing when it was removed or falls off the sheet.
    std::optional<int64_t> Place(int64_t place, bool absolute) const
    {
        int64_t moved = place;
        switch (kind)
        {
        case insert:
            moved = place >= first ? place + second : place;
            break;
        case remove:
            if (place >= first && place <= second)
                return std::nullopt;
            moved = place > second ? place - (second - first + 1) : place;
            break;
        case offset:
            moved = absolute ? place : place + second;
            break;
        }
        if (moved < 0 || moved >= limit)
            return std::nullopt;
        return moved;
    }

    // The span of a range: inserting inside it widens it, removing part of it
    // narrows it; removing all of it removes the range.
    std::optional<std::pair<int64_t, int64_t>> Span(int64_t lo, int64_t hi, bool absLo, bool absHi) const
    {
        if (kind == remove)
        {
            if (lo >= first && hi <= second)
                return std::nullopt;
            const int64_t count = second - first + 1;
            const int64_t newLo = lo < first ? lo : (lo > second ? lo - count : first);
            const int64_t newHi = hi < first ? hi : (hi > second ? hi - count : first - 1);
            return std::make_pair(newLo, newHi);
        }
        const auto newLo = Place(lo, absLo);
        const auto newHi = Place(hi, absHi);
        if (!newLo || !newHi)
            return std::nullopt;
        return std::make_pair(*newLo, *newHi);
    }
};

struct CReferenceMove
{
    std::optional<CAxisMove> rows;
    std::optional<CAxisMove> cols;

    // The moved reference, or nothing when it no longer exists.
    std::optional<ixion::address_t> Move(const ixion::address_t& address) const
    {
        ixion::address_t moved = address;
        if (rows && address.row != ixion::row_unset)
        {
            const auto row = rows->Place(address.row, address.abs_row);
            if (!row)
                return std::nullopt;
            moved.row = static_cast<ixion::row_t>(*row);
        }
        if (cols && address.column != ixion::column_unset)
        {
            const auto col = cols->Place(address.column, address.abs_column);
            if (!col)
                return std::nullopt;
            moved.column = static_cast<ixion::col_t>(*col);
        }
        return moved;
    }

    std::optional<ixion::range_t> Move(const ixion::range_t& range) const
    {
        ixion::range_t moved = range;
        if (rows && range.first.row != ixion::row_unset)
        {
            const auto span = rows->Span(range.first.row, range.last.row, range.first.abs_row, range.last.abs_row);
            if (!span)
                return std::nullopt;
            moved.first.row = static_cast<ixion::row_t>(span->first);
            moved.last.row = static_cast<ixion::row_t>(span->second);
        }
        if (cols && range.first.column != ixion::column_unset)
        {
            const auto span =
                cols->Span(range.first.column, range.last.column, range.first.abs_column, range.last.abs_column);
            if (!span)
                return std::nullopt;
            moved.first.column = static_cast<ixion::col_t>(span->first);
            moved.last.column = static_cast<ixion::col_t>(span->second);
        }
        return moved;
    }
};

bool IsNameChar(wchar_t ch)
{
    return (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z') || (ch >= L'0' && ch <= L'9') || ch == L'_' ||
           ch == L'.' || ch == L'$' || ch == L'!' || ch == L'\'' || ch == L'#';
}

// Ends of the reference shapes at pos, or npos.
size_t MatchLetters(std::wstring_view s, size_t pos, size_t max)
{
    size_t end = pos;
    while (end < s.size() && end - pos < max && ((s[end] >= L'A' && s[end] <= L'Z') || (s[end] >= L'a' && s[end] <= L'z')))
        ++end;
    return end > pos ? end : std::wstring_view::npos;
}

size_t MatchDigits(std::wstring_view s, size_t pos, size_t max)
{
    size_t end = pos;
    while (end < s.size() && end - pos < max && s[end] >= L'0' && s[end] <= L'9')
        ++end;
    return end > pos ? end : std::wstring_view::npos;
}

size_t SkipDollar(std::wstring_view s, size_t pos)
{
    return pos < s.size() && s[pos] == L'$' ? pos + 1 : pos;
}

size_t MatchCell(std::wstring_view s, size_t pos)
{
    const size_t letters = MatchLetters(s, SkipDollar(s, pos), 3);
    return letters == std::wstring_view::npos ? letters : MatchDigits(s, SkipDollar(s, letters), 7);
}

size_t MatchColumn(std::wstring_view s, size_t pos)
{
    return MatchLetters(s, SkipDollar(s, pos), 3);
}

size_t MatchRow(std::wstring_view s, size_t pos)
{
    return MatchDigits(s, SkipDollar(s, pos), 7);
}

// A reference shape (cell, cell:cell, column:column or row:row) at pos.
size_t MatchReference(std::wstring_view s, size_t pos)
{
    constexpr size_t npos = std::wstring_view::npos;
    using Matcher = size_t (*)(std::wstring_view, size_t);
    for (Matcher match : {Matcher(&MatchCell), Matcher(&MatchColumn), Matcher(&MatchRow)})
    {
        const size_t end = match(s, pos);
        if (end == npos)
            continue;
        if (end < s.size() && s[end] == L':')
        {
            const size_t second = match(s, end + 1);
            if (second != npos)
                return second;
        }
        if (match == &MatchCell)
            return end;
    }
    return npos;
}
}

struct CGXFormulaSheet::CImpl
{
    struct CFormula
    {
        enum class Status : uint8_t
        {
            computed,
            unparseable,
            badReference,
            cycle,
            tooDeep,
            tooMuchWork,
            tooLong,
            failed,
        };
        Status status = Status::computed;
        ixion::formula_cell* cell = nullptr;
        // The parsed tokens of a formula calling MAX or MIN over a range,
        // which its cell's tokens are made from before each computation.
        ixion::formula_tokens_t parsed;
        std::vector<ixion::abs_range_t> references;
        CResult result;
        bool hasResult = false;
    };

    // The sheet the formulas are computed on: it holds the cells in use
    // (rows and columns up to usedRows and usedCols) and empty lines beyond
    // them, whatever the grid's size; references are checked against the
    // grid's size (gridRows, gridCols).
    CWorkMeter meter;
    std::unique_ptr<CMeteredContext> context;
    ixion::row_t contextRows = 0;
    ixion::col_t contextCols = 0;
    ixion::row_t gridRows = 0;
    ixion::col_t gridCols = 0;
    ROWCOL usedRows = 0;
    ROWCOL usedCols = 0;
    // Cells whose value the context holds, and cells to put there again.
    std::set<uint64_t> loaded;
    std::set<uint64_t> changed;
    bool reloadAll = true;
    bool dirty = true;
    std::map<uint64_t, CFormula> formulas;

    // A sheet for the cells in use; a new one (everything loaded again)
    // when they outgrew it or the grid's size changed.
    void EnsureContext(ROWCOL rowCount, ROWCOL colCount)
    {
        gridRows = static_cast<ixion::row_t>(std::min<ROWCOL>(rowCount, kFormulaRows));
        gridCols = static_cast<ixion::col_t>(std::min<ROWCOL>(colCount, kFormulaCols));
        const auto rows = static_cast<ixion::row_t>(ComputedExtent(usedRows, kFormulaRows));
        const auto cols = static_cast<ixion::col_t>(ComputedExtent(usedCols, kFormulaCols));
        if (context && rows == contextRows && cols == contextCols)
            return;
        context = std::make_unique<CMeteredContext>(ixion::rc_size_t(rows, cols), meter);
        context->append_sheet("\x01");
        contextRows = rows;
        contextCols = cols;
        loaded.clear();
        reloadAll = true;
    }

    // The place in the computed sheet that a grid place beyond the cells in
    // use stands for: an empty cell of the line after them.
    ixion::abs_address_t Computed(ixion::abs_address_t address) const
    {
        address.row = std::min(address.row, contextRows - 1);
        address.column = std::min(address.column, contextCols - 1);
        return address;
    }

    bool InSheet(ROWCOL row, ROWCOL col) const
    {
        return row >= 1 && col >= 1 && row <= ROWCOL(contextRows) && col <= ROWCOL(contextCols);
    }

    // A formula with its references moved, or nothing when none moved (or
    // the text is no formula libixion reads).
    static std::optional<std::wstring> Rewrite(const std::wstring& text, const CReferenceMove& move);
    static std::optional<std::wstring> RewriteParsed(const std::wstring& text, const CReferenceMove& move);
    void Parse(uint64_t key, const std::wstring& body);
    void Evaluate(uint32_t maxDepth, uint64_t maxWork);
    // Which formulas read which (readers[n]: the formulas that read formula
    // n; waiting[n]: how many formulas n reads), counted against the meter.
    void FindReaders(const std::vector<std::pair<uint64_t, CFormula*>>& nodes,
                     const std::unordered_map<uint64_t, size_t>& indexOf, std::vector<std::vector<size_t>>& readers,
                     std::vector<size_t>& waiting);
    void Compute(CFormula& formula, const ixion::abs_address_t& position);
    // The tokens from begin to end of a parsed formula as they are computed:
    // a range given to MAX or MIN whole is read here and stands as its
    // largest (smallest) number, or as a reference to its first error value,
    // or not at all when it holds no number; a call left with no argument
    // reads as 0. Numbers alone count in a range, as in a spreadsheet.
    void AppendComputedTokens(const ixion::formula_tokens_t& parsed, size_t begin, size_t end,
                              ixion::formula_tokens_t& out);
    struct CRangeExtreme
    {
        std::optional<double> number;
        std::optional<ixion::abs_address_t> error;
    };
    CRangeExtreme ReadRangeExtreme(const ixion::abs_range_t& range, CExtreme which);
};

std::optional<std::wstring> CGXFormulaSheet::CImpl::Rewrite(const std::wstring& text, const CReferenceMove& move)
{
    if (text.size() < 2 || text.size() > kMaxFormulaLength + 1 || text[0] != L'=')
        return std::nullopt;
    try
    {
        return RewriteParsed(text, move);
    }
    catch (const std::exception&)
    {
        return std::nullopt; // the text stays as it was
    }
}

std::optional<std::wstring> CGXFormulaSheet::CImpl::RewriteParsed(const std::wstring& text,
                                                                  const CReferenceMove& move)
{
    CRewriteContext& rewrite = RewriteContext();
    const std::wstring_view body = std::wstring_view(text).substr(1);
    ixion::formula_tokens_t tokens;
    try
    {
        tokens = ixion::parse_formula_string(rewrite.context, kFormulaOrigin, *rewrite.resolver, platform::ToUtf8(body));
    }
    catch (const std::exception&)
    {
        return std::nullopt; // not a formula libixion reads: its text stays
    }

    // The new text of every reference token, "#REF!" for the removed ones.
    std::vector<std::string> newNames;
    bool anyChanged = false;
    for (const auto& token : tokens)
    {
        const auto op = token->get_opcode();
        if (op == ixion::fop_single_ref)
        {
            const auto address = token->get_single_ref();
            const auto moved = move.Move(address);
            anyChanged |= !moved || !(*moved == address);
            newNames.push_back(moved ? rewrite.resolver->get_name(*moved, kFormulaOrigin, false) : "#REF!");
        }
        else if (op == ixion::fop_range_ref)
        {
            const auto range = token->get_range_ref();
            const auto moved = move.Move(range);
            anyChanged |= !moved || !(*moved == range);
            newNames.push_back(moved ? rewrite.resolver->get_name(*moved, kFormulaOrigin, false) : "#REF!");
        }
    }
    if (!anyChanged)
        return std::nullopt;

    // Where the references stand in the text, so that everything else (the
    // user's numbers, blanks and letter case) stays as written: the shapes
    // found outside text literals must be libixion's references, in order.
    struct CFound
    {
        size_t start, length;
    };
    std::vector<CFound> found;
    bool inString = false;
    for (size_t i = 0; i < body.size();)
    {
        const wchar_t ch = body[i];
        if (ch == L'"')
        {
            inString = !inString;
            ++i;
            continue;
        }
        if (inString || !IsNameChar(ch))
        {
            ++i;
            continue;
        }
        const size_t end = MatchReference(body, i);
        if (end != std::wstring_view::npos && (end == body.size() || (!IsNameChar(body[end]) && body[end] != L'(')))
        {
            const auto name = rewrite.resolver->resolve(platform::ToUtf8(body.substr(i, end - i)), kFormulaOrigin);
            if (name.type == ixion::formula_name_t::cell_reference || name.type == ixion::formula_name_t::range_reference)
            {
                found.push_back({i, end - i});
                i = end;
                continue;
            }
        }
        while (i < body.size() && IsNameChar(body[i]))
            ++i;
    }
    std::wstring result = L"=";
    if (found.size() == newNames.size())
    {
        size_t at = 0;
        for (size_t n = 0; n < found.size(); ++n)
        {
            result.append(body.substr(at, found[n].start - at));
            result += platform::FromUtf8(newNames[n]);
            at = found[n].start + found[n].length;
        }
        result.append(body.substr(at));
        return result;
    }
    // The text did not show its references plainly (a sheet name before
    // one): the formula is written again from its tokens.
    size_t n = 0;
    for (const auto& token : tokens)
    {
        const auto op = token->get_opcode();
        if (op == ixion::fop_single_ref || op == ixion::fop_range_ref)
            result += platform::FromUtf8(newNames[n++]);
        else
            result += platform::FromUtf8(ixion::print_formula_token(rewrite.context, kFormulaOrigin, *rewrite.resolver, *token));
    }
    return result;
}

void CGXFormulaSheet::CImpl::Parse(uint64_t key, const std::wstring& body)
{
    using Status = CFormula::Status;
    const ixion::abs_address_t position = ToFormulaAddress(KeyRow(key), KeyCol(key));
    CFormula formula;
    ixion::formula_tokens_t tokens;
    if (body.size() > kMaxFormulaLength || NestingDepth(body) > kMaxNesting)
        formula.status = Status::unparseable;
    else
    {
        try
        {
            // References are read as on a sheet of the largest size, then
            // checked against the grid's; texts go to the computed sheet.
            tokens = ixion::parse_formula_string(*context, position, *RewriteContext().resolver,
                                                 platform::ToUtf8(body));
        }
        catch (const std::exception&)
        {
            formula.status = Status::unparseable;
        }
    }
    if (tokens.empty() && formula.status == Status::computed)
        formula.status = Status::unparseable;
    for (auto& token : tokens)
    {
        if (formula.status != Status::computed)
            break;
        switch (token->get_opcode())
        {
        case ixion::fop_function:
            if (!IsComputedFunction(
                    ixion::get_formula_function_name(static_cast<ixion::formula_function_t>(token->get_uint32()))))
                formula.status = Status::unparseable;
            break;
        case ixion::fop_named_expression:
            if (token->get_name() == "#REF!")
                formula.status = Status::badReference;
            break;
        case ixion::fop_table_ref:
            formula.status = Status::unparseable;
            break;
        case ixion::fop_single_ref:
        {
            const auto address = token->get_single_ref().to_abs(position);
            if (address.sheet != 0 || address.row < 0 || address.row >= gridRows || address.column < 0 ||
                address.column >= gridCols)
                formula.status = Status::badReference;
            else
            {
                const ixion::abs_address_t computed = Computed(address);
                formula.references.emplace_back(computed);
                token = std::make_unique<CSheetReferenceToken>(computed);
            }
            break;
        }
        case ixion::fop_range_ref:
        {
            auto range = token->get_range_ref().to_abs(position);
            if (range.all_rows())
                range.first.row = 0, range.last.row = gridRows - 1;
            if (range.all_columns())
                range.first.column = 0, range.last.column = gridCols - 1;
            if (range.first.sheet != 0 || range.last.sheet != 0 || range.first.row < 0 ||
                range.last.row >= gridRows || range.first.column < 0 || range.last.column >= gridCols ||
                range.first.row > range.last.row || range.first.column > range.last.column)
                formula.status = Status::badReference;
            else
            {
                // Only the part that holds cells in use (and one empty line)
                // is computed: the rest is empty.
                ixion::abs_range_t computed;
                computed.first = Computed(range.first);
                computed.last = Computed(range.last);
                formula.references.push_back(computed);
                token = std::make_unique<CSheetReferenceToken>(computed);
            }
            break;
        }
        default:
            break;
        }
    }
    if (formula.status == Status::computed)
    {
        if (HasExtremeOverRange(tokens))
        {
            formula.parsed = std::move(tokens);
            tokens = ixion::formula_tokens_t();
            for (const auto& token : formula.parsed)
                tokens.push_back(std::make_unique<CSameToken>(*token));
        }
        formula.cell = context->set_formula_cell(position, std::move(tokens));
    }
    else
    {
        // Formulas that read this cell get an error from it.
        const auto error = formula.status == Status::badReference ? ixion::formula_error_t::ref_result_not_available
                                                                  : ixion::formula_error_t::name_not_found;
        context->set_formula_cell(position, ixion::formula_tokens_store::create(), ixion::formula_result(error));
        formula.result = {formula.status == Status::badReference ? L"#REF!" : L"#NAME?", GXValueType::error};
        formula.hasResult = true;
    }
    formulas[key] = std::move(formula);
}

void CGXFormulaSheet::CImpl::FindReaders(const std::vector<std::pair<uint64_t, CFormula*>>& nodes,
                                         const std::unordered_map<uint64_t, size_t>& indexOf,
                                         std::vector<std::vector<size_t>>& readers, std::vector<size_t>& waiting)
{
    for (size_t n = 0; n < nodes.size(); ++n)
        for (const auto& range : nodes[n].second->references)
        {
            const ROWCOL top = ROWCOL(range.first.row) + 1, bottom = ROWCOL(range.last.row) + 1;
            const ROWCOL left = ROWCOL(range.first.column) + 1, right = ROWCOL(range.last.column) + 1;
            for (auto it = formulas.lower_bound(Key(top, left)); it != formulas.end() && KeyRow(it->first) <= bottom;
                 ++it)
            {
                meter.Spend(1);
                const ROWCOL col = KeyCol(it->first);
                if (col < left)
                    it = std::prev(formulas.lower_bound(Key(KeyRow(it->first), left)));
                else if (col > right)
                    it = std::prev(formulas.lower_bound(Key(KeyRow(it->first) + 1, 0)));
                else if (it->second.cell)
                {
                    readers[indexOf.at(it->first)].push_back(n);
                    ++waiting[n];
                }
            }
        }
}

CGXFormulaSheet::CImpl::CRangeExtreme CGXFormulaSheet::CImpl::ReadRangeExtreme(const ixion::abs_range_t& range,
                                                                                CExtreme which)
{
    const uint64_t rows = uint64_t(range.last.row - range.first.row) + 1;
    const uint64_t cols = uint64_t(range.last.column - range.first.column) + 1;
    meter.Spend(rows * cols);
    CRangeExtreme extreme;
    // Read past the meter (the base model's own reads, not the metered
    // ones): the range was counted whole, and the texts in it are passed
    // over unread.
    const ixion::model_context& cells = *context;
    for (ixion::row_t row = range.first.row; row <= range.last.row; ++row)
        for (ixion::col_t col = range.first.column; col <= range.last.column; ++col)
        {
            const ixion::abs_address_t address(range.first.sheet, row, col);
            std::optional<double> number;
            switch (cells.ixion::model_context::get_celltype(address))
            {
            case ixion::celltype_t::numeric:
                number = cells.ixion::model_context::get_numeric_value(address);
                break;
            case ixion::celltype_t::formula:
            {
                const ixion::formula_cell* cell = cells.ixion::model_context::get_formula_cell(address);
                try
                {
                    const ixion::formula_result& result =
                        cell->get_raw_result_cache(ixion::formula_result_wait_policy_t::throw_exception);
                    if (result.get_type() == ixion::formula_result::result_type::value)
                        number = result.get_value();
                    else if (result.get_type() == ixion::formula_result::result_type::error)
                    {
                        extreme.error = address;
                        return extreme;
                    }
                }
                catch (const std::exception&)
                {
                    // not computed: read as empty
                }
                break;
            }
            default:
                break; // text, truth values and empty cells do not count
            }
            if (number && (!extreme.number || (which == CExtreme::max ? *number > *extreme.number
                                                                       : *number < *extreme.number)))
                extreme.number = number;
        }
    return extreme;
}

void CGXFormulaSheet::CImpl::AppendComputedTokens(const ixion::formula_tokens_t& parsed, size_t begin, size_t end,
                                                  ixion::formula_tokens_t& out)
{
    for (size_t i = begin; i < end; ++i)
    {
        const CExtreme which = ExtremeFunction(*parsed[i]);
        const std::vector<size_t> ends = which == CExtreme::none || i + 1 >= end ||
                                                 parsed[i + 1]->get_opcode() != ixion::fop_open
                                             ? std::vector<size_t>()
                                             : ArgumentEnds(parsed, i + 1);
        if (ends.empty() || ends.back() >= end)
        {
            out.push_back(std::make_unique<CSameToken>(*parsed[i]));
            continue;
        }
        out.push_back(std::make_unique<CSameToken>(*parsed[i]));
        out.push_back(std::make_unique<CSameToken>(*parsed[i + 1]));
        bool any = false;
        size_t argument = i + 2;
        for (size_t argumentEnd : ends)
        {
            const bool range = argumentEnd == argument + 1 && parsed[argument]->get_opcode() == ixion::fop_range_ref;
            CRangeExtreme extreme;
            if (range)
                extreme = ReadRangeExtreme(parsed[argument]->get_range_ref().to_abs(kFormulaOrigin), which);
            if (!range || extreme.number || extreme.error)
            {
                if (any)
                    out.push_back(std::make_unique<CSeparatorToken>());
                any = true;
                if (!range)
                    AppendComputedTokens(parsed, argument, argumentEnd, out);
                else if (extreme.error)
                    out.push_back(std::make_unique<CSheetReferenceToken>(*extreme.error));
                else
                    out.push_back(std::make_unique<CNumberToken>(*extreme.number));
            }
            argument = argumentEnd + 1;
        }
        if (!any)
            out.push_back(std::make_unique<CNumberToken>(0));
        out.push_back(std::make_unique<CSameToken>(*parsed[ends.back()]));
        i = ends.back();
    }
}

void CGXFormulaSheet::CImpl::Compute(CFormula& formula, const ixion::abs_address_t& position)
{
    using Status = CFormula::Status;
    const auto fail = [&formula](Status status, ixion::formula_error_t error, const wchar_t* text) {
        formula.status = status;
        formula.cell->set_result_cache(ixion::formula_result(error));
        formula.result = {text, GXValueType::error};
    };
    if (meter.Exhausted())
    {
        fail(Status::tooMuchWork, ixion::formula_error_t::general_error, L"#N/A");
        return;
    }
    meter.metering = true;
    meter.textRead = 0;
    meter.textSpent = false;
    try
    {
        if (!formula.parsed.empty())
        {
            auto store = ixion::formula_tokens_store::create();
            AppendComputedTokens(formula.parsed, 0, formula.parsed.size(), store->get());
            formula.cell->set_tokens(store);
        }
        formula.cell->reset();
        formula.cell->interpret(*context, position);
        meter.metering = false;
        // A formula that read more text than it may was computed with the
        // texts past the bound read as empty: its result is refused (at
        // once, not thrown out of libixion, as many formulas may be).
        if (meter.textSpent)
        {
            fail(Status::tooLong, ixion::formula_error_t::invalid_value_type, L"#VALUE!");
            meter.inRange = false;
            return;
        }
        const auto result = formula.cell->get_result_cache(ixion::formula_result_wait_policy_t::throw_exception);
        switch (result.get_type())
        {
        case ixion::formula_result::result_type::value:
            formula.result = std::isfinite(result.get_value())
                                 ? CResult{NumberText(result.get_value()), GXValueType::numeric}
                                 : CResult{L"#NUM!", GXValueType::error};
            break;
        case ixion::formula_result::result_type::string:
            formula.result = {platform::FromUtf8(result.get_string()), GXValueType::string};
            meter.textProduced += formula.result.text.size();
            if (formula.result.text.size() > kMaxTextLength || meter.textProduced > kMaxRecalcText)
                fail(Status::tooLong, ixion::formula_error_t::invalid_value_type, L"#VALUE!");
            break;
        case ixion::formula_result::result_type::error:
        {
            const auto name = ixion::get_formula_error_name(result.get_error());
            formula.result = {name.empty() ? L"#VALUE!" : platform::FromUtf8(name), GXValueType::error};
            break;
        }
        case ixion::formula_result::result_type::matrix:
            formula.result = {L"#VALUE!", GXValueType::error};
            break;
        }
    }
    catch (const CWorkLimitReached&)
    {
        meter.metering = false;
        fail(Status::tooMuchWork, ixion::formula_error_t::general_error, L"#N/A");
    }
    catch (const CTextLimitReached&)
    {
        meter.metering = false;
        fail(Status::tooLong, ixion::formula_error_t::invalid_value_type, L"#VALUE!");
    }
    catch (const std::exception&)
    {
        meter.metering = false;
        fail(Status::failed, ixion::formula_error_t::invalid_value_type, L"#VALUE!");
    }
    meter.inRange = false;
}

void CGXFormulaSheet::CImpl::Evaluate(uint32_t maxDepth, uint64_t maxWork)
{
    using Status = CFormula::Status;
    meter = CWorkMeter();
    meter.workLeft = maxWork;
    // The computable formulas in cell order, and which of them read which.
    std::vector<std::pair<uint64_t, CFormula*>> nodes;
    std::unordered_map<uint64_t, size_t> indexOf;
    for (auto& [key, formula] : formulas)
        if (formula.cell)
        {
            formula.status = Status::computed;
            indexOf.emplace(key, nodes.size());
            nodes.emplace_back(key, &formula);
        }
    std::vector<std::vector<size_t>> readers(nodes.size());
    std::vector<size_t> waiting(nodes.size(), 0);
    try
    {
        FindReaders(nodes, indexOf, readers, waiting);
    }
    catch (const CWorkLimitReached&)
    {
        // Too many formulas read too many others to order them: none is
        // computed.
        for (auto& node : nodes)
        {
            CFormula& formula = *node.second;
            formula.status = Status::tooMuchWork;
            formula.cell->set_result_cache(ixion::formula_result(ixion::formula_error_t::general_error));
            formula.result = {L"#N/A", GXValueType::error};
            formula.hasResult = true;
        }
        return;
    }

    // In dependency order: a formula is computed once every formula it reads
    // is; what never becomes ready lies on or behind a cycle.
    std::deque<size_t> ready;
    std::vector<uint32_t> depth(nodes.size(), 1);
    for (size_t n = 0; n < nodes.size(); ++n)
        if (!waiting[n])
            ready.push_back(n);
    std::vector<bool> done(nodes.size(), false);
    while (!ready.empty())
    {
        const size_t n = ready.front();
        ready.pop_front();
        done[n] = true;
        CFormula& formula = *nodes[n].second;
        if (depth[n] > maxDepth)
        {
            formula.status = Status::tooDeep;
            formula.cell->set_result_cache(ixion::formula_result(ixion::formula_error_t::general_error));
            formula.result = {L"#N/A", GXValueType::error};
        }
        else
            Compute(formula, ToFormulaAddress(KeyRow(nodes[n].first), KeyCol(nodes[n].first)));
        formula.hasResult = true;
        for (size_t reader : readers[n])
        {
            depth[reader] = std::max(depth[reader], depth[n] + 1);
            if (--waiting[reader] == 0)
                ready.push_back(reader);
        }
    }
    for (size_t n = 0; n < nodes.size(); ++n)
        if (!done[n])
        {
            CFormula& formula = *nodes[n].second;
            formula.status = Status::cycle;
            formula.cell->set_result_cache(ixion::formula_result(ixion::formula_error_t::ref_result_not_available));
            formula.result = {L"#REF!", GXValueType::error};
            formula.hasResult = true;
        }
}

CGXFormulaSheet::CGXFormulaSheet() : m_impl(std::make_unique<CImpl>()) {}

CGXFormulaSheet::CGXFormulaSheet(const CGXData& data) : CGXData(data), m_impl(std::make_unique<CImpl>()) {}

CGXFormulaSheet::CGXFormulaSheet(const CGXFormulaSheet& other)
    : CGXData(other), m_recalcMode(other.m_recalcMode), m_maxChainDepth(other.m_maxChainDepth),
      m_maxRecalcWork(other.m_maxRecalcWork), m_impl(std::make_unique<CImpl>())
{
}

CGXFormulaSheet& CGXFormulaSheet::operator=(const CGXFormulaSheet& other)
{
    if (this != &other)
    {
        CGXData::operator=(other);
        m_recalcMode = other.m_recalcMode;
        m_maxChainDepth = other.m_maxChainDepth;
        m_maxRecalcWork = other.m_maxRecalcWork;
        m_impl = std::make_unique<CImpl>();
    }
    return *this;
}

CGXFormulaSheet::~CGXFormulaSheet() = default;

std::unique_ptr<CGXData> CGXFormulaSheet::Clone() const
{
    return std::make_unique<CGXFormulaSheet>(*this);
}

bool CGXFormulaSheet::IsFormulaText(const CGXStyle& style)
{
    return style.GetIncludeValue() && !style.GetValue().empty() && style.GetValue()[0] == L'=' &&
           !(style.GetIncludeValueType() && style.GetValueType() == GXValueType::string);
}

bool CGXFormulaSheet::IsFormulaCell(ROWCOL row, ROWCOL col) const
{
    if (row == 0 || col == 0)
        return false;
    const CGXStyle* style = FindStyleRowCol(row, col);
    return style && IsFormulaText(*style);
}

void CGXFormulaSheet::SetMaxChainDepth(uint32_t depth) noexcept
{
    m_maxChainDepth = depth;
    m_impl->dirty = true;
}

void CGXFormulaSheet::SetMaxRecalcWork(uint64_t work) noexcept
{
    m_maxRecalcWork = work;
    m_impl->dirty = true;
}

void CGXFormulaSheet::OnCellChanged(ROWCOL row, ROWCOL col)
{
    m_impl->changed.insert(Key(row, col));
    m_impl->dirty = true;
}

void CGXFormulaSheet::OnStructureChanged()
{
    m_impl->reloadAll = true;
    m_impl->dirty = true;
}

enum class CGXFormulaSheet::AxisChange : uint8_t
{
    insertRows,
    removeRows,
    insertCols,
    removeCols,
};

void CGXFormulaSheet::AdjustFormulas(AxisChange change, ROWCOL first, ROWCOL second, CFormulaTexts* changed)
{
    CAxisMove axis;
    const bool rows = change == AxisChange::insertRows || change == AxisChange::removeRows;
    axis.limit = rows ? kFormulaRows : kFormulaCols;
    // Grid places count from 1, the formula sheet's from 0.
    axis.first = int64_t(first) - 1;
    if (change == AxisChange::insertRows || change == AxisChange::insertCols)
    {
        axis.kind = CAxisMove::insert;
        axis.second = second;
    }
    else
    {
        axis.kind = CAxisMove::remove;
        axis.second = int64_t(second) - 1;
    }
    CReferenceMove move;
    (rows ? move.rows : move.cols) = axis;
    const bool removal = axis.kind == CAxisMove::remove;
    for (auto& [key, style] : MutableCells())
    {
        const ROWCOL place = rows ? KeyRow(key) : KeyCol(key);
        if (KeyRow(key) == 0 || KeyCol(key) == 0 || (removal && place >= first && place <= second) ||
            !IsFormulaText(style))
            continue;
        if (auto text = m_impl->Rewrite(style.GetValue(), move))
        {
            if (changed)
                changed->emplace(key, style.GetValue());
            style.SetValue(std::move(*text));
        }
    }
}

void CGXFormulaSheet::StoreInsertRows(ROWCOL row, ROWCOL count, bool adjust, CFormulaTexts* changed)
{
    if (!count || row == 0 || row > GetRowCount() + 1)
        return;
    if (adjust)
        AdjustFormulas(AxisChange::insertRows, row, count, changed);
    CGXData::StoreInsertRows(row, count, false, nullptr);
}

void CGXFormulaSheet::StoreRemoveRows(ROWCOL from, ROWCOL to, bool adjust, CFormulaTexts* changed)
{
    if (from == 0 || from > to || to > GetRowCount())
        return;
    if (adjust)
        AdjustFormulas(AxisChange::removeRows, from, to, changed);
    CGXData::StoreRemoveRows(from, to, false, nullptr);
}

void CGXFormulaSheet::StoreInsertCols(ROWCOL col, ROWCOL count, bool adjust, CFormulaTexts* changed)
{
    if (!count || col == 0 || col > GetColCount() + 1)
        return;
    if (adjust)
        AdjustFormulas(AxisChange::insertCols, col, count, changed);
    CGXData::StoreInsertCols(col, count, false, nullptr);
}

void CGXFormulaSheet::StoreRemoveCols(ROWCOL from, ROWCOL to, bool adjust, CFormulaTexts* changed)
{
    if (from == 0 || from > to || to > GetColCount())
        return;
    if (adjust)
        AdjustFormulas(AxisChange::removeCols, from, to, changed);
    CGXData::StoreRemoveCols(from, to, false, nullptr);
}

std::wstring CGXFormulaSheet::OffsetFormula(const std::wstring& text, int64_t rowOffset, int64_t colOffset) const
{
    CReferenceMove move;
    move.rows = CAxisMove{CAxisMove::offset, 0, rowOffset, kFormulaRows};
    move.cols = CAxisMove{CAxisMove::offset, 0, colOffset, kFormulaCols};
    return m_impl->Rewrite(text, move).value_or(text);
}

void CGXFormulaSheet::Recalc(bool force)
{
    CImpl& impl = *m_impl;
    if (!force && !impl.dirty)
        return;
    // The extent of the cells in use: all of them when everything is loaded
    // again, else grown by the cells changed.
    if (impl.reloadAll || !impl.context)
    {
        impl.usedRows = GetCells().empty() ? 0 : KeyRow(GetCells().rbegin()->first);
        impl.usedCols = 0;
        for (const auto& entry : GetCells())
            impl.usedCols = std::max(impl.usedCols, KeyCol(entry.first));
    }
    else
        for (uint64_t key : impl.changed)
        {
            impl.usedRows = std::max(impl.usedRows, KeyRow(key));
            impl.usedCols = std::max(impl.usedCols, KeyCol(key));
        }
    impl.EnsureContext(GetRowCount(), GetColCount());
    if (impl.reloadAll)
    {
        for (uint64_t key : impl.loaded)
            impl.context->empty_cell(ToFormulaAddress(KeyRow(key), KeyCol(key)));
        impl.loaded.clear();
        impl.formulas.clear();
        impl.changed.clear();
        for (const auto& entry : GetCells())
            impl.changed.insert(entry.first);
        impl.reloadAll = false;
    }
    for (uint64_t key : impl.changed)
    {
        const ROWCOL row = KeyRow(key), col = KeyCol(key);
        if (!impl.InSheet(row, col))
            continue;
        impl.formulas.erase(key);
        const CGXStyle* style = FindStyleRowCol(row, col);
        const ixion::abs_address_t position = ToFormulaAddress(row, col);
        if (!style || !style->GetIncludeValue() || style->GetValue().empty())
        {
            if (impl.loaded.erase(key))
                impl.context->empty_cell(position);
            continue;
        }
        impl.loaded.insert(key);
        const std::wstring& value = style->GetValue();
        if (IsFormulaText(*style))
            impl.Parse(key, value.substr(1));
        else if (const auto number = (style->GetIncludeValueType() && style->GetValueType() == GXValueType::string)
                                         ? std::nullopt
                                         : ReadNumber(value))
            impl.context->set_numeric_cell(position, *number);
        else
            impl.context->set_string_cell(position, platform::ToUtf8(value));
    }
    impl.changed.clear();
    impl.Evaluate(m_maxChainDepth, m_maxRecalcWork);
    impl.dirty = false;
}

std::optional<CGXFormulaSheet::CResult> CGXFormulaSheet::GetFormulaResult(ROWCOL row, ROWCOL col) const
{
    const auto it = m_impl->formulas.find(Key(row, col));
    if (it == m_impl->formulas.end() || !it->second.hasResult)
        return std::nullopt;
    return it->second.result;
}

void CGXFormulaSheet::ApplyFormulaValue(ROWCOL row, ROWCOL col, CGXStyle& style, int viewMode)
{
    if (viewMode == 2 || !IsFormulaCell(row, col))
        return;
    try
    {
        if (m_recalcMode == recalcWhenRead && m_impl->dirty)
            Recalc(false);
    }
    catch (const std::exception&)
    {
        // Nothing that computing does may escape a drawing pass: the next
        // computation starts over.
        m_impl->reloadAll = true;
        style.SetValue(L"#VALUE!");
        style.SetValueType(GXValueType::error);
        return;
    }
    if (const auto result = GetFormulaResult(row, col))
    {
        style.SetValue(result->text);
        style.SetValueType(result->type);
    }
}

void CGXFormulaSheet::Write(platform::Archive& ar) const
{
    ar << static_cast<uint8_t>(m_recalcMode);
    CGXData::Write(ar);
}

void CGXFormulaSheet::Read(platform::Archive& ar)
{
    archive::ReadAsSchema([&] {
        const auto mode = static_cast<RecalcMode>(archive::ReadByteUpTo(ar, recalcWhenRead));
        ReadCells(ar);
        m_recalcMode = mode;
    });
    OnStructureChanged();
}
}
