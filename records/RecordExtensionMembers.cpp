#include "records/RecordExtensionMembers.h"

#include "records/GoodForSessionFlag.h"
#include "records/GoodForSessionName.h"
#include "records/LastServerSideAction.h"
#include "records/TotalOrderQuantity.h"

void RegisterRecordExtensionMembers()
{
    TotalOrderQuantity::Register();
    LastServerSideAction::Register();
    CGoodForSessionName::Register();
    CGoodForSessionFlag::Register();
}
