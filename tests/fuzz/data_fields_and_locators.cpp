// Reads data fields, data-field vectors, locators and capability manifests
// from arbitrary bytes:
// every read must end in a success flag, never a crash or an overrun, and
// whatever reads back must write again at its measured size.
#include "Check.h"
#include "records/ActionTarget.h"
#include "records/BlobField.h"
#include "records/DataField.h"
#include "records/BlobArchive.h"
#include "records/InstLocator.h"
#include "records/ManifestManagerImpl.h"
#include "records/PriceLocator.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using fuzzsupport::Check;

void LoadBlob(CBlobField& blob, const uint8_t* data, size_t size)
{
    blob.AssignCopy(data, static_cast<uint32_t>(size), 0);
}

std::vector<uint8_t> WriteAll(const CDataFieldVector& fields)
{
    CBlobField out(GetDataFieldVectorSize(fields, CBlobField()), nullptr, 0);
    Check(WriteDataFieldVector(fields, out));
    Check(out.GetPosition() == out.GetSize());
    const uint8_t* bytes = nullptr;
    uint32_t size = 0;
    out.GetBuffer(bytes, size);
    return std::vector<uint8_t>(bytes, bytes + size);
}

// Fields that read back write the same bytes again (compared as bytes:
// doubles compare within a tolerance, and NaN equals nothing).
void RoundTrip(const CDataFieldVector& fields)
{
    const std::vector<uint8_t> written = WriteAll(fields);
    CBlobField in;
    LoadBlob(in, written.data(), written.size());
    CDataFieldVector back;
    Check(ReadDataFieldVector(back, in));
    Check(WriteAll(back) == written);
    std::wstring text;
    DataFieldVectorToString(fields, text);
}

struct CKnownTag;
using KnownSubManifest = CapabilityManifest::CSubManifest<CKnownTag, 4, CapabilityManifest::CManifest>;

void ReadManifest(const uint8_t* data, size_t size)
{
    static CapabilityManifest::impl::CManifestManagerImpl manager;
    if (!manager.GetSubManifest(4))
        manager.AddCapability<KnownSubManifest>(KnownSubManifest::TagId(0));
    CBlobField blob;
    LoadBlob(blob, data, size);
    CBlobArchive reader(&blob, BlobArchiveRead);
    CapabilityManifest::CManifest manifest;
    try
    {
        manager.ReadManifest(manifest, reader);
    }
    catch (const CBlobArchive::XBadBlob&)
    {
        return;
    }
    Check(manifest.GetId() >= 2);
    CBlobArchive measure(nullptr, BlobArchiveMeasure);
    manager.WriteManifest(manifest, measure);
    CBlobField out(static_cast<uint32_t>(measure.GetMeasuredSize()), nullptr, 0);
    CBlobArchive writer(&out, BlobArchiveWrite);
    manager.WriteManifest(manifest, writer);
    Check(out.GetPosition() == out.GetSize());
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    {
        CBlobField blob;
        LoadBlob(blob, data, size);
        CDataFieldVector fields;
        if (ReadDataFieldVector(fields, blob))
            RoundTrip(fields);
    }
    {
        CBlobField blob;
        LoadBlob(blob, data, size);
        CDataFieldVector fields;
        for (int i = 0; i < 64; ++i)
        {
            CDataField field;
            if (!field.Read(blob))
                break;
            fields.push_back(field);
        }
        RoundTrip(fields);
    }
    {
        CBlobField blob;
        LoadBlob(blob, data, size);
        CInstLocator locator;
        CPriceLocator price;
        CActionTarget target;
        if (locator.Read(blob))
        {
            locator.IsValid();
            locator.IsValidPattern();
            locator.Matches(CInstLocator());
            CDataFieldVector row;
            Check(locator.AppendToDataFields(row));
            size_t index = 0;
            CInstLocator back;
            Check(back.ReadFromDataFields(row, index) && back.GetRawImage() == locator.GetRawImage());
        }
        price.Read(blob);
        target.Read(blob);
    }
    {
        CDataFieldVector row;
        CBlobField blob;
        LoadBlob(blob, data, size);
        ReadDataFieldVector(row, blob);
        size_t index = 0;
        CInstLocator locator;
        locator.ReadFromDataFields(row, index);
        CInstLocator raw;
        raw.SetFromRawImage(data, size);
    }
    ReadManifest(data, size);
    return 0;
}
