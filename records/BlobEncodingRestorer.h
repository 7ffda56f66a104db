#pragma once
// Puts a blob's string encoding back when a section that chose its own
// encoding (from its stored version) is done with, so that the encoding
// applies to that section alone.

#include "records/BlobField.h"

#include <cstdint>

class CBlobEncodingRestorer
{
public:
    explicit CBlobEncodingRestorer(CBlobField& blob) : m_blob(blob), m_encoding(blob.GetStringEncoding()) {}
    ~CBlobEncodingRestorer() { m_blob.SetStringEncoding(m_encoding); }
    CBlobEncodingRestorer(const CBlobEncodingRestorer&) = delete;
    CBlobEncodingRestorer& operator=(const CBlobEncodingRestorer&) = delete;

private:
    CBlobField& m_blob;
    int32_t m_encoding;
};
