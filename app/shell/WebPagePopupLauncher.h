#pragma once
// Shows a web page in a small top-level window of its own. The application
// object holds one launcher and hands out its factory to those that open
// pages (macro steps among them).

#include <memory>
#include <string>

class QWidget;

class CWebPagePopupLauncher
{
public:
    class CFactory
    {
    public:
        virtual ~CFactory() = default;
        virtual std::unique_ptr<CWebPagePopupLauncher> CreateLauncher() = 0;
    };

    virtual ~CWebPagePopupLauncher() = default;
    // Opens the page at (x, y) sized width by height (a zero width or height:
    // the window's own size).
    virtual bool Launch(QWidget* parent, const std::wstring& url, int x, int y, int width, int height) = 0;
};
