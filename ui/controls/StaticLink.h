#pragma once
// A static text that behaves as a hyperlink: blue and underlined, a hand
// cursor over it, opened with a click or the space bar (the desktop's program
// for its target shows the file or address), purple once it has been opened.
// A target that cannot be opened shows the link's error text in a message
// box. The focus shows as a dotted frame around the text.

#include <functional>
#include <string>

#include <QColor>
#include <QLabel>

class QWidget;

namespace gui
{
class CDialog;
}

class CStaticLink : public QLabel
{
public:
    static const QColor kUnvisited;
    static const QColor kVisited;

    explicit CStaticLink(QWidget* parent = nullptr);
    CStaticLink(std::wstring target, std::wstring errorText, QWidget* parent = nullptr);

    // Sets the target and puts the link in the place of the dialog's static
    // of that id; false when the dialog has none.
    bool SubclassWithTarget(int id, gui::CDialog& dialog, const std::wstring& target);
    bool HasTarget() const { return !m_target.empty(); }
    const std::wstring& GetTarget() const { return m_target; }
    void SetTarget(const std::wstring& target) { m_target = target; }
    const std::wstring& GetErrorText() const { return m_errorText; }
    void SetErrorText(const std::wstring& text) { m_errorText = text; }
    QColor GetColour() const { return m_colour; }

    // Opens the target; true when it opened (the link then turns purple),
    // else the error text is shown and false. When the desktop cannot open
    // it, the fallback (when given) may show the target itself; its true
    // counts as opened.
    bool Open();
    void SetFallback(std::function<bool(const std::wstring& target)> fallback) { m_fallback = std::move(fallback); }
    // The focus frame: around the text of a left-aligned text static, around
    // the whole control otherwise, one pixel larger each way; in the parent's
    // client coordinates.
    QRect GetFocusFrameRect() const;
    // Shows or takes away the focus frame as the link gains or loses the focus.
    void DrawFocusFrame();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Underlines the font and colours the text of a plain text static (the
    // font is made once); other statics are left as they are.
    void Colour();

    std::wstring m_target;
    std::function<bool(const std::wstring&)> m_fallback;
    std::wstring m_errorText;
    QColor m_colour = kUnvisited;
    bool m_fontMade = false;
};
