#pragma once
// The preview of the picture management dialog: the whole strip of a
// picture's frames, as large as fits, centred, keeping its proportions, on
// the button face colour. It keeps only a weak reference, so the preview
// never keeps a removed picture alive.

#include <memory>

#include <QWidget>

#include "grid/views/ZentryPicture.h"

class CPictureCtrl : public QWidget
{
public:
    explicit CPictureCtrl(QWidget* parent = nullptr) : QWidget(parent) {}

    // Null clears the preview.
    void SetPicture(const std::shared_ptr<CZentryPicture>& picture)
    {
        m_picture = picture;
        update();
    }
    std::shared_ptr<CZentryPicture> GetPicture() const { return m_picture.lock(); }

    // Where the strip is drawn in a client area of the size.
    static gui::RECT StripRect(const CZentryPicture& picture, int clientWidth, int clientHeight);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::weak_ptr<CZentryPicture> m_picture;
};
