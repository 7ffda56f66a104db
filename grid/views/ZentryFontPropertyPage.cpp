#include "grid/views/ZentryFontPropertyPage.h"

#include <cmath>
#include <cstdio>
#include <cwchar>

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QWidget>

#include "platform/gui/Drawing.h"
#include "platform/gui/GXStyleSheet.h"
#include "platform/gui/QtText.h"
#include "platform/gui/Resources.h"
#include "platform/windowing/SysColours.h"
#include "ui/controls/ColourCombo.h"

using gridmodel::CGXFont;

namespace
{
// The entries of a resource string: one a line, empty lines skipped.
std::vector<std::wstring> FontPageEntries(uint32_t id)
{
    std::vector<std::wstring> entries;
    const std::wstring text = gui::LoadResourceString(id);
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring entry = text.substr(start, end - start);
        if (!entry.empty() && entry.back() == L'\r')
            entry.pop_back();
        if (!entry.empty())
            entries.push_back(entry);
        start = end + 1;
    }
    return entries;
}

std::wstring FontPageFormat(const wchar_t* format, double value)
{
    wchar_t buffer[64];
    std::swprintf(buffer, 64, format, value);
    return buffer;
}

// The kit's font sample: the text in the font, turned by its orientation, in
// the colour.
class CFontPageSample : public QWidget
{
public:
    void Show(const CGXFont& font, COLORREF colour)
    {
        m_font = font;
        m_colour = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(QColor(Qt::gray));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        QFont font;
        if (m_font.GetInclude(CGXFont::partFaceName))
            font.setFamily(gui::ToQString(m_font.GetFaceName()));
        if (m_font.GetInclude(CGXFont::partSize))
            font.setPointSizeF(m_font.GetSize());
        if (m_font.GetInclude(CGXFont::partWeight))
            font.setWeight(m_font.GetWeight() >= 700 ? QFont::Bold : QFont::Normal);
        font.setItalic(m_font.GetInclude(CGXFont::partItalic) && m_font.GetItalic());
        font.setUnderline(m_font.GetInclude(CGXFont::partUnderline) && m_font.GetUnderline());
        font.setStrikeOut(m_font.GetInclude(CGXFont::partStrikeOut) && m_font.GetStrikeOut());
        painter.setFont(font);
        painter.setPen(gui::ToQColor(m_colour));
        painter.translate(rect().center());
        if (m_font.GetInclude(CGXFont::partOrientation))
            painter.rotate(-m_font.GetOrientation() / 10.0);
        const QRect box(-width() / 2, -height() / 2, width(), height());
        painter.drawText(box, Qt::AlignCenter, QStringLiteral("AaBbYyZz"));
    }

private:
    CGXFont m_font;
    COLORREF m_colour = 0;
};
}

CZentryFontPropertyPage::CZentryFontPropertyPage() : CZentryPropertyPage(kTemplate) {}

CZentryFontPropertyPage::CZentryFontPropertyPage(const CGXFont& font) : CZentryPropertyPage(kTemplate), m_font(font)
{
}

CZentryFontPropertyPage::~CZentryFontPropertyPage() = default;

void CZentryFontPropertyPage::InitFromStyle(const gridmodel::CGXStyle& style)
{
    if (style.GetIncludeFont())
        m_font = style.GetFont();
    if (style.GetIncludeTextColour())
    {
        m_colour = style.GetTextColour();
        m_hasColour = true;
    }
    else
        m_hasColour = false;
}

void CZentryFontPropertyPage::ApplyToStyle(gridmodel::CGXStyle& style)
{
    if (m_font.IsEmpty())
        style.SetIncludeFont(false);
    else
        style.SetFont(m_font, gridmodel::modifyCopy);
    if (m_hasColour)
        style.SetTextColour(m_colour);
    else
        style.SetIncludeTextColour(false);
}

int CZentryFontPropertyPage::StyleEntryOf(const CGXFont& font)
{
    const bool hasWeight = font.GetInclude(CGXFont::partWeight);
    const bool hasItalic = font.GetInclude(CGXFont::partItalic);
    const bool heavy = hasWeight && font.GetWeight() >= 700;
    const bool italic = hasItalic && font.GetItalic();
    if (hasWeight && !heavy && hasItalic && !italic)
        return 0;
    if (heavy && italic)
        return 3;
    if (italic)
        return 1;
    if (heavy)
        return 2;
    if (hasWeight && !heavy && !hasItalic)
        return 4;
    if (!hasWeight && hasItalic && !italic)
        return 5;
    return -1;
}

void CZentryFontPropertyPage::ApplyStyleEntry(int entry, CGXFont& font)
{
    // Weight then italic per entry; -1 leaves the attribute unset.
    static constexpr int kTable[6][2] = {{400, 0}, {-1, 1}, {700, -1}, {700, 1}, {400, -1}, {-1, 0}};
    font.SetInclude(CGXFont::partWeight, false);
    font.SetInclude(CGXFont::partItalic, false);
    if (entry < 0 || entry >= 6)
        return;
    if (kTable[entry][0] >= 0)
        font.SetWeight(kTable[entry][0]);
    if (kTable[entry][1] >= 0)
        font.SetItalic(kTable[entry][1] == 1);
}

QComboBox* CZentryFontPropertyPage::Combo(int id) const { return qobject_cast<QComboBox*>(GetDlgItem(id)); }

bool CZentryFontPropertyPage::OnInitDialog()
{
    if (!CZentryPropertyPage::OnInitDialog())
        return false;
    m_filling = true;
    auto* sample = new CFontPageSample;
    SubclassDlgItem(kPreview, *sample);
    m_colourCombo = std::make_unique<CColourCombo>(kColourCombo, kColourButton, L"Default");
    if (m_hasColour)
        m_colourCombo->Initialise(*this, m_colour);
    else
        m_colourCombo->Initialise(*this);

    if (QComboBox* faces = Combo(kFaceBox))
    {
        const std::vector<std::wstring> list = gui::GetKitFontFaces();
        for (size_t i = 0; i < list.size(); ++i)
            faces->addItem(gui::ToQString(list[i]), static_cast<qlonglong>(i));
        faces->setCurrentIndex(-1);
        faces->setEditText(QString());
    }
    const std::pair<int, uint32_t> lists[] = {{kSizeCombo, 20055}, {kOrientation, 20063}, {kStyleCombo, 20054}};
    for (const auto& [id, string] : lists)
        if (QComboBox* combo = Combo(id))
        {
            for (const std::wstring& entry : FontPageEntries(string))
                combo->addItem(gui::ToQString(entry));
            combo->setCurrentIndex(-1);
            if (combo->isEditable())
                combo->setEditText(QString());
        }

    if (QComboBox* faces = Combo(kFaceBox); faces && m_font.GetInclude(CGXFont::partFaceName))
    {
        const int index = faces->findText(gui::ToQString(m_font.GetFaceName()), Qt::MatchFixedString);
        faces->setCurrentIndex(index);
        if (index < 0)
            faces->setEditText(gui::ToQString(m_font.GetFaceName()));
    }
    if (QComboBox* styles = Combo(kStyleCombo))
        styles->setCurrentIndex(StyleEntryOf(m_font) < styles->count() ? StyleEntryOf(m_font) : -1);
    auto putNumber = [this](int id, const std::wstring& text) {
        QComboBox* combo = Combo(id);
        if (!combo || combo->count() == 0)
            return;
        const int index = combo->findText(gui::ToQString(text), Qt::MatchExactly);
        combo->setCurrentIndex(index);
        if (index < 0 && combo->isEditable())
            combo->setEditText(gui::ToQString(text));
    };
    if (m_font.GetInclude(CGXFont::partSize))
        putNumber(kSizeCombo, FontPageFormat(L"%g", m_font.GetSize()));
    if (m_font.GetInclude(CGXFont::partOrientation))
        putNumber(kOrientation, std::to_wstring(m_font.GetOrientation() / 10));
    auto check = [this](int id, CGXFont::Part part, bool on) {
        gui::CheckDlgButton(this, id, m_font.GetInclude(part) ? (on ? 1 : 0) : 2);
    };
    check(kStrikeOut, CGXFont::partStrikeOut, m_font.GetStrikeOut());
    check(kUnderline, CGXFont::partUnderline, m_font.GetUnderline());
    m_filling = false;
    UpdatePreview();
    return true;
}

void CZentryFontPropertyPage::ReadControls()
{
    if (!IsWindowCreated() || m_filling)
        return;
    CGXFont font;
    if (QComboBox* faces = Combo(kFaceBox))
    {
        const int index = faces->findText(faces->currentText(), Qt::MatchFixedString);
        if (!faces->currentText().isEmpty() && index >= 0)
            font.SetFaceName(gui::FromQString(faces->itemText(index)));
    }
    if (QComboBox* styles = Combo(kStyleCombo))
        ApplyStyleEntry(styles->currentIndex(), font);
    if (QComboBox* sizes = Combo(kSizeCombo))
    {
        const std::wstring text = gui::FromQString(sizes->currentText().trimmed());
        wchar_t* end = nullptr;
        const double size = std::wcstod(text.c_str(), &end);
        if (!text.empty() && end && *end == L'\0' && std::isfinite(size) && size > 0)
            font.SetSize(size);
    }
    if (QComboBox* turns = Combo(kOrientation))
    {
        const std::wstring text = gui::FromQString(turns->currentText().trimmed());
        wchar_t* end = nullptr;
        const long degrees = std::wcstol(text.c_str(), &end, 10);
        if (!text.empty() && end != text.c_str() && degrees > -100000 && degrees < 100000)
            font.SetOrientation(static_cast<int32_t>(degrees * 10));
    }
    const int strike = gui::IsDlgButtonChecked(this, kStrikeOut);
    if (strike != 2)
        font.SetStrikeOut(strike == 1);
    const int underline = gui::IsDlgButtonChecked(this, kUnderline);
    if (underline != 2)
        font.SetUnderline(underline == 1);
    m_font = font;
    m_hasColour = m_colourCombo && m_colourCombo->HasColour();
    if (m_hasColour)
        m_colour = static_cast<COLORREF>(GetComboSelectedData(*m_colourCombo)) & 0xFFFFFFu;
    UpdatePreview();
}

void CZentryFontPropertyPage::UpdatePreview()
{
    if (auto* sample = dynamic_cast<CFontPageSample*>(GetDlgItem(kPreview)))
        sample->Show(m_font, m_hasColour ? m_colour : RGB(0, 0, 0));
}

bool CZentryFontPropertyPage::OnCommand(int id, int code)
{
    switch (id)
    {
    case kFaceBox:
    case kStyleCombo:
    case kSizeCombo:
    case kOrientation:
        if (code == gui::CBN_SELCHANGE)
        {
            QComboBox* combo = Combo(id);
            if (combo && combo->isEditable() && combo->currentIndex() >= 0)
                combo->setEditText(combo->itemText(combo->currentIndex()));
            ReadControls();
            return true;
        }
        if (code == gui::CBN_EDITCHANGE)
        {
            ReadControls();
            return true;
        }
        break;
    case kStrikeOut:
    case kUnderline:
        if (code == gui::BN_CLICKED)
        {
            ReadControls();
            return true;
        }
        break;
    case kColourCombo:
        if (code == gui::CBN_SELCHANGE)
        {
            ReadControls();
            return true;
        }
        break;
    default: break;
    }
    return CZentryPropertyPage::OnCommand(id, code);
}

bool CZentryFontPropertyPage::OnKillActive()
{
    // Leaving the page leaves its combos too.
    ReadControls();
    return true;
}
