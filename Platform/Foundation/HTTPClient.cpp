/*
 * Sends GET, form POST and multipart requests through Qt and gives each one a single outcome,
 * success or failure, by way of MainQueue. HTTPClient builds an operation, checks the address and
 * parameters, starts a Qt reply and attaches it; the end of that reply leads to finish(), which
 * sorts out time-outs, size limits, lost connections, statuses and parsing. Cancelling, timing out
 * and exceeding the limit set a flag first and then abort the reply, so that they pass through the
 * same clean-up. Cookies live in a shared storage, not in the network managers, so separate
 * managers see the same ones.
 */
#include "Platform/Foundation/HTTPClient.h"

#include "Platform/Foundation/BuildSettings.h"
#include "Platform/Foundation/JsonValue.h"
#include "Platform/Foundation/NSHTTPCookieStorage.h"
#include "Platform/Foundation/TextEncoding.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHostAddress>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char above 0x7F can be.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

std::string trim(std::string s) {
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    // Searching backwards finds the last character that is not a space, and base() turns that into
    // the position just after it, where the erasing starts.
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

// Cookies of every reply go to the shared storage, and requests take theirs
// from it.
class StorageCookieJar : public QNetworkCookieJar {
public:
    // Replaces the jar's own lookup, so the choice of cookies for an address lies with the shared
    // storage.
    QList<QNetworkCookie> cookiesForUrl(const QUrl& url) const override {
        QList<QNetworkCookie> out;
        for (const auto& c : NSHTTPCookieStorage::sharedHTTPCookieStorage().cookiesForURL(url.toString().toStdString())) {
            QNetworkCookie qc(QByteArray::fromStdString(c.name), QByteArray::fromStdString(c.value));
            qc.setDomain(QString::fromStdString(c.domain));
            qc.setPath(QString::fromStdString(c.path));
            qc.setSecure(c.secure);
            qc.setHttpOnly(c.httpOnly);
            out.append(qc);
        }
        return out;
    }

    bool setCookiesFromUrl(const QList<QNetworkCookie>& cookies, const QUrl& url) override {
        bool added = false;
        auto& storage = NSHTTPCookieStorage::sharedHTTPCookieStorage();
        for (QNetworkCookie c : cookies) {
            // Fills in a missing domain or path from the address of the reply, so this must come
            // before the validation and before the cookie is stored under those values.
            c.normalize(url);
            if (!validateCookie(c, url)) continue;
            NSHTTPCookie cookie{c.name().toStdString(), c.value().toStdString(), c.domain().toStdString(),
                                c.path().toStdString(), c.isSecure(), c.isHttpOnly(), std::nullopt};
            // A session cookie has no expiry date, so its expiresDate stays nullopt.
            if (!c.isSessionCookie()) cookie.expiresDate = c.expirationDate().toSecsSinceEpoch();
            // Servers remove a cookie by sending it again with a date in the past. Such a cookie
            // is deleted from the storage and does not count as added.
            if (!c.isSessionCookie() && c.expirationDate() < QDateTime::currentDateTimeUtc()) {
                storage.deleteCookie(cookie);
            } else {
                storage.setCookie(cookie);
                added = true;
            }
        }
        return added;
    }
};

// The system's proxy, except for the loopback host (the store simulator).
class LoopbackBypassProxyFactory : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        const QString host = query.peerHostName();
        // A host name that is not an IP address makes a null QHostAddress, which is not loopback,
        // so "localhost" has to be compared by name.
        if (host == QLatin1String("localhost") || QHostAddress(host).isLoopback())
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        return QNetworkProxyFactory::systemProxyForQuery(query);
    }
};

// The manager takes ownership of the cookie jar and the proxy factory, so deleting the manager
// frees both. Automatic deletion of replies is off because finish() still reads the reply and
// arranges its deletion itself.
QNetworkAccessManager* newManager() {
    auto* nam = new QNetworkAccessManager();
    nam->setCookieJar(new StorageCookieJar());
    nam->setProxyFactory(new LoopbackBypassProxyFactory());
    nam->setAutoDeleteReplies(false);
    return nam;
}

QNetworkAccessManager* manager() {
    // Lives as long as the process; Qt requests run on the main thread. Its
    // connections are kept alive between requests (loads).
    static QNetworkAccessManager* m = newManager();
    return m;
}

// A request body the HTTP stack can read once only: a sequential device
// that never goes back to its start, so the stack cannot send the request
// again by itself (it fails with ContentReSendError instead).
class OnceBody : public QIODevice {
public:
    // The device opens itself, since a QIODevice must be open before the network code can read
    // from it.
    explicit OnceBody(QByteArray data) : data_(std::move(data)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    // The base class adds what it may hold in its own buffer; leaving that out would report too
    // little for a sequential device.
    qint64 bytesAvailable() const override { return (data_.size() - pos_) + QIODevice::bytesAvailable(); }
    qint64 size() const override { return data_.size(); }
    // The stack asks to go back to the start only to send the request
    // again (an empty body is never read, so what was read cannot tell).
    bool reset() override { return false; }
    bool seek(qint64) override { return false; }

protected:
    // Hands out the next piece and moves on. A body of 10 bytes read with max 4 gives 4, 4, 2 and
    // then -1 for the end; 0 is returned when nothing was asked for and data is left.
    qint64 readData(char* out, qint64 max) override {
        const qint64 n = std::min<qint64>(max, data_.size() - pos_);
        if (n <= 0) return pos_ >= data_.size() ? -1 : 0;
        std::memcpy(out, data_.constData() + pos_, static_cast<size_t>(n));
        pos_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray data_;
    qint64 pos_ = 0;
};

// Every code the client gives, with what it says of the request.
struct ClientCode {
    long code;
    HTTPFailureKind kind;
};
// The kind tells a caller what is known about the request: that it was not sent, that the server
// answered it, or neither. A new code given out by this client needs a row here, because
// failureKind() reports codes without one as Unknown.
constexpr ClientCode kClientCodes[] = {
    {NSURLErrorBadURL, HTTPFailureKind::NotSent},
    {NSURLErrorUnsupportedURL, HTTPFailureKind::NotSent},
    {NSURLErrorCannotFindHost, HTTPFailureKind::NotSent},
    {NSURLErrorCannotConnectToHost, HTTPFailureKind::NotSent},
    {NSURLErrorSecureConnectionFailed, HTTPFailureKind::NotSent},
    {NSURLErrorBadServerResponse, HTTPFailureKind::Answered},
    {NSURLErrorTimedOut, HTTPFailureKind::Unknown},
    {NSURLErrorNetworkConnectionLost, HTTPFailureKind::Unknown},
    {NSURLErrorCannotParseResponse, HTTPFailureKind::Unknown},
    {NSURLErrorCannotDecodeContentData, HTTPFailureKind::Unknown},
    {NSURLErrorDataLengthExceedsMaximum, HTTPFailureKind::Unknown},
    {NSURLErrorUnknown, HTTPFailureKind::Unknown},
    {NSPropertyListReadCorruptError, HTTPFailureKind::Unknown},
};

std::shared_ptr<NSError> urlError(long code, const std::string& text, Json info = Json::object()) {
    return NSError::errorWithDomain(NSURLErrorDomain, code, text, std::move(info));
}
std::shared_ptr<NSError> unsupportedURL() { return urlError(NSURLErrorUnsupportedURL, "unsupported URL"); }
std::shared_ptr<NSError> unencodable(const std::string& charset) {
    return urlError(NSURLErrorBadURL, "The parameters cannot be encoded in " + charset + ".");
}
std::shared_ptr<NSError> connectionLost() {
    return urlError(NSURLErrorNetworkConnectionLost, "The network connection was lost.");
}

// Only the errors that come before a connection is made say that nothing
// was sent; a connection that broke, for whatever reason Qt gives, may have
// carried the request.
std::shared_ptr<NSError> transportError(QNetworkReply::NetworkError e) {
    switch (e) {
    case QNetworkReply::ConnectionRefusedError:
        return urlError(NSURLErrorCannotConnectToHost, "Could not connect to the server.");
    case QNetworkReply::HostNotFoundError:
        return urlError(NSURLErrorCannotFindHost, "A server with the specified hostname could not be found.");
    case QNetworkReply::SslHandshakeFailedError:
        return urlError(NSURLErrorSecureConnectionFailed, "A secure connection could not be made.");
    case QNetworkReply::ProtocolUnknownError:
        return unsupportedURL();
    case QNetworkReply::TimeoutError:
        return urlError(NSURLErrorTimedOut, "The request timed out.");
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::ContentReSendError: // a change the stack would have sent again
        return connectionLost();
    case QNetworkReply::ProtocolFailure:
        return urlError(NSURLErrorCannotParseResponse, "The reply from the server could not be read.");
    // Also reached by a reply that has no status although Qt reports no error.
    default:
        return urlError(NSURLErrorUnknown, "An unknown network error occurred.");
    }
}

// The reply's body is shorter than its declared length.
bool bodyCutShort(const QNetworkReply& reply, qint64 received) {
    const QVariant declared = reply.header(QNetworkRequest::ContentLengthHeader);
    return HTTPReplyCutShort(declared.isValid() ? std::optional<std::int64_t>(declared.toLongLong()) : std::nullopt,
                             reply.rawHeader("Content-Encoding").toStdString(), received);
}

// Errors of the connection itself (and a reply Qt could not take apart), as
// opposed to the ones Qt derives from an HTTP status, which the status
// answers for.
bool isTransportError(QNetworkReply::NetworkError e) {
    // Qt numbers its connection and proxy errors below ContentAccessDenied, which is where the
    // errors about content begin. A 404 gives ContentNotFoundError, above that bound, so it is
    // judged by its status. The two errors named separately lie above the bound but are failures
    // of the exchange itself.
    return (e > QNetworkReply::NoError && e < QNetworkReply::ContentAccessDenied) ||
           e == QNetworkReply::ProtocolFailure || e == QNetworkReply::ContentReSendError;
}

std::shared_ptr<NSError> tooLargeError(std::int64_t limit) {
    return urlError(NSURLErrorDataLengthExceedsMaximum,
                    "The reply is larger than the limit of " + std::to_string(limit) + " bytes.",
                    {{"limit", limit}});
}

// Only http and https are ever requested.
std::optional<QUrl> checkedUrl(const std::string& url) {
    // StrictMode refuses malformed text rather than repairing it, so a bad address ends as an
    // unsupported URL before any network call.
    QUrl u(QString::fromStdString(url), QUrl::StrictMode);
    if (!u.isValid() || u.host().isEmpty()) return std::nullopt;
    const QString scheme = u.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return std::nullopt;
    return u;
}

QByteArray dispositionValue(const std::string& s) {
    // Quotes and line breaks would end the header early.
    std::string out = s;
    // Each such character becomes an underscore, so the length stays the same: a"b is sent as a_b.
    for (char& c : out)
        if (c == '"' || c == '\r' || c == '\n') c = '_';
    return QByteArray::fromStdString(out);
}

const char* kAccept = "application/json, text/json, text/javascript, text/html, text/plain, */*";

} // namespace

// ---------------------------------------------------------------- response

std::string HTTPURLResponse::header(const std::string& name) const {
    // Header names are compared without regard to case, and the first match wins. An absent header
    // and an empty one both give an empty text.
    const std::string n = lower(name);
    for (const auto& [k, v] : headers)
        if (lower(k) == n) return v;
    return {};
}

// ---------------------------------------------------------------- operation

HTTPRequestOperation::~HTTPRequestOperation() {
    if (timer_) RunLoop::main().cancel(timer_);
}

void HTTPRequestOperation::cancel() {
    // A second call does nothing. The flag is set before abort(), because abort() makes the reply
    // emit finished; finish() then sees the flag, cleans up and delivers nothing.
    if (cancelled_) return;
    cancelled_ = true;
    // A cancelled request keeps no block: what they hold may hold it.
    success_ = nullptr;
    failure_ = nullptr;
    if (timer_) RunLoop::main().cancel(timer_);
    if (reply_) reply_->abort();
}

// The block is handed to MainQueue::async and not called here. The cancelled state is read when
// the queued work runs, so a cancel() made in between still silences it.
void HTTPRequestOperation::deliverFailure(std::shared_ptr<NSError> error) {
    auto self = shared_from_this();
    MainQueue::async([self, error] {
        if (self->cancelled_ || !self->failure_) return;
        // An answered request keeps no block (what they hold may hold it).
        const Failure failure = std::exchange(self->failure_, nullptr);
        self->success_ = nullptr;
        failure(error);
    });
}

// Ends an operation that has no reply. The caller still gets the operation back, and the error
// takes the same queued path as a network failure.
std::shared_ptr<HTTPRequestOperation> HTTPRequestOperation::failUnsent(std::shared_ptr<NSError> error) {
    finished_ = true;
    deliverFailure(std::move(error));
    return shared_from_this();
}

void HTTPRequestOperation::finish() {
    // Makes a repeated finish harmless: the reply is taken over and the outcome chosen once.
    if (finished_) return;
    auto self = shared_from_this(); // the reply's connection may hold the last reference
    finished_ = true;
    if (timer_) {
        RunLoop::main().cancel(timer_);
        timer_ = 0;
    }
    QNetworkReply* r = reply_;
    reply_ = nullptr;
    if (!r) return;
    // Dropping the connections also drops the strong reference to this operation that attach()
    // stored in one of them; without this the reply and the operation would keep each other alive
    // until the reply was deleted.
    QObject::disconnect(r, nullptr, nullptr, nullptr);
    // Deletion is put off because this method can be running inside a signal of the reply, and
    // because the code below still reads from it.
    r->deleteLater();
    if (ownManager_) {
        // Its one connection closes with it (the reply goes with it too).
        ownManager_->deleteLater();
        ownManager_ = nullptr;
    }
    // Checked after the clean-up, so a cancelled request gives up its reply and manager as well.
    if (cancelled_) return;

    // An aborted reply carries a cancellation error that says nothing of the cause. The time-out
    // and size flags are therefore looked at before the reply's own error, or both cases would be
    // reported as an unknown error.
    if (timedOut_) {
        deliverFailure(urlError(NSURLErrorTimedOut, "The request timed out."));
        return;
    }
    // Tests the size once more at the end, for a body that passed the limit without one of the
    // earlier signals stopping it. Nothing has been read yet, so bytesAvailable() covers the whole
    // waiting body.
    if (tooLarge_ || r->bytesAvailable() > maxBytes_) {
        deliverFailure(tooLargeError(maxBytes_));
        return;
    }

    // A connection lost after the status line (a body cut short) is a lost
    // connection too: what came may even parse, but it is not the reply.
    const QVariant statusAttr = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Having a status is not enough: the connection can break after the status line, so the
    // transport error is looked at even when the status is valid.
    if (!statusAttr.isValid() || isTransportError(r->error())) {
        deliverFailure(transportError(r->error()));
        return;
    }

    HTTPURLResponse response;
    response.statusCode = statusAttr.toInt();
    response.url = r->url().toString().toStdString();
    for (const auto& [k, v] : r->rawHeaderPairs()) response.headers.emplace_back(k.toStdString(), v.toStdString());
    const std::string contentType = response.header("Content-Type");
    {
        // Splits a value such as application/json; charset="GBK" into the type "application/json"
        // and the encoding name "gbk". Without a semicolon the whole value is the type and the
        // encoding name stays empty.
        const auto semi = contentType.find(';');
        response.mimeType = lower(trim(contentType.substr(0, semi)));
        if (semi != std::string::npos) {
            const std::string params = lower(contentType.substr(semi + 1));
            const auto cs = params.find("charset=");
            if (cs != std::string::npos) {
                // The 8 is the length of "charset=". The value runs to the next semicolon, and
                // then quotes and surrounding spaces are removed.
                std::string v = params.substr(cs + 8);
                v = v.substr(0, v.find(';'));
                v.erase(std::remove(v.begin(), v.end(), '"'), v.end());
                response.textEncodingName = trim(v);
            }
        }
    }
    const QByteArray body = r->readAll();
    // Qt can end a reply whose connection closed part-way through the body
    // without reporting an error: a body shorter than the length its headers
    // declared is a lost connection all the same, whatever part of it came.
    // (A compressed body is decompressed by Qt, so its declared length says
    // nothing of what is read.)
    if (bodyCutShort(*r, body.size())) {
        deliverFailure(connectionLost());
        return;
    }

    // The server did answer, so the error carries the status, and the body too when it can be
    // decoded. UTF-8 is assumed when the reply names no encoding; text that cannot be decoded
    // leaves "body" out.
    if (response.statusCode < 200 || response.statusCode > 299) {
        Json info = {{"statusCode", response.statusCode}};
        if (auto text = TextEncoding::toUtf8(std::string_view(body.constData(), static_cast<size_t>(body.size())),
                                             response.textEncodingName.empty() ? "UTF-8" : response.textEncodingName))
            info["body"] = *text;
        deliverFailure(urlError(NSURLErrorBadServerResponse,
                                "Request failed: status " + std::to_string(response.statusCode), info));
        return;
    }

    // Stays as default-made when a body that should be parsed is empty. Such a reply counts as a
    // success and skips the content-type test.
    Json parsed;
    if (kind_ == HTTPResponseKind::Data) {
        parsed = Json::binary(Bytes(body.begin(), body.end()));
    } else if (!body.isEmpty()) {
        const std::string& mime = response.mimeType;
        // An exact comparison is enough because both sides are lower case: the type was lowered
        // above and the accepted ones in makeOperation(). A reply with a body but no Content-Type
        // has an empty type and is refused unless the list holds an empty entry.
        if (std::find(acceptable_.begin(), acceptable_.end(), mime) == acceptable_.end()) {
            deliverFailure(urlError(NSURLErrorCannotDecodeContentData,
                                    "Request failed: unacceptable content-type: " + mime,
                                    {{"statusCode", response.statusCode}}));
            return;
        }
        auto text = TextEncoding::toUtf8(std::string_view(body.constData(), static_cast<size_t>(body.size())),
                                         response.textEncodingName.empty() ? "UTF-8" : response.textEncodingName);
        JsonParseResult read;
        // With a sink set, the parser is given it along with the text. Text that could not be
        // decoded skips parsing and goes on to the same test as a failed parse.
        if (text) read = sink_ ? parseJsonHandingOver(*text, *sink_) : parseJson(*text);
        if (!read.ok()) {
            deliverFailure(NSError::errorWithDomain(NSCocoaErrorDomain, NSPropertyListReadCorruptError,
                                                    "The data couldn't be read because it isn't in the correct format."));
            return;
        }
        parsed = std::move(*read.value);
    }

    // The response and the parsed value are moved into the queued work, which holds the operation
    // alive until it has run. As with failures, a cancel() made before then prevents the call.
    MainQueue::async([self, response = std::move(response), parsed = std::move(parsed)] {
        if (self->cancelled_ || !self->success_) return;
        const Success success = std::exchange(self->success_, nullptr);
        self->failure_ = nullptr;
        success(response, parsed);
    });
}

// ---------------------------------------------------------------- client

bool HTTPReplyCutShort(std::optional<std::int64_t> declaredLength, std::string_view contentEncoding,
                       std::int64_t received) {
    // With 100 bytes declared and 60 received the answer is true. With no declared length, or with
    // an encoding such as gzip, it is false, because there is no number that can be compared with
    // the bytes read. Receiving more than was declared is not counted as cut short.
    if (!declaredLength) return false;
    const std::string encoding = lower(trim(std::string(contentEncoding)));
    if (!encoding.empty() && encoding != "identity") return false;
    return received < *declaredLength;
}

std::optional<HTTPFailureKind> HTTPClient::failureKindOfCode(long code) {
    for (const auto& c : kClientCodes)
        if (c.code == code) return c.kind;
    return std::nullopt;
}

// Codes have a meaning only within their domain, so the domain is tested before the table is used.
// Of the Cocoa domain, just the code that finish() gives for unreadable JSON is accepted. A null
// or foreign error gives Unknown, which claims nothing about whether the request was sent.
HTTPFailureKind HTTPClient::failureKind(const std::shared_ptr<NSError>& error) {
    if (!error) return HTTPFailureKind::Unknown;
    const bool ours = error->domain() == NSURLErrorDomain ||
                      (error->domain() == NSCocoaErrorDomain && error->code() == NSPropertyListReadCorruptError);
    if (!ours) return HTTPFailureKind::Unknown;
    return failureKindOfCode(error->code()).value_or(HTTPFailureKind::Unknown);
}

const std::vector<std::string>& HTTPClient::defaultAcceptableContentTypes() {
    static const std::vector<std::string> types = {"application/json", "text/json", "text/javascript"};
    return types;
}

namespace {
// Requests made on the main thread and not yet known to be over; kept only to
// cancel them between tests.
std::vector<std::weak_ptr<HTTPRequestOperation>>& liveOperations() {
    // Weak pointers, so that being listed does not keep an operation or its blocks alive.
    static std::vector<std::weak_ptr<HTTPRequestOperation>> ops;
    return ops;
}
std::uint64_t g_requestsMade = 0;
} // namespace

void HTTPClient::cancelAllForTesting() {
    // The list is taken out before the loop, because cancel() releases blocks and aborts replies;
    // an operation added meanwhile goes into the emptied list and does not disturb the iteration.
    // clear() is needed because a moved-from vector has no specified content.
    auto ops = std::move(liveOperations());
    liveOperations().clear();
    for (auto& weak : ops)
        if (auto op = weak.lock(); op && !op->isFinished()) op->cancel();
}

std::uint64_t HTTPClient::requestsMadeForTesting() { return g_requestsMade; }

std::vector<std::string> HTTPClient::pathsInFlightForTesting() {
    std::vector<std::string> paths;
    // An unfinished operation without a reply appears as an empty path, so the number of entries
    // still matches the number of operations in flight.
    for (auto& weak : liveOperations())
        if (auto op = weak.lock(); op && !op->isFinished() && !op->isCancelled())
            paths.push_back(op->reply_ ? op->reply_->url().path().toStdString() : std::string());
    return paths;
}

// Copies the client's present options into the operation, so changing the client later does not
// affect a request already made. It also removes expired entries from the live list, which keeps
// that list from growing with each request.
std::shared_ptr<HTTPRequestOperation> HTTPClient::makeOperation(Success success, Failure failure) {
    auto op = std::make_shared<HTTPRequestOperation>();
    // Counted before the address is checked, so a request that is refused unsent is included.
    ++g_requestsMade;
    auto& live = liveOperations();
    std::erase_if(live, [](const std::weak_ptr<HTTPRequestOperation>& w) { return w.expired(); });
    live.push_back(op);
    op->kind_ = responseKind;
    op->sink_ = replyElementSink;
    op->maxBytes_ = BuildSettings::maxReplyBytes();
    op->success_ = std::move(success);
    op->failure_ = std::move(failure);
    for (const auto& t : acceptableContentTypes) op->acceptable_.push_back(lower(t));
    return op;
}

// Ties the operation to its reply. The finished connection holds a strong reference, which keeps
// the operation alive even if the caller drops the returned pointer; finish() ends that. The size
// and time checks hold weak ones.
void HTTPRequestOperation::attach(QNetworkReply* reply, double timeout) {
    reply_ = reply;
    auto self = shared_from_this();
    QObject::connect(reply, &QNetworkReply::finished, reply, [self] { self->finish(); });
    // A reply that is or becomes larger than the limit is stopped at once
    // (its declared length, then what has come so far).
    std::weak_ptr<HTTPRequestOperation> weakSelf = self;
    const auto stopWhenTooLarge = [weakSelf, reply](std::int64_t size) {
        auto op = weakSelf.lock();
        // Does nothing once finish() has let go of the reply or the limit was already hit. A size
        // equal to the limit passes: with 16777216 allowed, 16777217 is the first that stops the
        // reply.
        if (!op || op->reply_ != reply || op->tooLarge_ || size <= op->maxBytes_) return;
        // Set before abort(), since finish() may run within that call and needs the flag to name
        // the cause.
        op->tooLarge_ = true;
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, stopWhenTooLarge] {
        // Lets a reply that declares too great a length be stopped when its headers arrive, before
        // the body is taken in.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid()) stopWhenTooLarge(length.toLongLong());
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [stopWhenTooLarge](qint64 received, qint64 total) {
                         // Qt gives a total of -1 when the length is not known; taking the larger
                         // number then leaves the count of bytes received.
                         stopWhenTooLarge(std::max<std::int64_t>(received, total));
                     });
    // The body is not read before finish(), so the bytes available are the whole amount gathered
    // so far.
    QObject::connect(reply, &QNetworkReply::readyRead, reply,
                     [reply, stopWhenTooLarge] { stopWhenTooLarge(reply->bytesAvailable()); });
    // One timer covers the whole request and is not restarted when data arrives. A timeout of zero
    // or less sets no timer.
    if (timeout > 0) {
        std::weak_ptr<HTTPRequestOperation> weak = self;
        timer_ = RunLoop::main().after(timeout, [weak] {
            auto op = weak.lock();
            if (!op) return;
            // Cleared first because this timer has already fired, so neither finish() nor the
            // destructor should cancel it.
            op->timer_ = 0;
            op->timedOut_ = true;
            if (op->reply_) op->reply_->abort();
        });
    }
}

std::shared_ptr<HTTPRequestOperation> HTTPClient::POST(const std::string& url, const Json& params, Success success,
                                                       Failure failure) {
    // Made before the checks, so that a bad address or parameters that cannot be encoded still
    // reach the caller's failure block.
    auto op = makeOperation(std::move(success), std::move(failure));
    auto u = checkedUrl(url);
    if (!u) {
        return op->failUnsent(unsupportedURL());
    }
    auto body = TextEncoding::formURLEncoded(params, stringEncoding);
    if (!body) {
        return op->failUnsent(unencodable(stringEncoding));
    }
    QNetworkRequest req(*u);
    req.setHeader(QNetworkRequest::ContentTypeHeader,
                  QByteArray::fromStdString("application/x-www-form-urlencoded; charset=" + stringEncoding));
    req.setRawHeader("Accept", kAccept);
    if (!changesData) {
        // An ordinary POST uses the shared manager, which may reuse a connection that is still
        // open.
        op->attach(manager()->post(req, QByteArray::fromStdString(*body)), timeoutInterval);
        return op;
    }
    // A change: its own connection (a manager of its own has none kept
    // alive), closed after its answer, and a body that cannot be sent twice.
    auto* own = newManager();
    auto* once = new OnceBody(QByteArray::fromStdString(*body));
    // Qt needs the length stated when a sequential body is sent without buffering.
    req.setHeader(QNetworkRequest::ContentLengthHeader, static_cast<qint64>(body->size()));
    req.setRawHeader("Connection", "close");
    // Stops Qt from keeping its own copy of the body, which it could otherwise read again and so
    // defeat OnceBody.
    req.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    QNetworkReply* reply = own->post(req, once);
    // The body must last as long as the reply that reads it; as its child it is deleted along with
    // it.
    once->setParent(reply);
    // Handed over before attaching, so that finish() finds the manager and deletes it however the
    // request ends.
    op->ownManager_ = own;
    op->attach(reply, timeoutInterval);
    return op;
}

std::shared_ptr<HTTPRequestOperation> HTTPClient::GET(const std::string& url, const Json& params, Success success,
                                                      Failure failure) {
    auto op = makeOperation(std::move(success), std::move(failure));
    auto query = TextEncoding::formURLEncoded(params, stringEncoding);
    std::string full = url;
    // A query already in the address is extended: "/list?a=1" with "b=2" becomes "/list?a=1&b=2",
    // while "/list" becomes "/list?b=2". Empty parameters leave the address as it was.
    if (query && !query->empty()) full += (url.find('?') == std::string::npos ? "?" : "&") + *query;
    auto u = checkedUrl(full);
    if (!u || !query) {
        // If both the address and the parameters are unusable, the address is the one reported.
        return op->failUnsent(!u ? unsupportedURL() : unencodable(stringEncoding));
    }
    QNetworkRequest req(*u);
    req.setRawHeader("Accept", kAccept);
    QNetworkReply* reply = manager()->get(req);
    op->attach(reply, timeoutInterval);
    return op;
}

std::shared_ptr<HTTPRequestOperation> HTTPClient::POSTMultipart(const std::string& url, const Json& params,
                                                                const std::vector<HTTPUploadPart>& parts,
                                                                Success success, Failure failure) {
    auto op = makeOperation(std::move(success), std::move(failure));
    auto u = checkedUrl(url);
    if (!u) {
        return op->failUnsent(unsupportedURL());
    }
    auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    // Parameters that are not an object add no fields, and the uploads are still sent.
    if (params.is_object()) {
        for (auto it = params.begin(); it != params.end(); ++it) { // names in sorted order
            const Json& v = it.value();
            // Texts go as they are, without JSON quotes, and null becomes an empty field. Other
            // values are written as JSON, so 5 is sent as "5" and true as "true".
            std::string text = v.is_string() ? v.get<std::string>() : v.is_null() ? "" : v.dump();
            auto encoded = TextEncoding::fromUtf8(text, stringEncoding);
            if (!encoded) {
                // The multipart has no parent yet, so leaving early has to delete it by hand.
                delete multi;
                return op->failUnsent(unencodable(stringEncoding));
            }
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader,
                           "form-data; name=\"" + dispositionValue(it.key()) + "\"");
            part.setBody(QByteArray::fromStdString(*encoded));
            multi->append(part);
        }
    }
    for (const auto& p : parts) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       "form-data; name=\"" + dispositionValue(p.fieldName) + "\"; filename=\"" +
                           dispositionValue(p.fileName) + "\"");
        part.setHeader(QNetworkRequest::ContentTypeHeader, dispositionValue(p.mimeType));
        // This constructor copies the bytes, so the caller's parts need not outlive the call. They
        // are sent unchanged, without the conversion to stringEncoding that the text fields get.
        part.setBody(QByteArray(reinterpret_cast<const char*>(p.data.data()), static_cast<qsizetype>(p.data.size())));
        multi->append(part);
    }
    QNetworkRequest req(*u);
    req.setRawHeader("Accept", kAccept);
    QNetworkReply* reply = manager()->post(req, multi);
    // From here the reply owns the multipart, which has to stay in place while it is being sent.
    multi->setParent(reply);
    op->attach(reply, timeoutInterval);
    return op;
}
