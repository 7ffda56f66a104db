#include "trading/priceentry/AttributesDefaults.h"

#include "app/shell/ModuleServices.h"
#include "pricefmt/DataTypeDef.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "records/BlobField.h"
#include "session/OrdoSession.h"
#include "session/ServerSessionAccount.h"
#include "settings/ConfigurationFolder.h"
#include "settings/FileReader.h"
#include "settings/PersistableDetails.h"
#include "staticdata/properties/InstrumentPropertiesTree.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "staticdata/tradingdb/PriceFormatCollection.h"
#include "staticdata/tradingdb/UserRights.h"
#include "trading/priceentry/DefaultsStream.h"

#include <filesystem>

using Zentry::ServerConnection::COrdoSession;

namespace
{
constexpr wchar_t kAttribDefaultsFile[] = L"AttribDefaults";
constexpr wchar_t kAttribDefaultsExtension[] = L".cfg";
constexpr uint8_t kAttribDefaultsVersion = 1;
constexpr uint8_t kAttribDefaultsEntryVersion = 2;
// Version, primary format, side, account, byte count.
constexpr size_t kAttribDefaultsMinimumEntry = 1 + 4 + 1 + 4 + 4;
constexpr int32_t kAttribDefaultsRightLevel = 2;

std::unique_ptr<CAttributesDefaults>& ProcessWideAttributes()
{
    static std::unique_ptr<CAttributesDefaults> store;
    return store;
}

bool DefaultsDisabled(const COrdoSession& session)
{
    return session.GetTradingDB().GetPermissions().HasUserRight(UserRightDisableUserDefaults,
                                                                 kAttribDefaultsRightLevel);
}

// A definition takes part in defaults: price usage, neither read-only nor
// barred from user defaults.
bool TakesPart(const CDataTypeDef* definition)
{
    return definition && definition->IsPricePhase() &&
           !(definition->Flags & (CDataTypeDef::FlagReadOnly | CDataTypeDef::FlagDisallowUserDefaults));
}

CAttributesDefaultsKey MakeAttributesKey(const PrcFmt::CDataTypeDefCollection& formats, int32_t side,
                                         const COrdoSession& session)
{
    return CAttributesDefaultsKey{formats.GetFirstFormatId(), formats.GetPrimaryFormatId(), side == 1 ? 1 : 2,
                                  session.GetAccount().GetId()};
}

std::vector<uint8_t> ValueBytes(const PrcFmt::CAttribValsCollection& values)
{
    CBlobField blob(values.GetSerialisedSize(), nullptr, 3);
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!values.Serialise(blob) || !blob.GetBuffer(data, size))
        return {};
    return std::vector<uint8_t>(data, data + size);
}

bool ReadValues(const std::vector<uint8_t>& bytes, PrcFmt::CAttribValsCollection& values)
{
    if (bytes.empty())
        return false;
    CBlobField blob(nullptr, 3);
    return blob.AssignCopy(bytes.data(), static_cast<uint32_t>(bytes.size()), 3) && values.Deserialise(blob);
}

COrdoSession* SessionOfAccount(int32_t accountKey)
{
    try
    {
        return CModuleServices::Instance().FindSession(accountKey);
    }
    catch (const std::logic_error&)
    {
        return nullptr;
    }
}
}

std::vector<uint8_t> WriteAttributesDefaultsStream(const CAttributesDefaultsMap& map)
{
    CDefaultsStreamWriter writer;
    writer.WriteByte(kAttribDefaultsVersion);
    writer.WriteInt32(static_cast<int32_t>(map.size()));
    for (const auto& [key, values] : map)
    {
        writer.WriteByte(kAttribDefaultsEntryVersion);
        writer.WriteInt32(key.primaryFormatId);
        writer.WriteByte(static_cast<uint8_t>(key.side));
        writer.WriteInt32(key.accountId);
        writer.WriteInt32(key.firstFormatId);
        const std::vector<uint8_t> bytes = ValueBytes(values);
        writer.WriteInt32(static_cast<int32_t>(bytes.size()));
        writer.WriteBytes(bytes);
    }
    return writer.GetBytes();
}

bool ReadAttributesDefaultsStream(const std::vector<uint8_t>& bytes, CAttributesDefaultsMap& map)
{
    CDefaultsStreamReader reader(bytes);
    uint8_t version = 0;
    int32_t count = 0;
    if (!reader.ReadByte(version) || version < 1 || !reader.ReadInt32(count) ||
        !reader.CountFits(count, kAttribDefaultsMinimumEntry))
        return false;
    CAttributesDefaultsMap read;
    for (int32_t entry = 0; entry < count; ++entry)
    {
        uint8_t entryVersion = 0;
        uint8_t side = 0;
        int32_t size = 0;
        CAttributesDefaultsKey key;
        std::vector<uint8_t> valueBytes;
        PrcFmt::CAttribValsCollection values;
        if (!reader.ReadByte(entryVersion) || entryVersion < 1 || !reader.ReadInt32(key.primaryFormatId) ||
            !reader.ReadByte(side) || !reader.ReadInt32(key.accountId))
            return false;
        key.side = side;
        key.firstFormatId = 1;
        if (entryVersion >= 2 && !reader.ReadInt32(key.firstFormatId))
            return false;
        if (!reader.ReadInt32(size) || !reader.ReadBytes(size, valueBytes) || !ReadValues(valueBytes, values))
            return false;
        read.emplace(key, std::move(values));
    }
    map = std::move(read);
    return true;
}

CAttributesDefaults::CAttributesDefaults(std::wstring configurationFolder, std::wstring programFolder)
    : m_configurationFolder(std::move(configurationFolder))
{
    if (!LoadFrom(m_configurationFolder) && !programFolder.empty())
        LoadFrom(programFolder);
}

CAttributesDefaults& CAttributesDefaults::Instance()
{
    std::unique_ptr<CAttributesDefaults>& store = ProcessWideAttributes();
    if (!store)
    {
        std::wstring programFolder;
        try
        {
            programFolder = GetApplicationFolder();
        }
        catch (const std::exception&)
        {
            // The program's folder cannot be read: there is no old file.
        }
        store = std::make_unique<CAttributesDefaults>(GetConfigurationFolder(), programFolder);
    }
    return *store;
}

void CAttributesDefaults::ResetInstance(std::unique_ptr<CAttributesDefaults> store)
{
    ProcessWideAttributes() = std::move(store);
}

bool CAttributesDefaults::LoadFrom(const std::wstring& folder)
{
    const std::filesystem::path path(MakeFilePath(folder, kAttribDefaultsFile, kAttribDefaultsExtension));
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return false;
    LoadDefaultsFile(folder, kAttribDefaultsFile, *this);
    return true;
}

void CAttributesDefaults::SaveFile() { SaveDefaultsFile(m_configurationFolder, kAttribDefaultsFile, *this); }

void CAttributesDefaults::Load(const CPersistableDetails& details)
{
    std::vector<uint8_t> bytes;
    details.GetBytes(GetPersistName(), bytes);
    CAttributesDefaultsMap read;
    if (ReadAttributesDefaultsStream(bytes, read))
        m_map = std::move(read);
}

void CAttributesDefaults::Save(CPersistableDetails& details)
{
    details.SetBytes(GetPersistName(), WriteAttributesDefaultsStream(m_map));
}

int32_t CAttributesDefaults::Query(COrdoSession& session, const CInstLocator& instrument, int32_t side) const
{
    if (DefaultsDisabled(session))
        return 2;
    const PrcFmt::CDataTypeDefCollection& formats =
        session.GetTradingDB().GetInstrumentProperties().GetOwnTree().GetPriceFormats(instrument);
    return m_map.count(MakeAttributesKey(formats, side, session)) ? 1 : 0;
}

void CAttributesDefaults::Store(COrdoSession& session, int32_t side, const PrcFmt::CAttribValsCollection& values)
{
    if (DefaultsDisabled(session))
        return;
    PrcFmt::CDataTypeDefCollection formats;
    if (!MakePriceFormatCollection(values, session.GetTradingDB().GetPriceFormats(), formats))
        return;
    PrcFmt::CAttribValsCollection copy = values;
    for (size_t entry = 0; entry < copy.GetEntryCount() && entry < formats.GetFormatCount(); ++entry)
    {
        PrcFmt::CAttribValueList& list = copy.GetEntry(entry).values;
        const CDataTypeDefContainer& format = formats.GetFormat(entry);
        for (size_t slot = 0; slot < list.GetCount() && slot < format.GetDefinitionCount(); ++slot)
        {
            if (TakesPart(format.GetDefinition(slot)))
                continue;
            if (list.IsLegacySlot(slot))
                list.GetWritableValue(slot, PrcFmt::SideCommon) = CDataField();
            else
                list.ClearSlot(slot);
        }
    }
    m_map[MakeAttributesKey(formats, side, session)] = std::move(copy);
    SaveFile();
}

bool CAttributesDefaults::Apply(COrdoSession& session, int32_t side, PrcFmt::CAttribValsCollection& values,
                                std::wstring& message, uint32_t flags)
{
    if (DefaultsDisabled(session))
        return true;
    PrcFmt::CDataTypeDefCollection formats;
    if (!MakePriceFormatCollection(values, session.GetTradingDB().GetPriceFormats(), formats))
        return false;
    const CAttributesDefaultsKey key = MakeAttributesKey(formats, side, session);
    const auto stored = m_map.find(key);
    if (stored == m_map.end())
        return true;
    const PrcFmt::CAttribValsCollection& defaults = stored->second;
    bool usable = defaults.HasSameFormats(values) && formats.IsCompatible(defaults);
    PrcFmt::CAttribValsCollection copy = values;
    for (size_t entry = 0; usable && entry < copy.GetEntryCount(); ++entry)
    {
        PrcFmt::CAttribValueList& mine = copy.GetEntry(entry).values;
        const PrcFmt::CAttribValueList& theirs = defaults.GetEntry(entry).values;
        const CDataTypeDefContainer& format = formats.GetFormat(entry);
        for (size_t slot = 0; usable && slot < format.GetDefinitionCount() && slot < mine.GetCount(); ++slot)
        {
            const CDataTypeDef* definition = format.GetDefinition(slot);
            if (!TakesPart(definition))
                continue;
            const int32_t member = definition->IsCommon() ? PrcFmt::SideCommon : key.side;
            const CDataField* value = theirs.GetValue(slot, member);
            if (!value || value->IsEmpty())
                continue;
            const CDataField* held = mine.GetValue(slot, member);
            if (held && !held->IsEmpty() && held->GetType() != value->GetType())
                usable = false;
            else if (!((flags & kKeepHeldValues) && held && !held->IsEmpty()))
                mine.GetWritableValue(slot, member) = *value;
        }
    }
    if (usable)
    {
        values = std::move(copy);
        return true;
    }
    message = L"The previously saved default values for the Additional Terms could not be loaded. The default "
              L"values have been reset.";
    CAttributesDefaultsKey other = key;
    other.side = key.side == 1 ? 2 : 1;
    m_map.erase(key);
    m_map.erase(other);
    SaveFile();
    return false;
}

int32_t QueryAttributeDefaults(const CInstLocator& instrument, int32_t side, int32_t accountKey)
{
    COrdoSession* session = SessionOfAccount(accountKey);
    return session ? CAttributesDefaults::Instance().Query(*session, instrument, side) : 0;
}

bool ApplyStoredAttributeDefaults(const CInstLocator&, int32_t side, int32_t accountKey,
                                  PrcFmt::CAttribValsCollection& values, std::wstring& message, uint32_t flags)
{
    COrdoSession* session = SessionOfAccount(accountKey);
    return !session || CAttributesDefaults::Instance().Apply(*session, side, values, message, flags);
}

void StoreAttributeDefaults(const CInstLocator&, int32_t side, int32_t accountKey,
                            const PrcFmt::CAttribValsCollection& values)
{
    if (COrdoSession* session = SessionOfAccount(accountKey))
        CAttributesDefaults::Instance().Store(*session, side, values);
}
