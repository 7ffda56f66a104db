#include "features/macros/MacroManager.h"
namespace ZqMacro
{
bool CMacroManager::ChooseMacro(QWidget*, CMacroRef&) { return false; }
void CMacroManager::ShowManager(QWidget*) {}
}
