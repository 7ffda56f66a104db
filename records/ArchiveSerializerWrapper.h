#pragma once
// Lets a plain fixed-layout serializer take part in the passes of an archive:
// the reading pass reads through it, the writing pass writes through it and
// the measuring pass adds its size. A false result throws
// CBlobArchive::XBadBlob; the unchangeable form throws
// CBlobArchive::XConstError in the reading pass. The wrapper owns the
// serializer it wraps.

#include "records/ArchiveSerializer.h"

#include <memory>

template <typename T> class CArchiveSerializerWrapper : public IArchiveSerializer<T>
{
public:
    explicit CArchiveSerializerWrapper(std::unique_ptr<CSerializer<T>> wrapped) : m_wrapped(std::move(wrapped)) {}

    void Serialize(T& object, CBlobArchive& archive) const override
    {
        if (archive.IsReading())
        {
            if (!m_wrapped->Read(object, archive.GetBlob()))
                CBlobArchive::ThrowBadBlob();
            return;
        }
        Serialize(static_cast<const T&>(object), archive);
    }

    void Serialize(const T& object, CBlobArchive& archive) const override
    {
        switch (archive.GetMode())
        {
        case BlobArchiveRead:
            throw CBlobArchive::XConstError();
        case BlobArchiveWrite:
            if (!m_wrapped->Write(object, archive.GetBlob()))
                CBlobArchive::ThrowBadBlob();
            return;
        case BlobArchiveMeasure:
            archive.AddSize(m_wrapped->GetSize(archive.GetBlob(), object));
            return;
        }
    }

    const CSerializer<T>& GetWrapped() const noexcept { return *m_wrapped; }

private:
    std::unique_ptr<CSerializer<T>> m_wrapped;
};
