#pragma once
// The keyboard shortcuts in a view's key presses: a press that the mapper
// consumes (a command the view carried out, or a favourite that opened) goes
// no further, so it never also types its text; the text of a press that a
// bound key would type is dropped too. Grid and watch-list views call
// HandleShortcutKeyPress from their key handling or install the filter.

#include <QObject>

class CKBShortcutMapper;
class IShortcutCommandTarget;
class QKeyEvent;

// True when the press is done with: consumed or dropped.
bool HandleShortcutKeyPress(CKBShortcutMapper& mapper, IShortcutCommandTarget& view, const QKeyEvent& event);

class CShortcutKeyFilter : public QObject
{
public:
    CShortcutKeyFilter(CKBShortcutMapper& mapper, IShortcutCommandTarget& view, QObject* parent = nullptr)
        : QObject(parent), m_mapper(mapper), m_view(view)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CKBShortcutMapper& m_mapper;
    IShortcutCommandTarget& m_view;
};
