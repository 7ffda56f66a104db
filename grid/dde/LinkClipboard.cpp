#include "grid/dde/LinkClipboard.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtCore/QMimeData>

#include "platform/dbus/DdeItems.h"

namespace
{
// The clipboard's "Link" data is at most this long: three names and their
// terminators.
constexpr qsizetype kLongestLinkData = 0x10000;

const QMimeData* LinkClipboardMime()
{
    QClipboard* clipboard = QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr;
    return clipboard ? clipboard->mimeData() : nullptr;
}
}

bool HasLinkClipboardData()
{
    const QMimeData* data = LinkClipboardMime();
    return data && data->hasFormat(QString::fromLatin1(kLinkMimeType));
}

bool ReadLinkClipboardBytes(std::string& bytes)
{
    const QMimeData* data = LinkClipboardMime();
    if (!data || !data->hasFormat(QString::fromLatin1(kLinkMimeType)))
        return false;
    const QByteArray raw = data->data(QString::fromLatin1(kLinkMimeType));
    if (raw.isEmpty() || raw.size() > kLongestLinkData)
        return false;
    bytes.assign(raw.constData(), static_cast<size_t>(raw.size()));
    return true;
}

bool ReadLinkClipboardData(std::wstring& application, std::wstring& topic, std::wstring& item)
{
    std::string bytes;
    return ReadLinkClipboardBytes(bytes) && ReadLinkBytes(bytes, application, topic, item);
}

bool GetLinkFormulaFromClipboard(std::wstring& formula)
{
    std::wstring application, topic, item;
    return ReadLinkClipboardData(application, topic, item) && MakeLinkFormula(application, topic, item, formula);
}

bool ReadLinkClipboardItem(std::wstring& item)
{
    std::wstring application, topic;
    return ReadLinkClipboardData(application, topic, item);
}

void PutLinkData(QMimeData& data, const std::string& bytes)
{
    data.setData(QString::fromLatin1(kLinkMimeType), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}
