// Untrusted bytes read as a workbook's picture registry ("ZenPixReg" with its
// pictures and their image bytes). A read fails only with an archive error;
// a registry that reads writes and reads back to the same pictures.
#include "app/shell/ZentryDoc.h"
#include "grid/views/ZentryPictureReg.h"
#include "platform/framework/Archive.h"
#include "tests/fuzz/Check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CZentryPictureReg registry;
    try
    {
        platform::MemoryStream stream(data, size);
        platform::Archive archive(stream, platform::Archive::Mode::load);
        CZentryDoc::CExportedSheetSerializationContext context(2);
        registry.Serialize(archive, context);
    }
    catch (const platform::ArchiveError&)
    {
        return 0;
    }
    platform::MemoryStream written;
    {
        platform::Archive out(written, platform::Archive::Mode::store);
        CZentryDoc::CExportedSheetSerializationContext context;
        registry.Serialize(out, context);
    }
    CZentryPictureReg again;
    platform::MemoryStream in(written.Bytes().data(), written.Bytes().size());
    platform::Archive archive(in, platform::Archive::Mode::load);
    CZentryDoc::CExportedSheetSerializationContext context(2);
    again.Serialize(archive, context);
    fuzzsupport::Check(again.GetNextId() == registry.GetNextId());
    fuzzsupport::Check(again.GetPictures().size() == registry.GetPictures().size());
    for (const auto& [id, picture] : registry.GetPictures())
    {
        const auto read = again.Lookup(id);
        fuzzsupport::Check(read && read->GetName() == picture->GetName() &&
                           read->GetBytes() == picture->GetBytes() &&
                           read->GetFrameCount() == picture->GetFrameCount());
    }
    return 0;
}
