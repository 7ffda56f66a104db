#include "ui/dialogs/ScrollingAttributesPane.h"
#include "platform/gui/Drawing.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QWheelEvent>

#include "foundation/TextUtility.h"
#include "platform/windowing/Font.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/LineEdit.h"
#include "platform/gui/QtText.h"
#include "platform/gui/QtWindow.h"
#include "platform/gui/SysColors.h"
#include "ui/edits/DoubleEditWnd.h"
#include "ui/controls/FontUtilities.h"
#include "ui/edits/IntEditWnd.h"
#include "ui/controls/LogFontQt.h"

namespace
{
constexpr int kControlId = 0xFFFF;
constexpr int kLine = 15;
constexpr int kPage = 100;
// The label measures: word-wrapped, in the pane's font.
constexpr int kLabelFlags = Qt::TextWordWrap;


int MeasureLabel(const QFontMetrics& metrics, int width, const QString& text)
{
    return metrics.boundingRect(QRect(0, 0, std::max(width, 1), 500), kLabelFlags, text).height();
}
}

void CDateTimeCtrlWithNotify::focusInEvent(QFocusEvent* event)
{
    gui::CDateTimeCtrl::focusInEvent(event);
    if (auto* pane = dynamic_cast<CScrollingAttributesPane*>(parentWidget()))
        pane->OnCommand(this, kSetFocusCode);
    else
        gui::NotifyDialog(this, kSetFocusCode);
}

void CDateTimeCtrlWithNotify::OnDateTimeChange()
{
    if (auto* pane = dynamic_cast<CScrollingAttributesPane*>(parentWidget()))
        pane->OnNotify(this, gui::DTN_DATETIMECHANGE);
    else
        gui::CDateTimeCtrl::OnDateTimeChange();
}

bool CDefaultStringEditValidator::Write(const std::wstring& value, QWidget& control) const
{
    gui::SetWindowTextOf(&control, value);
    return true;
}

bool CDefaultStringEditValidator::Read(std::wstring& value, QWidget& control) const
{
    value = gui::GetWindowTextOf(&control);
    return true;
}

bool CDefaultDoubleEditValidator::IsValid(const double& value, CDoubleEditWnd& control) const
{
    return control.GetEdit().IsInRange(value);
}

bool CDefaultDoubleEditValidator::Write(const double& value, CDoubleEditWnd& control) const
{
    return control.GetEdit().IsInRange(value) && control.GetEdit().SetValue(value);
}

bool CDefaultDoubleEditValidator::Read(double& value, CDoubleEditWnd& control) const
{
    value = control.GetEdit().GetValue();
    return true;
}

bool CDefaultIntEditValidator::IsValid(const int32_t& value, CIntEditWnd& control) const
{
    return value >= control.GetEdit().GetMinimum() && value <= control.GetEdit().GetMaximum();
}

bool CDefaultIntEditValidator::Write(const int32_t& value, CIntEditWnd& control) const
{
    return IsValid(value, control) && control.GetEdit().SetValue(value);
}

bool CDefaultIntEditValidator::Read(int32_t& value, CIntEditWnd& control) const
{
    value = control.GetEdit().GetValue();
    return true;
}

bool CDefaultDateTimeEditValidator::Write(const CSystemTime& value, gui::CDateTimeCtrl& control) const
{
    return control.SetTime(value);
}

bool CDefaultDateTimeEditValidator::Read(CSystemTime& value, gui::CDateTimeCtrl& control) const
{
    SYSTEMTIME shown{};
    if (!control.GetTime(shown))
        return false;
    value = shown;
    value.TruncateToDate();
    return true;
}

bool CDefaultStringComboBoxValidator::Write(const std::wstring& value, QComboBox& control) const
{
    const int index = control.findText(gui::ToQString(value), Qt::MatchFixedString);
    if (index < 0)
        return false;
    control.setCurrentIndex(index);
    return true;
}

bool CDefaultStringComboBoxValidator::Read(std::wstring& value, QComboBox& control) const
{
    if (control.currentIndex() >= 0)
        value = gui::FromQString(control.currentText());
    return true;
}

bool CDefaultBoolCheckBoxValidator::Write(const bool& value, QCheckBox& control) const
{
    control.setChecked(value);
    return true;
}

bool CDefaultBoolCheckBoxValidator::Read(bool& value, QCheckBox& control) const
{
    value = control.checkState() != Qt::Unchecked;
    return true;
}

CScrollingAttributesPane::CAttributeBase* CScrollingAttributesPane::CAttributeBase::SetMinHeight(int height)
{
    m_flags |= HasMinHeight;
    m_minHeight = height;
    return this;
}

CScrollingAttributesPane::CAttributeBase* CScrollingAttributesPane::CAttributeBase::SetMaxHeight(int height)
{
    m_flags |= HasMaxHeight;
    m_maxHeight = height;
    return this;
}

CScrollingAttributesPane::CAttributeBase* CScrollingAttributesPane::CAttributeBase::SetFixedHeight(int height)
{
    SetMinHeight(height);
    return SetMaxHeight(height);
}

CScrollingAttributesPane::CAttributeBase* CScrollingAttributesPane::CAttributeBase::SetMaxWidth(int width)
{
    m_flags |= HasMaxWidth;
    m_maxWidth = width;
    return this;
}

CScrollingAttributesPane::CScrollingAttributesPane(QWidget* parent)
    : QWidget(parent), m_scrollBar(new QScrollBar(Qt::Vertical, this))
{
    m_scrollBar->hide();
    m_scrollBar->setSingleStep(kLine);
    connect(m_scrollBar, &QScrollBar::actionTriggered, this, [this](int action) { OnScrollAction(action); });
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        if (value != m_scrollPosition)
            ScrollTo(value);
    });
}

CScrollingAttributesPane::~CScrollingAttributesPane()
{
    DeleteRows();
    m_keys.clear();
}

void CScrollingAttributesPane::DeleteRows()
{
    m_eraseEnabled = false;
    m_rows.clear();
    m_eraseEnabled = true;
}

bool CScrollingAttributesPane::Create(const gui::RECT& rect, QWidget* parent, bool show)
{
    m_maximumWidth = rect.Width();
    m_maximumHeight = rect.Height();
    setParent(parent);
    setWindowTitle(QStringLiteral("Scrolling Attributes Pane"));
    gui::SetDlgCtrlID(this, kControlId);
    setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    platform::CFont font;
    platform::LOGFONTW record;
    if (CreateDefaultDialogFont(font) && GetLogFont(font, record))
        m_font = QFontFromLogFont(record);
    setFont(m_font);
    m_defaultRowHeight = GetDefaultRowHeight(parent);
    if (show)
        QWidget::show();
    return true;
}

int CScrollingAttributesPane::GetDefaultRowHeight(QWidget* dialog)
{
    platform::IWindow* window = gui::WindowOf(dialog);
    platform::Rect rect{0, 0, 36, 12};
    if (!window || !window->MapDialogRect(rect))
        return 22;
    return std::clamp(rect.Height(), 20, 30);
}

QRect CScrollingAttributesPane::ClientRect() const
{
    const int bar = m_scrollBar->isVisibleTo(this) ? m_scrollBar->sizeHint().width() : 0;
    return QRect(0, 0, std::max(width() - bar, 0), height());
}

int CScrollingAttributesPane::GetClientHeight() const { return ClientRect().height(); }

void CScrollingAttributesPane::GetScrollInfo(int& minimum, int& maximum, int& page) const
{
    minimum = 0;
    maximum = m_scrollMaximum;
    page = m_scrollPage;
}

bool CScrollingAttributesPane::IsScrollBarShown() const { return m_scrollBar->isVisibleTo(this); }

int CScrollingAttributesPane::GetLabelWidth() const
{
    const QFontMetrics metrics(m_font);
    int widest = 0;
    for (const auto& row : m_rows)
        widest = std::max(widest, metrics.horizontalAdvance(gui::ToQString(row->GetLabel() + L" . ")));
    const int w = ClientRect().width();
    const int half = w - w / 2;
    const int quarter = w / 4;
    return widest > half ? half : widest < quarter ? quarter : widest;
}

void CScrollingAttributesPane::Layout(bool redraw)
{
    if (m_inLayout)
        return;
    m_inLayout = true;
    const bool barBefore = IsScrollBarShown();
    const QFontMetrics metrics(m_font);
    const QRect client = ClientRect();
    const int labelWidth = GetLabelWidth();
    const int labelRight = labelWidth - 1;
    const int controlLeft = labelRight + 2;
    const int controlWidth = client.width() - labelWidth - 3;
    int y = 2 - m_scrollPosition;
    for (const auto& row : m_rows)
    {
        const int lh = MeasureLabel(metrics, labelRight - 2, gui::ToQString(row->GetLabel()));
        int h = lh;
        const uint32_t flags = row->GetFlags();
        if (flags & HasMinHeight)
            h = std::max(h, row->m_minHeight);
        QWidget* control = row->GetControl();
        if ((flags & HeightFromControl) && control)
            h = control->height();
        if ((flags & HasMaxHeight) && h > row->m_maxHeight)
            h = row->m_maxHeight;
        const int rowHeight = std::max(h, lh);
        int width = controlWidth;
        if ((flags & HasMaxWidth) && row->m_maxWidth < width)
            width = row->m_maxWidth;
        if (control)
            control->setGeometry(controlLeft, y + rowHeight - h, std::max(width, 0), std::max(h, 0));
        row->m_labelRect = gui::RECT{2, y + rowHeight - lh, labelRight, y + rowHeight};
        y += rowHeight + 2;
    }
    m_contentHeight = y + m_scrollPosition + 2;
    m_scrollMaximum = m_contentHeight;
    m_scrollPage = m_maximumHeight - 4;
    m_scrollBar->setRange(0, std::max(m_scrollMaximum - m_scrollPage, 0));
    m_scrollBar->setPageStep(std::max(m_scrollPage, 1));
    const bool barShown = m_maximumHeight < m_contentHeight;
    m_scrollBar->setVisible(barShown);
    resize(m_maximumWidth, std::min(m_maximumHeight, m_contentHeight));
    const int bar = m_scrollBar->sizeHint().width();
    m_scrollBar->setGeometry(width() - bar, 0, bar, height());
    if (redraw)
        update();
    m_inLayout = false;
    // The bar takes its room from the client area: place the rows again.
    if (barShown != barBefore)
        Layout(redraw);
}

void CScrollingAttributesPane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Layout(true);
}

void CScrollingAttributesPane::paintEvent(QPaintEvent* event)
{
    if (!m_eraseEnabled)
        return;
    QPainter painter(this);
    const gui::COLORREF face = gui::GetSysColor(gui::COLOR_BTNFACE);
    const gui::COLORREF text = gui::GetSysColor(gui::COLOR_BTNTEXT);
    painter.fillRect(ClientRect(), gui::ToQColor(face));
    // On a face the colour of the controls' own background, a frame keeps
    // each control visible.
    if (face == gui::GetSysColor(gui::COLOR_WINDOW))
    {
        painter.setPen(gui::ToQColor(text));
        for (const auto& row : m_rows)
            if (QWidget* control = row->GetControl())
                painter.drawRect(control->geometry().adjusted(-1, -1, 0, 0));
    }
    painter.setFont(m_font);
    painter.setPen(gui::ToQColor(text));
    const QFontMetrics metrics(m_font);
    for (const auto& row : m_rows)
    {
        const gui::RECT& r = row->GetLabelRect();
        const QRect labelRect(r.left, r.top, r.Width(), r.Height());
        if (labelRect.width() <= 0 || !event->rect().intersects(labelRect))
            continue;
        // Dots are added as long as the label keeps its height.
        QString label = gui::ToQString(row->GetLabel());
        const int height = MeasureLabel(metrics, labelRect.width(), label);
        for (int i = 0; i < 500; ++i)
        {
            const QString longer = label + QStringLiteral(" .");
            if (MeasureLabel(metrics, labelRect.width(), longer) != height)
                break;
            label = longer;
        }
        painter.drawText(labelRect, kLabelFlags, label);
    }
}

void CScrollingAttributesPane::OnScrollAction(int action)
{
    const int max = m_scrollMaximum - m_scrollPage;
    const int position = m_scrollPosition;
    int next = position;
    switch (action)
    {
    case QAbstractSlider::SliderSingleStepSub:
        next = position < kLine ? 0 : position - kLine;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        next = position < max - kLine ? position + kLine : max;
        break;
    case QAbstractSlider::SliderPageStepSub:
        next = position < kPage ? 0 : position - kPage;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        next = position < max - kPage ? position + kPage : max;
        break;
    case QAbstractSlider::SliderToMinimum:
        next = 0;
        break;
    case QAbstractSlider::SliderToMaximum:
        next = max;
        break;
    case QAbstractSlider::SliderMove:
        next = m_scrollBar->sliderPosition();
        break;
    default:
        return;
    }
    m_scrollBar->setSliderPosition(next);
}

void CScrollingAttributesPane::wheelEvent(QWheelEvent* event)
{
    event->accept();
    if (m_contentHeight <= m_maximumHeight)
        return;
    const int max = m_scrollMaximum - m_scrollPage;
    const int position = m_scrollPosition;
    if (event->angleDelta().y() > 0)
        ScrollTo(position < kLine ? 0 : position - kLine);
    else if (event->angleDelta().y() < 0)
        ScrollTo(position < max - kLine ? position + kLine : max);
}

void CScrollingAttributesPane::ScrollTo(int position)
{
    const int old = m_scrollPosition;
    m_scrollPosition = std::clamp(position, 0, std::max(m_scrollMaximum - m_scrollPage, 0));
    if (m_scrollPosition == old)
        return;
    m_scrollBar->setValue(m_scrollPosition);
    Layout(false);
    update();
}

void CScrollingAttributesPane::EnsureVisible(QWidget* control)
{
    if (FindRow(control) < 0)
        return;
    const QRect client = ClientRect();
    const int areaTop = client.top() + 2;
    const int areaBottom = client.top() + client.height() - 2;
    const QRect r = control->geometry();
    const int top = r.y();
    const int bottom = r.y() + r.height();
    int difference = 0;
    if (bottom > areaBottom)
        difference = areaBottom - areaTop < r.height() ? top - areaTop : bottom - areaBottom;
    else if (top < areaTop)
        difference = top - areaTop;
    if (difference != 0)
        ScrollTo(m_scrollPosition + difference);
}

int CScrollingAttributesPane::FindRow(const QWidget* control) const
{
    if (!control)
        return -1;
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i]->GetControl() == control)
            return static_cast<int>(i);
    return -1;
}

int CScrollingAttributesPane::ControlKind(QWidget* control) const
{
    // The kinds in the order they are told apart: edit (numeric edits
    // included), combo box, button, date-time picker.
    if (FindRow(control) < 0)
        return 0;
    if (qobject_cast<QLineEdit*>(control) || qobject_cast<QPlainTextEdit*>(control))
        return 1;
    if (qobject_cast<QComboBox*>(control))
        return 2;
    if (qobject_cast<QAbstractButton*>(control))
        return 3;
    if (dynamic_cast<CDateTimeCtrlWithNotify*>(control))
        return 4;
    return 0;
}

int CScrollingAttributesPane::GetFocusNotifyCode(QWidget* control) const
{
    // EN_SETFOCUS, CBN_SETFOCUS, BN_SETFOCUS and the picker's own.
    static constexpr int kCodes[] = {0, gui::EN_SETFOCUS, 3, 6, CDateTimeCtrlWithNotify::kSetFocusCode};
    return kCodes[ControlKind(control)];
}

int CScrollingAttributesPane::GetChangeNotifyCode(QWidget* control) const
{
    static constexpr int kCodes[] = {0, gui::EN_CHANGE, gui::CBN_EDITCHANGE, 0, gui::DTN_DATETIMECHANGE};
    return kCodes[ControlKind(control)];
}

bool CScrollingAttributesPane::OnCommand(QWidget* control, int code)
{
    if (code == 0 || code != GetFocusNotifyCode(control))
        return false;
    EnsureVisible(control);
    return true;
}

void CScrollingAttributesPane::OnNotify(QWidget* control, int code)
{
    if (code == 0 || code != GetChangeNotifyCode(control))
        return;
    for (size_t i = 0; i < m_rows.size() && i < m_keys.size(); ++i)
    {
        if (m_rows[i]->GetControl() != control || !m_changed)
            continue;
        const int32_t key = m_keys[i];
        QMetaObject::invokeMethod(
            this,
            [this, key] {
                if (m_changed)
                    m_changed(key);
            },
            Qt::QueuedConnection);
    }
}

bool CScrollingAttributesPane::eventFilter(QObject* watched, QEvent* event)
{
    // Edits, combo boxes and buttons tell their parent they took the focus;
    // the date-time picker tells it itself.
    auto* control = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::FocusIn && control && !dynamic_cast<CDateTimeCtrlWithNotify*>(control))
        OnCommand(control, GetFocusNotifyCode(control));
    return QWidget::eventFilter(watched, event);
}

bool CScrollingAttributesPane::SetControlEnabled(QWidget* control, bool enable)
{
    if (!control)
        return false;
    if (auto* edit = qobject_cast<QLineEdit*>(control))
    {
        edit->setReadOnly(!enable);
        return true;
    }
    if (auto* edit = qobject_cast<QPlainTextEdit*>(control))
    {
        edit->setReadOnly(!enable);
        return true;
    }
    const bool wasDisabled = !control->isEnabled();
    control->setEnabled(enable);
    return wasDisabled;
}

CScrollingAttributesPane::CAttributeBase* CScrollingAttributesPane::AppendRow(std::unique_ptr<CAttributeBase> row)
{
    if (QWidget* control = row->GetControl())
        control->installEventFilter(this);
    m_rows.push_back(std::move(row));
    return m_rows.back().get();
}

void CScrollingAttributesPane::PrepareControl(QWidget* control, int height, bool font)
{
    gui::SetDlgCtrlID(control, kControlId);
    control->setGeometry(0, 0, 1, height);
    if (font)
        control->setFont(m_font);
    control->show();
}

QWidget* CScrollingAttributesPane::CreateEdit()
{
    auto* edit = new gui::CLineEdit(this);
    PrepareControl(edit, m_defaultRowHeight, true);
    return edit;
}

QWidget* CScrollingAttributesPane::CreateMultiLineEdit()
{
    auto* edit = new QPlainTextEdit(this);
    // As in a dialog's multi-line edit, Tab moves on (Ctrl+Tab types one).
    edit->setTabChangesFocus(true);
    PrepareControl(edit, m_defaultRowHeight, true);
    return edit;
}

CDoubleEditWnd* CScrollingAttributesPane::CreateDoubleEdit(int minimumDecimals, int maximumDecimals)
{
    auto* edit = new CDoubleEditWnd(0, minimumDecimals, maximumDecimals, -CDoubleEdit::kDefaultBound,
                                    CDoubleEdit::kDefaultBound, this);
    PrepareControl(edit, m_defaultRowHeight, true);
    return edit;
}

CIntEditWnd* CScrollingAttributesPane::CreateIntEdit(int32_t minimum, int32_t maximum)
{
    // The value starts at 0, or at the minimum when 0 lies outside the
    // bounds: the value shown so far must be within them for a row's value
    // to be set.
    const int32_t initial = minimum > 0 || maximum < 0 ? minimum : 0;
    auto* edit = new CIntEditWnd(initial, minimum, maximum, this);
    PrepareControl(edit, m_defaultRowHeight, true);
    return edit;
}

CDateTimeCtrlWithNotify* CScrollingAttributesPane::CreateDateTimeDropDown()
{
    auto* picker = new CDateTimeCtrlWithNotify(this, false);
    PrepareControl(picker, m_defaultRowHeight, true);
    picker->SetFormat(L"dd-MMM-yyyy");
    return picker;
}

CDateTimeCtrlWithNotify* CScrollingAttributesPane::CreateDateTimeUpDown()
{
    auto* picker = new CDateTimeCtrlWithNotify(this, true);
    PrepareControl(picker, m_defaultRowHeight, true);
    picker->SetFormat(L"dd-MMM-yyyy");
    return picker;
}

QComboBox* CScrollingAttributesPane::CreateComboList()
{
    auto* combo = new QComboBox(this);
    // The list drops down five rows deep; the closed box is one line high.
    combo->setMaxVisibleItems(5);
    PrepareControl(combo, combo->sizeHint().height(), true);
    return combo;
}

QCheckBox* CScrollingAttributesPane::CreateCheckBox()
{
    auto* box = new QCheckBox(QStringLiteral(" "), this);
    PrepareControl(box, m_defaultRowHeight, false);
    return box;
}

CScrollingAttributesPane::CAttributeBase* CScrollingAttributesPane::AddStringEdit(const std::wstring& label,
                                                                                  std::wstring* value)
{
    return AddAttribute(label, value, new CDefaultStringEditValidator, CreateEdit(), kAdderFlags);
}

CScrollingAttributesPane::CAttributeBase* CScrollingAttributesPane::AddDoubleEdit(const std::wstring& label,
                                                                                  double* value)
{
    return AddAttribute(label, value, new CDefaultDoubleEditValidator, CreateDoubleEdit(0, 5), kAdderFlags);
}

CScrollingAttributesPane::CAttributeBase* CScrollingAttributesPane::AddIntEdit(const std::wstring& label,
                                                                               int32_t* value, int32_t minimum,
                                                                               int32_t maximum)
{
    return AddAttribute(label, value, new CDefaultIntEditValidator, CreateIntEdit(minimum, maximum), kAdderFlags);
}

CScrollingAttributesPane::CAttributeBase* CScrollingAttributesPane::AddDateTime(const std::wstring& label,
                                                                                CSystemTime* value)
{
    return AddAttribute(label, value, new CDefaultDateTimeEditValidator,
                        static_cast<gui::CDateTimeCtrl*>(CreateDateTimeUpDown()), kAdderFlags);
}

CScrollingAttributesPane::CAttributeBase* CScrollingAttributesPane::AddMultiLineEdit(const std::wstring& label,
                                                                                     std::wstring* value, int height)
{
    QWidget* edit = CreateMultiLineEdit();
    // The row takes its height from the edit: the edit is made that high.
    edit->resize(edit->width(), height);
    CAttributeBase* row = AddAttribute(label, value, new CDefaultStringEditValidator, edit, kAdderFlags);
    return row ? row->SetFixedHeight(height) : nullptr;
}

CScrollingAttributesPane::CAttributeBase* CScrollingAttributesPane::AddStringCombo(const std::wstring& label,
                                                                                   const std::wstring& choices,
                                                                                   std::wstring* value,
                                                                                   const std::wstring& separator,
                                                                                   int height)
{
    auto* combo = new QComboBox(this);
    PrepareControl(combo, combo->sizeHint().height(), false);
    std::wstring rest = choices;
    while (!rest.empty())
    {
        const size_t cut = separator.empty() ? std::wstring::npos : rest.find(separator);
        combo->addItem(gui::ToQString(TrimBlanks(rest.substr(0, cut))));
        rest = cut == std::wstring::npos ? std::wstring() : rest.substr(cut + separator.size());
    }
    CAttributeBase* row = AddAttribute(label, value, new CDefaultStringComboBoxValidator, combo, kAdderFlags);
    return row ? row->SetFixedHeight(height) : nullptr;
}

CScrollingAttributesPane::CAttributeBase* CScrollingAttributesPane::AddCheckBox(const std::wstring& label,
                                                                                bool* value)
{
    CAttributeBase* row = AddAttribute(label, value, new CDefaultBoolCheckBoxValidator, CreateCheckBox(), kAdderFlags);
    return row ? row->SetMaxWidth(32) : nullptr;
}

void CScrollingAttributesPane::WriteAll()
{
    try
    {
        for (const auto& row : m_rows)
            row->WriteToControl();
    }
    catch (const XWriteToControlFailed&)
    {
    }
}

bool CScrollingAttributesPane::ReadAll()
{
    try
    {
        for (const auto& row : m_rows)
            row->ReadFromControl();
    }
    catch (const XReadFromControlFailed&)
    {
        return false;
    }
    return true;
}

CScrollingAttributesPane::CAttributeBase* CScrollingAttributesPane::GetAttribute(int32_t key)
{
    const auto found = std::find(m_keys.begin(), m_keys.end(), key);
    if (found == m_keys.end())
        return nullptr;
    const size_t index = static_cast<size_t>(found - m_keys.begin());
    return index < m_rows.size() ? m_rows[index].get() : nullptr;
}

bool CScrollingAttributesPane::ReadAttribute(int32_t key)
{
    CAttributeBase* row = GetAttribute(key);
    if (!row)
        return false;
    try
    {
        row->ReadFromControl();
    }
    catch (const XReadFromControlFailed&)
    {
        return false;
    }
    return true;
}

void CScrollingAttributesPane::EnableAttribute(int32_t key, bool enable)
{
    if (CAttributeBase* row = GetAttribute(key))
        row->SetEnabled(enable);
}

void CScrollingAttributesPane::EnableAll(bool enable)
{
    for (const auto& row : m_rows)
        row->SetEnabled(enable);
}

void CScrollingAttributesPane::RemoveAll()
{
    DeleteRows();
    // The keys stay in step with the rows.
    m_keys.clear();
}

void CScrollingAttributesPane::FocusNext(QWidget* control)
{
    const int index = FindRow(control);
    if (index < 0)
        return;
    QWidget* next = nullptr;
    if (index + 1 < GetRowCount())
        next = m_rows[static_cast<size_t>(index + 1)]->GetControl();
    else
        next = m_next ? m_next : m_rows.front()->GetControl();
    if (next)
        next->setFocus(Qt::TabFocusReason);
}

void CScrollingAttributesPane::FocusPrevious(QWidget* control)
{
    const int index = FindRow(control);
    if (index < 0)
        return;
    QWidget* previous = nullptr;
    if (index > 0)
        previous = m_rows[static_cast<size_t>(index - 1)]->GetControl();
    else
        previous = m_previous ? m_previous : m_rows.back()->GetControl();
    if (previous)
        previous->setFocus(Qt::BacktabFocusReason);
}
