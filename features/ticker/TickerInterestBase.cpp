#include "features/ticker/TickerInterestBase.h"

#include <algorithm>

#include "app/shell/WorkbookArchive.h"
#include "app/shell/WorkbookServices.h"
#include "grid/interests/InterestContext.h"
#include "grid/objects/EditInterestDlg.h"
#include "platform/framework/Archive.h"
#include "platform/gridmodel/GXStyle.h"
#include "records/SerializationContext.h"
#include "session/OrdoSession.h"
#include "platform/gui/GXGridView.h"

CTickerInterestBase::CTickerInterestBase(uint32_t typeId, CInterestContext* context, gridmodel::CGXGridCore* grid,
                                         ROWCOL top, ROWCOL left, int32_t firstRow, int32_t lastRow,
                                         int32_t accountKey, const CServerDetailsInterestFieldList& fields,
                                         const InstrumentList& instruments, bool bottomOrder,
                                         const CSingleMessage& message, bool tickerOption, bool dynamic)
    : CBaseInterest(typeId, context, grid, top, left), m_fields(fields), m_instruments(instruments),
      m_message(message), m_firstRow(firstRow), m_lastRow(lastRow), m_accountKey(accountKey),
      m_bottomOrder(bottomOrder), m_tickerOption(tickerOption), m_dynamic(dynamic)
{
    if (m_firstRow < 0 || m_lastRow < m_firstRow || m_lastRow >= kMostItems)
        throw std::invalid_argument("the ticker's item range is out of bounds");
}

CTickerInterestBase::CTickerInterestBase(uint32_t typeId, CInterestContext* context)
    : CBaseInterest(typeId, context), m_message(MakeDefaultTickerMessage())
{
}

CTickerInterestBase::CTickerInterestBase(const CTickerInterestBase& other) = default;

uint32_t CTickerInterestBase::GetItemCount() const
{
    return static_cast<uint32_t>(std::clamp(m_lastRow + 1, 1, kMostItems));
}

bool CTickerInterestBase::Serialize(IAccountRelocator& relocator, IFilterManager* filters,
                                    platform::Archive& archive, const CSerializationContext& context)
{
    SerializeVersionTag(archive, GetRecordTag(), kVersion, kVersion, kVersion, context);
    if (!CBaseInterest::Serialize(relocator, filters, archive, context))
        return false;
    if (archive.IsStoring())
    {
        archive << m_firstRow << m_lastRow << static_cast<uint8_t>(m_bottomOrder)
                << static_cast<uint8_t>(m_tickerOption) << static_cast<uint8_t>(m_dynamic);
        archive << static_cast<uint32_t>(m_instruments.size());
        for (CInstLocator& locator : m_instruments)
            if (!SerializeInstLocator(archive, locator, context))
                return false;
        m_message.Serialize(archive, context);
        return SerializeAccountReference(relocator, archive, context, kVersion, kVersion, m_accountKey);
    }
    int32_t firstRow = 0;
    int32_t lastRow = 0;
    uint8_t bottomOrder = 0;
    uint8_t tickerOption = 0;
    uint8_t dynamic = 0;
    uint32_t count = 0;
    archive >> firstRow >> lastRow >> bottomOrder >> tickerOption >> dynamic >> count;
    if (firstRow < 0 || lastRow < firstRow || lastRow >= kMostItems || count > kMostInstruments)
        ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
    CheckArchiveCount(archive, count, kMostInstruments);
    InstrumentList instruments(count);
    for (CInstLocator& locator : instruments)
        if (!SerializeInstLocator(archive, locator, context))
            ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
    CSingleMessage message;
    message.Serialize(archive, context);
    int32_t accountKey = 0;
    const bool relocated = SerializeAccountReference(relocator, archive, context, kVersion, kVersion, accountKey);
    m_firstRow = firstRow;
    m_lastRow = lastRow;
    m_bottomOrder = bottomOrder != 0;
    m_tickerOption = tickerOption != 0;
    m_dynamic = dynamic != 0;
    m_instruments = std::move(instruments);
    m_message = std::move(message);
    m_accountKey = accountKey;
    return relocated;
}

CInterestEditData CTickerInterestBase::MakeEditData() const
{
    const CInstLocator locator = m_instruments.empty() ? CInstLocator() : m_instruments.front();
    return CInterestEditData(static_cast<int32_t>(GetTypeId()), m_bottomOrder, m_firstRow, m_lastRow, m_accountKey,
                             locator, m_instruments, m_fields, m_message, true, m_dynamic, m_tickerOption);
}

CGridDispObj* CTickerInterestBase::EditProperties(void* parent)
{
    CInterestContext* context = GetContext();
    if (!context || !context->Sessions || !GetGrid())
        return CBaseInterest::EditProperties(parent);
    CEditInterestDlg dialog(*context->Sessions, CEditInterestDlg::kTickerTemplate, MakeEditData(),
                            static_cast<QWidget*>(parent));
    if (dialog.DoModal() != gui::IDOK)
        return nullptr;
    auto* grid = dynamic_cast<gui::CGXGridView*>(GetGrid());
    if (!grid)
        return nullptr;
    std::unique_ptr<CGridDispObj> replacement = dialog.GetSettings().CreateInterest(*context, GetTop(), GetLeft(), *grid);
    return replacement.release();
}

Zentry::ServerConnection::COrdoSession* CTickerInterestBase::FindSession() const
{
    return GetContext() ? GetContext()->FindSession(m_accountKey) : nullptr;
}

bool CTickerInterestBase::Accepts(const CTickerLine& line) const
{
    if (m_instruments.empty())
        return true;
    return std::find(m_instruments.begin(), m_instruments.end(), line.GetInstLocator()) != m_instruments.end();
}

std::vector<std::unique_ptr<CTickerLine>> CTickerInterestBase::CollectLines() const
{
    std::vector<std::unique_ptr<CTickerLine>> lines;
    AppendLines(lines);
    std::reverse(lines.begin(), lines.end());
    return lines;
}

std::wstring CTickerInterestBase::GetLineFieldText(const CTickerLine& line, int32_t fieldId) const
{
    if (fieldId == TickerFields::Message)
        return line.Render(m_message);
    std::wstring text;
    line.GetFieldText(fieldId, text);
    return text;
}

bool CTickerInterestBase::GetItemLineIndex(uint32_t item, size_t lineCount, size_t& index) const
{
    const uint32_t count = GetItemCount();
    const size_t shown = std::min<size_t>(lineCount, count);
    if (item >= count)
        return false;
    // Bottom order: the newest line on the last item row.
    index = m_bottomOrder ? (item + shown >= count ? count - 1 - item : shown) : item;
    return index < shown;
}

std::wstring CTickerInterestBase::GetShownText(uint32_t item, uint32_t position) const
{
    const std::vector<std::unique_ptr<CTickerLine>> lines = CollectLines();
    size_t index = 0;
    int32_t fieldId = 0;
    int32_t side = 0;
    if (!GetItemLineIndex(item, lines.size(), index) || !m_fields.GetAt(position, fieldId, side))
        return std::wstring();
    return GetLineFieldText(*lines[index], fieldId);
}

void CTickerInterestBase::WriteValues(const CInterestRefresh*)
{
    const std::vector<std::unique_ptr<CTickerLine>> lines = CollectLines();
    const uint32_t count = GetItemCount();
    for (uint32_t item = 0; item < count; ++item)
    {
        size_t index = 0;
        const bool hasLine = GetItemLineIndex(item, lines.size(), index);
        for (uint32_t position = 0; position < m_fields.GetCount(); ++position)
        {
            int32_t fieldId = 0;
            int32_t side = 0;
            m_fields.GetAt(position, fieldId, side);
            gridmodel::CGXStyle style;
            style.SetValue(hasLine ? GetLineFieldText(*lines[index], fieldId) : std::wstring());
            ApplyFieldStyle(item, position, style, gridmodel::modifyOverride);
        }
    }
}
