#pragma once
// The nested editor of one instrument source's specifiers: what the user
// chose (session, locator, whether a specifier can be made), showing a
// specifier, and making one. The host hears of every change through its
// listener face. The typed base checks a shown specifier's kind.

#include "records/InstLocator.h"
#include "ui/dialogs/NestedDlg.h"

#include <cstdint>
#include <memory>

namespace Zentry::ServerConnection
{
class COrdoCollection;
}
class CInstrumentSpecifier;

class CInstrumentSourceDlg : public CNestedDlg
{
public:
    using COrdoCollection = Zentry::ServerConnection::COrdoCollection;

    class IListener
    {
    public:
        virtual ~IListener() = default;
        virtual void OnSourceSelectionChanged() = 0;
    };

    CInstrumentSourceDlg(COrdoCollection& sessions, uint32_t templateId);

    // Made over the placeholder of the host, sized to it; the listener is
    // the host when it listens, else the host's owner when that does; it
    // hears once at once. False when the dialog could not be made.
    bool CreateInHost(QWidget* host, QWidget* placeholder);
    void NotifyListener();

    virtual int32_t GetSelectedSession() const = 0;
    virtual CInstLocator GetSelectedLocator() const = 0;
    virtual bool IsSelectionValid() const = 0;
    // False for a specifier of another kind.
    virtual bool SetSpecifier(const CInstrumentSpecifier& specifier) = 0;
    // Moves the choice one step on; false when the editor cannot.
    virtual bool Advance() { return false; }
    // A new specifier from the choice, or null.
    virtual std::unique_ptr<CInstrumentSpecifier> CreateSpecifier() const = 0;
    // A session's instruments are there again, or it went away.
    virtual void RefreshSession(int32_t sessionId) = 0;
    virtual bool RemoveSession(int32_t sessionId) = 0;
    virtual void EnableControls(bool enable) = 0;

    IListener* GetListener() const { return m_listener; }

protected:
    COrdoCollection& m_sessions;

private:
    IListener* m_listener = nullptr;
};

template <typename T> class CInstrumentSourceDlgImpl : public CInstrumentSourceDlg
{
public:
    using CInstrumentSourceDlg::CInstrumentSourceDlg;

    bool SetSpecifier(const CInstrumentSpecifier& specifier) override
    {
        const T* typed = dynamic_cast<const T*>(&specifier);
        return typed && SetTypedSpecifier(*typed);
    }

protected:
    virtual bool SetTypedSpecifier(const T& specifier) = 0;
};
