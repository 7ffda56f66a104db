// Reads untrusted bytes as an instrument collection and a collection delta
// record, and applies the record to the collection as a session applies one
// the server pushed: the whole collection is copied first (the backup a
// failure restores), then every object the record changes is patched. The
// first byte picks the string encoding, the next four give the length of the
// collection's blob, and the rest is the record; a collection that does not
// read takes the record as an empty one. The collection that results is
// copied, checked and written within its measured size. Nothing may crash or
// exhaust memory, and the work stays in proportion to the bytes: a record
// that inserts tens of thousands of tenors at the head of a list, or a
// collection of a sequential instrument of tens of thousands of adaptors,
// applies as quickly as its size.
#include "Check.h"
#include "StaticDataAround.h"

#include "records/BlobField.h"
#include "records/SerializerContainer.h"
#include "staticdata/instruments/ICOLDeltaRecord.h"
#include "staticdata/instruments/InstCollection.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5 || size > 1 << 22)
        return 0;
    const int32_t encoding = 1 + data[0] % 3;
    uint32_t collectionLength = 0;
    std::memcpy(&collectionLength, data + 1, 4);
    const size_t rest = size - 5;
    if (collectionLength > rest)
        collectionLength = static_cast<uint32_t>(rest);
    CSerializerContainer serializers;

    CInstCollection collection(L"ORDO");
    {
        CBlobField blob(&serializers, encoding);
        blob.AssignCopy(data + 5, collectionLength, encoding);
        if (!collection.Read(blob))
            collection = CInstCollection(L"ORDO");
    }
    CICOLDeltaRecord record;
    {
        CBlobField blob(&serializers, encoding);
        blob.AssignCopy(data + 5 + collectionLength, static_cast<uint32_t>(rest - collectionLength), encoding);
        if (!record.Read(blob))
            return 0;
    }
    collection.SetRevisionGuid(record.GetCollectionDelta().GetBaseRevision());

    fuzzsupport::CStaticDataAround around(collection);
    (void)ApplyCollectionDeltaRecord(record, around.containers, CCollectionDeltaOptions());

    collection.VisitInstruments([&](const CInstTypeBase& instrument) {
        (void)instrument.IsValid();
        return true;
    });
    const CInstCollection copy(collection);
    CBlobField measure(nullptr, encoding);
    const uint32_t written = copy.GetSerializedSize(measure);
    CBlobField blob(written, nullptr, encoding);
    fuzzsupport::Check(copy.Write(blob) && blob.GetPosition() == written);
    return 0;
}
