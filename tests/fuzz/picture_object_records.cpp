// Untrusted bytes read as a picture object's record, tagged (the first byte
// of the input chooses) or untagged, against a registry holding picture 1. A
// read fails only with an archive error; an object that reads writes and
// reads back to the same picture, macro and formatters.
#include "app/shell/AccountRelocator.h"
#include "app/shell/ZentryDoc.h"
#include "grid/views/GridDispPicture.h"
#include "grid/views/ZentryPictureReg.h"
#include "platform/framework/Archive.h"
#include "tests/fuzz/Check.h"

namespace
{
// Account references never occur in a picture's record.
class CPictureFuzzRelocator : public IAccountRelocator
{
public:
    bool SerializeAccountId(platform::Archive&, int32_t&, const CSerializationContext&) override { return false; }
};

bool SamePictureFormatters(const CPictureFormatter& a, const CPictureFormatter& b)
{
    for (int32_t type : {CPictureRatioFormatter::kType, CPictureAlignFormatter::kType})
    {
        const IPictureFormat* first = a.Find(type);
        const IPictureFormat* second = b.Find(type);
        if ((first == nullptr) != (second == nullptr) || (first && first->GetFlags() != second->GetFlags()))
            return false;
    }
    return true;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool tagged = (data[0] & 1) != 0;
    CZentryPictureReg registry;
    registry.Create(L"logo", 2);
    CPictureFuzzRelocator relocator;
    CGridDispPicture object(&registry, nullptr);
    const CZentryDoc::CExportedSheetSerializationContext readContext(tagged ? 2 : 1);
    try
    {
        platform::MemoryStream stream(data + 1, size - 1);
        platform::Archive archive(stream, platform::Archive::Mode::load);
        if (!object.Serialize(relocator, nullptr, archive, readContext))
            return 0;
    }
    catch (const platform::ArchiveError&)
    {
        return 0;
    }
    platform::MemoryStream written;
    {
        platform::Archive out(written, platform::Archive::Mode::store);
        const CZentryDoc::CExportedSheetSerializationContext context;
        fuzzsupport::Check(object.Serialize(relocator, nullptr, out, context));
    }
    CGridDispPicture again(&registry, nullptr);
    platform::MemoryStream in(written.Bytes().data(), written.Bytes().size());
    platform::Archive archive(in, platform::Archive::Mode::load);
    fuzzsupport::Check(again.Serialize(relocator, nullptr, archive, CZentryDoc::CExportedSheetSerializationContext(2)));
    fuzzsupport::Check(again.GetPicture() == object.GetPicture());
    fuzzsupport::Check(again.GetTop() == object.GetTop() && again.GetLeft() == object.GetLeft());
    fuzzsupport::Check(SamePictureFormatters(again.GetFormatters(), object.GetFormatters()));
    return 0;
}
