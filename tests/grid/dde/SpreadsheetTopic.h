#pragma once
// A spreadsheet program's sheet on the other side of the grid's live links.

#include <functional>
#include <map>
#include <string>

#include "grid/dde/DDEServer.h"
#include "platform/dbus/DdeItems.h"

namespace ddetest
{
// A spreadsheet's sheet: every item's value is "v" and its cell, so a cell
// shows where its link points; values change by Set.
class SpreadsheetTopic : public CDDEServer::CTopic
{
public:
    bool IsValidItem(const std::wstring& item) override
    {
        uint32_t t, l, b, r;
        return ParseDdeRangeItem(item, t, l, b, r);
    }
    bool StartAdvise(const std::wstring& item) override
    {
        ++advised[item];
        if (onStartAdvise)
            onStartAdvise(item);
        return !refuseAdvise;
    }
    bool StopAdvise(const std::wstring& item) override
    {
        if (--advised[item] == 0)
            advised.erase(item);
        return true;
    }
    bool Poke(const std::wstring&, const std::wstring&) override { return false; }
    bool GetItemText(const std::wstring& item, std::wstring& text) override
    {
        const auto set = values.find(item);
        text = (set != values.end() ? set->second : L"v" + item) + L"\r\n";
        return true;
    }
    void Set(const std::wstring& item, const std::wstring& value)
    {
        values[item] = value;
        PostAdvise(item);
    }
    std::map<std::wstring, int> advised;
    std::map<std::wstring, std::wstring> values;
    bool refuseAdvise = false;
    // Runs while the program waits for an advise start to be answered.
    std::function<void(const std::wstring& item)> onStartAdvise;
};
}
