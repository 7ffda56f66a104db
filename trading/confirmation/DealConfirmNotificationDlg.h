#pragma once
// The modal confirmation of a deal change, as the deal editors see it: the
// window layer implements it with the deal review window and hands it to
// the editors. Bits of the code choose the caption and the message (0x8 add,
// 0x4000 clone, 0x10 update, 0x20 delete, 0x40 restore); the other bits
// choose how the list shows the deal's fields. Window thread only.

#include <cstdint>

class CClientTradingDB;
class CDealRecord;

class IDealConfirmNotificationDlg
{
public:
    struct CParams
    {
        uint32_t code = 0;
        // The deal the list shows, and the deal as edited.
        const CDealRecord* shown = nullptr;
        const CDealRecord* edited = nullptr;
        const CClientTradingDB* database = nullptr;
        // The window the dialog is modal to (a window of the GUI layer), or null.
        void* parent = nullptr;
        int32_t style = 2;
    };

    virtual ~IDealConfirmNotificationDlg() = default;
    // Shows the dialog until the user answers; IDOK when the user confirms.
    virtual int DoModal(const CParams& params) = 0;
};
