#pragma once
// An owned, loaded shared library and the entry points found in it.

#include <string>

#include <boost/noncopyable.hpp>

#include "foundation/Exception.h"

class CModuleHandle : private boost::noncopyable
{
public:
    // A library that did not load or an entry point that was not found. The
    // code is the thread's error code at the failure: ENOENT when the library
    // could not be loaded, ENOSYS when it lacks the entry point, unless the
    // system reported a cause of its own.
    class XFailure : public kx::_std_exception<std::exception>
    {
    public:
        explicit XFailure(unsigned int code) : m_code(code) {}
        unsigned int GetErrorCode() const noexcept { return m_code; }
        virtual const char* GetClassName() const noexcept { return "CModuleHandle::XFailure"; }

    private:
        unsigned int m_code;
    };

    // Loads the library; throws XFailure when it cannot.
    explicit CModuleHandle(const std::wstring& libraryPath);
    virtual ~CModuleHandle();

    // The entry point's address; throws XFailure when there is none.
    void* GetProcAddress(const char* name) const;
    void* GetHandle() const noexcept { return m_module; }

private:
    void* m_module = nullptr;
};
