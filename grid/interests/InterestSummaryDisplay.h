#pragma once
// The deal summary fields (1000 to 1118) of one item of a trading object:
// the instrument's last trades, today's trading, movements and totals,
// written through the owner's ApplyFieldStyle, coloured with the price
// colour settings under the summary key, and flashing after a change when
// the pass was started by one. Window thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/SystemTime.h"

namespace gridmodel
{
class CGXStyle;
}
namespace Zentry::ServerConnection
{
class COrdoSession;
}
class CBaseInterest;
class CInstLocator;
class CInterestRefresh;
struct CInterestContext;

// The values of an instrument's deal summary by value kind, each for a
// summary kind (1, or 2 for the (PS) fields) and with a success flag.
class IDealSummaryValues
{
public:
    virtual ~IDealSummaryValues() = default;
    virtual bool GetPrice(int32_t summaryKind, int32_t valueKind, double& value, uint8_t& decimals) const = 0;
    virtual bool GetQuantity(int32_t summaryKind, int32_t valueKind, double& value, uint8_t& decimals) const = 0;
    virtual bool GetTradeTimeText(int32_t summaryKind, int32_t timeKind, std::wstring& text) const = 0;
    // The side code of the last trade (1 or 2).
    virtual bool GetLastTradeSide(int32_t summaryKind, int32_t& side) const = 0;
    virtual bool GetLastTradeBroker(int32_t summaryKind, int32_t& userId) const = 0;
    // Whether the last trade of the side (1, 2, 3 other) was synthetic.
    virtual bool IsLastTradeSynthetic(int32_t summaryKind, int32_t side) const = 0;
    // When the last trade of the side (1 or 2) changed; empty when never.
    virtual CSystemTime GetChangeTime(int32_t summaryKind, int32_t side) const = 0;
};

// Where the deal summaries come from: the deal summary layer installs the
// session's summary of an instrument; without it no summary exists.
using CDealSummarySource = std::function<std::shared_ptr<const IDealSummaryValues>(
    Zentry::ServerConnection::COrdoSession&, const CInstLocator&)>;
void SetDealSummarySource(CDealSummarySource source);

class CInterestSummaryDisplay
{
public:
    CInterestSummaryDisplay(CInterestContext* context, CBaseInterest& owner, bool sidesFromFieldList)
        : m_context(context), m_owner(owner), m_sidesFromFieldList(sidesFromFieldList)
    {
    }
    virtual ~CInterestSummaryDisplay() = default;

    virtual std::shared_ptr<const IDealSummaryValues> GetSummary(Zentry::ServerConnection::COrdoSession& session,
                                                                 const CInstLocator& locator) = 0;
    virtual void RenderField(Zentry::ServerConnection::COrdoSession& session, const CInstLocator& locator,
                             const IDealSummaryValues& summary, int32_t side, int32_t fieldId,
                             gridmodel::CGXStyle& style) = 0;
    virtual int32_t GetFieldSide(int32_t fieldId) const = 0;
    virtual bool IsOwnField(int32_t fieldId) const = 0;
    virtual bool IsFieldShown(int32_t) const { return true; }

protected:
    CInterestContext* m_context;
    CBaseInterest& m_owner;
    bool m_sidesFromFieldList;
};

class CInterestDealSummaryDisplay : public CInterestSummaryDisplay
{
public:
    enum EIndicatorMode : int32_t
    {
        PictureIndicators = 0,
        ArrowIndicators = 1,
    };

    CInterestDealSummaryDisplay(CInterestContext* context, CBaseInterest& owner, bool sidesFromFieldList,
                                int32_t indicatorMode)
        : CInterestSummaryDisplay(context, owner, sidesFromFieldList), m_indicatorMode(indicatorMode)
    {
    }

    // Every deal summary field of the owner's field list for the item; a
    // pass without a refresh record, or one of a full refresh or a new day,
    // starts no flash.
    void WriteFields(Zentry::ServerConnection::COrdoSession& session, const CInstLocator& locator, uint32_t item,
                     const CInterestRefresh* refresh);

    std::shared_ptr<const IDealSummaryValues> GetSummary(Zentry::ServerConnection::COrdoSession& session,
                                                         const CInstLocator& locator) override;
    void RenderField(Zentry::ServerConnection::COrdoSession& session, const CInstLocator& locator,
                     const IDealSummaryValues& summary, int32_t side, int32_t fieldId,
                     gridmodel::CGXStyle& style) override;
    int32_t GetFieldSide(int32_t fieldId) const override;
    bool IsOwnField(int32_t fieldId) const override { return fieldId >= 1000 && fieldId <= 1118; }

    // The face of the arrow indicators (a process-wide setting).
    static void SetIndicatorFontFace(std::wstring face);
    static const std::wstring& GetIndicatorFontFace();

private:
    void WriteMovement(const IDealSummaryValues& summary, int32_t kind, double movement, gridmodel::CGXStyle& style);

    int32_t m_indicatorMode;
};

// Whether the instrument's trades aggregate: unless its transaction engine
// is of kind 3 or 6.
bool IsAggregationAvailable(const Zentry::ServerConnection::COrdoSession& session, const CInstLocator& locator);
