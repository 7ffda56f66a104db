#pragma once
// One row or column insertion or removal of a grid view as a callable step,
// so that the sheet's link client can run it between moving its links out
// of the way and back (the view's bulk changes hand it over this way). The
// functors are made on the heap and owned by the caller; they cannot be
// copied.

#include <cstdint>
#include <vector>

#include "grid/views/BaseGridView.h"

class CGridFunctor
{
public:
    using argument_type = CBaseGridView;
    using result_type = bool;

    CGridFunctor() = default;
    CGridFunctor(const CGridFunctor&) = delete;
    CGridFunctor& operator=(const CGridFunctor&) = delete;
    virtual ~CGridFunctor() = default;

    // Runs the step; true when it succeeded.
    virtual bool operator()() = 0;
    virtual bool IsRemoval() const = 0;
};

class CRowColInserter : public CGridFunctor
{
public:
    using Insert = bool (CBaseGridView::*)(gridmodel::ROWCOL, gridmodel::ROWCOL, const std::vector<int32_t>*,
                                           const std::vector<gridmodel::CGXStyle>*,
                                           const std::vector<gridmodel::CGXStyle>*, gridmodel::ROWCOL, unsigned,
                                           gridmodel::GXCmdType);

    // The view is not owned; the arrays must outlive the call.
    CRowColInserter(CBaseGridView& view, Insert insert, gridmodel::ROWCOL position, gridmodel::ROWCOL count,
                    const std::vector<int32_t>* sizes, const std::vector<gridmodel::CGXStyle>* cells,
                    const std::vector<gridmodel::CGXStyle>* styles, gridmodel::ROWCOL otherCount, unsigned flags,
                    gridmodel::GXCmdType type)
        : m_view(view), m_insert(insert), m_position(position), m_count(count), m_sizes(sizes), m_cells(cells),
          m_styles(styles), m_otherCount(otherCount), m_flags(flags), m_type(type)
    {
    }

    bool operator()() override
    {
        return (m_view.*m_insert)(m_position, m_count, m_sizes, m_cells, m_styles, m_otherCount, m_flags, m_type);
    }
    bool IsRemoval() const override { return false; }

private:
    CBaseGridView& m_view;
    Insert m_insert;
    gridmodel::ROWCOL m_position;
    gridmodel::ROWCOL m_count;
    const std::vector<int32_t>* m_sizes;
    const std::vector<gridmodel::CGXStyle>* m_cells;
    const std::vector<gridmodel::CGXStyle>* m_styles;
    gridmodel::ROWCOL m_otherCount;
    unsigned m_flags;
    gridmodel::GXCmdType m_type;
};

class CRowColRemover : public CGridFunctor
{
public:
    using Remove = bool (CBaseGridView::*)(gridmodel::ROWCOL, gridmodel::ROWCOL, unsigned, gridmodel::GXCmdType);

    CRowColRemover(CBaseGridView& view, Remove remove, gridmodel::ROWCOL first, gridmodel::ROWCOL last,
                   unsigned flags, gridmodel::GXCmdType type)
        : m_view(view), m_remove(remove), m_first(first), m_last(last), m_flags(flags), m_type(type)
    {
    }

    bool operator()() override { return (m_view.*m_remove)(m_first, m_last, m_flags, m_type); }
    bool IsRemoval() const override { return true; }

private:
    CBaseGridView& m_view;
    Remove m_remove;
    gridmodel::ROWCOL m_first;
    gridmodel::ROWCOL m_last;
    unsigned m_flags;
    gridmodel::GXCmdType m_type;
};
