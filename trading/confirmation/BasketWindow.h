#pragma once
// The one window that shows the deal basket, as the basket tells it of its
// changes. Message box flags: 16 error icon, 36 question with Yes and No,
// 64 information icon; the answer 7 is No.

#include <cstdint>
#include <string>

class CBasketItem;

class CBasketWindow
{
public:
    enum : uint32_t
    {
        IconError = 16,
        QuestionYesNo = 36,
        IconInformation = 64,
    };
    static constexpr int AnswerNo = 7;

    virtual ~CBasketWindow() = default;
    // An entry was added; the answer is the add's result.
    virtual bool OnEntryAdded(const CBasketItem& entry) = 0;
    // An entry left through a server event or a deal.
    virtual bool OnEntryRemoved(const CBasketItem& entry) = 0;
    // Rebuilds every row and shows the window.
    virtual bool ShowAll(const CBasketItem& entry) = 0;
    virtual bool OnCleared() = 0;
    virtual bool Activate() = 0;
    // A message box captioned "Deal Basket" whatever the caption given.
    virtual int ShowMessage(const std::wstring& text, const std::wstring& caption, uint32_t flags) = 0;
    // A message box with the caption; the button pressed.
    virtual int AskUser(const std::wstring& text, const std::wstring& caption, uint32_t flags) = 0;
    virtual int ShowLocked() = 0;
    virtual int ShowUnlocked() = 0;
    virtual int Refresh() = 0;
    virtual int RefreshAccounts() = 0;
};
