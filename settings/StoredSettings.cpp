#include "settings/StoredSettings.h"

#include "settings/PersistableDetails.h"

CStoredSettings::CStoredSettings(std::wstring persistName) : m_persistName(std::move(persistName)) {}

CStoredSettings::CStoredSettings(const CStoredSettings& other)
    : IPersistableObject(other), m_persistName(other.m_persistName),
      m_stored(other.m_stored ? std::make_unique<CPersistableDetails>(*other.m_stored) : nullptr)
{
}

CStoredSettings& CStoredSettings::operator=(const CStoredSettings& other)
{
    if (this != &other)
    {
        IPersistableObject::operator=(other);
        m_persistName = other.m_persistName;
        m_stored = other.m_stored ? std::make_unique<CPersistableDetails>(*other.m_stored) : nullptr;
    }
    return *this;
}

CStoredSettings::~CStoredSettings() = default;

void CStoredSettings::Load(const CPersistableDetails& details)
{
    m_stored = std::make_unique<CPersistableDetails>(details);
}

void CStoredSettings::Save(CPersistableDetails& details)
{
    if (!m_stored)
        return;
    const std::wstring name = details.GetName();
    details.Assign(*m_stored);
    details.SetName(name);
}
