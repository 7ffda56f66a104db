#pragma once
// A report list that stores its column order and widths in its window's
// details under "Columns" and rebuilds its columns from them. The bytes of
// the stored layout are the column layout codec's, which the persistence
// layer supplies.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ui/DetailsValues.h"
#include "ui/lists/KXListCtrl.h"

// The stored form of a column layout: (heading, width) pairs in display order.
class IColumnLayoutCodec
{
public:
    using Layout = std::vector<std::pair<std::wstring, int>>;
    virtual ~IColumnLayoutCodec() = default;
    // False when the layout cannot be written.
    virtual bool Write(const Layout& layout, std::vector<uint8_t>& bytes) const = 0;
    // The pairs that could be read, in order; a cut or malformed layout
    // gives the pairs before the fault.
    virtual Layout Read(const std::vector<uint8_t>& bytes) const = 0;
};

class CPersistableListControl : public CKXListCtrl
{
public:
    explicit CPersistableListControl(const IColumnLayoutCodec& codec, QWidget* parent = nullptr)
        : CKXListCtrl(parent), m_codec(codec)
    {
    }
    ~CPersistableListControl() override;

    static constexpr const wchar_t* kColumnsKey = L"Columns";

    // Stores the headings and widths in display order; stores nothing (and
    // keeps an older layout) when they cannot be read or written.
    void SaveColumns(IDetailsValues& details) const;
    // Rebuilds the columns from the stored layout; nothing without one.
    void LoadColumns(const IDetailsValues& details);

private:
    const IColumnLayoutCodec& m_codec;
};
