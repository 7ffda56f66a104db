#pragma once
// Answering the login dialogs of a connect in a window test: each login
// dialog that comes up gets the next password and is confirmed; without one
// it is cancelled.

#include <functional>
#include <vector>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "app/accounts/CommonLoginDlg.h"
#include "app/accounts/ZentryLoginDlg.h"
#include "tests/app/DialogScript.h"

namespace dialogscript
{
// Answers each login dialog that comes up: the passwords in turn.
class LoginScript
{
public:
    explicit LoginScript(std::vector<QString> passwords) : m_passwords(std::move(passwords))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(5);
    }
    size_t Rounds() const { return m_rounds; }
    void Stop() { m_timer.stop(); }
    std::function<void(Zentry::AccountSelection::CZentryLoginDlg&)> onFirst;

private:
    void Poll()
    {
        auto* login = dynamic_cast<Zentry::AccountSelection::CZentryLoginDlg*>(QApplication::activeModalWidget());
        if (!login || login->property("answered").toBool() || !login->isVisible())
            return;
        login->setProperty("answered", true);
        if (m_rounds == 0 && onFirst)
            onFirst(*login);
        const QString password = m_rounds < m_passwords.size() ? m_passwords[m_rounds] : QString();
        ++m_rounds;
        if (password.isEmpty())
        {
            QTest::keyClick(login, Qt::Key_Escape);
            return;
        }
        Type(*login, CCommonLoginDlg::kPasswordId, password);
        Click(*login, CCommonLoginDlg::kLoginButtonId);
    }

    std::vector<QString> m_passwords;
    size_t m_rounds = 0;
    QTimer m_timer;
};
}
