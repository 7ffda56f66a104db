#pragma once
// One web page fetched for an HTML pop-up away from the window thread: the
// page, read in the charset its Content-Type header or (failing that) its
// meta element names, and the images and style sheets it refers to, each
// over http or https within the download limits. The window thread starts
// the load and hears once, on the window thread, when everything arrived;
// nothing on the window thread waits for the network. A load that is no
// longer wanted (its pop-up closed, the program ends) is stopped: its
// transfer under way ends within a moment and nothing more is fetched.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CWebPageLoad
{
public:
    // What one page may bring with it.
    static constexpr size_t kMostResources = 100;
    static constexpr size_t kMostResourceBytes = 16u << 20;

    using DoneHandler = std::function<void(const CWebPageLoad&)>;

    explicit CWebPageLoad(QUrl address);

    // Fetches on a worker thread, then calls done with the load on the window
    // thread (the program's event loop). The download library must have been
    // set up on the window thread first.
    static void Start(std::shared_ptr<CWebPageLoad> load, DoneHandler done);
    // The worker's part: the page, then its resources.
    void Fetch();
    // Ends the transfer under way and fetches nothing more (any thread).
    void Stop() noexcept { m_stopped = true; }
    bool IsStopped() const noexcept { return m_stopped; }
    // Stops every load not yet done (the program's exit: the thread pool
    // that fetches is waited for).
    static void StopAll();

    const QUrl& GetAddress() const noexcept { return m_address; }
    // False when the page itself could not be fetched.
    bool Succeeded() const noexcept { return m_succeeded; }
    const QString& GetText() const noexcept { return m_text; }
    // A fetched resource by its absolute address; empty when it was not fetched.
    QByteArray FindResource(const QUrl& address) const;

private:
    QUrl m_address;
    bool m_succeeded = false;
    QString m_text;
    std::map<QString, QByteArray> m_resources;
    std::atomic<bool> m_stopped{false};
};

// The page's text from its bytes: a byte-order mark decides; else the charset
// of the Content-Type header; else that of a meta element within the first
// 1024 bytes; else UTF-8 when the bytes are valid UTF-8, Windows-1252 when
// not. ISO-8859-1 and US-ASCII are read as Windows-1252, as browsers do; a
// charset that cannot be read counts as none.
QString DecodeWebPage(const QByteArray& bytes, const std::string& contentType);

// The images (src and background attributes) and style sheets (link
// elements) the page refers to, resolved against its address, each once, in
// page order.
std::vector<QUrl> FindPageResources(const QString& html, const QUrl& base);
