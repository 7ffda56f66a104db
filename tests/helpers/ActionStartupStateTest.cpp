// Price inserts and updates before and after the start-up step that
// finalises their member factories. This runs in a process of its own:
// nothing may have finalised a factory before the first look.

#include "actions/PriceDelAction.h"
#include "actions/PriceInsAction.h"
#include "actions/PriceUpdAction.h"
#include "foundation/Exception.h"
#include "records/ActionMemberTypes.h"
#include "records/DynamicExceptions.h"

#include <gtest/gtest.h>

TEST(ActionStartup, PriceInsertsAndUpdatesNeedTheirFinalisedFactories)
{
    try
    {
        CPriceInsAction insert;
        FAIL() << "made before start-up";
    }
    catch (const DynamicStructures::XFactoryNotFinalised& e)
    {
        EXPECT_EQ(GetExceptionMessage(e), L"Factory has not yet been finalised: CPriceInsAction");
    }
    EXPECT_THROW(CPriceUpdAction(), DynamicStructures::XFactoryNotFinalised);
    CPriceDelAction remove; // a delete has no dynamic members

    ActionMemberTypes::FinalisePriceActionFactories();
    CPriceInsAction insert;
    CPriceUpdAction update;
    EXPECT_EQ(insert.GetTypeCode(), 0x800002u);
    EXPECT_EQ(update.GetTypeCode(), 0x800003u);
}
