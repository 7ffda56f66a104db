#pragma once
// A copyable, comparable type identity. The default identity is that of
// CTypeInfo::NullType, the class that stands for "no type".

#include <typeinfo>

class CTypeInfo
{
public:
    class NullType
    {
    };

    CTypeInfo() noexcept : m_info(&typeid(NullType)) {}
    CTypeInfo(const std::type_info& info) noexcept : m_info(&info) {}

    const std::type_info& Get() const noexcept { return *m_info; }
    const char* name() const noexcept { return m_info->name(); }
    bool IsNull() const noexcept { return *m_info == typeid(NullType); }

    friend bool operator==(const CTypeInfo& a, const CTypeInfo& b) noexcept { return *a.m_info == *b.m_info; }
    friend bool operator<(const CTypeInfo& a, const CTypeInfo& b) noexcept { return a.m_info->before(*b.m_info); }

private:
    const std::type_info* m_info;
};
