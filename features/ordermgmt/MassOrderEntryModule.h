#pragma once
// Makes the mass order entry window reachable: the module's window kind
// "MassOrderEntry" (the workbook frame's command, workspaces and favourite
// windows open it through it) opens the one window over the program's
// sessions, settings and price entry tools.

class CGridObjectFactory;

class CMassOrderEntryModule
{
public:
    static void Install();
    // Enters the maker of mass order entry rows, so that a workbook sheet or
    // clipboard data holding one reads.
    static void RegisterMakers(CGridObjectFactory& factory);
};
