#include "app/shell/WebPageLoad.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QThreadPool>

#include <algorithm>
#include <mutex>
#include <set>
#include <utility>

#include <QSet>

#include "platform/proxy/Download.h"
#include "platform/text/Text.h"

namespace
{
bool IsFetchable(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == "http" || scheme == "https");
}

bool FetchOne(const QUrl& url, QByteArray& bytes, std::string* contentType, const std::atomic<bool>& stopped)
{
    if (!IsFetchable(url) || stopped)
        return false;
    std::vector<uint8_t> body;
    platform::DownloadLimits limits;
    limits.stop = [&stopped] { return stopped.load(); };
    if (platform::DownloadToMemory(url.toString(QUrl::FullyEncoded).toStdString(), body, limits, contentType) !=
        platform::kDownloadOk)
        return false;
    bytes = QByteArray(reinterpret_cast<const char*>(body.data()), static_cast<qsizetype>(body.size()));
    return true;
}

// The patterns below are made by each call: the workers of several pop-ups
// read their pages at the same time.

// The value of a charset parameter or attribute in text; empty when none.
QString CharsetIn(const QString& text)
{
    const QRegularExpression charset(QStringLiteral(R"re(charset\s*=\s*["']?\s*([A-Za-z0-9._:-]+))re"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = charset.match(text);
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

// The charset a meta element names within the page's first 1024 bytes.
QString MetaCharset(const QByteArray& bytes)
{
    const QRegularExpression meta(QStringLiteral(R"re(<meta\b[^>]*>)re"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QString head = QString::fromLatin1(bytes.left(1024));
    for (auto it = meta.globalMatch(head); it.hasNext();)
    {
        const QString found = CharsetIn(it.next().captured(0));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

QString FromWindows1252(const QByteArray& bytes)
{
    const std::wstring text = platform::FromAnsi(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    return QString::fromStdWString(text);
}

// The bytes in the named charset; false when the name is none this reader knows.
bool DecodeAs(const QString& charset, const QByteArray& bytes, QString& text)
{
    if (charset == "iso-8859-1" || charset == "latin1" || charset == "us-ascii" || charset == "ascii" ||
        charset == "windows-1252" || charset == "cp1252" || charset == "x-cp1252")
    {
        text = FromWindows1252(bytes);
        return true;
    }
    QStringDecoder decoder(charset.toLatin1().constData(), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return false;
    text = decoder.decode(bytes);
    return true;
}
}

QString DecodeWebPage(const QByteArray& bytes, const std::string& contentType)
{
    // A byte-order mark names the encoding itself (and is no part of the text).
    const struct
    {
        const char* mark;
        QStringConverter::Encoding encoding;
    } marks[] = {{"\xEF\xBB\xBF", QStringConverter::Utf8},
                 {"\xFF\xFE", QStringConverter::Utf16LE},
                 {"\xFE\xFF", QStringConverter::Utf16BE}};
    for (const auto& [mark, encoding] : marks)
        if (bytes.startsWith(mark))
        {
            QStringDecoder decoder(encoding);
            return decoder.decode(bytes);
        }
    QString text;
    for (const QString& charset : {CharsetIn(QString::fromLatin1(contentType.c_str())), MetaCharset(bytes)})
        if (!charset.isEmpty() && DecodeAs(charset, bytes, text))
            return text;
    QStringDecoder utf8(QStringDecoder::Utf8);
    text = utf8.decode(bytes);
    return utf8.hasError() ? FromWindows1252(bytes) : text;
}

std::vector<QUrl> FindPageResources(const QString& html, const QUrl& base)
{
    // An attribute's value, quoted or bare.
    const QRegularExpression images(
        QStringLiteral(R"re(<img\b[^>]*?\bsrc\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression backgrounds(
        QStringLiteral(R"re(<[a-z][^>]*?\bbackground\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression links(QStringLiteral(R"re(<link\b[^>]*>)re"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression stylesheet(QStringLiteral(R"re(\brel\s*=\s*["']?\s*stylesheet)re"),
                                               QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression href(
        QStringLiteral(R"re(\bhref\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re"),
        QRegularExpression::CaseInsensitiveOption);

    std::vector<std::pair<qsizetype, QString>> found;
    const auto valueOf = [](const QRegularExpressionMatch& match) {
        for (int group = 1; group <= 3; ++group)
            if (match.capturedStart(group) >= 0)
                return match.captured(group);
        return QString();
    };
    for (const QRegularExpression* pattern : {&images, &backgrounds})
        for (auto it = pattern->globalMatch(html); it.hasNext();)
        {
            const QRegularExpressionMatch match = it.next();
            found.emplace_back(match.capturedStart(), valueOf(match));
        }
    for (auto it = links.globalMatch(html); it.hasNext();)
    {
        const QRegularExpressionMatch link = it.next();
        const QString element = link.captured(0);
        const QRegularExpressionMatch target = href.match(element);
        if (stylesheet.match(element).hasMatch() && target.hasMatch())
            found.emplace_back(link.capturedStart(), valueOf(target));
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<QUrl> resources;
    QSet<QUrl> seen;
    for (const auto& [position, value] : found)
    {
        const QUrl resolved = base.resolved(QUrl(value.trimmed()));
        if (resolved.isValid() && !seen.contains(resolved))
        {
            seen.insert(resolved);
            resources.push_back(resolved);
        }
    }
    return resources;
}

namespace
{
// The loads not yet done, for the exit to stop.
std::mutex& UnderWayLock()
{
    static std::mutex lock;
    return lock;
}
std::set<CWebPageLoad*>& UnderWay()
{
    static std::set<CWebPageLoad*> loads;
    return loads;
}
}

CWebPageLoad::CWebPageLoad(QUrl address) : m_address(std::move(address)) {}

void CWebPageLoad::StopAll()
{
    std::lock_guard<std::mutex> hold(UnderWayLock());
    for (CWebPageLoad* load : UnderWay())
        load->Stop();
}

void CWebPageLoad::Start(std::shared_ptr<CWebPageLoad> load, DoneHandler done)
{
    {
        std::lock_guard<std::mutex> hold(UnderWayLock());
        UnderWay().insert(load.get());
    }
    QThreadPool::globalInstance()->start([load = std::move(load), done = std::move(done)]() mutable {
        load->Fetch();
        {
            std::lock_guard<std::mutex> hold(UnderWayLock());
            UnderWay().erase(load.get());
        }
        // The application object outlives every pop-up: the answer goes to
        // its thread, the window thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [load = std::move(load), done = std::move(done)] { done(*load); },
            Qt::QueuedConnection);
    });
}

void CWebPageLoad::Fetch()
{
    QByteArray page;
    std::string contentType;
    m_succeeded = FetchOne(m_address, page, &contentType, m_stopped);
    if (!m_succeeded)
        return;
    m_text = DecodeWebPage(page, contentType);
    size_t total = 0;
    for (const QUrl& resource : FindPageResources(m_text, m_address))
    {
        if (m_resources.size() >= kMostResources || total >= kMostResourceBytes || m_stopped)
            break;
        QByteArray bytes;
        if (!FetchOne(resource, bytes, nullptr, m_stopped))
            continue;
        total += static_cast<size_t>(bytes.size());
        m_resources.emplace(resource.toString(QUrl::FullyEncoded), std::move(bytes));
    }
}

QByteArray CWebPageLoad::FindResource(const QUrl& address) const
{
    const auto found = m_resources.find(address.toString(QUrl::FullyEncoded));
    return found == m_resources.end() ? QByteArray() : found->second;
}
