#include "platform/gui/SysColors.h"
#include "platform/gui/Drawing.h"

#include <map>

#include <QApplication>
#include <QEvent>
#include <QPalette>

namespace gui
{
namespace
{

class CPaletteWatcher : public QObject
{
public:
    std::map<int, SysColorListener> listeners;
    int lastId = 0;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        {
            // Listeners may remove themselves while they are told.
            auto snapshot = listeners;
            for (auto& [id, listener] : snapshot)
                if (listeners.count(id))
                    listener();
        }
        return false;
    }
};

CPaletteWatcher& Watcher()
{
    static CPaletteWatcher* watcher = [] {
        auto* w = new CPaletteWatcher;
        // Kept for the life of the process; it watches the application made
        // before the first listener.
        if (qApp)
            qApp->installEventFilter(w);
        return w;
    }();
    return *watcher;
}
}

COLORREF GetSysColor(int index)
{
    const QPalette palette = QApplication::palette();
    switch (index)
    {
    case COLOR_SCROLLBAR: return FromQColor(palette.color(QPalette::Button));
    case COLOR_BACKGROUND: return FromQColor(palette.color(QPalette::Window));
    case COLOR_ACTIVECAPTION: return FromQColor(palette.color(QPalette::Highlight));
    case COLOR_WINDOW: return FromQColor(palette.color(QPalette::Base));
    case COLOR_WINDOWFRAME: return FromQColor(palette.color(QPalette::Shadow));
    case COLOR_WINDOWTEXT: return FromQColor(palette.color(QPalette::Text));
    case COLOR_HIGHLIGHT: return FromQColor(palette.color(QPalette::Highlight));
    case COLOR_HIGHLIGHTTEXT: return FromQColor(palette.color(QPalette::HighlightedText));
    case COLOR_BTNFACE: return FromQColor(palette.color(QPalette::Button));
    case COLOR_BTNSHADOW: return FromQColor(palette.color(QPalette::Dark));
    case COLOR_GRAYTEXT: return FromQColor(palette.color(QPalette::Disabled, QPalette::Text));
    case COLOR_BTNTEXT: return FromQColor(palette.color(QPalette::ButtonText));
    case COLOR_BTNHIGHLIGHT: return FromQColor(palette.color(QPalette::Light));
    case COLOR_3DDKSHADOW: return FromQColor(palette.color(QPalette::Shadow));
    case COLOR_3DLIGHT: return FromQColor(palette.color(QPalette::Midlight));
    case COLOR_INFOTEXT: return FromQColor(palette.color(QPalette::ToolTipText));
    case COLOR_INFOBK: return FromQColor(palette.color(QPalette::ToolTipBase));
    case COLOR_HOTLIGHT: return FromQColor(palette.color(QPalette::Link));
    default: return 0;
    }
}

int AddSysColorListener(SysColorListener listener)
{
    CPaletteWatcher& watcher = Watcher();
    const int id = ++watcher.lastId;
    watcher.listeners.emplace(id, std::move(listener));
    return id;
}

void RemoveSysColorListener(int id) { Watcher().listeners.erase(id); }
}
