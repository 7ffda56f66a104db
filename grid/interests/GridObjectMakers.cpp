#include "grid/interests/GridObjectMakers.h"

#include "app/shell/ZentryDoc.h"
#include "grid/interests/AggregatedInterest.h"
#include "grid/interests/CountdownInterest.h"
#include "grid/interests/GroupCtrlInterest.h"
#include "grid/interests/InstDetailsInterest.h"
#include "grid/interests/InstrumentGroupInterest.h"
#include "grid/interests/InterestContext.h"
#include "grid/interests/InterestEditData.h"
#include "grid/interests/PricesInterest.h"
#include "grid/interests/ServerDetailsInterest.h"
#include "grid/objects/GridObjectFactory.h"
#include "grid/views/GridDispPicture.h"
#include "grid/views/ZentryPictureReg.h"
#include "grid/workbook/CompanyInFocusInterest.h"
#include "platform/gui/GXGridView.h"

namespace
{
using ROWCOL = gridmodel::ROWCOL;

CInterestContext* MakersContext()
{
    return CInterestContext::GetProcessWide();
}

// Read objects of a kind that only needs the context.
template <typename Object>
CGridObjectFactory::Maker ContextMaker()
{
    return [](CZentryDoc*) -> std::unique_ptr<CGridDispObj> { return std::make_unique<Object>(MakersContext()); };
}

// Read objects that follow the document's instrument sources: none without
// a document.
template <typename Object>
CGridObjectFactory::Maker SourcedMaker()
{
    return [](CZentryDoc* document) -> std::unique_ptr<CGridDispObj> {
        if (!document)
            return nullptr;
        return std::make_unique<Object>(MakersContext(), document->GetInstrumentSources());
    };
}

// Inserted objects of a kind that only needs the context and the cell.
template <typename Object>
CGridObjectFactory::PlacedMaker PlacedContextMaker()
{
    return [](gridmodel::CGXGridCore* grid, ROWCOL row, ROWCOL col) -> std::unique_ptr<CGridDispObj> {
        return std::make_unique<Object>(MakersContext(), grid, row, col);
    };
}

std::unique_ptr<CGridDispObj> MakeStoredPicture(CZentryDoc* document)
{
    if (!document)
        return nullptr;
    return std::make_unique<CGridDispPicture>(dynamic_cast<CZentryPictureReg*>(&document->GetPictures()),
                                              dynamic_cast<IPictureMacroCollection*>(&document->GetMacros()));
}

// The countdown shows its time through the grid's registered time control.
std::unique_ptr<CGridDispObj> MakePlacedCountdown(gridmodel::CGXGridCore* grid, ROWCOL row, ROWCOL col)
{
    ICountdownTimeControl* control = nullptr;
    if (auto* view = dynamic_cast<gui::CGXGridView*>(grid))
        control = dynamic_cast<ICountdownTimeControl*>(view->GetRegisteredControl(CCountdownInterest::kTimeControlId));
    return std::make_unique<CCountdownInterest>(MakersContext(), grid, control, row, col);
}
}

void RegisterGridObjectMakers(CGridObjectFactory& factory)
{
    factory.SetMaker(kServerDetailsInterestId, ContextMaker<CServerDetailsInterest>());
    factory.SetMaker(kPricesInterestId, SourcedMaker<CPricesInterest>());
    factory.SetMaker(kInstDetailsInterestId, SourcedMaker<CInstDetailsInterest>());
    SetInterestEditKind(CInterestEditData::kDetailsType, &InstDetailsEditKind());
    // A stored order book reports the instrument group's kind too and reads
    // back as an instrument group object.
    factory.SetMaker(kInstrumentGroupInterestId, ContextMaker<CInstrumentGroupInterest>());
    factory.SetMaker(kCountdownInterestId, ContextMaker<CCountdownInterest>());
    factory.SetMaker(kAggregatedInterestId, SourcedMaker<CAggregatedInterest>());
    factory.SetMaker(kGroupCtrlInterestId, ContextMaker<CGroupCtrlInterest>());
    factory.SetMaker(kGridDispPictureId, MakeStoredPicture);
    factory.SetMaker(kCompanyInFocusInterestId, ContextMaker<CCompanyInFocusInterest>());

    factory.SetPlacedMaker(kServerDetailsInterestId, PlacedContextMaker<CServerDetailsInterest>());
    factory.SetPlacedMaker(kInstrumentGroupInterestId, PlacedContextMaker<CInstrumentGroupInterest>());
    factory.SetPlacedMaker(kCountdownInterestId, MakePlacedCountdown);
    factory.SetPlacedMaker(kGroupCtrlInterestId, PlacedContextMaker<CGroupCtrlInterest>());
    factory.SetPlacedMaker(kCompanyInFocusInterestId, PlacedContextMaker<CCompanyInFocusInterest>());
}
