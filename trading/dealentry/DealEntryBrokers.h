#pragma once
// The broker companies a trader's order or deal on an instrument may go to
// (the price entry's broker list and the trade dialog's alike): the
// companies flagged as brokers (0x2) that the user's company permissions
// allow as brokers (0x12) and through which the user's effective permission
// on the instrument holds 0x43; on a server with exchange gateways only those
// flagged 0x4 or mapped to a gateway for the instrument. Window thread only.

#include <cstdint>
#include <string>
#include <vector>

class CClientTradingDB;
class CInstLocator;
class QListWidget;

struct CDealBrokerCompany
{
    int32_t id = 0;
    std::wstring name;
};

std::vector<CDealBrokerCompany> ListDealBrokerCompanies(const CClientTradingDB& database, const CInstLocator& locator);
// The trade dialog's broker list: code as text and company id as item data;
// true when one is listed.
bool FillDealBrokerList(QListWidget& list, const CClientTradingDB& database, const CInstLocator& locator);
