#pragma once
// Start-up registration of the dynamic members that extend the price record
// and the price actions, run once on the window thread before their factories
// and operations are finalised: the total order quantity, the last server-side
// action, the good-for-session name, then the good-for-session flag. Running
// it after the operation builders were used throws
// DynamicStructures::XOperationBuilderAlreadyFinalised.

void RegisterRecordExtensionMembers();
