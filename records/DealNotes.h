#pragma once
// The annotations of a deal: named text notes, one text per key, kept in
// ascending key order. The keyed operations throw when the key is not where
// the caller expects it.

#include "foundation/Exception.h"

#include <map>
#include <string>

class XKeyNotFound : public kx::_std_exception<std::exception>
{
public:
    explicit XKeyNotFound(const std::wstring& message) : kx::_std_exception<std::exception>(message) {}
};

class XDuplicateKey : public kx::_std_exception<std::exception>
{
public:
    explicit XDuplicateKey(const std::wstring& message) : kx::_std_exception<std::exception>(message) {}
};

class CDealNotes : public std::map<std::wstring, std::wstring>
{
public:
    using std::map<std::wstring, std::wstring>::map;

    // XKeyNotFound when the key is absent.
    const std::wstring& Get(const std::wstring& key) const;
    // Replaces the text of an existing key; XKeyNotFound (nothing added)
    // when the key is absent.
    void Set(const std::wstring& key, const std::wstring& text);
    // Inserts a new key; XDuplicateKey (text unchanged) when it is present.
    void Add(const std::wstring& key, const std::wstring& text);
    bool Contains(const std::wstring& key) const { return find(key) != end(); }
};
