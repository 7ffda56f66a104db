#include "features/instruments/StandardInstrumentSource.h"

#include "app/shell/WorkbookArchive.h"
#include "features/instruments/StandardInstrumentSourceDlg.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "staticdata/instruments/InstCollection.h"

CStandardInstrumentSource::CStandardInstrumentSource(Zentry::ServerConnection::COrdoCollection& sessions)
    : CInstrumentSourceImpl(kSourceId), m_sessions(sessions)
{
}

CStandardInstrumentSource::~CStandardInstrumentSource()
{
    Stop();
}

std::unique_ptr<CInstrumentSpecifier> CStandardInstrumentSource::CreateSpecifier()
{
    return std::make_unique<CStandardInstrumentSpecifier>(m_sessions);
}

std::unique_ptr<CInstrumentSourceDlg> CStandardInstrumentSource::CreateDialog()
{
    return std::make_unique<CStandardInstrumentSourceDlg>(m_sessions);
}

void CStandardInstrumentSource::Start()
{
    if (m_started)
        return;
    m_started = true;
    for (CStandardInstrumentSpecifier* specifier : m_held)
        specifier->Subscribe();
}

void CStandardInstrumentSource::Stop()
{
    if (!m_started)
        return;
    m_started = false;
    for (CStandardInstrumentSpecifier* specifier : m_held)
        specifier->Unsubscribe();
}

bool CStandardInstrumentSource::Serialize(IAccountRelocator&, platform::Archive& archive,
                                          const CSerializationContext& context)
{
    SerializeVersionTag(archive, "CStandardInstrumentSource", 100, 100, 0, context);
    return true;
}

bool CStandardInstrumentSource::DoSubscribe(CInstrumentSubscriber& subscriber,
                                            CStandardInstrumentSpecifier& specifier)
{
    if (!m_held.insert(&specifier).second)
        return false;
    if (m_started)
        specifier.Subscribe();
    specifier.SetOwner(&subscriber);
    subscriber.SetInstrument(specifier.GetAccountId(), specifier.GetInstLocator());
    return true;
}

bool CStandardInstrumentSource::DoUnsubscribe(CInstrumentSubscriber& subscriber,
                                              CStandardInstrumentSpecifier& specifier)
{
    if (m_held.count(&specifier) == 0)
        return false;
    if (m_started)
        specifier.Unsubscribe();
    specifier.SetOwner(nullptr);
    subscriber.ClearInstrument();
    m_held.erase(&specifier);
    return true;
}

bool CStandardInstrumentSource::DoRefresh(CInstrumentSubscriber& subscriber, CStandardInstrumentSpecifier& specifier)
{
    specifier.SetOwner(nullptr);
    if (m_started)
        specifier.Subscribe();
    specifier.SetOwner(&subscriber);
    subscriber.SetInstrument(specifier.GetAccountId(), specifier.GetInstLocator());
    return true;
}

std::wstring CStandardInstrumentSource::DoDescribe(const CStandardInstrumentSpecifier& specifier) const
{
    const Zentry::ServerConnection::COrdoSession* session = specifier.GetSession();
    const CInstCollection* instruments = session ? session->GetInstCollection() : nullptr;
    if (!instruments)
        return L"Error: Invalid Session";
    std::wstring text;
    instruments->GetLocatorName(specifier.GetInstLocator(), text);
    return text;
}
