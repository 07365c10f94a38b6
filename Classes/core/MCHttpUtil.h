#pragma once
// The only road to the servers: form POST in GB18030 with JSON replies, the
// session variant (";jsessionid=" and one silent re-login on "111"), and
// multipart upload. Class operations only; completions run on the main thread.
//
// Each call returns what it did (MCSentRequest): Sent, AnsweredAlready (the
// fail block has run before the call returned) or NothingSent.
//
// Session requests, case by case (what the caller's blocks receive):
// - nobody signed in (loginType 0): nothing is sent, no block is ever called
//   (NothingSent);
// - no network: fail with -501 "无法链接到网络", before the call returns
//   (AnsweredAlready; plain requests alike);
// - transport failure or unacceptable reply: fail with the client's error;
// - a reply whose returnCode is not "111": success with the reply;
// - "111": one silent re-login with the stored session (boss login or device
//   login), then the request is sent again with the new session id and 40 s.
//   The repeated request does not re-login again: a second "111" fails with
//   -999. A refused re-login ("111" or "-2") ends the session (with
//   "signout_notification") and calls nothing; any other answer, a transport
//   failure of the login included, fails with -999 "再次登录发生错误".
// - Requests that meet "111" while a re-login is already under way wait for
//   it and share its outcome instead of each signing in again (each login
//   would replace the session the others were given). A request that was sent
//   with an older session id than the stored one, in the same session (a
//   silent re-login since), is simply sent again.
// - Every request belongs to the session it was sent in
//   (MCAccount::sessionGeneration). Once that session has ended (sign-out,
//   removal, a refused re-login, a store switch, a new sign-in or
//   authorisation), nothing of the request acts: its answer reaches no
//   block, its "111" signs out nothing and is never repeated under the next
//   session, and a re-login it waited for answers it nothing.
// - Cancelling the returned request silences the whole chain: no re-login
//   or repeat is started for it afterwards, and no block is called.

#include "Classes/core/MCSendPermit.h"
#include "Classes/core/MCSentRequest.h"
#include "Classes/kits/LHUploadData.h"
#include "Platform/Foundation/HTTPClient.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/Types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

inline const std::string kMCHttpErrorDomain = "com.tallwick.net";
inline constexpr long kMCHttpErrorNoNetwork = -501;
inline constexpr long kMCHttpErrorReloginFailed = -999;
// A gateway in front of the server answered 502 or 504: the request reached
// it, and the server behind may have acted.
inline constexpr long kMCHttpErrorGatewayNoAnswer = -502;
inline constexpr double kMCHttpDefaultTimeout = 40.0;
// Refused before sending (nothing sent): a path outside MCServerPaths, or a
// change that needs a send permit and came without one. A fault of the
// program, never of the network: tests fail on it.
inline constexpr long kMCHttpErrorUnlistedPath = -503;
inline constexpr long kMCHttpErrorNoPermit = -504;

// What a request's outcome tells of the server, read from the code text the
// managers hand on (a reply's returnCode, or a failure's code as text):
// - NotSent: nothing reached the server ("-501" no network, a manager's own
//   refusal such as an amount that is not whole fen, and the HTTP client's
//   failures before any connection: HTTPClient::failureKindOfCode);
// - Answered: the server answered, with its returnCode, or with an HTTP
//   error status of its own (-1011), or it refused the session and nothing
//   was repeated ("-999"; a cancelled request reports nothing, so the
//   platform's cancelled code, also -999, never reaches here);
// - Unknown: the request may have reached the server and been acted on, but
//   no answer was read: every other failure of the HTTP client (a time-out,
//   a connection lost, reset or cut, a reply that could not be read), a
//   gateway's 502 or 504 (kMCHttpErrorGatewayNoAnswer), or the user stopped
//   waiting. Only the server's state can tell what happened.
enum class MCRequestOutcome { NotSent, Answered, Unknown };

class MCHttpUtil {
public:
    using Success = std::function<void(const Json& reply)>;
    using SuccessWithResponse = std::function<void(const HTTPURLResponse& response, const Json& reply)>;
    using Fail = std::function<void(const std::shared_ptr<NSError>& error)>;
    // What a call did: sent (with its operation), answered already, or
    // nothing sent.
    using Operation = MCSentRequest;
    // Where the elements of a reply's large arrays go while it is read
    // (HTTPClient::replyElementSink); nullptr: the reply is kept whole.
    using ElementSink = std::shared_ptr<const JsonArrayElementSink>;

    enum RequestType { RequestTypeGET = 0, RequestTypePOST = 1 };
    enum ResultType { ResultTypeJSON = 0, ResultTypeData = 1 };

    // Plain POST with form parameters and a JSON reply.
    static Operation postRequestJson(const std::string& url, const Json& param, Success success, Fail fail,
                                     double timeout = kMCHttpDefaultTimeout, ElementSink sink = nullptr);
    // Session request (see above).
    static Operation postRequestJsonNeedLogin(const std::string& url, const Json& param, Success success, Fail fail,
                                              double timeout = kMCHttpDefaultTimeout, ElementSink sink = nullptr);
    // The same for a change (MCServerPaths): sent only under a permit, which
    // only MCChangeOutcome::change and MCUnattendedSend make.
    static Operation postChangeJson(const MCSendPermit& permit, const std::string& url, const Json& param,
                                    Success success, Fail fail, double timeout = kMCHttpDefaultTimeout);
    static Operation postChangeJsonNeedLogin(const MCSendPermit& permit, const std::string& url, const Json& param,
                                             Success success, Fail fail, double timeout = kMCHttpDefaultTimeout);
    // multipart/form-data: the form parameters, then one file part per item in
    // list order. No reachability check; the client's default time-out.
    static Operation upload(const std::string& url, const Json& formParam,
                            const std::vector<std::shared_ptr<LHUploadData>>& uploadDatas, Success success, Fail fail);

    // Wi-Fi, or any route to the internet, is reachable.
    static bool isNetStatusEnable();
    static bool isNetStatusWiFi();
    static bool isNetStatusWWAN();

    static Operation requestWithUrl(const std::string& url, const Json& param, RequestType requestType,
                                    ResultType resultType, Success success, Fail fail, double timeout,
                                    ElementSink sink = nullptr);
    // The core: reachability check, GB18030 form encoding, time-out, reply kind.
    static Operation requestWithUrlNeedResponse(const std::string& url, const Json& param, RequestType requestType,
                                                ResultType resultType, SuccessWithResponse success, Fail fail,
                                                double timeout, ElementSink sink = nullptr);

    // Joins a server base URL and a path with exactly one "/" between them,
    // whichever side carries it: ("http://h/s1/", "/a.action") and
    // ("http://h/s1", "a.action") both give "http://h/s1/a.action".
    static std::string URLWithPath(const std::string& base, const std::string& path);
    // The request of this URL changes data on the server (every path that
    // MCServerPaths lists as a change, and one it does not list):
    // it is written to the network once, whatever the connection does
    // (HTTPClient::changesData), and a lost answer is an unknown outcome.
    static bool changesData(const std::string& url);
    // A base URL from a reply or a push is used only when it is http or https.
    static bool isWebURL(const std::string& url);

    // The content types whose bodies are read as JSON.
    static const std::vector<std::string>& acceptableContentTypes();

    // The kind of outcome of a code text (see MCRequestOutcome); any code a
    // server sends ("00", "03", "", ...) is Answered.
    static MCRequestOutcome outcomeOfCode(const std::string& code);
    // The code text a stopped wait hands on (Unknown): the time-out's.
    static const std::string& stoppedWaitingCode();

    static std::shared_ptr<NSError> noNetworkError();
    static std::shared_ptr<NSError> reloginFailedError();

    // Test-only: the URLs refused since the last call (a path outside the
    // list, a change without its permit), each with why; a test that leaves
    // one untaken fails.
    static std::vector<std::string> takeRefusedForTesting();
    // Test-only: forgets a re-login under way (its callbacks then do nothing).
    static void resetForTesting();
};
