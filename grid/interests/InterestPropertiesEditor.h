#pragma once
// The trading object properties dialog as the prices and aggregated prices
// objects reach it: the object offers its settings (type, orientation, first
// and last row, its source registry with a copy of its specifier, fields,
// the dynamic flag, the aggregation options and the details options) and gets the edited ones
// back, or nothing when the user cancelled. The dialog's layer installs the
// editor at start-up; without one such objects cannot be edited.
// Window thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "grid/interests/BidAskFieldsList.h"

class IInstrumentSourceRegistry;
class IInterestInstrumentSpecifier;

struct CInterestProperties
{
    uint32_t typeId = 0;
    bool fieldsAlongRows = false;
    uint32_t firstRow = 0;
    uint32_t lastRow = 0;
    IInstrumentSourceRegistry* registry = nullptr;
    // Offered: the object's specifier, which the editor copies; answered:
    // the copy the user chose, owned by the answer.
    const IInterestInstrumentSpecifier* specifier = nullptr;
    std::shared_ptr<IInterestInstrumentSpecifier> chosenSpecifier;
    CBidAskFieldsList fields;
    bool dynamic = false;
    bool ownFirmPricesAsTradable = false;
    bool partialOwnPriceColouring = false;
    bool excludeOwnPrices = false;
    // The instrument details object: its fields, whether it is read only,
    // and the option that lets the trader type prices into its cells.
    std::vector<int32_t> detailFieldIds;
    bool readOnly = false;
    bool detailsOption = false;
};

class IInterestPropertiesEditor
{
public:
    virtual ~IInterestPropertiesEditor() = default;
    // The settings after OK (with a chosen specifier), or none on cancel.
    virtual std::optional<CInterestProperties> Edit(const CInterestProperties& offered, void* parent) = 0;
};

// The installed editor (not owned; null removes it); returns the one before.
IInterestPropertiesEditor* SetInterestPropertiesEditor(IInterestPropertiesEditor* editor) noexcept;
IInterestPropertiesEditor* GetInterestPropertiesEditor() noexcept;
