#pragma once
// The standard source (id 0, "Standard Instrument Selection"): the specifier
// itself names the account and the instrument. It holds every subscribed
// specifier and, while started, keeps each one subscribed with the rolling
// engine so that rolling periods move on.

#include "features/instruments/InstrumentSource.h"
#include "features/instruments/StandardInstrumentSpecifier.h"

#include <set>

namespace Zentry::ServerConnection
{
class COrdoCollection;
}

class CStandardInstrumentSource : public CInstrumentSourceImpl<CStandardInstrumentSpecifier>
{
public:
    static constexpr int32_t kSourceId = 0;

    explicit CStandardInstrumentSource(Zentry::ServerConnection::COrdoCollection& sessions);
    // Forgets its specifiers (leaving the rolling engine when started).
    ~CStandardInstrumentSource() override;

    // No account and an empty locator.
    std::unique_ptr<CInstrumentSpecifier> CreateSpecifier() override;
    // A CStandardInstrumentSourceDlg.
    std::unique_ptr<CInstrumentSourceDlg> CreateDialog() override;
    std::wstring GetName() const override { return L"Standard Instrument Selection"; }
    // Both do nothing when the source is already in that state.
    void Start() override;
    void Stop() override;
    // The class header only.
    bool Serialize(IAccountRelocator& relocator, platform::Archive& archive,
                   const CSerializationContext& context) override;

    bool IsStarted() const noexcept { return m_started; }
    bool Holds(const CStandardInstrumentSpecifier& specifier) const
    {
        return m_held.count(const_cast<CStandardInstrumentSpecifier*>(&specifier)) != 0;
    }

protected:
    bool DoSubscribe(CInstrumentSubscriber& subscriber, CStandardInstrumentSpecifier& specifier) override;
    bool DoUnsubscribe(CInstrumentSubscriber& subscriber, CStandardInstrumentSpecifier& specifier) override;
    bool DoRefresh(CInstrumentSubscriber& subscriber, CStandardInstrumentSpecifier& specifier) override;
    // The instrument's name in its session, or "Error: Invalid Session".
    std::wstring DoDescribe(const CStandardInstrumentSpecifier& specifier) const override;

private:
    Zentry::ServerConnection::COrdoCollection& m_sessions;
    std::set<CStandardInstrumentSpecifier*> m_held;
    bool m_started = false;
};
