#include "platform/gridmodel/GXAbstractUserAttribute.h"

#include "platform/framework/Archive.h"

#include <cwchar>
#include <map>

namespace gridmodel
{
namespace
{
std::map<std::string, CGXAbstractUserAttribute::Factory>& UserAttributeClasses()
{
    static std::map<std::string, CGXAbstractUserAttribute::Factory> classes = {
        {CGXUserAttribute::kClassName, [] { return std::make_unique<CGXUserAttribute>(); }},
    };
    return classes;
}
}

long CGXAbstractUserAttribute::GetLongValue() const
{
    const std::wstring text = GetValue();
    return std::wcstol(text.c_str(), nullptr, 10);
}

double CGXAbstractUserAttribute::GetDoubleValue() const
{
    const std::wstring text = GetValue();
    return std::wcstod(text.c_str(), nullptr);
}

void CGXAbstractUserAttribute::Serialize(platform::Archive& archive)
{
    if (archive.IsStoring())
        archive.WriteWideString(GetValue());
    else
        SetValue(archive.ReadAnyString());
}

bool CGXAbstractUserAttribute::IsEqual(const CGXAbstractUserAttribute& other) const
{
    return GetClassName() == other.GetClassName() && GetValue() == other.GetValue();
}

void CGXAbstractUserAttribute::RegisterClass(const std::string& className, Factory factory)
{
    UserAttributeClasses()[className] = std::move(factory);
}

std::unique_ptr<CGXAbstractUserAttribute> CGXAbstractUserAttribute::CreateByClassName(const std::string& className)
{
    const auto& classes = UserAttributeClasses();
    const auto it = classes.find(className);
    return it == classes.end() ? nullptr : it->second();
}

std::unique_ptr<CGXAbstractUserAttribute> CGXUserAttribute::Clone() const
{
    return std::make_unique<CGXUserAttribute>(*this);
}

CGXAbstractUserAttribute& CGXUserAttribute::SetValue(const std::wstring& text)
{
    m_value = text;
    return *this;
}
}
