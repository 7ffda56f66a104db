#pragma once
// The ticker's part of the program: the grid object makers of the deal
// ticker, ticker and market event ticker objects and their kinds in the
// trading object properties dialog; the ticker windows the workspace
// reopens and the workbook's instrument ticker command opens; and the
// process-wide ticker cache, made at the interest context's point and let
// go with the module.

#include "app/shell/ModuleExtensions.h"

class CGridObjectFactory;

// Enters the makers of the stored ticker objects.
void RegisterTickerMakers(CGridObjectFactory& factory);

class CTickerModule : public IModuleExtension
{
public:
    void OnStart(CZentryModule& module, EStartPoint point) override;
    void OnRelease(CZentryModule& module) override;

    // Enters the extension under the ticker's subsystem, the makers in the
    // interest framework's factory and the window kind.
    static void Install();
    // The session a ticker command acts on: the only one, else the one the
    // user chooses (none when cancelled).
    static Zentry::ServerConnection::COrdoSession* ChooseSession(QWidget* parent);
    // Opens a ticker window for the chosen session over every instrument.
    static void OpenForChosenSession(QWidget* parent);
};
