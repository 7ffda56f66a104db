#include "packages/PromptWorkbookUpdate.h"
#include "packages/VeskNotification.h"
#include "packages/ZentryDisconnectCommand.h"
#include "packages/ZentryWorkbookUpdateNotification.h"

using CorePackageTypes::AdoptPackage;
using CorePackageTypes::CPackage;
using CorePackageTypes::CPackagePtr;

CZentryDisconnectCommand::~CZentryDisconnectCommand() = default;

CPackagePtr CZentryDisconnectCommand::Clone() const
{
    return AdoptPackage<CPackage>(new CZentryDisconnectCommand(*this));
}

CZentryWorkbookUpdateNotification::~CZentryWorkbookUpdateNotification() = default;

CPackagePtr CZentryWorkbookUpdateNotification::Clone() const
{
    return AdoptPackage<CPackage>(new CZentryWorkbookUpdateNotification(*this));
}

CPromptWorkbookUpdate::~CPromptWorkbookUpdate() = default;

CPackagePtr CPromptWorkbookUpdate::Clone() const
{
    return AdoptPackage<CPackage>(new CPromptWorkbookUpdate(*this));
}

uint32_t CPromptWorkbookUpdate::GetSerialisedSize() const
{
    return 9 + 4 * static_cast<uint32_t>(m_ids.size());
}

bool CPromptWorkbookUpdate::WriteBody()
{
    CWritableBloblet section(*this);
    if (!section.IsValid() || !WriteUInt8(kVersion) || !WriteUInt32(static_cast<uint32_t>(m_ids.size())))
        return false;
    for (const int32_t id : m_ids)
        if (!WriteInt32(id))
            return false;
    return true;
}

bool CPromptWorkbookUpdate::ReadBody()
{
    if (!BeginRead())
        return false;
    m_ids.clear();
    CReadableBloblet section(*this);
    uint8_t version = 0;
    uint32_t count = 0;
    if (!section.IsValid() || !ReadUInt8(version) || version < kVersion || !ReadUInt32(count) ||
        count > GetRemaining() / 4)
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        int32_t id = 0;
        if (!ReadInt32(id))
            return false;
        m_ids.insert(id);
    }
    return true;
}

CVeskNotification::~CVeskNotification() = default;

CPackagePtr CVeskNotification::Clone() const
{
    return AdoptPackage<CPackage>(new CVeskNotification(*this));
}

uint32_t CVeskNotification::GetSerialisedSize() const
{
    return 17;
}

bool CVeskNotification::WriteBody()
{
    CWritableBloblet section(*this);
    return section.IsValid() && WriteUInt8(kVersion) && WriteInt32(0) && WriteInt32(0) && WriteInt32(0);
}

bool CVeskNotification::ReadBody()
{
    if (!BeginRead())
        return false;
    CReadableBloblet section(*this);
    uint8_t version = 0;
    if (!section.IsValid() || !ReadUInt8(version))
        return false;
    if (version < kVersion)
        return true;
    bool flag = false;
    int32_t first = 0, second = 0;
    return ReadBool(flag) && ReadInt32(first) && ReadInt32(second);
}
