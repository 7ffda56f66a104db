#include "app/program/ProgramLayers.h"

#include "app/CountdownWarningMsgDlg.h"
#include "app/ModuleExtensions.h"
#include "features/instruments/InstrumentSourcesModule.h"

void InstallProgramLayers()
{
    InstallCountdownWarning(GetModuleParts());
    CInstrumentSourcesModule::Install();
}
