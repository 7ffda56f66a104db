#include "platform/gui/DateTimeCtrl.h"

#include <algorithm>
#include <cwctype>

#include "platform/gui/Dialog.h"
#include "platform/gui/QtText.h"

#include <QKeyEvent>

namespace gui
{
namespace
{
// The edit's own range: what a date-time edit can show at all.
const QDateTime& Earliest()
{
    static const QDateTime earliest(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC);
    return earliest;
}
const QDateTime& Latest()
{
    static const QDateTime latest(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);
    return latest;
}

bool ToQDateTime(const SYSTEMTIME& time, QDateTime& out)
{
    if (!platform::IsValidSystemTime(time))
        return false;
    const QDateTime converted(QDate(time.wYear, time.wMonth, time.wDay),
                              QTime(time.wHour, time.wMinute, time.wSecond, time.wMilliseconds), Qt::UTC);
    if (!converted.isValid() || converted < Earliest() || converted > Latest())
        return false;
    out = converted;
    return true;
}
}

QString ToQtDateTimeFormat(const std::wstring& format)
{
    QString out;
    bool twelveHour = false;
    size_t i = 0;
    while (i < format.size())
    {
        const wchar_t c = format[i];
        size_t run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        if (c == L'\'')
        {
            // Quoted text, with '' for a quote.
            const size_t close = format.find(L'\'', i + 1);
            const size_t end = close == std::wstring::npos ? format.size() : close;
            out += QLatin1Char('\'') + ToQString(format.substr(i + 1, end - i - 1)) + QLatin1Char('\'');
            i = end == format.size() ? end : end + 1;
            continue;
        }
        switch (c)
        {
        case L'd':
        case L'M':
        case L'm':
        case L's':
        case L'H':
            out += QString(static_cast<int>(std::min<size_t>(run, c == L'd' || c == L'M' ? 4 : 2)), QChar(c));
            break;
        case L'h':
            twelveHour = true;
            out += QString(static_cast<int>(std::min<size_t>(run, 2)), QLatin1Char('h'));
            break;
        case L'y':
            out += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            break;
        case L't':
            twelveHour = true;
            out += QStringLiteral("AP");
            break;
        default:
            // Anything else is shown as it stands; letters Qt would read are quoted.
            for (size_t k = 0; k < run; ++k)
            {
                if (std::iswalpha(c))
                    out += QLatin1Char('\'') + QChar(c) + QLatin1Char('\'');
                else
                    out += QChar(c);
            }
            break;
        }
        i += run;
    }
    // Qt reads h as the 24-hour clock unless the picture shows AM/PM.
    if (twelveHour && !out.contains(QStringLiteral("AP")))
        out.replace(QLatin1Char('h'), QLatin1Char('H'));
    return out;
}

CDateTimeCtrl::CDateTimeCtrl(QWidget* parent, bool upDown) : QDateTimeEdit(parent)
{
    setTimeSpec(Qt::UTC);
    setCalendarPopup(!upDown);
    setDateTimeRange(Earliest(), Latest());
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (!m_setting)
            OnDateTimeChange();
    });
}

void CDateTimeCtrl::OnDateTimeChange() { NotifyDialog(this, DTN_DATETIMECHANGE); }

void CDateTimeCtrl::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    const bool digit = text.size() == 1 && text[0].isDigit() &&
                       (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::NoModifier;
    if (!digit)
    {
        m_typingField = false;
        QDateTimeEdit::keyPressEvent(event);
        return;
    }
    // A digit typed into a field that is not being typed, or is full,
    // replaces the field: the edit itself would insert it beside the digits
    // there and refuse the longer number.
    const Section section = currentSection();
    const int width = section == YearSection ? 4 : 2;
    if (section != NoSection && (!m_typingField || sectionText(section).size() >= width))
        setSelectedSection(section);
    m_typingField = true;
    QDateTimeEdit::keyPressEvent(event);
}

void CDateTimeCtrl::mousePressEvent(QMouseEvent* event)
{
    m_typingField = false;
    QDateTimeEdit::mousePressEvent(event);
}

void CDateTimeCtrl::focusInEvent(QFocusEvent* event)
{
    m_typingField = false;
    QDateTimeEdit::focusInEvent(event);
}

void CDateTimeCtrl::SetFormat(const std::wstring& format) { setDisplayFormat(ToQtDateTimeFormat(format)); }

bool CDateTimeCtrl::SetRange(const std::optional<SYSTEMTIME>& minimum, const std::optional<SYSTEMTIME>& maximum)
{
    QDateTime low = Earliest();
    QDateTime high = Latest();
    if ((minimum && !ToQDateTime(*minimum, low)) || (maximum && !ToQDateTime(*maximum, high)))
        return false;
    m_setting = true;
    setDateTimeRange(low, high);
    m_setting = false;
    return true;
}

bool CDateTimeCtrl::SetTime(const SYSTEMTIME& time)
{
    QDateTime value;
    if (!ToQDateTime(time, value))
        return false;
    m_setting = true;
    setDateTime(value);
    m_setting = false;
    return true;
}

bool CDateTimeCtrl::GetTime(SYSTEMTIME& time) const
{
    const QDateTime value = dateTime();
    if (!value.isValid())
        return false;
    const QDate date = value.date();
    const QTime clock = value.time();
    time.wYear = static_cast<uint16_t>(date.year());
    time.wMonth = static_cast<uint16_t>(date.month());
    time.wDayOfWeek = static_cast<uint16_t>(date.dayOfWeek() % 7);
    time.wDay = static_cast<uint16_t>(date.day());
    time.wHour = static_cast<uint16_t>(clock.hour());
    time.wMinute = static_cast<uint16_t>(clock.minute());
    time.wSecond = static_cast<uint16_t>(clock.second());
    time.wMilliseconds = static_cast<uint16_t>(clock.msec());
    return true;
}
}
