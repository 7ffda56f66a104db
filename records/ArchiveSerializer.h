#pragma once
// A serializer driven by one archive routine per direction: slot 4 is the
// pass over an object that may change (read, write or measure), slot 5 the
// pass over one that may not (write or measure). Read and Write report a
// malformed or short blob as false.

#include "records/BlobArchive.h"
#include "records/Serializer.h"

template <typename T> class IArchiveSerializer : public CSerializer<T>
{
public:
    virtual void Serialize(T& object, CBlobArchive& archive) const = 0;
    virtual void Serialize(const T& object, CBlobArchive& archive) const = 0;

    bool Read(T& object, CBlobField& blob) const override
    {
        CBlobArchive archive(&blob, BlobArchiveRead);
        try
        {
            Serialize(object, archive);
            return true;
        }
        catch (const CBlobArchive::XBadBlob&)
        {
            return false;
        }
    }

    bool Write(const T& object, CBlobField& blob) const override
    {
        CBlobArchive archive(&blob, BlobArchiveWrite);
        try
        {
            Serialize(object, archive);
            return true;
        }
        catch (const CBlobArchive::XBadBlob&)
        {
            return false;
        }
    }

    uint32_t GetSize(CBlobField& blob, const T& object) const override
    {
        CBlobArchive archive(&blob, BlobArchiveMeasure);
        Serialize(object, archive);
        return static_cast<uint32_t>(archive.GetMeasuredSize());
    }
};
