#pragma once
// The system's exceptions: every one carries its user text as a wide string in
// a message container; what() answers only a fixed development text, so the
// text is always read through GetExceptionMessage.

#include <exception>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace kx
{
class message_container_interface
{
public:
    virtual ~message_container_interface() = default;
    virtual const wchar_t* GetMessage() const = 0;
};

class message_container : public message_container_interface
{
public:
    message_container() = default;
    explicit message_container(const wchar_t* message) : m_message(message ? message : L"") {}
    explicit message_container(std::wstring message) : m_message(std::move(message)) {}
    message_container(const message_container&) = default;
    message_container& operator=(const message_container&) = default;

    const wchar_t* GetMessage() const override { return m_message.c_str(); }

private:
    std::wstring m_message;
};

// The text every system exception answers to what().
inline constexpr const char* kDevelopmentWhatText = "Development error - what() method called on a text exception";

namespace detail
{
template <typename E> E MakeEmptyStdException()
{
    if constexpr (std::is_constructible_v<E, const char*>)
        return E("");
    else
        return E();
}
}

template <typename E> class _std_exception : public E, public message_container
{
public:
    _std_exception() : E(detail::MakeEmptyStdException<E>()) {}
    explicit _std_exception(const wchar_t* message) : E(detail::MakeEmptyStdException<E>()), message_container(message) {}
    explicit _std_exception(const std::wstring& message)
        : E(detail::MakeEmptyStdException<E>()), message_container(message)
    {
    }
    _std_exception(const _std_exception&) = default;
    _std_exception& operator=(const _std_exception&) = default;

    const char* what() const noexcept override { return kDevelopmentWhatText; }
};
}

// One component's failures as a type of their own: Tag is an empty class of
// the throwing component.
template <typename Base, typename Tag> class CDiscriminatedException : public Base
{
public:
    CDiscriminatedException() = default;
    explicit CDiscriminatedException(const wchar_t* message) : Base(message) {}
    explicit CDiscriminatedException(const std::wstring& message) : Base(message) {}
    CDiscriminatedException(const CDiscriminatedException&) = default;
    CDiscriminatedException& operator=(const CDiscriminatedException&) = default;
};

// A failed system call: the message of the thrower and the error code the
// calling thread had when the exception was made (errno here), composed on
// first request as "<message>. Error code: <code>".
class XLastError : public kx::_std_exception<std::exception>
{
public:
    explicit XLastError(const wchar_t* message);
    XLastError(const wchar_t* message, unsigned int code);
    XLastError(const XLastError&) = default;

    const wchar_t* GetMessage() const override;
    unsigned int GetErrorCode() const noexcept { return m_code; }

private:
    unsigned int m_code;
    mutable std::wstring m_composed;
};

// The display text of any caught exception: the container's text for the
// system's own exceptions, else what() widened from the ANSI code page.
std::wstring GetExceptionMessage(const std::exception& e);
