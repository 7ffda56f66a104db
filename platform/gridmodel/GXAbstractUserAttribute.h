#pragma once
// User attributes of a cell style: values the grid model itself does not
// interpret, kept in a style under a 16-bit id (a price cell's colours, the
// ellipsis setting, a spin cell's bounds). A style stores each attribute with
// its class name, so that reading a style makes an object of the same class
// again; classes register their name once at start-up.

#include <functional>
#include <memory>
#include <string>

namespace platform
{
class Archive;
}

namespace gridmodel
{
class CGXAbstractUserAttribute
{
public:
    virtual ~CGXAbstractUserAttribute() = default;

    virtual std::unique_ptr<CGXAbstractUserAttribute> Clone() const = 0;
    // The name the attribute is stored under; it must be registered with
    // RegisterClass for a stored attribute of this class to be read back.
    virtual std::string GetClassName() const = 0;

    // The value as text, and set from text.
    virtual std::wstring GetValue() const = 0;
    virtual CGXAbstractUserAttribute& SetValue(const std::wstring& text) = 0;
    // The text read as a number: its leading number, 0 when there is none.
    virtual long GetLongValue() const;
    virtual double GetDoubleValue() const;

    // Writes or reads the attribute's own bytes. The style gives a reader
    // exactly the bytes the writer wrote; a reader that finds them malformed
    // throws the archive's bad-schema error. The default stores the text.
    virtual void Serialize(platform::Archive& archive);

    // Same class and same value.
    virtual bool IsEqual(const CGXAbstractUserAttribute& other) const;

    using Factory = std::function<std::unique_ptr<CGXAbstractUserAttribute>()>;
    // Registers (or replaces) the class of that name; window thread, at start-up.
    static void RegisterClass(const std::string& className, Factory factory);
    // A new attribute of the registered class, or null for an unknown name.
    static std::unique_ptr<CGXAbstractUserAttribute> CreateByClassName(const std::string& className);
};

// The plain attribute: a text value.
class CGXUserAttribute : public CGXAbstractUserAttribute
{
public:
    static constexpr const char* kClassName = "CGXUserAttribute";

    CGXUserAttribute() = default;
    explicit CGXUserAttribute(std::wstring value) : m_value(std::move(value)) {}

    std::unique_ptr<CGXAbstractUserAttribute> Clone() const override;
    std::string GetClassName() const override { return kClassName; }
    std::wstring GetValue() const override { return m_value; }
    CGXAbstractUserAttribute& SetValue(const std::wstring& text) override;

private:
    std::wstring m_value;
};
}
