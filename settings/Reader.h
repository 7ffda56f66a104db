#pragma once
// The link between one data manager and one file: it fills the manager from
// the file and writes the manager's sections back. An unreadable file is
// reported by throwing XInvalidReadOperation from Load.

#include <stdexcept>
#include <string>

#include "foundation/Exception.h"

class CPersistableDataManager;

class CReader
{
public:
    class XInvalidReadOperation : public kx::_std_exception<std::runtime_error>
    {
    public:
        explicit XInvalidReadOperation(const std::wstring& message) : kx::_std_exception<std::runtime_error>(message)
        {
        }
    };

    CReader() = default;
    CReader(const CReader&) = delete;
    CReader& operator=(const CReader&) = delete;
    virtual ~CReader() = default;

    // Fills the manager; false when nothing could be read.
    virtual bool Load(CPersistableDataManager& manager) = 0;
    // Writes the manager's sections; true on success.
    virtual bool Save(const CPersistableDataManager& manager) = 0;
    // The full path of the file Load reads.
    virtual std::wstring GetPath() const = 0;
    // The full path of the file Save writes.
    virtual std::wstring GetWritePath() const { return GetPath(); }
};
