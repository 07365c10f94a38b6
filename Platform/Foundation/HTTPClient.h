#pragma once
// The HTTP client (Qt Network): form POST and GET with a parameter dictionary
// encoded in a chosen character set, multipart upload, per-request time-out on
// the main run loop's clock, cancellation, and replies parsed as JSON.
//
// Use: make a client, set its options, send one request. Everything happens on
// the main thread: requests are started there, Qt delivers the reply there, and
// the success or failure block runs from the main queue. A cancelled request
// calls neither block, whenever it is cancelled.
//
// JSON replies succeed when the status is 200 to 299 and, for a non-empty body,
// the content type is acceptable; the body is read in the charset the content
// type names (UTF-8 when none) and parsed. An empty body succeeds with null.
// Failures:
// - status outside 200..299: NSURLErrorDomain -1011, userInfo "statusCode" and
//   "body" (the reply text);
// - unacceptable content type: NSURLErrorDomain -1016;
// - a body that is not JSON (or not text in its charset): NSCocoaErrorDomain 3840;
// - time-out: NSURLErrorDomain -1001; transport errors by their URL loading
//   codes (-1004 cannot connect, -1005 connection lost, ...), also when they
//   come after the status line: a reply cut short (fewer bytes than its
//   Content-Length, then the connection closed) is -1005, never read;
// - a reply body larger than the build setting `maxReplyBytes` (16 MiB unless
//   set): NSURLErrorDomain -1103, userInfo "limit"; the reply is stopped as
//   soon as its Content-Length or the bytes received pass the limit, so it is
//   never read whole;
// - a URL that is not http or https: -1002, and nothing is sent.
//
// What a failure says of the request (failureKind): nothing of it left the
// device (NotSent: a URL or parameters that cannot be sent, a host that
// cannot be found or reached, a secure connection that could not be made,
// all before a byte of the request is written); the server answered (an
// error status, -1011); or it may have reached the server and been acted on
// with no answer read (Unknown: every other failure, a time-out, a
// connection lost, reset or cut, a reply that cannot be read). The client
// gives no code that is not in its table (failureKindOfCode), and a code
// added to it must say its kind.
//
// A request that changes data (changesData, form POST) is written to the
// network at most once per call: Qt's HTTP stack sends a request again by
// itself when its connection ends before the first byte of the answer,
// which for a change could make it twice. Such a request goes on a
// connection of its own, opened for it and closed after it (never one kept
// alive from an earlier request, which the server may have closed just as
// the request was written: that case only is what the stack's resend is
// for), with a body the stack cannot read twice; a lost connection then ends
// it as Unknown. Loads may be sent again by the stack.
//
// Cookies of replies go to NSHTTPCookieStorage and are sent back from it.
// Nothing is logged: URLs and cookies carry session ids.

#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QNetworkReply;

struct HTTPURLResponse {
    int statusCode = 0;
    std::string url;
    std::string mimeType;         // "text/html", lower case, no parameters
    std::string textEncodingName; // the charset parameter, or ""
    std::vector<std::pair<std::string, std::string>> headers;
    // The first header of that name (any case), or "".
    std::string header(const std::string& name) const;
};

// One file part of a multipart upload.
struct HTTPUploadPart {
    Bytes data;
    std::string fieldName;
    std::string fileName;
    std::string mimeType;
};

enum class HTTPResponseKind {
    JSON, // parsed JSON (the default)
    Data, // the body as it came, as Json binary
};

struct JsonArrayElementSink; // Platform/Foundation/JsonValue.h
class QNetworkAccessManager;

enum class HTTPFailureKind { NotSent, Answered, Unknown };

class HTTPRequestOperation : public std::enable_shared_from_this<HTTPRequestOperation> {
public:
    ~HTTPRequestOperation();
    // Stops the request; neither block will be called.
    void cancel();
    bool isCancelled() const { return cancelled_; }
    bool isFinished() const { return finished_; }

private:
    friend class HTTPClient;
    using Success = std::function<void(const HTTPURLResponse&, const Json&)>;
    using Failure = std::function<void(const std::shared_ptr<NSError>&)>;
    void attach(QNetworkReply* reply, double timeout);
    void finish(); // reply arrived or aborted
    void deliverFailure(std::shared_ptr<NSError> error);
    // Ends a request that could not be sent: the failure comes on the main
    // queue's next turn, as a transport failure would.
    std::shared_ptr<HTTPRequestOperation> failUnsent(std::shared_ptr<NSError> error);

    QNetworkReply* reply_ = nullptr;
    QNetworkAccessManager* ownManager_ = nullptr; // a change's own connection
    RunLoop::TaskId timer_ = 0;
    bool cancelled_ = false;
    bool finished_ = false;
    bool timedOut_ = false;
    bool tooLarge_ = false;
    std::int64_t maxBytes_ = 0;
    HTTPResponseKind kind_ = HTTPResponseKind::JSON;
    std::vector<std::string> acceptable_;
    std::shared_ptr<const JsonArrayElementSink> sink_;
    Success success_;
    Failure failure_;
};

// A reply's body is shorter than its headers declared: the connection was
// lost part-way, although Qt may end such a reply without an error. A body
// Qt decompressed (any Content-Encoding but identity) has no declared length
// to compare with.
bool HTTPReplyCutShort(std::optional<std::int64_t> declaredLength, std::string_view contentEncoding,
                       std::int64_t received);

class HTTPClient {
public:
    using Success = std::function<void(const HTTPURLResponse&, const Json&)>;
    using Failure = std::function<void(const std::shared_ptr<NSError>&)>;

    static const std::vector<std::string>& defaultAcceptableContentTypes();

    // Seconds; the request fails with -1001 when no reply has come by then.
    double timeoutInterval = 60.0;
    // The character set form parameters are encoded in before escaping.
    std::string stringEncoding = "UTF-8";
    HTTPResponseKind responseKind = HTTPResponseKind::JSON;
    std::vector<std::string> acceptableContentTypes = defaultAcceptableContentTypes();
    // JSON replies only: the elements of these top-level arrays are handed to
    // the sink while the reply is read (parseJsonHandingOver), and the reply
    // given to the success block holds them as empty arrays.
    std::shared_ptr<const JsonArrayElementSink> replyElementSink;
    // The request changes data (form POST only): written to the network at
    // most once, on a connection of its own (see above).
    bool changesData = false;

    // The kind of a failure this client gave; a code it never gives (a
    // server's own, an app's) has none.
    static std::optional<HTTPFailureKind> failureKindOfCode(long code);
    // Unknown for an error of another domain than the client's.
    static HTTPFailureKind failureKind(const std::shared_ptr<NSError>& error);

    // Parameters: a dictionary (null for none). The returned operation has
    // started already.
    std::shared_ptr<HTTPRequestOperation> POST(const std::string& url, const Json& params, Success success,
                                               Failure failure);
    std::shared_ptr<HTTPRequestOperation> GET(const std::string& url, const Json& params, Success success,
                                              Failure failure);
    // multipart/form-data: the parameters as text fields (sorted by name), then
    // the parts in the order given.
    std::shared_ptr<HTTPRequestOperation> POSTMultipart(const std::string& url, const Json& params,
                                                        const std::vector<HTTPUploadPart>& parts,
                                                        Success success, Failure failure);

    // Test-only: cancels every request still under way, so that no reply of one
    // test reaches the next (main thread).
    static void cancelAllForTesting();
    // Test-only: the URL paths of the requests sent and not answered yet
    // (neither finished nor cancelled), so a test can run the network until
    // nothing is under way (main thread).
    static std::vector<std::string> pathsInFlightForTesting();
    // Test-only: how many requests were asked for, sent or not (a URL that
    // is no web address fails without reaching any server).
    static std::uint64_t requestsMadeForTesting();

private:
    std::shared_ptr<HTTPRequestOperation> makeOperation(Success success, Failure failure);
};
