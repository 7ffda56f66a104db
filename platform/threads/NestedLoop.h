#pragma once
// The nested loops of the window thread. A modal dialog, a message box, a
// popup menu, a file, print or colour dialog, a drag and a synchronous wait
// each run a loop of their own inside the frame that opened them; work that
// arrives meanwhile (a package that disconnects an account, say) runs inside
// that loop, while the frames further out still hold what they held when the
// loop began. The loop entry points of the program (platform/gui, the
// prompter, the file chooser) count these loops here, so that what such a
// frame may still hold (a session that went) is freed only once none runs.
//
// Window thread only.

namespace platform
{
// One nested loop, for as long as it lives.
class CNestedLoop
{
public:
    CNestedLoop() noexcept;
    ~CNestedLoop();
    CNestedLoop(const CNestedLoop&) = delete;
    CNestedLoop& operator=(const CNestedLoop&) = delete;
};

// How many nested loops run now; 0 when only the program's own loop runs.
int NestedLoopDepth() noexcept;

// Told whenever the last nested loop returned (the depth back to 0). It is
// told from inside the frame that ran the loop: it may queue work for the
// program's own loop, never free what that frame may hold.
class INestedLoopListener
{
public:
    virtual ~INestedLoopListener() = default;
    virtual void OnNestedLoopsEnded() = 0;
};

// A listener is told until it is removed; removing an unknown one does
// nothing.
void AddNestedLoopListener(INestedLoopListener& listener);
void RemoveNestedLoopListener(INestedLoopListener& listener);
}
