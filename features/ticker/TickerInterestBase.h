#pragma once
// The base of the three ticker grid objects (deal ticker 107, ticker 109,
// market event ticker 112): a list of lines, newest at the top ("Top") or
// at the bottom ("Bottom"), one line per item row, with the fields of its
// field list along the columns; the "Message" field shows the line rendered
// through the object's message template. The number of items shown comes
// from the row range (last row + 1). The instruments of the list filter the
// lines (no instruments: every line). Each object keeps its settings in a
// tagged record of its own, version 1, after the base interest's record.
// Its properties command opens the trading object properties dialog in edit
// mode over the object's settings and answers the replacement object.
// Window thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "features/ticker/TickerFields.h"
#include "grid/interests/BaseInterest.h"
#include "grid/interests/InterestEditData.h"
#include "grid/interests/ServerDetailsInterestFieldList.h"

namespace Zentry::ServerConnection
{
class COrdoSession;
}

class CTickerInterestBase : public CBaseInterest, public IDealTickerEditSettings
{
public:
    static constexpr uint32_t kVersion = 1;
    // The most items an object shows.
    static constexpr int32_t kMostItems = 10000;
    // The most instruments a stored object may name.
    static constexpr uint32_t kMostInstruments = 100000;
    using InstrumentList = CInterestEditData::InstrumentList;

    // Placed: the record's settings.
    CTickerInterestBase(uint32_t typeId, CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL top,
                        ROWCOL left, int32_t firstRow, int32_t lastRow, int32_t accountKey,
                        const CServerDetailsInterestFieldList& fields, const InstrumentList& instruments,
                        bool bottomOrder, const CSingleMessage& message, bool tickerOption, bool dynamic);
    // For loading.
    CTickerInterestBase(uint32_t typeId, CInterestContext* context);
    CTickerInterestBase(const CTickerInterestBase& other);

    // CGridDispObj.
    bool Serialize(IAccountRelocator& relocator, IFilterManager* filters, platform::Archive& archive,
                   const CSerializationContext& context) override;
    CGridDispObj* EditProperties(void* parent) override;

    // CBaseInterest.
    CInterestFieldListSpecificsInterface& GetFieldList() override { return m_fields; }
    const CInterestFieldListSpecificsInterface& GetFieldSpecifics() const override { return m_fields; }
    uint32_t GetItemCount() const override;
    void WriteValues(const CInterestRefresh* refresh) override;

    // IDealTickerEditSettings.
    bool GetOrientation() const override { return m_bottomOrder; }
    int32_t GetFirstRow() const override { return m_firstRow; }
    int32_t GetLastRow() const override { return m_lastRow; }
    int32_t GetAccountKey() const override { return m_accountKey; }
    const InstrumentList& GetInstrumentList() const override { return m_instruments; }
    const CInterestFieldListSpecificsInterface& GetFieldList() const override { return m_fields; }
    const CSingleMessage& GetMessage() const override { return m_message; }

    bool GetTickerOption() const noexcept { return m_tickerOption; }
    bool IsDynamic() const noexcept { return m_dynamic; }
    // The settings as the properties dialog edits them.
    virtual CInterestEditData MakeEditData() const;

    // The lines the object would show now, newest first, before the item
    // limit; and the text of a line's field.
    std::vector<std::unique_ptr<CTickerLine>> CollectLines() const;
    std::wstring GetLineFieldText(const CTickerLine& line, int32_t fieldId) const;
    // The text the object shows at an item and field position; empty when
    // the item has no line.
    std::wstring GetShownText(uint32_t item, uint32_t position) const;
    // The index into the collected lines (newest first) of the line an item
    // shows, given how many lines there are; false when the item shows none.
    bool GetItemLineIndex(uint32_t item, size_t lineCount, size_t& index) const;
    // The item of a cell relative to the object.
    uint32_t GetCellItem(ROWCOL row, ROWCOL col) const { return AreFieldsAlongRows() ? col : row; }

protected:
    // The object's own tag.
    virtual const char* GetRecordTag() const = 0;
    // Appends the object's lines, oldest first.
    virtual void AppendLines(std::vector<std::unique_ptr<CTickerLine>>& lines) const = 0;
    // Whether the instrument list lets the line through.
    bool Accepts(const CTickerLine& line) const;
    Zentry::ServerConnection::COrdoSession* FindSession() const;

private:
    CServerDetailsInterestFieldList m_fields;
    InstrumentList m_instruments;
    CSingleMessage m_message;
    int32_t m_firstRow = 0;
    int32_t m_lastRow = 9;
    int32_t m_accountKey = 0;
    bool m_bottomOrder = false;
    bool m_tickerOption = false;
    bool m_dynamic = false;
};

// Builds the object of a ticker kind from a properties record, and gives
// the kind's catalogues: installed for 107, 109 and 112.
void RegisterTickerEditKinds();
void UnregisterTickerEditKinds();
