#pragma once
// Off-screen painting: a pixmap standing for a rectangle of a target painter,
// drawn at the target's own coordinates and filled with the target's
// background first; destroying it copies the pixmap to the same rectangle of
// the target. The common-controls level and shell auto-completion are the
// other two small adapters of the kit.

#include <cstdint>

#include <QPainter>
#include <QPixmap>

#include "platform/gui/WinTypes.h"

class QLineEdit;

class CKXMemDC : public QPainter
{
public:
    // target must not be null.
    CKXMemDC(QPainter* target, const gui::RECT& rect);
    ~CKXMemDC();

    CKXMemDC(const CKXMemDC&) = delete;
    CKXMemDC& operator=(const CKXMemDC&) = delete;

private:
    QPainter* m_target;
    QPixmap m_bitmap;
    gui::RECT m_rect;
};

// The level of the list and tree controls: 7, as they double-buffer and take
// every feature the kit switches on at version 6.
int GetComCtl32Level();
bool IsComCtl32AtLeast580();

// Results of CallSHAutoComplete.
inline constexpr int32_t S_OK = 0;
inline constexpr int32_t E_UNEXPECTED = static_cast<int32_t>(0x8000FFFF);
// Flags: the file system and the folders to complete from.
inline constexpr uint32_t SHACF_DEFAULT = 0x0;
inline constexpr uint32_t SHACF_FILESYSTEM = 0x1;
inline constexpr uint32_t SHACF_FILESYS_DIRS = 0x20;

// Switches on completion of file-system paths for an edit; E_UNEXPECTED
// without an edit, and the edit then works without completion.
int32_t CallSHAutoComplete(QLineEdit* edit, uint32_t flags);
