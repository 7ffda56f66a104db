#pragma once
// The trade entry points' launchers: each builds a trade executor for the
// session's company and trader in focus and shows the modal trade dialog
// over it. A user who may not trade (any type but broker, trader and
// administrator, and a trader read only) gets no dialog. Window thread only.

#include <cstdint>
#include <exception>

class CDealORDOActioner;
class CInstLocator;
class CZQRecord;
class QWidget;

namespace Zentry::ServerConnection
{
class COrdoSession;
}

class CDealEntryLauncher
{
public:
    CDealEntryLauncher(Zentry::ServerConnection::COrdoSession& session, QWidget* parent)
        : m_session(session), m_parent(parent)
    {
    }

    // Each answers true only when the dialog ended with OK. Quantity mode
    // with the flag arms the dialog at once (2), order mode too (1).
    bool TradeQuantity(const CZQRecord& price, uint32_t flag);
    bool TradeQuantityAt(const CInstLocator& locator, int32_t side);
    bool TradeOrder(const CZQRecord& price, uint32_t flag);
    bool TradeOrderAt(const CInstLocator& locator, int32_t side);

    bool ShowDialog(CDealORDOActioner& executor, int armFlag);
    // 111 for brokers and administrators, 109 for traders; 0 (no dialog)
    // for every other type, a trader read only among them.
    static uint32_t TemplateFor(uint8_t userType) noexcept;

private:
    template <typename Make> bool Launch(Make make, int armFlag);
    // Says why the chooser refused the trade; false.
    bool Refuse(const std::exception& refusal) const;

    Zentry::ServerConnection::COrdoSession& m_session;
    QWidget* m_parent;
};
