#include "session/GetFileQuery.h"

#include "session/ClientConnection.h"

CGetFileQuery::CGetFileQuery(platform::ByteStream& file, uint32_t& fileSize, uint32_t& bytesWritten, uint32_t timeoutMs)
    : CPureORDOQuery(timeoutMs), m_file(file), m_fileSize(fileSize), m_bytesWritten(bytesWritten)
{
    m_fileSize = 0;
    m_bytesWritten = 0;
}

int32_t CGetFileQuery::Run(CClientConnection& connection, const platform::CEvent& wakeEvent)
{
    m_completion.reset();
    if (!GetPackage())
        return 1;
    const int32_t result = connection.ExecuteFileQuery(*GetPackage(), &wakeEvent, GetTimeout(), m_file, m_fileSize,
                                                       m_bytesWritten, m_completion);
    if (m_completion && !GetHandshake())
    {
        connection.Disconnect(L"Unexpected response to file query.");
        return 4;
    }
    return result;
}
