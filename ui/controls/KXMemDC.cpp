#include "ui/controls/KXMemDC.h"

#include <QCompleter>
#include <QFileSystemModel>
#include <QLineEdit>

CKXMemDC::CKXMemDC(QPainter* target, const gui::RECT& rect)
    : m_target(target), m_bitmap(std::max(rect.Width(), 1), std::max(rect.Height(), 1)), m_rect(rect)
{
    m_bitmap.fill(target->background().color());
    begin(&m_bitmap);
    // Drawing at the target's coordinates lands in the pixmap.
    translate(-rect.left, -rect.top);
    setFont(target->font());
    setPen(target->pen());
    setBackground(target->background());
}

CKXMemDC::~CKXMemDC()
{
    end();
    m_target->drawPixmap(m_rect.left, m_rect.top, m_bitmap);
}

int GetComCtl32Level() { return 7; }

bool IsComCtl32AtLeast580() { return true; }

int32_t CallSHAutoComplete(QLineEdit* edit, uint32_t flags)
{
    if (!edit)
        return E_UNEXPECTED;
    auto* model = new QFileSystemModel(edit);
    model->setFilter((flags & SHACF_FILESYS_DIRS) ? QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives
                                                  : QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Drives);
    model->setRootPath(QString());
    auto* completer = new QCompleter(model, edit);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    edit->setCompleter(completer);
    return S_OK;
}
