#include "features/instruments/InstrumentSpecifier.h"

#include "app/shell/WorkbookArchive.h"

bool CInstrumentSpecifier::Serialize(IAccountRelocator&, platform::Archive& archive,
                                     const CSerializationContext& context)
{
    SerializeVersionTag(archive, "CInstrumentSpecifier", 100, 100, 0, context);
    return true;
}
