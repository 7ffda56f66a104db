#include "trading/priceentry/DefaultsData.h"

#include "app/accounts/AccountList.h"
#include "app/shell/ModuleServices.h"
#include "foundation/ReadLocker.h"
#include "foundation/WriteLocker.h"
#include "records/BlobField.h"
#include "records/InstrumentPropertiesRecord.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/ServerSessionAccount.h"
#include "session/ZentryInternalNotification.h"
#include "settings/ConfigurationFolder.h"
#include "settings/PersistableDetails.h"
#include "staticdata/properties/InstrumentPropertiesTree.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "trading/priceentry/DefaultsStream.h"

#include <tuple>

using Zentry::ServerConnection::COrdoCollection;
using Zentry::ServerConnection::COrdoSession;

namespace
{
constexpr wchar_t kUserDefaultsFile[] = L"UserDefaults";
constexpr uint8_t kUserDefaultsVersion = 1;
constexpr uint8_t kUserDefaultsEntryVersion = 1;
constexpr uint8_t kUserDefaultsValuesVersion = 2;
// The smallest entry: version, level, account, locator size, values version
// and ten absent optional fields.
constexpr size_t kUserDefaultsMinimumEntry = 1 + 4 + 4 + 4 + 1 + 10;
constexpr uint32_t kPeriodBits = CInstLocator::PeriodMask;

std::unique_ptr<CDefaultsData>& ProcessWideDefaults()
{
    static std::unique_ptr<CDefaultsData> store;
    return store;
}

// The fields of a key that its level reaches, for comparison.
auto KeyFields(const CDefaultsKey& key, int32_t level)
{
    const CInstLocator& locator = key.locator;
    return std::make_tuple(level >= DefaultsAccount ? key.accountId : 0,
                           level >= DefaultsInstrument ? locator.GetInstrumentId() : 0u,
                           level >= DefaultsSequence ? locator.GetFirstSequenceId() : 0u,
                           level >= DefaultsPeriodKind ? locator.GetFlags() : 0u);
}

bool IsEmptyLocator(const CInstLocator& locator)
{
    return locator.GetInstrumentId() == 0 && locator.GetFlags() == 0 && locator.GetFirstSequenceId() == 0 &&
           locator.GetFirstItemId() == 0 && locator.GetSecondItemId() == 0;
}

bool ReadDefaultValues(CDefaultsStreamReader& reader, CDefaultValues& values)
{
    uint8_t version = 0;
    if (!reader.ReadByte(version) || version < 1)
        return false;
    const auto quantity = [&reader](CZQRecord::CQuantity& value) { return reader.ReadRational(value); };
    const auto price = [&reader](CZQRecord::CPrice& value) { return reader.ReadRational(value); };
    const auto byte = [&reader](uint8_t& value) { return reader.ReadByte(value); };
    const auto word = [&reader](uint32_t& value) {
        int32_t read = 0;
        const bool ok = reader.ReadInt32(read);
        value = static_cast<uint32_t>(read);
        return ok;
    };
    const auto integer = [&reader](int32_t& value) { return reader.ReadInt32(value); };
    std::optional<CZQRecord::CPrice> retiredRational;
    std::optional<uint8_t> retiredByte;
    if (!reader.ReadOptional(values.quantity, quantity) || !reader.ReadOptional(values.allOrNone, byte) ||
        !reader.ReadOptional(values.priceState, word) || !reader.ReadOptional(values.timeInForce, integer) ||
        !reader.ReadOptional(values.expiry, word) || !reader.ReadOptional(values.hiddenQuantity, quantity) ||
        !reader.ReadOptional(values.hiddenPriceDelta, price) || !reader.ReadOptional(retiredRational, price) ||
        !reader.ReadOptional(retiredByte, byte))
        return false;
    return version < 2 || reader.ReadOptional(values.manualDealQuantity, quantity);
}

void WriteDefaultValues(CDefaultsStreamWriter& writer, const CDefaultValues& values)
{
    writer.WriteByte(kUserDefaultsValuesVersion);
    const auto quantity = [&writer](const CZQRecord::CQuantity& value) { writer.WriteRational(value); };
    const auto price = [&writer](const CZQRecord::CPrice& value) { writer.WriteRational(value); };
    const auto byte = [&writer](uint8_t value) { writer.WriteByte(value); };
    const auto word = [&writer](uint32_t value) { writer.WriteInt32(static_cast<int32_t>(value)); };
    const auto integer = [&writer](int32_t value) { writer.WriteInt32(value); };
    writer.WriteOptional(values.quantity, quantity);
    writer.WriteOptional(values.allOrNone, byte);
    writer.WriteOptional(values.priceState, word);
    writer.WriteOptional(values.timeInForce, integer);
    writer.WriteOptional(values.expiry, word);
    writer.WriteOptional(values.hiddenQuantity, quantity);
    writer.WriteOptional(values.hiddenPriceDelta, price);
    // Two retired fields keep their places, always absent.
    writer.WriteByte(0);
    writer.WriteByte(0);
    writer.WriteOptional(values.manualDealQuantity, quantity);
}

bool ReadLocator(CDefaultsStreamReader& reader, CInstLocator& locator)
{
    int32_t size = 0;
    std::vector<uint8_t> bytes;
    if (!reader.ReadInt32(size) || !reader.ReadBytes(size, bytes) || bytes.empty())
        return false;
    CBlobField blob(nullptr, 3);
    return blob.AssignCopy(bytes.data(), static_cast<uint32_t>(bytes.size()), 3) && locator.Read(blob);
}

std::vector<uint8_t> LocatorBytes(const CInstLocator& locator)
{
    CBlobField blob(CInstLocator::kSerializedSize, nullptr, 3);
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!locator.Write(blob) || !blob.GetBuffer(data, size))
        return {};
    return std::vector<uint8_t>(data, data + size);
}
}

bool CDefaultsKey::operator<(const CDefaultsKey& other) const noexcept
{
    if (level != other.level)
        return level < other.level;
    return KeyFields(*this, level) < KeyFields(other, level);
}

CDefaultsKey CDefaultsKey::ParentLevel() const noexcept
{
    CDefaultsKey parent = *this;
    if (parent.level >= 0)
        --parent.level;
    return parent;
}

bool CDefaultsKey::Matches(const CDefaultsKey& key, const CDefaultsKey& other) noexcept
{
    const CInstLocator& a = key.locator;
    const CInstLocator& b = other.locator;
    if (key.level >= DefaultsAccount && key.accountId != other.accountId)
        return false;
    if (key.level >= DefaultsInstrument && a.GetInstrumentId() != b.GetInstrumentId())
        return false;
    if (key.level >= DefaultsSequence && a.GetFirstSequenceId() != b.GetFirstSequenceId())
        return false;
    return key.level < DefaultsPeriodKind || ((a.GetFlags() ^ b.GetFlags()) & kPeriodBits) == 0;
}

CDefaultsKey MakeDefaultsKey(int32_t accountId, const CInstLocator& locator)
{
    CDefaultsKey key{DefaultsAccount, accountId, locator};
    if (locator.GetInstrumentId() == 0)
        key.level = DefaultsAccount;
    else if (!locator.HasSequence())
        key.level = DefaultsInstrument;
    else
        key.level = locator.HasFirstItem() ? DefaultsPeriodKind : DefaultsSequence;
    return key;
}

int32_t DefaultsAccountOf(const COrdoSession& session)
{
    return session.GetAccount().GetId();
}

bool CDefaultValues::IsComplete() const noexcept
{
    return quantity && allOrNone && priceState && timeInForce && expiry && hiddenQuantity && hiddenPriceDelta &&
           manualDealQuantity;
}

void CDefaultValues::FillMissingFrom(const CDefaultValues& other)
{
    const auto fill = [](auto& mine, const auto& theirs) {
        if (!mine && theirs)
            mine = theirs;
    };
    fill(quantity, other.quantity);
    fill(allOrNone, other.allOrNone);
    fill(priceState, other.priceState);
    fill(timeInForce, other.timeInForce);
    fill(expiry, other.expiry);
    fill(hiddenQuantity, other.hiddenQuantity);
    fill(hiddenPriceDelta, other.hiddenPriceDelta);
    fill(manualDealQuantity, other.manualDealQuantity);
}

void FindLevelValues(const CDefaultsMap& map, const CDefaultsKey& key, CDefaultValues& values)
{
    const auto found = map.find(key);
    if (found != map.end())
        values.FillMissingFrom(found->second);
}

void SetLevelValues(CDefaultsMap& map, const CDefaultsKey& key, const CDefaultValues& values)
{
    map.erase(key);
    map.emplace(key, values);
}

std::vector<uint8_t> WriteDefaultsStream(const CDefaultsMap& map)
{
    CDefaultsStreamWriter writer;
    writer.WriteByte(kUserDefaultsVersion);
    writer.WriteInt32(static_cast<int32_t>(map.size()));
    for (const auto& [key, values] : map)
    {
        writer.WriteByte(kUserDefaultsEntryVersion);
        writer.WriteInt32(key.level);
        writer.WriteInt32(key.accountId);
        const std::vector<uint8_t> locator = LocatorBytes(key.locator);
        writer.WriteInt32(static_cast<int32_t>(locator.size()));
        writer.WriteBytes(locator);
        WriteDefaultValues(writer, values);
    }
    return writer.GetBytes();
}

bool ReadDefaultsStream(const std::vector<uint8_t>& bytes, const std::function<bool(int32_t)>& accountKnown,
                        CDefaultsMap& map)
{
    CDefaultsStreamReader reader(bytes);
    uint8_t version = 0;
    int32_t count = 0;
    if (!reader.ReadByte(version) || version != kUserDefaultsVersion || !reader.ReadInt32(count) ||
        !reader.CountFits(count, kUserDefaultsMinimumEntry))
        return false;
    CDefaultsMap read;
    for (int32_t entry = 0; entry < count; ++entry)
    {
        uint8_t entryVersion = 0;
        CDefaultsKey key;
        CDefaultValues values;
        if (!reader.ReadByte(entryVersion) || entryVersion != kUserDefaultsEntryVersion ||
            !reader.ReadInt32(key.level) || !reader.ReadInt32(key.accountId) || !ReadLocator(reader, key.locator) ||
            !ReadDefaultValues(reader, values))
            return false;
        if (accountKnown && accountKnown(key.accountId))
            read.emplace(key, std::move(values));
    }
    map = std::move(read);
    return true;
}

CDefaultsData::CDefaultsData(CContext context) : m_context(std::move(context))
{
    Locking::CWriteLocker<Locking::CReadWriteLock> locker(m_lock);
    LoadFile();
    if (m_context.sessions)
        m_context.sessions->Subscribe(this);
}

CDefaultsData::~CDefaultsData()
{
    if (m_context.sessions)
        m_context.sessions->Unsubscribe(this);
    m_map.clear();
}

CDefaultsData& CDefaultsData::Instance()
{
    std::unique_ptr<CDefaultsData>& store = ProcessWideDefaults();
    if (!store)
    {
        CContext context;
        context.configurationFolder = GetConfigurationFolder();
        try
        {
            CModuleServices& services = CModuleServices::Instance();
            Accounts::CAccountList* accounts = services.accountList;
            context.accountKnown = [accounts](int32_t id) { return accounts && accounts->Find(id); };
            context.sessions = &services.GetSessionCollection();
        }
        catch (const std::logic_error&)
        {
            // No core module: no accounts are configured and no sessions run.
        }
        store = std::make_unique<CDefaultsData>(std::move(context));
    }
    return *store;
}

void CDefaultsData::ResetInstance(std::unique_ptr<CDefaultsData> store) { ProcessWideDefaults() = std::move(store); }

void CDefaultsData::GetEffectiveDefaults(const CDefaultsKey& key, CDefaultValues& values) const
{
    Locking::CReadLocker<Locking::CReadWriteLock> locker(m_lock);
    for (CDefaultsKey level = key; level.level >= 0; --level.level)
    {
        if (values.IsComplete())
            break;
        FindLevelValues(m_map, level, values);
    }
}

void CDefaultsData::GetAll(CDefaultsMap& map) const
{
    {
        Locking::CReadLocker<Locking::CReadWriteLock> locker(m_lock);
        map = m_map;
    }
    SanitiseAll(map);
}

void CDefaultsData::ReplaceAll(const CDefaultsMap& map)
{
    Locking::CWriteLocker<Locking::CReadWriteLock> locker(m_lock);
    m_map = map;
    SanitiseAll(m_map);
    SaveFile();
}

void CDefaultsData::Load(const CPersistableDetails& details)
{
    std::vector<uint8_t> bytes;
    details.GetBytes(GetPersistName(), bytes);
    CDefaultsMap read;
    if (ReadDefaultsStream(bytes, m_context.accountKnown, read))
        m_map = std::move(read);
}

void CDefaultsData::Save(CPersistableDetails& details)
{
    details.SetBytes(GetPersistName(), WriteDefaultsStream(m_map));
}

bool CDefaultsData::OnInternalNotification(COrdoSession& session, const CZentryInternalNotification& notification)
{
    const uint32_t type = notification.GetNotificationType();
    if (type == CZentryInternalNotification::StaticDataChanged ||
        type == CZentryInternalNotification::InstrumentPropertiesChanged)
    {
        Locking::CWriteLocker<Locking::CReadWriteLock> locker(m_lock);
        Sanitise(m_map, session);
    }
    return true;
}

void CDefaultsData::Sanitise(CDefaultsMap& map, const COrdoSession& session)
{
    const CClientTradingDB& database = session.GetTradingDB();
    const int32_t account = DefaultsAccountOf(session);
    for (auto& [key, values] : map)
    {
        if (key.accountId != account || IsEmptyLocator(key.locator) ||
            !database.GetInstCollection().FindInstrument(key.locator.GetInstrumentId()))
            continue;
        SanitiseValues(values, database.GetInstrumentProperties().GetOwnTree().GetRecord(key.locator));
    }
}

void CDefaultsData::SanitiseValues(CDefaultValues& values, const InstrumentProperties::CRecord& properties)
{
    namespace Flags = InstrumentProperties::Flags;
    const auto allows = [&properties](uint64_t flag) { return properties.HasPropertyFlags(flag); };
    if (!allows(Flags::ENABLE_AON))
        values.allOrNone.reset();
    if (!allows(Flags::ALLOW_GOOD_TILL_DATE))
    {
        values.expiry.reset();
        if (!allows(Flags::ALLOW_GOOD_FOR_DAY))
            values.timeInForce.reset();
    }
    if (!allows(Flags::ENABLE_HIDDENQTY))
    {
        values.hiddenQuantity.reset();
        values.hiddenPriceDelta.reset();
    }
    if (!(properties.SectionMask & InstrumentProperties::ManualDealQuantities))
        values.manualDealQuantity.reset();
    if (values.timeInForce == TIF_FillOrKill && !allows(Flags::ENABLE_FOK))
        values.timeInForce.reset();
    if (values.timeInForce == TIF_MarketOrder && !allows(Flags::ALLOW_MARKET_ORDER))
        values.timeInForce.reset();
}

CDefaultValues CDefaultsData::GetOrderDefaults(const COrdoSession& session, const CInstLocator& instrument,
                                               int32_t brokerCompanyId) const
{
    CDefaultValues values;
    GetEffectiveDefaults(MakeDefaultsKey(DefaultsAccountOf(session), instrument), values);
    SanitiseValues(values,
                   session.GetTradingDB().GetInstrumentProperties().GetTree(brokerCompanyId).GetRecord(instrument));
    return values;
}

void CDefaultsData::SanitiseAll(CDefaultsMap& map) const
{
    if (!m_context.sessions)
        return;
    for (const auto& [id, session] : m_context.sessions->GetSessions())
        if (session)
            Sanitise(map, *session);
}

void CDefaultsData::LoadFile() { LoadDefaultsFile(m_context.configurationFolder, kUserDefaultsFile, *this); }

void CDefaultsData::SaveFile() { SaveDefaultsFile(m_context.configurationFolder, kUserDefaultsFile, *this); }
