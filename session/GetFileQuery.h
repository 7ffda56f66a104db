#pragma once
// A query whose answer is a file: the handshake that accepts it gives the
// file's size, the bytes follow raw on the socket into the file, and a
// second handshake closes it.

#include "session/PureORDOQuery.h"

namespace platform
{
class ByteStream;
}

class CGetFileQuery : public CPureORDOQuery
{
public:
    // The file and the two out values are the caller's; both values are 0
    // until a download fills them.
    CGetFileQuery(platform::ByteStream& file, uint32_t& fileSize, uint32_t& bytesWritten, uint32_t timeoutMs);

    // A completion that is no handshake closes the connection ("Unexpected
    // response to file query.") and gives 4; a time-out gives 5.
    int32_t Run(CClientConnection& connection, const platform::CEvent& wakeEvent) override;

private:
    platform::ByteStream& m_file;
    uint32_t& m_fileSize;
    uint32_t& m_bytesWritten;
};
