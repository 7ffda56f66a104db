#include "platform/gui/Dialog.h"

#include <algorithm>
#include <vector>

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/windowing/Prompter.h"
#include "platform/gui/ListCtrl.h"
#include "platform/gui/QtText.h"
#include "platform/gui/Resources.h"
#include "platform/gui/ModalLoops.h"

namespace gui
{
namespace
{
const char* kIdProperty = "zentryCtrlId";
const char* kStaticStyleProperty = "zentryStaticStyle";

}

uint32_t GetStaticStyle(const QWidget* control)
{
    return control ? control->property(kStaticStyleProperty).toUInt() : 0;
}

void SetStaticStyle(QWidget* control, uint32_t style)
{
    if (control)
        control->setProperty(kStaticStyleProperty, style);
}

uint32_t StaticStyleFromTemplate(const platform::DialogControlResource& control)
{
    uint32_t style = control.HasStyle(L"ICON")     ? SS_ICON
                     : control.HasStyle(L"BITMAP") ? SS_BITMAP
                     : control.HasStyle(L"CENTER") ? SS_CENTER
                     : control.HasStyle(L"RIGHT")  ? SS_RIGHT
                     : control.HasStyle(L"NOWRAP") ? SS_LEFTNOWORDWRAP
                                                   : SS_LEFT;
    if (control.HasStyle(L"NOPREFIX"))
        style |= SS_NOPREFIX;
    if (control.HasStyle(L"CENTERIMAGE"))
        style |= SS_CENTERIMAGE;
    if (control.HasStyle(L"ENDELLIPSIS"))
        style |= SS_ENDELLIPSIS;
    if (control.HasStyle(L"PATHELLIPSIS"))
        style |= SS_PATHELLIPSIS;
    if (control.HasStyle(L"WORDELLIPSIS"))
        style |= SS_WORDELLIPSIS;
    return style;
}

std::wstring GetWindowTextOf(const QWidget* control)
{
    QWidget* w = const_cast<QWidget*>(control);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return FromQString(e->text());
    if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        return FromQString(e->toPlainText());
    if (auto* l = qobject_cast<QLabel*>(w))
        return FromQString(l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return FromQString(b->text());
    if (auto* c = qobject_cast<QComboBox*>(w))
        return FromQString(c->currentText());
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return FromQString(g->title());
    return FromQString(w->windowTitle());
}

void SetWindowTextOf(QWidget* w, const std::wstring& text)
{
    const QString q = ToQString(text);
    if (auto* e = qobject_cast<QLineEdit*>(const_cast<QWidget*>(w)))
        e->setText(q);
    else if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        e->setPlainText(q);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(q);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(q);
    else if (auto* c = qobject_cast<QComboBox*>(w))
    {
        if (c->isEditable())
            c->setEditText(q);
        else
            c->setCurrentIndex(c->findText(q));
    }
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(q);
    else
        w->setWindowTitle(q);
}

namespace
{
CDialog* DialogOf(QWidget* control)
{
    for (QWidget* w = control ? control->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* dialog = dynamic_cast<CDialog*>(w))
            return dialog;
    return nullptr;
}

void Notify(QWidget* control, int code)
{
    if (CDialog* dialog = DialogOf(control))
        dialog->SendCommand(GetDlgCtrlID(control), code);
}
}

void NotifyDialog(QWidget* control, int code) { Notify(control, code); }

int GetDlgCtrlID(const QWidget* control)
{
    return control ? control->property(kIdProperty).toInt() : 0;
}

void SetDlgCtrlID(QWidget* control, int id)
{
    control->setProperty(kIdProperty, id);
    control->setObjectName(QStringLiteral("ctrl_%1").arg(id));
}

QWidget* FindDlgItem(const QWidget* parent, int id)
{
    if (!parent || id == 0)
        return nullptr;
    for (QObject* child : parent->children())
    {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && !w->isWindow() && GetDlgCtrlID(w) == id)
            return w;
    }
    return nullptr;
}

SIZE GetDialogBaseUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return SIZE{(letters / 26 + 1) / 2, metrics.height()};
}

int IsDlgButtonChecked(const QWidget* dialog, int id)
{
    const auto* button = qobject_cast<const QAbstractButton*>(FindDlgItem(dialog, id));
    if (!button)
        return 0;
    if (const auto* box = qobject_cast<const QCheckBox*>(button))
        return box->checkState() == Qt::Checked ? 1 : box->checkState() == Qt::PartiallyChecked ? 2 : 0;
    return button->isChecked() ? 1 : 0;
}

void CheckDlgButton(QWidget* dialog, int id, int check)
{
    auto* button = qobject_cast<QAbstractButton*>(FindDlgItem(dialog, id));
    if (!button)
        return;
    if (auto* box = qobject_cast<QCheckBox*>(button))
    {
        if (check == 2)
            box->setTristate(true);
        box->setCheckState(check == 1 ? Qt::Checked : check == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
        return;
    }
    if (button->isCheckable())
        button->setChecked(check == 1);
}

void GroupRadioButtons(QWidget* dialog, std::initializer_list<int> ids)
{
    auto* group = new QButtonGroup(dialog);
    for (const int id : ids)
        if (auto* radio = qobject_cast<QAbstractButton*>(FindDlgItem(dialog, id)))
            group->addButton(radio);
}

namespace
{
// The list box of a dialog template. It tells its dialog of a selection the
// user changed (a click, a drag, a key), after the list has handled the
// input; a selection set by code is told to nobody, so a handler that
// selects an item in reply is not told of it again.
class CTemplateListBox : public QListWidget
{
public:
    using QListWidget::QListWidget;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ByUser([&] { QListWidget::mousePressEvent(event); });
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        ByUser([&] { QListWidget::mouseMoveEvent(event); });
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        ByUser([&] { QListWidget::mouseReleaseEvent(event); });
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        ByUser([&] { QListWidget::mouseDoubleClickEvent(event); });
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        ByUser([&] { QListWidget::keyPressEvent(event); });
    }

private:
    std::vector<int> Snapshot() const
    {
        std::vector<int> rows{currentRow()};
        for (const QModelIndex& index : selectionModel()->selectedIndexes())
            rows.push_back(index.row());
        std::sort(rows.begin() + 1, rows.end());
        return rows;
    }

    // The outermost input handler compares; an inner one (a double click
    // handled as a press) leaves it to the outer.
    template <typename Handle> void ByUser(Handle handle)
    {
        if (m_handling)
        {
            handle();
            return;
        }
        const std::vector<int> before = Snapshot();
        m_handling = true;
        handle();
        m_handling = false;
        if (Snapshot() != before)
            Notify(this, LBN_SELCHANGE);
    }

    bool m_handling = false;
};

// A click steps a three-state box from cleared to checked to indeterminate
// and back to cleared.
class CThreeStateCheckBox : public QCheckBox
{
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override
    {
        if (!isTristate())
        {
            QCheckBox::nextCheckState();
            return;
        }
        setCheckState(checkState() == Qt::Unchecked ? Qt::Checked
                      : checkState() == Qt::Checked ? Qt::PartiallyChecked
                                                    : Qt::Unchecked);
    }
};
}

QWidget* CreateTemplateControl(const platform::DialogControlResource& control, QWidget* parent)
{
    const QString text = ToQString(control.text);
    const std::wstring& cls = control.className;
    QWidget* widget = nullptr;
    if (cls == L"BUTTON")
    {
        auto* button = new QPushButton(text, parent);
        button->setAutoDefault(false);
        if (control.HasStyle(L"DEFPUSHBUTTON"))
            button->setDefault(true);
        QObject::connect(button, &QPushButton::clicked, button, [button] { Notify(button, BN_CLICKED); });
        widget = button;
    }
    else if (cls == L"CHECKBOX")
    {
        auto* box = new CThreeStateCheckBox(text, parent);
        box->setTristate(control.HasStyle(L"3STATE"));
        QObject::connect(box, &QCheckBox::clicked, box, [box] { Notify(box, BN_CLICKED); });
        widget = box;
    }
    else if (cls == L"RADIO")
    {
        auto* radio = new QRadioButton(text, parent);
        QObject::connect(radio, &QRadioButton::clicked, radio, [radio] { Notify(radio, BN_CLICKED); });
        widget = radio;
    }
    else if (cls == L"GROUPBOX")
        widget = new QGroupBox(text, parent);
    else if (cls == L"EDIT")
    {
        if (control.HasStyle(L"MULTILINE"))
        {
            auto* edit = new QPlainTextEdit(text, parent);
            edit->setReadOnly(control.HasStyle(L"READONLY"));
            QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit] { Notify(edit, EN_CHANGE); });
            widget = edit;
        }
        else
        {
            auto* edit = new QLineEdit(text, parent);
            edit->setReadOnly(control.HasStyle(L"READONLY"));
            if (control.HasStyle(L"PASSWORD"))
                edit->setEchoMode(QLineEdit::Password);
            QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] { Notify(edit, EN_CHANGE); });
            widget = edit;
        }
    }
    else if (cls == L"STATIC")
    {
        auto* label = new QLabel(parent);
        if (control.HasStyle(L"ICON") || control.HasStyle(L"BITMAP"))
        {
            // The text names the image resource by id.
            const uint32_t image = static_cast<uint32_t>(text.toUInt());
            const QPixmap pixmap =
                control.HasStyle(L"ICON") ? LoadIconResource(image).pixmap(32, 32) : LoadBitmapResource(image);
            if (!pixmap.isNull())
                label->setPixmap(pixmap);
        }
        else
        {
            label->setText(text);
            label->setWordWrap(!control.HasStyle(L"NOWRAP"));
            label->setAlignment((control.HasStyle(L"RIGHT")    ? Qt::AlignRight
                                 : control.HasStyle(L"CENTER") ? Qt::AlignHCenter
                                                               : Qt::AlignLeft) |
                                Qt::AlignTop);
        }
        SetStaticStyle(label, StaticStyleFromTemplate(control));
        widget = label;
    }
    else if (cls == L"LISTBOX")
    {
        auto* list = new CTemplateListBox(parent);
        QObject::connect(list, &QListWidget::itemDoubleClicked, list, [list] { Notify(list, LBN_DBLCLK); });
        widget = list;
    }
    else if (cls == L"COMBOBOX")
    {
        auto* combo = new QComboBox(parent);
        combo->setEditable(control.HasStyle(L"DROPDOWN"));
        QObject::connect(combo, &QComboBox::activated, combo, [combo] { Notify(combo, CBN_SELCHANGE); });
        // Only text the user typed is an edit change; text set by code, or
        // by choosing an item, is not.
        if (QLineEdit* edit = combo->lineEdit())
            QObject::connect(edit, &QLineEdit::textEdited, combo, [combo] { Notify(combo, CBN_EDITCHANGE); });
        widget = combo;
    }
    else if (cls == L"LISTVIEW")
        widget = new CListCtrl(parent);
    else
        widget = new QWidget(parent);
    SetDlgCtrlID(widget, static_cast<int>(control.id));
    if (control.HasStyle(L"DISABLED"))
        widget->setEnabled(false);
    if (control.HasStyle(L"HIDDEN"))
        widget->setVisible(false);
    return widget;
}

void CDataExchange::Fail(int controlId)
{
    m_failed = true;
    if (QWidget* w = m_dialog.GetDlgItem(controlId))
        w->setFocus();
}

void DDX_Text(CDataExchange& dx, int id, std::wstring& value)
{
    QWidget* w = dx.Dialog().GetDlgItem(id);
    if (!w || dx.Failed())
        return;
    if (dx.IsSaving())
        value = GetWindowTextOf(w);
    else
        SetWindowTextOf(w, value);
}

void DDX_Text(CDataExchange& dx, int id, int& value)
{
    QWidget* w = dx.Dialog().GetDlgItem(id);
    if (!w || dx.Failed())
        return;
    if (!dx.IsSaving())
    {
        SetWindowTextOf(w, std::to_wstring(value));
        return;
    }
    bool ok = false;
    const int read = ToQString(GetWindowTextOf(w)).trimmed().toInt(&ok);
    if (!ok)
    {
        platform::MessageBox(L"Please enter an integer.", FromQString(dx.Dialog().windowTitle()),
                             platform::MB_OK | platform::MB_ICONWARNING, &dx.Dialog());
        dx.Fail(id);
        return;
    }
    value = read;
}

void DDV_MinMaxInt(CDataExchange& dx, int id, int value, int minimum, int maximum)
{
    if (!dx.IsSaving() || dx.Failed() || (value >= minimum && value <= maximum))
        return;
    platform::MessageBox(L"Please enter an integer between " + std::to_wstring(minimum) + L" and " +
                             std::to_wstring(maximum) + L".",
                         FromQString(dx.Dialog().windowTitle()), platform::MB_OK | platform::MB_ICONWARNING,
                         &dx.Dialog());
    dx.Fail(id);
}

void DDX_Check(CDataExchange& dx, int id, int& value)
{
    auto* box = qobject_cast<QCheckBox*>(dx.Dialog().GetDlgItem(id));
    auto* button = qobject_cast<QAbstractButton*>(dx.Dialog().GetDlgItem(id));
    if (!button || dx.Failed())
        return;
    if (dx.IsSaving())
        value = box ? (box->checkState() == Qt::Checked ? 1 : box->checkState() == Qt::PartiallyChecked ? 2 : 0)
                    : (button->isChecked() ? 1 : 0);
    else if (box)
        box->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    else
        button->setChecked(value == 1);
}

void DDX_CBIndex(CDataExchange& dx, int id, int& index)
{
    QWidget* w = dx.Dialog().GetDlgItem(id);
    if (!w || dx.Failed())
        return;
    if (auto* combo = qobject_cast<QComboBox*>(w))
    {
        if (dx.IsSaving())
            index = combo->currentIndex();
        else
            combo->setCurrentIndex(index);
    }
    else if (auto* list = qobject_cast<QListWidget*>(w))
    {
        if (dx.IsSaving())
            index = list->currentRow();
        else
            list->setCurrentRow(index);
    }
}

CDialog::CDialog(uint32_t templateId, QWidget* parent) : QDialog(parent), m_templateId(templateId)
{
    m_baseUnits = GetDialogBaseUnits(font());
}

CDialog::~CDialog() = default;

bool CDialog::BuildWindow(QWidget* parent)
{
    if (m_created)
        return true;
    if (parent)
        setParent(parent, windowFlags());
    const platform::DialogResource* resource = nullptr;
    auto package = platform::GetResourcePackage();
    if (m_templateId != 0)
    {
        resource = package ? package->FindDialog(m_templateId) : nullptr;
        if (!resource)
            return false;
    }
    if (resource)
    {
        QFont dialogFont(ToQString(resource->fontFace));
        dialogFont.setPointSize(resource->fontPoints);
        setFont(dialogFont);
        m_baseUnits = GetDialogBaseUnits(dialogFont);
        if (resource->HasStyle(L"CHILD"))
            setWindowFlags(Qt::Widget);
        setWindowTitle(ToQString(resource->caption));
        // A static text's mnemonic moves to the control after it.
        QLabel* mnemonicLabel = nullptr;
        for (const auto& control : resource->controls)
        {
            QWidget* widget = CreateTemplateControl(control, this);
            if (mnemonicLabel)
                mnemonicLabel->setBuddy(widget);
            auto* label = qobject_cast<QLabel*>(widget);
            mnemonicLabel = label && !(GetStaticStyle(label) & SS_NOPREFIX) &&
                                    label->text().replace(QStringLiteral("&&"), QString()).contains(u'&')
                                ? label
                                : nullptr;
            const RECT r = MapDialogRect(RECT{control.x, control.y, control.x + control.cx, control.y + control.cy});
            // A combo box's template height includes its dropped-down list;
            // the closed box is as tall as the toolkit draws it.
            const int height = qobject_cast<QComboBox*>(widget) ? widget->sizeHint().height() : r.Height();
            widget->setGeometry(r.left, r.top, r.Width(), height);
        }
        const RECT client = MapDialogRect(RECT{0, 0, resource->cx, resource->cy});
        resize(client.Width(), client.Height());
        m_sizingFrame = resource->HasStyle(L"THICKFRAME");
        if (!m_sizingFrame && !resource->HasStyle(L"CHILD"))
            setFixedSize(client.Width(), client.Height());
    }
    m_created = true;
    m_destroyed = false;
    return true;
}

int CDialog::DoModal()
{
    if (!BuildWindow(nullptr))
        return -1;
    m_modal = true;
    if (!OnInitDialog())
    {
        // The dialog chose not to run.
    }
    const int result = ExecModal(*this);
    m_modal = false;
    return result;
}

bool CDialog::Create(QWidget* parent)
{
    if (!BuildWindow(parent))
        return false;
    m_modal = false;
    setModal(false);
    OnInitDialog();
    auto package = platform::GetResourcePackage();
    const platform::DialogResource* resource = package && m_templateId ? package->FindDialog(m_templateId) : nullptr;
    if (resource && resource->HasStyle(L"VISIBLE"))
        show();
    return true;
}

void CDialog::EndDialog(int result)
{
    if (m_modal)
        done(result);
    else
    {
        setResult(result);
        hide();
    }
}

void CDialog::DestroyWindow()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    OnDestroy();
    hide();
    m_created = false;
    PostNcDestroy();
}

bool CDialog::SubclassDlgItem(int id, QWidget& widget)
{
    QWidget* placeholder = GetDlgItem(id);
    if (!placeholder || placeholder == &widget)
        return placeholder != nullptr;
    widget.setParent(this);
    widget.setGeometry(placeholder->geometry());
    widget.setEnabled(placeholder->isEnabled());
    widget.setVisible(!placeholder->isHidden());
    widget.stackUnder(placeholder);
    const std::wstring text = GetWindowTextOf(placeholder);
    if (!text.empty())
        SetWindowTextOf(&widget, text);
    // A static keeps its alignment, wrapping, image and styles.
    auto* fromLabel = qobject_cast<QLabel*>(placeholder);
    auto* toLabel = qobject_cast<QLabel*>(&widget);
    if (fromLabel && toLabel)
    {
        toLabel->setAlignment(fromLabel->alignment());
        toLabel->setWordWrap(fromLabel->wordWrap());
        if (!fromLabel->pixmap().isNull())
            toLabel->setPixmap(fromLabel->pixmap());
        SetStaticStyle(toLabel, GetStaticStyle(fromLabel));
    }
    // A static text whose mnemonic led to the old control leads to the new.
    for (QLabel* label : findChildren<QLabel*>())
        if (label->buddy() == placeholder)
            label->setBuddy(&widget);
    delete placeholder;
    SetDlgCtrlID(&widget, id);
    return true;
}

bool CDialog::UpdateData(bool saveAndValidate)
{
    CDataExchange dx(*this, saveAndValidate);
    DoDataExchange(dx);
    return !dx.Failed();
}

RECT CDialog::MapDialogRect(const RECT& rect) const
{
    return RECT{MulDiv(rect.left, m_baseUnits.cx, 4), MulDiv(rect.top, m_baseUnits.cy, 8),
                MulDiv(rect.right, m_baseUnits.cx, 4), MulDiv(rect.bottom, m_baseUnits.cy, 8)};
}

void CDialog::SetWindowText(const std::wstring& text) { setWindowTitle(ToQString(text)); }

std::wstring CDialog::GetWindowText() const { return FromQString(windowTitle()); }

void CDialog::SendCommand(int id, int code) { OnCommand(id, code); }

bool CDialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

void CDialog::DoDataExchange(CDataExchange&) {}

void CDialog::OnOK()
{
    if (UpdateData(true))
        EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

bool CDialog::OnCommand(int id, int code)
{
    if (code != BN_CLICKED)
        return false;
    if (id == IDOK)
    {
        OnOK();
        return true;
    }
    if (id == IDCANCEL)
    {
        OnCancel();
        return true;
    }
    return false;
}

void CDialog::reject()
{
    // As a close: a late reject (a button, a key) cancels nothing more.
    if (!m_destroyed)
        OnCancel();
}

void CDialog::accept() { OnOK(); }

void CDialog::closeEvent(QCloseEvent* event)
{
    event->ignore();
    // A dialog whose window was destroyed (its deletion still pending) has
    // nothing left to cancel: what it worked on may have gone with it.
    if (m_destroyed)
        return;
    OnCancel();
}
}
