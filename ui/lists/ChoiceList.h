#pragma once
// A combo box or list box as the code that fills it sees it: texts with an
// item value each, the current item, and for list boxes the selection of
// several items and the horizontal scroll extent. The GUI layer implements it
// over its combo and list widgets (ui/lists/QtChoiceList.h); tests record the calls.

#include <string>

class IChoiceList
{
public:
    virtual ~IChoiceList() = default;

    virtual void ResetContent() = 0;
    // Adds at the end; the new item's index, or -1 when it could not be added.
    virtual int AddString(const std::wstring& text, const void* data) = 0;
    // Inserts before the index (at the end for -1); the index or -1.
    virtual int InsertString(int index, const std::wstring& text, const void* data) = 0;
    virtual int GetCount() const = 0;
    virtual std::wstring GetText(int index) const = 0;
    // Null outside the list.
    virtual const void* GetItemData(int index) const = 0;
    // The current item; -1 for none.
    virtual int GetCurSel() const = 0;
    virtual void SetCurSel(int index) = 0;

    // List boxes only; combo boxes keep their defaults.
    // True for a list box in which several items can be selected.
    virtual bool HasExtendedSelection() const { return false; }
    // Adds the item to the selection or takes it out.
    virtual void SetSel(int /*index*/, bool /*select*/) {}
    virtual bool GetSel(int /*index*/) const { return false; }
    // The text's width in the control's font, in pixels.
    virtual int GetTextWidth(const std::wstring& /*text*/) const { return 0; }
    virtual void SetHorizontalExtent(int /*width*/) {}
    virtual int GetHorizontalExtent() const { return 0; }
};
