#pragma once
// The order tracking window's filter dialog: the company and trader whose
// orders are shown, the instrument group, the period (one of the period
// combo's entries or a range of days) and the order states. It edits a copy
// of the filter, which the caller reads back after OK.
//
// Companies offered are the trading companies of the account's session on
// which the user holds company permission 16; traders are the traders (read
// only ones included) of the company chosen. Without a session for the
// account only "<All>" is offered and no group can be named.

#include "platform/gui/ComboBox.h"
#include "platform/gui/DateTimeCtrl.h"
#include "platform/gui/Dialog.h"
#include "trading/ordermgmt/OrderTrackingFilter.h"

#include <cstdint>

class IKitSessionMap;
class IInstrumentTreeServices;
class CInstCollection;
namespace Zentry::ServerConnection
{
class COrdoCollection;
class COrdoSession;
} // namespace Zentry::ServerConnection

class COrderTrackingFiltersDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplateId = 158;
    static constexpr int kCompanyId = 1196;
    static constexpr int kTraderId = 1341;
    static constexpr int kGroupNameId = 1036;
    static constexpr int kChooseGroupId = 1112;
    static constexpr int kPeriodRadioId = 1386;
    static constexpr int kRangeRadioId = 1387;
    static constexpr int kPeriodId = 1188;
    static constexpr int kFromId = 1379;
    static constexpr int kToId = 1380;
    static constexpr int kInsertedId = 1381;
    static constexpr int kUpdatedId = 1382;
    static constexpr int kCancelledId = 1383;
    static constexpr int kPartiallyDealtId = 1384;
    static constexpr int kDealtId = 1385;
    static constexpr int kExpiredId = 1390;
    static constexpr int kFillDroppedId = 1395;
    static constexpr const wchar_t* kAllText = L"<All>";
    static constexpr const wchar_t* kAllInstrumentsText = L"All Instruments";

    // sessions and serverId find the account's session; kitSessions and
    // trees serve the instrument group chooser.
    COrderTrackingFiltersDlg(QWidget* parent, const Zentry::ServerConnection::COrdoCollection& sessions,
                             int32_t serverId, const COrderTrackingFilter& filter, const IKitSessionMap& kitSessions,
                             IInstrumentTreeServices& trees);

    // The filter as edited; after OK the one to take.
    const COrderTrackingFilter& GetFilter() const { return m_filter; }
    gui::CComboBox& GetCompanyCombo() { return m_companies; }
    gui::CComboBox& GetTraderCombo() { return m_traders; }
    gui::CComboBox& GetPeriodCombo() { return m_periods; }
    gui::CDateTimeCtrl& GetFromPicker() { return m_fromPicker; }
    gui::CDateTimeCtrl& GetToPicker() { return m_toPicker; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    // Runs the instrument group chooser on the filter's group; after OK
    // takes the group chosen.
    void ChooseInstrumentGroup();
    Zentry::ServerConnection::COrdoSession* FindSession() const;
    void FillCompanies();
    void FillTraders();
    void ShowGroupName();
    void ApplyRadioState();
    void OnPeriodChange();
    void ShowDates();

    const Zentry::ServerConnection::COrdoCollection& m_sessions;
    int32_t m_serverId;
    COrderTrackingFilter m_filter;
    const IKitSessionMap& m_kitSessions;
    IInstrumentTreeServices& m_trees;
    gui::CComboBox m_companies;
    gui::CComboBox m_traders;
    gui::CComboBox m_periods;
    gui::CDateTimeCtrl m_fromPicker;
    gui::CDateTimeCtrl m_toPicker;
};
