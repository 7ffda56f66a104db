#pragma once
// The grid kit's style sheet: a tabbed modal dialog that edits one cell style
// of a grid. Its pages take their values from the edited style when the
// dialog is filled and write them back when it is accepted; cancelling leaves
// the style as it was. The kit's own pages (alignment, number format, cell
// control, floating and merged cells while the grid's modes are on, the user
// attributes when the grid names any, base style) follow the pages a program
// puts in front of them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gridmodel/GXStyle.h"
#include "platform/gui/PropertySheet.h"

class QTableWidget;

namespace gridmodel
{
class CGXGridParam;
}

namespace gui
{
// A page of the kit's own.
class CGXStylePage : public CPropertyPage
{
public:
    using CPropertyPage::CPropertyPage;
    // Values from the style (before the page's window exists, or again).
    virtual void ReadStyle(const gridmodel::CGXStyle& style) = 0;
    // The page's values (its controls' when it was shown) into the style.
    virtual void WriteStyle(gridmodel::CGXStyle& style) = 0;
};

// Horizontal and vertical alignment and wrapping; an alignment left at
// "(unchanged)" and an indeterminate wrap box take the attribute out.
class CGXAlignmentPage : public CGXStylePage
{
public:
    static constexpr uint32_t kTemplate = 30200;
    static constexpr int kHorizontal = 30201;
    static constexpr int kVertical = 30202;
    static constexpr int kWrap = 30203;
    CGXAlignmentPage() : CGXStylePage(kTemplate) {}
    void ReadStyle(const gridmodel::CGXStyle& style) override;
    void WriteStyle(gridmodel::CGXStyle& style) override;

protected:
    bool OnInitDialog() override;

private:
    // -1 for not included.
    int m_horizontal = -1;
    int m_vertical = -1;
    int m_wrap = 2;
};

// The number format and decimal places; empty fields take them out.
class CGXFormatPage : public CGXStylePage
{
public:
    static constexpr uint32_t kTemplate = 30210;
    static constexpr int kFormat = 30211;
    static constexpr int kPlaces = 30212;
    CGXFormatPage() : CGXStylePage(kTemplate) {}
    void ReadStyle(const gridmodel::CGXStyle& style) override;
    void WriteStyle(gridmodel::CGXStyle& style) override;

protected:
    bool OnInitDialog() override;

private:
    std::wstring m_format;
    std::wstring m_places;
};

// The cell control (by id) and the read-only switch.
class CGXControlPage : public CGXStylePage
{
public:
    static constexpr uint32_t kTemplate = 30220;
    static constexpr int kControl = 30221;
    static constexpr int kReadOnly = 30222;
    CGXControlPage() : CGXStylePage(kTemplate) {}
    void ReadStyle(const gridmodel::CGXStyle& style) override;
    void WriteStyle(gridmodel::CGXStyle& style) override;

protected:
    bool OnInitDialog() override;

private:
    std::wstring m_control;
    int m_readOnly = 2;
};

// Floating text: whether the cell's text may float over empty neighbours,
// and whether a neighbour's text may float over the cell; an indeterminate
// box takes the attribute out.
class CGXFloatCellsPage : public CGXStylePage
{
public:
    static constexpr uint32_t kTemplate = 30280;
    static constexpr int kFloat = 30281;
    static constexpr int kFlood = 30282;
    CGXFloatCellsPage() : CGXStylePage(kTemplate) {}
    void ReadStyle(const gridmodel::CGXStyle& style) override;
    void WriteStyle(gridmodel::CGXStyle& style) override;

protected:
    bool OnInitDialog() override;

private:
    int m_float = 2;
    int m_flood = 2;
};

// The directions the cell merges with neighbours of the same text;
// "(unchanged)" takes the attribute out.
class CGXMergeCellsPage : public CGXStylePage
{
public:
    static constexpr uint32_t kTemplate = 30290;
    static constexpr int kMerge = 30291;
    CGXMergeCellsPage() : CGXStylePage(kTemplate) {}
    void ReadStyle(const gridmodel::CGXStyle& style) override;
    void WriteStyle(gridmodel::CGXStyle& style) override;

protected:
    bool OnInitDialog() override;

private:
    // The directions (GX_MERGE_*), -1 for not included.
    int m_merge = -1;
};

// The named base style the style builds on.
class CGXBaseStylePage : public CGXStylePage
{
public:
    static constexpr uint32_t kTemplate = 30230;
    static constexpr int kBaseStyle = 30231;
    explicit CGXBaseStylePage(const gridmodel::CGXGridParam* param) : CGXStylePage(kTemplate), m_param(param) {}
    void ReadStyle(const gridmodel::CGXStyle& style) override;
    void WriteStyle(gridmodel::CGXStyle& style) override;

protected:
    bool OnInitDialog() override;

private:
    const gridmodel::CGXGridParam* m_param;
    // The base style's id, -1 for none.
    int m_base = -1;
    std::vector<uint16_t> m_ids;
};

// The user attributes the grid names (its styles map), one row each with
// the style's value: an edited value is set (keeping the attribute's class),
// an emptied one taken out; attributes the grid does not name stay as they are.
class CGXUserAttributePage : public CGXStylePage
{
public:
    static constexpr uint32_t kTemplate = 30270;
    static constexpr int kList = 30271;
    explicit CGXUserAttributePage(const gridmodel::CGXGridParam* param) : CGXStylePage(kTemplate), m_param(param) {}
    void ReadStyle(const gridmodel::CGXStyle& style) override;
    void WriteStyle(gridmodel::CGXStyle& style) override;

protected:
    bool OnInitDialog() override;

private:
    const gridmodel::CGXGridParam* m_param;
    std::vector<uint16_t> m_ids;
    std::vector<std::wstring> m_values;
    QTableWidget* m_table = nullptr;
};

class CGXStyleSheet : public CPropertySheet
{
public:
    enum KitPage
    {
        pageAlignment,
        pageFormat,
        pageControl,
        pageBaseStyle,
        pageUserAttributes,
        pageFloatCells,
        pageMergeCells,
    };

    // Edits a style of the grid whose parameter object is given (its base
    // styles are offered).
    CGXStyleSheet(const std::wstring& caption, const gridmodel::CGXGridParam* param, QWidget* parent = nullptr);
    ~CGXStyleSheet() override;

    gridmodel::CGXStyle& GetStyle() { return m_style; }
    void SetStyle(const gridmodel::CGXStyle& style) { m_style = style; }
    const gridmodel::CGXGridParam* GetParam() const { return m_param; }

    // Makes the pages, fills them from the style and runs the sheet; OK
    // writes the pages into the style. Answers IDOK or IDCANCEL.
    int DoModal();
    // The same without running: made, filled and shown modelessly; Accept
    // then writes the pages as OK does.
    bool CreateModeless(QWidget* parent = nullptr);
    void Accept() { ExchangeStyle(true); }

protected:
    // Adds the pages in tab order; the kit sheet adds its own pages:
    // alignment, format, control, floating cells (while the grid's
    // floating-cells mode is on), merged cells (while its merge-cells mode
    // is on), user attributes (when its styles map names any), based-on.
    virtual void CreatePages();
    // Appends one of the kit's pages (owned by the sheet).
    void AddKitPage(KitPage page);
    // Moves values between the style and the pages: into the style when
    // save is set, into the pages otherwise. The kit sheet does its own pages.
    virtual void ExchangeStyle(bool save);

private:
    void Prepare();

    const gridmodel::CGXGridParam* m_param;
    gridmodel::CGXStyle m_style;
    std::vector<std::unique_ptr<CGXStylePage>> m_kitPages;
    bool m_prepared = false;
};

// The font faces the kit offers, sorted.
std::vector<std::wstring> GetKitFontFaces();
}
