#include "platform/gui/GXStyleSheet.h"

#include <algorithm>
#include <cwchar>

#include <QComboBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>

#include "platform/gridmodel/GXGridParam.h"
#include "platform/gui/QtText.h"

namespace gui
{
namespace
{
QComboBox* StyleSheetCombo(const CDialog& page, int id) { return qobject_cast<QComboBox*>(page.GetDlgItem(id)); }

// A whole number 0..65535 of a field, or nothing.
bool StyleSheetNumber(const std::wstring& text, uint16_t& value)
{
    if (text.empty())
        return false;
    wchar_t* end = nullptr;
    const unsigned long number = std::wcstoul(text.c_str(), &end, 10);
    if (*end != L'\0' || number > 0xFFFF || text[0] == L'-')
        return false;
    value = static_cast<uint16_t>(number);
    return true;
}
}

std::vector<std::wstring> GetKitFontFaces()
{
    std::vector<std::wstring> faces;
    for (const QString& family : QFontDatabase::families())
        faces.push_back(FromQString(family));
    std::sort(faces.begin(), faces.end());
    faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
    return faces;
}

// Alignment.
void CGXAlignmentPage::ReadStyle(const gridmodel::CGXStyle& style)
{
    m_horizontal = style.GetIncludeHorizontalAlignment() ? static_cast<int>(style.GetHorizontalAlignment()) : -1;
    m_vertical = style.GetIncludeVerticalAlignment() ? static_cast<int>(style.GetVerticalAlignment()) : -1;
    m_wrap = style.GetIncludeWrapText() ? (style.GetWrapText() ? 1 : 0) : 2;
}

bool CGXAlignmentPage::OnInitDialog()
{
    if (!CGXStylePage::OnInitDialog())
        return false;
    if (QComboBox* h = StyleSheetCombo(*this, kHorizontal))
    {
        h->addItems({QStringLiteral("(unchanged)"), QStringLiteral("Left"), QStringLiteral("Centre"),
                     QStringLiteral("Right")});
        h->setCurrentIndex(m_horizontal + 1);
    }
    if (QComboBox* v = StyleSheetCombo(*this, kVertical))
    {
        v->addItems({QStringLiteral("(unchanged)"), QStringLiteral("Top"), QStringLiteral("Centre"),
                     QStringLiteral("Bottom")});
        v->setCurrentIndex(m_vertical + 1);
    }
    CheckDlgButton(this, kWrap, m_wrap);
    return true;
}

void CGXAlignmentPage::WriteStyle(gridmodel::CGXStyle& style)
{
    if (IsWindowCreated())
    {
        if (QComboBox* h = StyleSheetCombo(*this, kHorizontal))
            m_horizontal = h->currentIndex() - 1;
        if (QComboBox* v = StyleSheetCombo(*this, kVertical))
            m_vertical = v->currentIndex() - 1;
        m_wrap = IsDlgButtonChecked(this, kWrap);
    }
    if (m_horizontal >= 0 && m_horizontal <= 2)
        style.SetHorizontalAlignment(static_cast<gridmodel::GXHorizontalAlignment>(m_horizontal));
    else
        style.SetIncludeHorizontalAlignment(false);
    if (m_vertical >= 0 && m_vertical <= 2)
        style.SetVerticalAlignment(static_cast<gridmodel::GXVerticalAlignment>(m_vertical));
    else
        style.SetIncludeVerticalAlignment(false);
    if (m_wrap == 2)
        style.SetIncludeWrapText(false);
    else
        style.SetWrapText(m_wrap == 1);
}

// Number format.
void CGXFormatPage::ReadStyle(const gridmodel::CGXStyle& style)
{
    m_format = style.GetIncludeFormat() ? std::to_wstring(style.GetFormat()) : std::wstring();
    m_places = style.GetIncludePlaces() ? std::to_wstring(style.GetPlaces()) : std::wstring();
}

bool CGXFormatPage::OnInitDialog()
{
    if (!CGXStylePage::OnInitDialog())
        return false;
    SetWindowTextOf(GetDlgItem(kFormat), m_format);
    SetWindowTextOf(GetDlgItem(kPlaces), m_places);
    return true;
}

void CGXFormatPage::WriteStyle(gridmodel::CGXStyle& style)
{
    if (IsWindowCreated())
    {
        m_format = GetWindowTextOf(GetDlgItem(kFormat));
        m_places = GetWindowTextOf(GetDlgItem(kPlaces));
    }
    uint16_t value = 0;
    if (StyleSheetNumber(m_format, value))
        style.SetFormat(value);
    else
        style.SetIncludeFormat(false);
    if (StyleSheetNumber(m_places, value))
        style.SetPlaces(value);
    else
        style.SetIncludePlaces(false);
}

// Cell control.
void CGXControlPage::ReadStyle(const gridmodel::CGXStyle& style)
{
    m_control = style.GetIncludeControl() ? std::to_wstring(style.GetControl()) : std::wstring();
    m_readOnly = style.GetIncludeReadOnly() ? (style.GetReadOnly() ? 1 : 0) : 2;
}

bool CGXControlPage::OnInitDialog()
{
    if (!CGXStylePage::OnInitDialog())
        return false;
    SetWindowTextOf(GetDlgItem(kControl), m_control);
    CheckDlgButton(this, kReadOnly, m_readOnly);
    return true;
}

void CGXControlPage::WriteStyle(gridmodel::CGXStyle& style)
{
    if (IsWindowCreated())
    {
        m_control = GetWindowTextOf(GetDlgItem(kControl));
        m_readOnly = IsDlgButtonChecked(this, kReadOnly);
    }
    uint16_t value = 0;
    if (StyleSheetNumber(m_control, value))
        style.SetControl(value);
    else
        style.SetIncludeControl(false);
    if (m_readOnly == 2)
        style.SetIncludeReadOnly(false);
    else
        style.SetReadOnly(m_readOnly == 1);
}

// Floating cells.
void CGXFloatCellsPage::ReadStyle(const gridmodel::CGXStyle& style)
{
    m_float = style.GetIncludeFloatCell() ? (style.GetFloatCell() ? 1 : 0) : 2;
    m_flood = style.GetIncludeFloodCell() ? (style.GetFloodCell() ? 1 : 0) : 2;
}

bool CGXFloatCellsPage::OnInitDialog()
{
    if (!CGXStylePage::OnInitDialog())
        return false;
    CheckDlgButton(this, kFloat, m_float);
    CheckDlgButton(this, kFlood, m_flood);
    return true;
}

void CGXFloatCellsPage::WriteStyle(gridmodel::CGXStyle& style)
{
    if (IsWindowCreated())
    {
        m_float = IsDlgButtonChecked(this, kFloat);
        m_flood = IsDlgButtonChecked(this, kFlood);
    }
    if (m_float == 2)
        style.SetIncludeFloatCell(false);
    else
        style.SetFloatCell(m_float == 1);
    if (m_flood == 2)
        style.SetIncludeFloodCell(false);
    else
        style.SetFloodCell(m_flood == 1);
}

// Merged cells.
void CGXMergeCellsPage::ReadStyle(const gridmodel::CGXStyle& style)
{
    m_merge = style.GetIncludeMergeCell() ? style.GetMergeCell() : -1;
}

bool CGXMergeCellsPage::OnInitDialog()
{
    if (!CGXStylePage::OnInitDialog())
        return false;
    if (QComboBox* merge = StyleSheetCombo(*this, kMerge))
    {
        // In the order of the directions' values, after "(unchanged)".
        merge->addItems({QStringLiteral("(unchanged)"), QStringLiteral("Never"), QStringLiteral("Across"),
                         QStringLiteral("Down"), QStringLiteral("Across and down")});
        merge->setCurrentIndex(m_merge + 1);
    }
    return true;
}

void CGXMergeCellsPage::WriteStyle(gridmodel::CGXStyle& style)
{
    if (IsWindowCreated())
        if (QComboBox* merge = StyleSheetCombo(*this, kMerge))
            m_merge = merge->currentIndex() - 1;
    if (m_merge >= gridmodel::GX_MERGE_DISABLED && m_merge <= gridmodel::GX_MERGE_BOTH)
        style.SetMergeCell(static_cast<uint8_t>(m_merge));
    else
        style.SetIncludeMergeCell(false);
}

// Base style.
void CGXBaseStylePage::ReadStyle(const gridmodel::CGXStyle& style)
{
    m_base = style.GetIncludeBaseStyle() ? style.GetBaseStyle() : -1;
}

bool CGXBaseStylePage::OnInitDialog()
{
    if (!CGXStylePage::OnInitDialog())
        return false;
    QComboBox* combo = StyleSheetCombo(*this, kBaseStyle);
    if (!combo)
        return true;
    combo->addItem(QStringLiteral("(none)"));
    m_ids.clear();
    if (m_param)
        for (uint16_t id : m_param->GetStylesMap().GetStyleIds())
        {
            m_ids.push_back(id);
            combo->addItem(ToQString(m_param->GetStylesMap().GetStyleName(id)));
            if (static_cast<int>(id) == m_base)
                combo->setCurrentIndex(combo->count() - 1);
        }
    return true;
}

void CGXBaseStylePage::WriteStyle(gridmodel::CGXStyle& style)
{
    if (IsWindowCreated())
        if (QComboBox* combo = StyleSheetCombo(*this, kBaseStyle))
        {
            const int index = combo->currentIndex() - 1;
            m_base = index >= 0 && index < static_cast<int>(m_ids.size()) ? m_ids[static_cast<size_t>(index)] : -1;
        }
    if (m_base >= 0)
        style.SetBaseStyle(static_cast<uint16_t>(m_base));
    else
        style.SetIncludeBaseStyle(false);
}

// User attributes.
void CGXUserAttributePage::ReadStyle(const gridmodel::CGXStyle& style)
{
    m_ids.clear();
    m_values.clear();
    if (!m_param)
        return;
    for (const auto& [id, name] : m_param->GetStylesMap().GetUserAttributeNames())
    {
        m_ids.push_back(id);
        const gridmodel::CGXAbstractUserAttribute* attribute = style.GetUserAttribute(id);
        m_values.push_back(attribute ? attribute->GetValue() : std::wstring());
    }
}

bool CGXUserAttributePage::OnInitDialog()
{
    if (!CGXStylePage::OnInitDialog())
        return false;
    m_table = new QTableWidget(static_cast<int>(m_ids.size()), 2);
    if (!SubclassDlgItem(kList, *m_table))
    {
        delete m_table;
        m_table = nullptr;
        return true;
    }
    m_table->setHorizontalHeaderLabels({QStringLiteral("Attribute"), QStringLiteral("Value")});
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    const auto& names = m_param->GetStylesMap().GetUserAttributeNames();
    for (size_t i = 0; i < m_ids.size(); ++i)
    {
        const auto name = names.find(m_ids[i]);
        auto* nameItem = new QTableWidgetItem(ToQString(name != names.end() ? name->second : std::wstring()));
        nameItem->setFlags(Qt::ItemIsEnabled);
        m_table->setItem(static_cast<int>(i), 0, nameItem);
        m_table->setItem(static_cast<int>(i), 1, new QTableWidgetItem(ToQString(m_values[i])));
    }
    m_table->resizeColumnToContents(0);
    return true;
}

void CGXUserAttributePage::WriteStyle(gridmodel::CGXStyle& style)
{
    if (IsWindowCreated() && m_table)
        for (size_t i = 0; i < m_ids.size() && static_cast<int>(i) < m_table->rowCount(); ++i)
            if (const QTableWidgetItem* item = m_table->item(static_cast<int>(i), 1))
                m_values[i] = FromQString(item->text());
    for (size_t i = 0; i < m_ids.size(); ++i)
    {
        const uint16_t id = m_ids[i];
        const gridmodel::CGXAbstractUserAttribute* held = style.GetUserAttribute(id);
        if (m_values[i].empty())
            style.SetIncludeUserAttribute(id, false);
        else if (!held)
            style.SetUserAttribute(id, m_values[i]);
        else if (held->GetValue() != m_values[i])
        {
            // The same class with the new value.
            std::unique_ptr<gridmodel::CGXAbstractUserAttribute> changed = held->Clone();
            changed->SetValue(m_values[i]);
            style.SetUserAttributePtr(id, std::move(changed));
        }
    }
}

// The sheet.
CGXStyleSheet::CGXStyleSheet(const std::wstring& caption, const gridmodel::CGXGridParam* param, QWidget* parent)
    : CPropertySheet(caption, parent), m_param(param)
{
    SetTabMode();
}

CGXStyleSheet::~CGXStyleSheet() = default;

void CGXStyleSheet::CreatePages()
{
    for (KitPage page : {pageAlignment, pageFormat, pageControl})
        AddKitPage(page);
    if (m_param && m_param->GetFloatCellsMode() != 0)
        AddKitPage(pageFloatCells);
    if (m_param && m_param->GetMergeCellsMode() != 0)
        AddKitPage(pageMergeCells);
    if (m_param && m_param->GetStylesMap().HasUserAttributes())
        AddKitPage(pageUserAttributes);
    AddKitPage(pageBaseStyle);
}

void CGXStyleSheet::AddKitPage(KitPage page)
{
    std::unique_ptr<CGXStylePage> made;
    switch (page)
    {
    case pageAlignment: made = std::make_unique<CGXAlignmentPage>(); break;
    case pageFormat: made = std::make_unique<CGXFormatPage>(); break;
    case pageControl: made = std::make_unique<CGXControlPage>(); break;
    case pageBaseStyle: made = std::make_unique<CGXBaseStylePage>(m_param); break;
    case pageUserAttributes: made = std::make_unique<CGXUserAttributePage>(m_param); break;
    case pageFloatCells: made = std::make_unique<CGXFloatCellsPage>(); break;
    case pageMergeCells: made = std::make_unique<CGXMergeCellsPage>(); break;
    }
    AddPage(made.get());
    m_kitPages.push_back(std::move(made));
}

void CGXStyleSheet::ExchangeStyle(bool save)
{
    for (const auto& page : m_kitPages)
    {
        if (save)
            page->WriteStyle(m_style);
        else
            page->ReadStyle(m_style);
    }
}

void CGXStyleSheet::Prepare()
{
    if (m_prepared)
        return;
    m_prepared = true;
    CreatePages();
    ExchangeStyle(false);
}

int CGXStyleSheet::DoModal()
{
    Prepare();
    const int result = CPropertySheet::DoModal();
    if (result == IDOK)
        ExchangeStyle(true);
    return result;
}

bool CGXStyleSheet::CreateModeless(QWidget* parent)
{
    Prepare();
    return Create(parent);
}
}
