#pragma once
// The attributes editor proper: the additional terms of one price as a
// scrolling list of labelled controls (one row per shown attribute) over its
// own copies of the price formats and values, with an optional "Save As
// Defaults" check box below the rows. Each row's validator moves its
// attribute's value between the editor's values and the control and checks
// what the user typed against the attribute's definition; a failed check is
// raised as XValidationFailure and reported by ReadValues with the
// attribute's label.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QPointer>

#include "pricefmt/DataTypeDefCollection.h"
#include "records/AttribValsCollection.h"
#include "ui/dialogs/ScrollingAttributesPane.h"

class QComboBox;
class QLineEdit;
class QWidget;
class CDataTypeDef;
class CDataTypeDefInteger;
class CDataTypeDefDouble;
class CDataTypeDefString;
class CDataTypeDefDateTime;
class CDataTypeDefMultiDouble;
class CDataTypeDefMultiDateTime;
class CDateList;
class CDoubleEditWnd;
namespace gui
{
class CDateTimeCtrl;
}
namespace PrcFmt
{
class CFieldSelector;
}

class CAttributesUIImpl
{
public:
    // A definition's place in the editor's formats: the format (entry) and
    // the index within it, which is also the value slot of that entry.
    struct CAttributePosition
    {
        static constexpr size_t kNone = std::numeric_limits<size_t>::max();
        size_t format = kNone;
        size_t index = 0;
    };

    // A check that failed: the text to show (may be empty) and the attribute.
    // Thrown by value by the validators.
    class XValidationFailure
    {
    public:
        XValidationFailure(std::wstring message, const CAttributePosition& attribute)
            : m_message(std::move(message)), m_attribute(attribute)
        {
        }
        const std::wstring& GetMessage() const noexcept { return m_message; }
        const CAttributePosition& GetAttribute() const noexcept { return m_attribute; }

    private:
        std::wstring m_message;
        CAttributePosition m_attribute;
    };

    // What every validator knows: the attribute's place and the side of the
    // value it edits (1 buyer, 2 seller, 4 common). The pane's rows call
    // Write (value into the control; false when there is nothing to show),
    // IsValid (true, or XValidationFailure) and Read (IsValid, then the
    // control's value stored; false when the store is refused).
    class CAttrValidator
    {
    public:
        CAttrValidator(const CAttributePosition& position, int32_t side) : m_position(position), m_side(side) {}
        const CAttributePosition& GetPosition() const noexcept { return m_position; }
        int32_t GetSide() const noexcept { return m_side; }

    protected:
        // The stored value of the side, or null.
        const CDataField* GetStored(const PrcFmt::CAttribValsCollection& values) const;
        // The value of the side, created when missing; null when the position
        // lies outside the values.
        CDataField* GetWritable(PrcFmt::CAttribValsCollection& values) const;
        // Raises the failure: the definition's validation text, else the
        // built text.
        [[noreturn]] void Fail(const CDataTypeDef& definition, const std::wstring& built) const;

    private:
        CAttributePosition m_position;
        int32_t m_side;
    };

    // A validator that checks against its definition (of the kind Def).
    template <typename Def> class CAttrDefValidator : public CAttrValidator
    {
    public:
        CAttrDefValidator(const Def& definition, const CAttributePosition& position, int32_t side)
            : CAttrValidator(position, side), m_definition(definition)
        {
        }

    protected:
        const Def& m_definition;
    };

    // The list kinds show their value's display text as the formats give it.
    template <typename Def> class CAttrListValidator : public CAttrDefValidator<Def>
    {
    public:
        CAttrListValidator(const Def& definition, const PrcFmt::CDataTypeDefCollection& definitions,
                           const CAttributePosition& position, int32_t side)
            : CAttrDefValidator<Def>(definition, position, side), m_definitions(definitions)
        {
        }

    protected:
        void ShowDisplayText(const PrcFmt::CAttribValsCollection& values, QLineEdit& control) const;

    private:
        const PrcFmt::CDataTypeDefCollection& m_definitions;
    };

    // A drop-down list of the definition's fixed choices over T (int32_t,
    // double, std::wstring, bool or CSystemTime).
    template <typename T> class CAttrComboValidator : public CAttrDefValidator<CDataTypeDef>
    {
    public:
        using CAttrDefValidator<CDataTypeDef>::CAttrDefValidator;
        bool Write(PrcFmt::CAttribValsCollection& values, QComboBox& control) const;
        bool IsValid(PrcFmt::CAttribValsCollection& values, QComboBox& control) const;
        bool Read(PrcFmt::CAttribValsCollection& values, QComboBox& control) const;
    };

    class CAttrIntEditValidator : public CAttrDefValidator<CDataTypeDefInteger>
    {
    public:
        using CAttrDefValidator<CDataTypeDefInteger>::CAttrDefValidator;
        bool Write(PrcFmt::CAttribValsCollection& values, CDoubleEditWnd& control) const;
        bool IsValid(PrcFmt::CAttribValsCollection& values, CDoubleEditWnd& control) const;
        bool Read(PrcFmt::CAttribValsCollection& values, CDoubleEditWnd& control) const;

    private:
        // The edit's value truncated towards zero (held to the 32-bit range).
        static int32_t ValueOf(const CDoubleEditWnd& control);
    };

    class CAttrDoubleEditValidator : public CAttrDefValidator<CDataTypeDefDouble>
    {
    public:
        using CAttrDefValidator<CDataTypeDefDouble>::CAttrDefValidator;
        bool Write(PrcFmt::CAttribValsCollection& values, CDoubleEditWnd& control) const;
        bool IsValid(PrcFmt::CAttribValsCollection& values, CDoubleEditWnd& control) const;
        bool Read(PrcFmt::CAttribValsCollection& values, CDoubleEditWnd& control) const;
    };

    class CAttrTextEditValidator : public CAttrDefValidator<CDataTypeDefString>
    {
    public:
        using CAttrDefValidator<CDataTypeDefString>::CAttrDefValidator;
        bool Write(PrcFmt::CAttribValsCollection& values, QLineEdit& control) const;
        bool IsValid(PrcFmt::CAttribValsCollection& values, QLineEdit& control) const;
        bool Read(PrcFmt::CAttribValsCollection& values, QLineEdit& control) const;
    };

    // A check box; never fails its check.
    class CAttrBoolValidator : public CAttrValidator
    {
    public:
        using CAttrValidator::CAttrValidator;
        bool Write(PrcFmt::CAttribValsCollection& values, QCheckBox& control) const;
        bool IsValid(PrcFmt::CAttribValsCollection&, QCheckBox&) const { return true; }
        bool Read(PrcFmt::CAttribValsCollection& values, QCheckBox& control) const;
    };

    // A date picker; the date is stored without its time of day.
    class CAttrDateTimeValidator : public CAttrDefValidator<CDataTypeDefDateTime>
    {
    public:
        using CAttrDefValidator<CDataTypeDefDateTime>::CAttrDefValidator;
        bool Write(PrcFmt::CAttribValsCollection& values, gui::CDateTimeCtrl& control) const;
        bool IsValid(PrcFmt::CAttribValsCollection& values, gui::CDateTimeCtrl& control) const;
        bool Read(PrcFmt::CAttribValsCollection& values, gui::CDateTimeCtrl& control) const;
    };

    // An edit holding numbers joined by the definition's separator.
    class CAttrMultiDoubleEditValidator : public CAttrListValidator<CDataTypeDefMultiDouble>
    {
    public:
        using CAttrListValidator<CDataTypeDefMultiDouble>::CAttrListValidator;
        bool Write(PrcFmt::CAttribValsCollection& values, QLineEdit& control) const;
        bool IsValid(PrcFmt::CAttribValsCollection& values, QLineEdit& control) const;
        bool Read(PrcFmt::CAttribValsCollection& values, QLineEdit& control) const;
        // The text as a list of numbers; false when a piece does not read.
        bool Parse(const std::wstring& text, std::vector<double>& items) const;
    };

    // An edit holding dates separated by "/".
    class CAttrMultiDateTimeValidator : public CAttrListValidator<CDataTypeDefMultiDateTime>
    {
    public:
        using CAttrListValidator<CDataTypeDefMultiDateTime>::CAttrListValidator;
        bool Write(PrcFmt::CAttribValsCollection& values, QLineEdit& control) const;
        bool IsValid(PrcFmt::CAttribValsCollection& values, QLineEdit& control) const;
        bool Read(PrcFmt::CAttribValsCollection& values, QLineEdit& control) const;
        bool Parse(const std::wstring& text, CDateList& dates) const;
    };

    // The delta-spot term of an option strategy: its edit stays empty and is
    // never read.
    class CAttrDeltaSpotValidator
    {
    public:
        bool Write(PrcFmt::CAttribValsCollection&, QLineEdit&) const { return true; }
        bool IsValid(PrcFmt::CAttribValsCollection&, QLineEdit&) const { return true; }
        bool Read(PrcFmt::CAttribValsCollection&, QLineEdit&) const { return true; }
    };

    // The primary format id of option strategies.
    static constexpr int32_t kOptionStrategyFormatId = 1000;

    CAttributesUIImpl();
    CAttributesUIImpl(const CAttributesUIImpl&) = delete;
    CAttributesUIImpl& operator=(const CAttributesUIImpl&) = delete;
    virtual ~CAttributesUIImpl();

    // See CAttributesUI.
    bool Create(const gui::RECT& rect, const PrcFmt::CDataTypeDefCollection& definitions,
                const PrcFmt::CAttribValsCollection& values, QWidget* parent, const PrcFmt::CFieldSelector& selector,
                bool startHidden, int checkBoxMode);
    void SetWindowPos(QWidget* after, int x, int y, int cx, int cy, uint32_t flags);
    void Show(bool show);
    int GetHeight() const;
    bool SetEditMode(int mode);
    void ShowSaveAsDefaults(bool show);
    bool IsSaveAsDefaultsChecked() const;
    QWidget* GetPane() const;
    QCheckBox* GetSaveAsDefaultsButton() const { return m_saveAsDefaults; }
    int GetRowCount() const { return m_rowCount; }
    void FitGroup(int outerId, int innerId, QWidget& dialog) const;
    bool ReadValues(PrcFmt::CAttribValsCollection& values, std::wstring& message);
    bool ReadSettlementAttributes(PrcFmt::CAttribValsCollection& values);
    // What the pane posts when a row's attribute changes (its key).
    void SetAttributeChangeHandler(std::function<void(int32_t key)> handler);
    // A row's key is its definition's number in the collection's order,
    // shown or not.
    static const CDataTypeDef* DefinitionAt(const PrcFmt::CDataTypeDefCollection& definitions, int32_t key);

    const PrcFmt::CDataTypeDefCollection& GetDefinitions() const { return m_definitions; }
    const PrcFmt::CAttribValsCollection& GetValues() const { return m_values; }
    bool IsAllLocked() const { return m_allLocked; }
    int GetReserve() const { return m_reserve; }

private:
    // The definition at a position of the editor's formats, or null.
    const CDataTypeDef* FindDefinition(const CAttributePosition& position) const;
    void AddRows(const PrcFmt::CFieldSelector& selector);
    bool AddRow(const CDataTypeDef& definition, const CAttributePosition& position, int32_t key, int32_t side);
    // ReadValues' text for a failed check.
    std::wstring FailureText(const XValidationFailure& failure) const;

    PrcFmt::CDataTypeDefCollection m_definitions;
    PrcFmt::CAttribValsCollection m_values;
    // Owned; deleted with the editor (its rows and controls with it) unless
    // the parent window took them with it first.
    QPointer<CScrollingAttributesPane> m_pane;
    QPointer<QCheckBox> m_saveAsDefaults;
    int m_reserve = 0;
    bool m_allLocked = true;
    bool m_anyShown = false;
    int m_rowCount = 0;
};
