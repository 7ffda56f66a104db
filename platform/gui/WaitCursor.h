#pragma once
// The wait cursor over the application's windows while an object of this
// class lives; nested ones stack. Without a running application nothing
// shows.

namespace gui
{
class CWaitCursor
{
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    bool m_shown = false;
};
}
