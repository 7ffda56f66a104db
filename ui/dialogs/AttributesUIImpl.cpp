#include "ui/dialogs/AttributesUIImpl.h"

#include <algorithm>
#include <cmath>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>

#include <boost/format.hpp>

#include "foundation/DateList.h"
#include "foundation/PrecisionDouble.h"
#include "foundation/ValueText.h"
#include "platform/gui/DateTimeCtrl.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/QtText.h"
#include "foundation/PartialDate.h"
#include "pricefmt/DataTypeControlChoicesList.h"
#include "pricefmt/DataTypeDefBool.h"
#include "pricefmt/DataTypeDefDateTime.h"
#include "pricefmt/DataTypeDefDouble.h"
#include "pricefmt/DataTypeDefInteger.h"
#include "pricefmt/DataTypeDefMultiDateTime.h"
#include "pricefmt/DataTypeDefMultiDouble.h"
#include "pricefmt/DataTypeDefString.h"
#include "pricefmt/FieldSelector.h"
#include "pricefmt/ValueText.h"
#include "ui/edits/DoubleEditWnd.h"
#include "ui/dialogs/OptionStrategyTerms.h"

namespace
{
using PrcFmt::CAttribValsCollection;

// Attribute values of the combo box kinds in their data fields.
template <typename T> struct ComboField;
template <> struct ComboField<int32_t>
{
    static bool Get(const CDataField& f, int32_t& v) { return f.GetInt32(v); }
    static bool Set(CDataField& f, int32_t v) { return f.SetInt32(v); }
};
template <> struct ComboField<double>
{
    static bool Get(const CDataField& f, double& v) { return f.GetDouble(v); }
    static bool Set(CDataField& f, double v) { return f.SetDouble(v); }
};
template <> struct ComboField<std::wstring>
{
    static bool Get(const CDataField& f, std::wstring& v) { return f.GetString(v); }
    static bool Set(CDataField& f, const std::wstring& v) { return f.SetString(v); }
};
template <> struct ComboField<bool>
{
    static bool Get(const CDataField& f, bool& v) { return f.GetBool(v); }
    static bool Set(CDataField& f, bool v) { return f.SetBool(v); }
};
template <> struct ComboField<CSystemTime>
{
    static bool Get(const CDataField& f, CSystemTime& v) { return f.GetSystemTime(v); }
    static bool Set(CDataField& f, const CSystemTime& v) { return f.SetSystemTime(v); }
};

std::wstring FormatWithDecimals(double value, int minimumDecimals, int maximumDecimals)
{
    std::wstring text;
    FormatDoubleWithUserLocale(value, minimumDecimals, maximumDecimals, text);
    return text;
}

std::wstring FormatDay(const SYSTEMTIME& date) { return PrcFmt::FormatDatePattern(date, L"%d-%b-%Y"); }

template <typename... Args> std::wstring Printf(const wchar_t* pattern, const Args&... args)
{
    boost::wformat format(pattern);
    format.exceptions(boost::io::no_error_bits);
    (format % ... % args);
    return format.str();
}

// The item-count texts shared by both list kinds; empty when the count is
// allowed or the bounds contradict each other.
bool CountFails(size_t count, int32_t minimum, int32_t maximum, std::wstring& message)
{
    const auto n = static_cast<int64_t>(count);
    if (n >= minimum && n <= maximum)
        return false;
    if (minimum < maximum)
        message = Printf(L"Between %d and %d items(s) are required.", minimum, maximum);
    else if (minimum == maximum)
        message = Printf(L"%d field(s) are required.", minimum);
    else
        message.clear();
    return true;
}

std::wstring WindowText(const QWidget& control) { return gui::GetWindowTextOf(&control); }
}

// The common validator part.

const CDataField* CAttributesUIImpl::CAttrValidator::GetStored(const CAttribValsCollection& values) const
{
    if (m_position.format >= values.GetEntryCount())
        return nullptr;
    return values.GetEntry(m_position.format).values.GetValue(m_position.index, m_side);
}

CDataField* CAttributesUIImpl::CAttrValidator::GetWritable(CAttribValsCollection& values) const
{
    if (m_position.format >= values.GetEntryCount())
        return nullptr;
    PrcFmt::CAttribValueList& list = values.GetEntry(m_position.format).values;
    if (m_position.index >= list.GetCount())
        return nullptr;
    return &list.GetWritableValue(m_position.index, m_side);
}

void CAttributesUIImpl::CAttrValidator::Fail(const CDataTypeDef& definition, const std::wstring& built) const
{
    throw XValidationFailure(definition.ValidationText.empty() ? built : definition.ValidationText, m_position);
}

// Combo boxes: the item data is the choice's place in the definition's list.

template <typename T>
bool CAttributesUIImpl::CAttrComboValidator<T>::Write(CAttribValsCollection& values, QComboBox& control) const
{
    const auto* choices = dynamic_cast<const CDataTypeControlChoicesList<T>*>(m_definition.GetControl());
    if (!choices)
        return false;
    T stored{};
    bool haveStored = false;
    if (const CDataField* field = GetStored(values))
        haveStored = ComboField<T>::Get(*field, stored);
    if constexpr (std::is_same_v<T, std::wstring>)
        haveStored = true; // nothing stored matches an empty choice
    control.clear();
    const QFontMetrics metrics(control.font());
    int widest = 0;
    int selected = -1;
    const auto& list = choices->GetChoices();
    for (size_t i = 0; i < list.size(); ++i)
    {
        control.addItem(gui::ToQString(list[i].name), QVariant(static_cast<qulonglong>(i)));
        const int index = control.count() - 1;
        if (index < 0 || static_cast<size_t>(index) != i)
            return false;
        // With equal values the last one stays selected.
        if (haveStored && list[i].value == stored)
            selected = index;
        widest = std::max(widest, metrics.horizontalAdvance(gui::ToQString(list[i].name)));
    }
    control.setCurrentIndex(selected);
    // The drop-down list is made wide enough for the widest item; it never
    // shrinks.
    QStyle* style = control.style();
    const int edges = 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &control);
    const int scrollBar = style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &control);
    const int wanted = widest + edges + scrollBar;
    if (QWidget* view = control.view(); view && wanted > view->minimumWidth())
        view->setMinimumWidth(wanted);
    return true;
}

template <typename T>
bool CAttributesUIImpl::CAttrComboValidator<T>::IsValid(CAttribValsCollection&, QComboBox& control) const
{
    if (control.currentIndex() < 0)
        throw XValidationFailure(L"You have not selected a value", GetPosition());
    return true;
}

template <typename T>
bool CAttributesUIImpl::CAttrComboValidator<T>::Read(CAttribValsCollection& values, QComboBox& control) const
{
    IsValid(values, control);
    const auto* choices = dynamic_cast<const CDataTypeControlChoicesList<T>*>(m_definition.GetControl());
    const QVariant data = control.currentData();
    if (!choices || !data.isValid())
        return false;
    const auto index = static_cast<size_t>(data.toULongLong());
    if (index >= choices->GetChoices().size())
        return false;
    CDataField* field = GetWritable(values);
    return field && ComboField<T>::Set(*field, choices->GetChoices()[index].value);
}

template class CAttributesUIImpl::CAttrComboValidator<int32_t>;
template class CAttributesUIImpl::CAttrComboValidator<double>;
template class CAttributesUIImpl::CAttrComboValidator<std::wstring>;
template class CAttributesUIImpl::CAttrComboValidator<bool>;
template class CAttributesUIImpl::CAttrComboValidator<CSystemTime>;

// Integers in a decimal edit without decimals.

int32_t CAttributesUIImpl::CAttrIntEditValidator::ValueOf(const CDoubleEditWnd& control)
{
    const double value = std::trunc(control.GetEdit().GetValue());
    if (!(value > INT32_MIN))
        return INT32_MIN;
    if (!(value < INT32_MAX))
        return INT32_MAX;
    return static_cast<int32_t>(value);
}

bool CAttributesUIImpl::CAttrIntEditValidator::Write(CAttribValsCollection& values, CDoubleEditWnd& control) const
{
    control.GetEdit().SetDecimals(0, 0);
    const CDataField* field = GetStored(values);
    int32_t value = 0;
    return field && field->GetInt32(value) && control.GetEdit().SetValue(value);
}

bool CAttributesUIImpl::CAttrIntEditValidator::IsValid(CAttribValsCollection&, CDoubleEditWnd& control) const
{
    const int32_t value = ValueOf(control);
    if (m_definition.IsValidInteger(value, CDataTypeDef::OptionSkipReadOnly))
        return true;
    const int32_t step = m_definition.MinStepping;
    if (step == 0 || static_cast<int64_t>(value) % step != 0)
        Fail(m_definition, Printf(L"Invalid tick size.\nThe value must be in increments of %d", step));
    Fail(m_definition, Printf(L"The value must be between %d and %d", m_definition.MinValue, m_definition.MaxValue));
}

bool CAttributesUIImpl::CAttrIntEditValidator::Read(CAttribValsCollection& values, CDoubleEditWnd& control) const
{
    IsValid(values, control);
    CDataField* field = GetWritable(values);
    return field && field->SetInt32(ValueOf(control));
}

// Doubles in a decimal edit.

bool CAttributesUIImpl::CAttrDoubleEditValidator::Write(CAttribValsCollection& values, CDoubleEditWnd& control) const
{
    control.GetEdit().SetDecimals(m_definition.MinNumOfDecimal, m_definition.MaxNumOfDecimal);
    const CDataField* field = GetStored(values);
    double value = 0;
    return field && field->GetDouble(value) && control.GetEdit().SetValue(value);
}

bool CAttributesUIImpl::CAttrDoubleEditValidator::IsValid(CAttribValsCollection&, CDoubleEditWnd& control) const
{
    const double value = control.GetEdit().GetValue();
    if (m_definition.IsValidDouble(value, CDataTypeDef::OptionSkipReadOnly))
        return true;
    const int lo = m_definition.MinNumOfDecimal;
    const int hi = m_definition.MaxNumOfDecimal;
    if (Quintrel_Numeric::IsMultipleWithin(value, m_definition.MinStepping))
        Fail(m_definition, L"The value must be between " + FormatWithDecimals(m_definition.MinValue, lo, hi) +
                               L" and " + FormatWithDecimals(m_definition.MaxValue, lo, hi));
    Fail(m_definition,
         L"Invalid tick size. The value must be in increments of " + FormatWithDecimals(m_definition.MinStepping, lo, hi));
}

bool CAttributesUIImpl::CAttrDoubleEditValidator::Read(CAttribValsCollection& values, CDoubleEditWnd& control) const
{
    IsValid(values, control);
    CDataField* field = GetWritable(values);
    return field && field->SetDouble(control.GetEdit().GetValue());
}

// Text.

bool CAttributesUIImpl::CAttrTextEditValidator::Write(CAttribValsCollection& values, QLineEdit& control) const
{
    const CDataField* field = GetStored(values);
    std::wstring text;
    if (!field || !field->GetString(text))
        return false;
    gui::SetWindowTextOf(&control, text);
    return true;
}

bool CAttributesUIImpl::CAttrTextEditValidator::IsValid(CAttribValsCollection&, QLineEdit& control) const
{
    if (m_definition.IsValidString(WindowText(control), CDataTypeDef::OptionSkipReadOnly))
        return true;
    Fail(m_definition, Printf(L"The value must be at most %d characters long", m_definition.MaxLength));
}

bool CAttributesUIImpl::CAttrTextEditValidator::Read(CAttribValsCollection& values, QLineEdit& control) const
{
    IsValid(values, control);
    CDataField* field = GetWritable(values);
    return field && field->SetString(WindowText(control));
}

// Yes or no.

bool CAttributesUIImpl::CAttrBoolValidator::Write(CAttribValsCollection& values, QCheckBox& control) const
{
    const CDataField* field = GetStored(values);
    bool value = false;
    if (!field || !field->GetBool(value))
        return false;
    control.setChecked(value);
    return true;
}

bool CAttributesUIImpl::CAttrBoolValidator::Read(CAttribValsCollection& values, QCheckBox& control) const
{
    CDataField* field = GetWritable(values);
    return field && field->SetBool(control.isChecked());
}

// Dates.

bool CAttributesUIImpl::CAttrDateTimeValidator::Write(CAttribValsCollection& values,
                                                      gui::CDateTimeCtrl& control) const
{
    const CDataField* field = GetStored(values);
    SYSTEMTIME value{};
    return field && field->GetSystemTime(value) && control.SetTime(value);
}

bool CAttributesUIImpl::CAttrDateTimeValidator::IsValid(CAttribValsCollection&, gui::CDateTimeCtrl& control) const
{
    SYSTEMTIME shown{};
    control.GetTime(shown);
    if (m_definition.IsValidDate(CSystemTime(shown), CDataTypeDef::OptionSkipReadOnly))
        return true;
    Fail(m_definition, L"The date must be between " + FormatDay(m_definition.MinValue) + L" and " +
                           FormatDay(m_definition.MaxValue));
}

bool CAttributesUIImpl::CAttrDateTimeValidator::Read(CAttribValsCollection& values,
                                                     gui::CDateTimeCtrl& control) const
{
    IsValid(values, control);
    SYSTEMTIME shown{};
    if (!control.GetTime(shown))
        return false;
    CSystemTime date(shown);
    date.TruncateToDate();
    CDataField* field = GetWritable(values);
    return field && field->SetSystemTime(date);
}

// Lists of numbers.

template <typename Def>
void CAttributesUIImpl::CAttrListValidator<Def>::ShowDisplayText(const CAttribValsCollection& values,
                                                                QLineEdit& control) const
{
    std::wstring text;
    int32_t kind = 0;
    const CAttributePosition& position = this->GetPosition();
    PrcFmt::CDataTypeDefCollection::CIterator at(m_definitions, position.format, position.index);
    at.GetDisplayText(values, this->GetSide(), text, kind);
    gui::SetWindowTextOf(&control, text);
}

template class CAttributesUIImpl::CAttrListValidator<CDataTypeDefMultiDouble>;
template class CAttributesUIImpl::CAttrListValidator<CDataTypeDefMultiDateTime>;

bool CAttributesUIImpl::CAttrMultiDoubleEditValidator::Parse(const std::wstring& text,
                                                             std::vector<double>& items) const
{
    items.clear();
    if (!text.empty() && text == m_definition.GetDefaultText())
    {
        items.push_back(m_definition.Default);
        return true;
    }
    const std::wstring& separator = m_definition.Separator;
    size_t start = 0;
    if (!separator.empty())
    {
        for (size_t found = text.find(separator); found != std::wstring::npos;
             found = text.find(separator, start))
        {
            double value = 0;
            if (!StringToDouble(text.substr(start, found - start), value))
                return false;
            items.push_back(value);
            start = found + separator.size();
        }
    }
    const std::wstring tail = text.substr(start);
    if (!tail.empty())
    {
        double value = 0;
        if (!StringToDouble(tail, value))
            return false;
        items.push_back(value);
    }
    return true;
}

bool CAttributesUIImpl::CAttrMultiDoubleEditValidator::Write(CAttribValsCollection& values,
                                                             QLineEdit& control) const
{
    const CDataField* field = GetStored(values);
    std::vector<double> list;
    if (!field || !field->GetDoubleList(list))
        return false;
    ShowDisplayText(values, control);
    return true;
}

bool CAttributesUIImpl::CAttrMultiDoubleEditValidator::IsValid(CAttribValsCollection&, QLineEdit& control) const
{
    std::vector<double> items;
    if (!Parse(WindowText(control), items))
        Fail(m_definition, Printf(L"Unable to read field list. Use numbers seperated by '%s'", m_definition.Separator));
    std::wstring message;
    if (CountFails(items.size(), m_definition.MinItems, m_definition.MaxItems, message))
        Fail(m_definition, message);
    const int lo = m_definition.MinNumOfDecimal;
    const int hi = m_definition.MaxNumOfDecimal;
    for (size_t k = 0; k < items.size(); ++k)
    {
        const double item = items[k];
        if (item < m_definition.MinValue || item > m_definition.MaxValue)
            Fail(m_definition,
                 Printf(L"The value item %d (%s) is out of range. The value must be between %s and %s", k + 1,
                        FormatWithDecimals(item, lo, hi), FormatWithDecimals(m_definition.MinValue, lo, hi),
                        FormatWithDecimals(m_definition.MaxValue, lo, hi)));
        if (!Quintrel_Numeric::IsMultipleWithin(item, m_definition.MinStepping))
            Fail(m_definition, L"Invalid tick size. The item values must be in increments of " +
                                   FormatWithDecimals(m_definition.MinStepping, lo, hi));
    }
    return true;
}

bool CAttributesUIImpl::CAttrMultiDoubleEditValidator::Read(CAttribValsCollection& values, QLineEdit& control) const
{
    IsValid(values, control);
    std::vector<double> items;
    if (!Parse(WindowText(control), items))
        return false;
    CDataField* field = GetWritable(values);
    return field && field->SetDoubleList(items);
}

// Lists of dates.

bool CAttributesUIImpl::CAttrMultiDateTimeValidator::Parse(const std::wstring& text, CDateList& dates) const
{
    dates = CDateList(L"/");
    if (!text.empty() && text == m_definition.GetDefaultText())
    {
        dates.GetDates().emplace_back(m_definition.Default, CPartialDate::FullDate);
        return true;
    }
    return dates.Parse(text);
}

bool CAttributesUIImpl::CAttrMultiDateTimeValidator::Write(CAttribValsCollection& values, QLineEdit& control) const
{
    const CDataField* field = GetStored(values);
    CDateList list;
    if (!field || !GetDateListValue(*field, list))
        return false;
    ShowDisplayText(values, control);
    return true;
}

bool CAttributesUIImpl::CAttrMultiDateTimeValidator::IsValid(CAttribValsCollection&, QLineEdit& control) const
{
    CDateList dates;
    if (!Parse(WindowText(control), dates))
        Fail(m_definition, std::wstring());
    std::wstring message;
    if (CountFails(dates.GetDates().size(), m_definition.MinItems, m_definition.MaxItems, message))
        Fail(m_definition, message);
    size_t k = 0;
    for (const CPartialDate& item : dates.GetDates())
    {
        ++k;
        if (item.GetDate() < m_definition.MinValue || item.GetDate() > m_definition.MaxValue)
        {
            std::wstring itemText;
            item.Format(itemText);
            Fail(m_definition, Printf(L"The date field %d (%s) is out of range. The date must be between %s and %s",
                                      k, itemText, FormatDay(m_definition.MinValue),
                                      FormatDay(m_definition.MaxValue)));
        }
    }
    return true;
}

bool CAttributesUIImpl::CAttrMultiDateTimeValidator::Read(CAttribValsCollection& values, QLineEdit& control) const
{
    IsValid(values, control);
    CDateList dates;
    if (!Parse(WindowText(control), dates))
        return false;
    CDataField* field = GetWritable(values);
    return field && SetDateListValue(*field, dates);
}

// The editor.

CAttributesUIImpl::CAttributesUIImpl() = default;

CAttributesUIImpl::~CAttributesUIImpl()
{
    delete m_saveAsDefaults.data();
    delete m_pane.data();
}

bool CAttributesUIImpl::Create(const gui::RECT& rect, const PrcFmt::CDataTypeDefCollection& definitions,
                               const CAttribValsCollection& values, QWidget* parent,
                               const PrcFmt::CFieldSelector& selector, bool startHidden, int checkBoxMode)
{
    if (!parent)
        return false;
    m_rowCount = 0;
    gui::RECT area = rect;
    QRect measured;
    int textHeight = 0;
    int halfHeight = 0;
    if (checkBoxMode != 2)
    {
        const QFontMetrics metrics(parent->font());
        measured = metrics.boundingRect(QRect(0, 0, 100, 50), Qt::TextWordWrap, QStringLiteral("Save As Defaults"));
        measured.setWidth(measured.width() + 32);
        textHeight = measured.height();
        halfHeight = textHeight / 2;
        m_reserve = textHeight + halfHeight + 2;
        area.bottom -= m_reserve;
    }
    m_pane = new CScrollingAttributesPane;
    if (!m_pane->Create(area, parent, !startHidden))
    {
        delete m_pane.data();
        return false;
    }
    m_definitions = definitions;
    m_values = values;
    m_definitions.FillMissingValues(m_values, selector);
    AddRows(selector);
    m_pane->Layout(true);

    if (checkBoxMode != 2 && m_anyShown)
    {
        m_saveAsDefaults = new QCheckBox(QStringLiteral("Save As Defaults"), parent);
        m_saveAsDefaults->hide();
        // The text stands to the left of the box.
        m_saveAsDefaults->setLayoutDirection(Qt::RightToLeft);
        m_saveAsDefaults->setFocusPolicy(Qt::StrongFocus);
        m_saveAsDefaults->setFont(parent->font());
        const int right = rect.right - 2;
        m_saveAsDefaults->setGeometry(right - measured.width(), rect.top + m_pane->GetClientHeight() + halfHeight,
                                      measured.width(), textHeight);
        m_saveAsDefaults->setChecked(checkBoxMode == 0);
    }
    return true;
}

void CAttributesUIImpl::AddRows(const PrcFmt::CFieldSelector& selector)
{
    int32_t key = 0;
    for (auto at = m_definitions.Begin(); at != m_definitions.End(); ++at, ++key)
    {
        if (!at.IsValid())
            continue;
        const CDataTypeDef& definition = at.GetDefinition();
        const int32_t side = selector.Select(definition);
        if (side == 0)
            continue;
        m_anyShown = true;
        if (!(definition.Flags & (CDataTypeDef::FlagReadOnly | CDataTypeDef::FlagDisallowUserDefaults)))
            m_allLocked = false;
        if (AddRow(definition, {at.GetFormatIndex(), at.GetIndex()}, key, side))
            ++m_rowCount;
    }
    SetEditMode(1);
}

bool CAttributesUIImpl::AddRow(const CDataTypeDef& definition, const CAttributePosition& position, int32_t key,
                               int32_t side)
{
    using Pane = CScrollingAttributesPane;
    CScrollingAttributesPane& pane = *m_pane;
    const std::wstring& label = definition.Label;
    const uint32_t flags = Pane::kAdderFlags;
    const int32_t kind = definition.GetControl() ? definition.GetControl()->GetKind() : 0;
    Pane::CAttributeBase* row = nullptr;
    auto combo = [&](auto* validator) { return pane.AddAttribute(label, &m_values, validator, pane.CreateComboList(), flags); };
    auto lineEdit = [&] { return static_cast<QLineEdit*>(pane.CreateEdit()); };

    switch (definition.GetType())
    {
    case DataTypeInteger:
        if (kind == CDataTypeControl::KindText)
            row = pane.AddAttribute(label, &m_values,
                                    new CAttrIntEditValidator(static_cast<const CDataTypeDefInteger&>(definition),
                                                              position, side),
                                    pane.CreateDoubleEdit(0, 0), flags);
        else if (kind == CDataTypeControl::KindCombobox)
            row = combo(new CAttrComboValidator<int32_t>(definition, position, side));
        break;
    case DataTypeDouble:
        if (kind == CDataTypeControl::KindText)
        {
            const auto& typed = static_cast<const CDataTypeDefDouble&>(definition);
            row = pane.AddAttribute(label, &m_values, new CAttrDoubleEditValidator(typed, position, side),
                                    pane.CreateDoubleEdit(typed.MinNumOfDecimal, typed.MaxNumOfDecimal), flags);
        }
        else if (kind == CDataTypeControl::KindCombobox)
            row = combo(new CAttrComboValidator<double>(definition, position, side));
        break;
    case DataTypeString:
        if (kind == CDataTypeControl::KindText)
            row = pane.AddAttribute(
                label, &m_values,
                new CAttrTextEditValidator(static_cast<const CDataTypeDefString&>(definition), position, side),
                lineEdit(), flags);
        else if (kind == CDataTypeControl::KindCombobox)
            row = combo(new CAttrComboValidator<std::wstring>(definition, position, side));
        break;
    case DataTypeBool:
        if (kind == CDataTypeControl::KindCheckbox)
        {
            row = pane.AddAttribute(label, &m_values, new CAttrBoolValidator(position, side), pane.CreateCheckBox(),
                                    flags);
            if (row)
                row->SetMaxWidth(32);
        }
        else if (kind == CDataTypeControl::KindCombobox)
            row = combo(new CAttrComboValidator<bool>(definition, position, side));
        break;
    case DataTypeDateTime:
        if (kind == CDataTypeControl::KindCombobox)
            row = combo(new CAttrComboValidator<CSystemTime>(definition, position, side));
        else if (kind == CDataTypeControl::KindCalendar || kind == CDataTypeControl::KindDateTime)
        {
            gui::CDateTimeCtrl* picker = kind == CDataTypeControl::KindCalendar ? pane.CreateDateTimeDropDown()
                                                                                 : pane.CreateDateTimeUpDown();
            row = pane.AddAttribute(
                label, &m_values,
                new CAttrDateTimeValidator(static_cast<const CDataTypeDefDateTime&>(definition), position, side),
                picker, flags);
        }
        break;
    case DataTypeMultiDouble:
        if (m_definitions.GetPrimaryFormatId() == kOptionStrategyFormatId && definition.AuxCode == 3)
            row = pane.AddAttribute(label, &m_values, new CAttrDeltaSpotValidator, lineEdit(), flags);
        else
            row = pane.AddAttribute(label, &m_values,
                                    new CAttrMultiDoubleEditValidator(
                                        static_cast<const CDataTypeDefMultiDouble&>(definition), m_definitions,
                                        position, side),
                                    lineEdit(), flags);
        break;
    case DataTypeMultiDateTime:
        row = pane.AddAttribute(label, &m_values,
                                new CAttrMultiDateTimeValidator(
                                    static_cast<const CDataTypeDefMultiDateTime&>(definition), m_definitions,
                                    position, side),
                                lineEdit(), flags);
        break;
    default:
        break;
    }
    if (!row)
        return false;
    pane.AppendKey(key);
    return true;
}

void CAttributesUIImpl::SetWindowPos(QWidget* after, int x, int y, int cx, int cy, uint32_t flags)
{
    constexpr uint32_t kNoSize = 0x1, kNoMove = 0x2, kNoZOrder = 0x4;
    if (!(flags & kNoMove))
        m_pane->move(x, y);
    if (!(flags & kNoSize))
        m_pane->resize(cx, cy);
    if (!(flags & kNoZOrder) && after)
        m_pane->stackUnder(after);
}

void CAttributesUIImpl::Show(bool show) { m_pane->setVisible(show); }

int CAttributesUIImpl::GetHeight() const { return m_pane->GetClientHeight() + m_reserve; }

bool CAttributesUIImpl::SetEditMode(int mode)
{
    m_pane->EnableAll(mode != 0);
    if (mode == 1)
    {
        int32_t key = 0;
        for (auto at = m_definitions.Begin(); at != m_definitions.End(); ++at, ++key)
            if (at.IsValid() && (at.GetDefinition().Flags & CDataTypeDef::FlagReadOnly))
                m_pane->EnableAttribute(key, false);
    }
    return true;
}

void CAttributesUIImpl::ShowSaveAsDefaults(bool show)
{
    if (!m_saveAsDefaults)
        return;
    m_saveAsDefaults->setVisible(show && !m_allLocked);
    m_saveAsDefaults->stackUnder(m_pane);
    QWidget::setTabOrder(m_pane, m_saveAsDefaults);
}

bool CAttributesUIImpl::IsSaveAsDefaultsChecked() const { return m_saveAsDefaults && m_saveAsDefaults->isChecked(); }

QWidget* CAttributesUIImpl::GetPane() const { return m_pane; }

void CAttributesUIImpl::FitGroup(int outerId, int innerId, QWidget& dialog) const
{
    QWidget* outer = gui::FindDlgItem(&dialog, outerId);
    QWidget* inner = gui::FindDlgItem(&dialog, innerId);
    if (!outer || !inner)
        return;
    const int height = GetHeight();
    if (height >= outer->height())
        return;
    const int shrunk = inner->height() - height;
    inner->resize(inner->width(), height);
    outer->resize(outer->width(), outer->height() - shrunk);
}

void CAttributesUIImpl::SetAttributeChangeHandler(std::function<void(int32_t key)> handler)
{
    if (m_pane)
        m_pane->SetAttributeChangeHandler(std::move(handler));
}

const CDataTypeDef* CAttributesUIImpl::DefinitionAt(const PrcFmt::CDataTypeDefCollection& definitions, int32_t key)
{
    int32_t number = 0;
    for (auto at = definitions.Begin(); at != definitions.End(); ++at, ++number)
        if (number == key)
            return at.IsValid() ? &at.GetDefinition() : nullptr;
    return nullptr;
}

const CDataTypeDef* CAttributesUIImpl::FindDefinition(const CAttributePosition& position) const
{
    if (position.format >= m_definitions.GetFormatCount())
        return nullptr;
    return m_definitions.GetFormat(position.format).GetDefinition(position.index);
}

std::wstring CAttributesUIImpl::FailureText(const XValidationFailure& failure) const
{
    std::wstring text;
    if (const CDataTypeDef* definition = FindDefinition(failure.GetAttribute()))
        text = L"The " + definition->Label + L" additional term is incorrect:\n";
    else
        text = L"An additional term is incorrect:\n";
    text += failure.GetMessage().empty() ? L"The field could not be validated" : failure.GetMessage();
    return text;
}

bool CAttributesUIImpl::ReadValues(CAttribValsCollection& values, std::wstring& message)
{
    try
    {
        bool stored = true;
        if (m_definitions.GetPrimaryFormatId() == kOptionStrategyFormatId && m_definitions.GetFormatCount() > 1 &&
            m_values.GetEntryCount() > 1)
        {
            COptionStrategyTerms terms(m_definitions.GetFormat(1), m_values.GetPrimaryValues(), *m_pane);
            stored = terms.Read();
        }
        else
            stored = m_pane->ReadAll();
        // A value that could not be stored leaves the terms half read: none
        // of them are handed back.
        if (!stored)
        {
            message = L"Additional terms are invalid";
            return false;
        }
    }
    catch (const XValidationFailure& failure)
    {
        message = FailureText(failure);
        return false;
    }
    values = m_values;
    return true;
}

bool CAttributesUIImpl::ReadSettlementAttributes(CAttribValsCollection& values)
{
    try
    {
        int32_t key = 0;
        for (auto at = m_definitions.Begin(); at != m_definitions.End(); ++at, ++key)
            if (at.IsValid() && (at.GetDefinition().Flags & CDataTypeDef::FlagAffectsSettlementPrice))
                m_pane->ReadAttribute(key);
    }
    catch (const XValidationFailure&)
    {
        return false;
    }
    values = m_values;
    return true;
}
