#include "features/macros/ExpandAllProperties.h"

namespace ZqMacroActions
{
ZqMacro::CActionProperties* CExpandAll::CAction::CreatePropertiesDialog() { return new CProperties(); }
}
