#pragma once
// The attribute values ("Additional Terms") the user saved as defaults for
// orders and deals, by the instrument's price formats, the side and the
// trading account. The process-wide store is kept in "AttribDefaults.cfg" in
// the configuration folder. A user who holds the right to disable user
// defaults neither stores nor gets them.

#include "records/AttribValsCollection.h"
#include "settings/PersistableObject.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

class CInstLocator;
namespace Zentry::ServerConnection
{
class COrdoSession;
}

struct CAttributesDefaultsKey
{
    int32_t firstFormatId = 0;
    int32_t primaryFormatId = 0;
    // 1 buyer, 2 seller.
    int32_t side = 1;
    int32_t accountId = 0;

    // Account, primary format, first format, side.
    bool operator<(const CAttributesDefaultsKey& other) const noexcept
    {
        return std::tie(accountId, primaryFormatId, firstFormatId, side) <
               std::tie(other.accountId, other.primaryFormatId, other.firstFormatId, other.side);
    }
    bool operator==(const CAttributesDefaultsKey&) const = default;
};

using CAttributesDefaultsMap = std::map<CAttributesDefaultsKey, PrcFmt::CAttribValsCollection>;

// The stream form of a whole map; reading answers false for a damaged or
// foreign stream (a repeated key keeps its first entry).
std::vector<uint8_t> WriteAttributesDefaultsStream(const CAttributesDefaultsMap& map);
bool ReadAttributesDefaultsStream(const std::vector<uint8_t>& bytes, CAttributesDefaultsMap& map);

class CAttributesDefaults : public IPersistableObject
{
public:
    // Flag of ApplyStoredAttributeDefaults: values the caller holds stay.
    static constexpr uint32_t kKeepHeldValues = 0x1;

    // Loads "AttribDefaults.cfg" from the configuration folder; when it is
    // missing there, the one beside the program (if any) is read once.
    // Writes go to the configuration folder only.
    CAttributesDefaults(std::wstring configurationFolder, std::wstring programFolder);

    // The process-wide store, made on first use.
    static CAttributesDefaults& Instance();
    // Replaces the process-wide store (null: the next Instance makes one).
    static void ResetInstance(std::unique_ptr<CAttributesDefaults> store = nullptr);

    // 2 when defaults are disabled for the user, else 1 when the store has
    // values for the instrument's price formats, side and account, else 0.
    int32_t Query(Zentry::ServerConnection::COrdoSession& session, const CInstLocator& instrument, int32_t side) const;
    // Fills the values from the stored ones; false (with the message) when
    // the stored values no longer fit and were reset, or (without one) when
    // the formats the values name are unknown.
    bool Apply(Zentry::ServerConnection::COrdoSession& session, int32_t side, PrcFmt::CAttribValsCollection& values,
               std::wstring& message, uint32_t flags);
    // Stores the values that take part in defaults and saves the file.
    void Store(Zentry::ServerConnection::COrdoSession& session, int32_t side,
               const PrcFmt::CAttribValsCollection& values);

    const CAttributesDefaultsMap& GetMap() const noexcept { return m_map; }

    std::wstring GetPersistName() const override { return L"User order attributes defaults"; }
    void Load(const CPersistableDetails& details) override;
    void Save(CPersistableDetails& details) override;

private:
    bool LoadFrom(const std::wstring& folder);
    void SaveFile();

    std::wstring m_configurationFolder;
    CAttributesDefaultsMap m_map;
};

// The store's operations for the session of an account key (through the
// core module); without such a session they do nothing (Query answers 0,
// Apply true).
int32_t QueryAttributeDefaults(const CInstLocator& instrument, int32_t side, int32_t accountKey);
bool ApplyStoredAttributeDefaults(const CInstLocator& instrument, int32_t side, int32_t accountKey,
                                  PrcFmt::CAttribValsCollection& values, std::wstring& message, uint32_t flags);
void StoreAttributeDefaults(const CInstLocator& instrument, int32_t side, int32_t accountKey,
                            const PrcFmt::CAttribValsCollection& values);
