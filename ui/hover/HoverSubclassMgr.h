#pragma once
// One process-wide manager through which kit components watch the messages
// of windows they do not own (the keypad watches the keys and focus of the
// fields it types into). Subclassing a window hooks it: every message of the
// window that one of its receivers asked for is first offered to those
// receivers through the window's signal, in the order they attached; a
// receiver that sets handled answers the message with its result, and the
// window's own handling never sees it. Several components may subclass one
// window; its record counts them, and the hook goes when the count falls to
// 0 or the window is destroyed (which drops one count).
//
// Here a window is a widget, its hook an event filter on it, and its
// destruction the message WM_DESTROY. Window thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include "ui/hover/SigSlot.h"

class CHoverSubclassMgr
{
public:
    // The window, the message, its two parameters, the result and the
    // handled flag (both as earlier receivers left them).
    using CMessageSignal = sigslot::signal6<QWidget*, unsigned, unsigned, int32_t, int32_t&, bool&>;

    class CSubclassedWnd : public CMessageSignal
    {
    public:
        explicit CSubclassedWnd(QWidget* window) : m_window(window), m_handle(window) {}

        // The receivers hear the message from now on (all of them: they share
        // the one set of hooked messages).
        void HookMessage(unsigned message) { m_hooked.insert(message); }
        bool IsHooked(unsigned message) const { return m_hooked.count(message) != 0; }
        // Offers a hooked message to the receivers; after WM_DESTROY the
        // window loses one count (its record and hook going at 0). handled
        // tells whether the window's own handling is to be skipped.
        int32_t WindowProc(QWidget* window, unsigned message, unsigned wParam, int32_t lParam, bool& handled);

        QWidget* GetWindow() const { return m_handle; }
        int GetRefCount() const { return m_refCount; }

    private:
        friend class CHoverSubclassMgr;
        // Null once the window is gone.
        QPointer<QWidget> m_window;
        QWidget* m_handle;
        int m_refCount = 1;
        std::set<unsigned> m_hooked;
        QMetaObject::Connection m_destroyWatch;
    };

    // The manager, made on the first call.
    static CHoverSubclassMgr& Instance();
    // The manager when one exists; never makes one.
    static CHoverSubclassMgr* Existing();
    // The application's shut-down: the manager goes and every window it hooks
    // is unhooked. A later Instance makes a new one.
    static void DeleteInstance();

    virtual ~CHoverSubclassMgr();
    CHoverSubclassMgr(const CHoverSubclassMgr&) = delete;
    CHoverSubclassMgr& operator=(const CHoverSubclassMgr&) = delete;

    // The window's record, made (count 1, hooked) or counted once more; null
    // for a null window.
    CSubclassedWnd* Subclass(QWidget* window);
    CSubclassedWnd* Find(QWidget* window);
    // One count less; the hook and the record (with its receivers) go when
    // the count falls below 1 or force is set. False for a window without a
    // record.
    bool Unsubclass(QWidget* window, bool force);

private:
    class CHook;
    CHoverSubclassMgr();
    // Removes the hook and the record.
    void Restore(std::map<QWidget*, CSubclassedWnd>::iterator record);
    // WM_DESTROY's count: one less, and the record goes at 0.
    void DropDestroyedReference(QWidget* window);
    void OnWindowDestroyed(QWidget* window);

    std::unique_ptr<CHook> m_hook;
    std::map<QWidget*, CSubclassedWnd> m_windows;
};
