#pragma once
// The window shown while the program starts: the splash picture (bitmap 2003
// of the resource package) with the program's name (string 57344, else the
// product name) and version written into its middle band, centred on the
// screen, always on top, with a notice line and a status line drawn over it.
// It deletes itself when closed.

#include <string>

#include <QFont>
#include <QPixmap>
#include <QWidget>

class CSplashScreen : public QWidget
{
public:
    static constexpr uint32_t kBitmapId = 2003;
    static constexpr uint32_t kNameString = 57344;
    // The name stands on the line at kVersionTop, the version below it.
    static constexpr int kNameTop = 70;
    static constexpr int kVersionTop = 140;

    CSplashScreen();
    // False, with no window, when the package has no splash picture.
    bool Create(QWidget* parent);
    void SetStatusText(const std::wstring& text);
    void SetMainText(const std::wstring& text);
    void HideTexts() { m_showTexts = false; }

    const std::wstring& GetStatusText() const { return m_statusText; }
    const std::wstring& GetMainText() const { return m_mainText; }
    bool IsCreated() const { return m_created; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void WriteNameAndVersion();

    QPixmap m_bitmap;
    QFont m_font;
    bool m_created = false;
    bool m_showTexts = true;
    std::wstring m_mainText;
    std::wstring m_statusText;
};
