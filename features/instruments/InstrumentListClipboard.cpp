// The desktop clipboard side of user instrument lists: the list's bytes go
// under their own format beside whatever else the clipboard holds.
#include "features/instruments/InstrumentList.h"

#include "platform/framework/Archive.h"
#include "platform/gui/GXGridView.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

namespace
{
QClipboard* ListClipboard()
{
    return QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr;
}

QString ListClipboardFormat()
{
    return gui::CGXGridView::RegisterClipboardFormat(CInstrumentList::kClipboardFormat);
}
}

void CInstrumentList::CopyToClipboard(IAccountRelocator& relocator)
{
    const std::vector<uint8_t> bytes = WriteClipboardData(relocator);
    QClipboard* clipboard = ListClipboard();
    if (!clipboard)
        return;
    auto data = std::make_unique<QMimeData>();
    if (const QMimeData* held = clipboard->mimeData())
        for (const QString& format : held->formats())
            data->setData(format, held->data(format));
    data->setData(ListClipboardFormat(),
                  QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    clipboard->setMimeData(data.release());
}

void CInstrumentList::PasteFromClipboard(IAccountRelocator& relocator)
{
    QByteArray bytes;
    if (QClipboard* clipboard = ListClipboard())
        if (const QMimeData* held = clipboard->mimeData(); held && held->hasFormat(ListClipboardFormat()))
            bytes = held->data(ListClipboardFormat());
    ReadClipboardData(relocator, reinterpret_cast<const uint8_t*>(bytes.constData()),
                      static_cast<size_t>(bytes.size()));
}
