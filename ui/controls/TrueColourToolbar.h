#pragma once
// A toolbar whose button images come from one true-colour bitmap of the
// resource library and show through three image lists: the normal pictures,
// hot ones under the pointer (darker, deeper colours) and disabled ones
// (pale, in the hue of the button face). The hot and disabled pictures are
// computed from the bitmap when the toolbar is loaded; the disabled ones
// again whenever the system colours change. Each button's icon holds its
// three pictures, except where the layout names the desktop icon theme's
// picture of the button and the theme has it: that picture is shown instead
// (the toolkit draws its hot and disabled forms).

#include <cstdint>
#include <string>
#include <vector>

#include <QImage>
#include <QToolBar>

#include "platform/gui/ImageList.h"
#include "platform/gui/WinTypes.h"

class CTrueColourToolbar : public QToolBar
{
public:
    // Without allowRightButton, right-button presses on the toolbar are
    // swallowed.
    explicit CTrueColourToolbar(bool allowRightButton, QWidget* parent = nullptr);
    ~CTrueColourToolbar() override;

    // Takes the toolbar layout and the bitmap of the id from the resource
    // package; pixels of exactly the transparent colour are transparent in
    // every list. False (nothing built) without a layout of that id.
    bool LoadToolBarResource(uint32_t id, gui::COLORREF transparent);
    void BuildNormalImages();
    void BuildHotImages();
    void BuildDisabledImages();

    const gui::CImageList& GetNormalImages() const { return m_normal; }
    const gui::CImageList& GetHotImages() const { return m_hot; }
    const gui::CImageList& GetDisabledImages() const { return m_disabled; }
    // The size of one image and the number of items of the layout
    // (separators included).
    gui::SIZE GetImageSize() const { return gui::SIZE{m_imageWidth, m_imageHeight}; }
    int GetImageCount() const { return m_imageCount; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    enum class EList
    {
        Normal,
        Hot,
        Disabled
    };
    void BuildImages(EList kind);
    // A fresh copy of the bitmap as the package holds it.
    QImage LoadBitmapCopy() const;
    // Gives every button its pictures of the three lists.
    void UpdateIcons();

    bool m_allowRightButton;
    QImage m_bitmap;
    uint32_t m_resourceId = 0;
    // The theme's picture names of the buttons, in order (separators left out).
    std::vector<std::wstring> m_themeIcons;
    gui::COLORREF m_transparent = 0;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    int m_imageCount = 0;
    gui::CImageList m_normal;
    gui::CImageList m_disabled;
    gui::CImageList m_hot;
    int m_colourListener = 0;
};
