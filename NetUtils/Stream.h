#pragma once
// The byte stream under a TLS connection, as the TLS layer reads and writes
// it. The client's implementation (the TLS end point's adapter over the TCP
// connection) writes all bytes or throws, reads exactly the count asked for
// or throws, and does nothing in Wait.

#include <cstdint>

namespace ssl
{
class CStream
{
public:
    // The count written; 0 means the peer has gone.
    virtual int32_t Write(const uint8_t* data, int32_t length) = 0;
    // The count read; 0 means the stream has ended.
    virtual int32_t Read(uint8_t* buffer, int32_t capacity) = 0;
    // Called before a retry: with true before writing the rest of a record
    // after a partial write, with false before reading more of an incomplete
    // record.
    virtual void Wait(bool forWriting) = 0;
    virtual ~CStream() = default;
};
}
