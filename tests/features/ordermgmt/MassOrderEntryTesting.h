#pragma once
// Fakes of what a mass order entry row asks of its surroundings: the
// trading tools (no dialogs, defaults as the test sets them) and the
// hosting view.

#include "features/ordermgmt/MassOrderEntryObj.h"
#include "grid/objects/PriceEntryTools.h"

#include <cstdint>
#include <map>
#include <string>

namespace moetest
{
class RowEntryTools : public IPriceEntryTools
{
public:
    bool hasDefaultBroker = false;
    int32_t defaultBroker = 0;
    int32_t defaultAccount = 0;

    bool RunPriceEntryDialog(int32_t, CZentryPrice&, void*, const void*) override { return false; }
    bool RunDealVolumeDialog(CZentryPrice&, void*) override { return false; }
    bool RunSanityCheck(const CZQRecord&, Zentry::ServerConnection::COrdoSession&, bool, const void*) override
    {
        return true;
    }
    void ApplyOrderDefaults(CZQRecord&, Zentry::ServerConnection::COrdoSession&) override {}
    bool GetDefaultBrokerAccount(Zentry::ServerConnection::COrdoSession&, const CInstLocator&, int32_t& broker,
                                 int32_t& account) override
    {
        broker = defaultBroker;
        account = defaultAccount;
        return hasDefaultBroker;
    }
};

class RowView : public IMassOrderEntryRowView
{
public:
    bool liveEdits = true;
    bool pasteIntoSelection = false;
    bool AreLiveEditsOn() const override { return liveEdits; }
    bool CanPasteIntoSelection() const override { return pasteIntoSelection; }
};
}
