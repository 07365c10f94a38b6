/*
 * Sends form POSTs, GETs and multipart uploads and turns what comes back into calls of the
 * caller's success or fail block. Everything but an upload passes through request(), which checks
 * the path list, then reachability, then builds a client. Session requests reach it through
 * sessionRequest, which adds the session id and watches replies for "111". Such a reply becomes a
 * Waiter, which sessionExpired either repeats at once or parks on the shared g_relogin until
 * reloginFinished repeats, fails or drops it. The first operation's handle and the session
 * generation travel along and are checked before each later step. Nothing here locks, so g_relogin
 * and refused() need calls from one thread.
 */
#include "Classes/core/MCHttpUtil.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCAccountManager.h"
#include "Classes/core/MCBossSiginParam.h"
#include "Classes/core/MCServerPaths.h"
#include "Classes/kits/NSDictionary+KTExtenstion.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/Reachability.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <optional>
#include <utility>

namespace {

// The operation handed to the caller, looked at again before each later step
// of a session request (re-login, repeat, the caller's blocks).
using Head = std::shared_ptr<std::weak_ptr<HTTPRequestOperation>>;

// A null head, a handle not yet filled and an operation already released all count as not
// cancelled. That lets a fail block that runs before the call has returned still reach the caller.
bool cancelled(const Head& head) {
    if (!head) return false;
    auto op = head->lock();
    return op && op->isCancelled();
}

// Whether a request is sent under a send permit, and the kind its change
// was declared with.
struct Permitted {
    // The default Permitted{} stands for a plain request: no permit, and no declared kind, so
    // refusal() skips the comparison of kinds.
    bool yes = false;
    std::optional<MCChangeKind> declared;
};

// Holds what a second sending needs. The url is the bare one without ";jsessionid=", so the repeat
// can append the new id; the caller's time-out is not kept, because a repeat uses the default one.
struct Waiter {
    std::string url;
    Json param;
    MCHttpUtil::Success success;
    MCHttpUtil::Fail fail;
    Head head;
    MCHttpUtil::ElementSink sink;
    std::uint64_t generation; // the session it was sent in
    Permitted permitted;      // sent under a send permit
};

// The session the request was sent in has ended: nothing of it acts any
// more, neither its answer nor a repeat.
bool ended(std::uint64_t generation) { return MCAccount::sessionGeneration() != generation; }

// The silent re-login under way, with the requests waiting for it.
struct Relogin {
    std::vector<Waiter> waiters;
};
// Non-null exactly while a silent re-login is under way. The pointer's identity also tells a late
// sign-in callback whether its re-login is still the current one.
std::shared_ptr<Relogin> g_relogin;

// Declared ahead because the calls form a circle: sessionRequest leads to sessionExpired, that to
// repeat, and repeat back to sessionRequest.
MCHttpUtil::Operation sessionRequest(const std::string& url, const Json& param, MCHttpUtil::Success success,
                                     MCHttpUtil::Fail fail, double timeout, bool mayRelogin, Head head,
                                     MCHttpUtil::ElementSink sink, std::uint64_t generation, Permitted permitted);
MCHttpUtil::Operation request(const std::string& url, const Json& param, MCHttpUtil::RequestType requestType,
                              MCHttpUtil::ResultType resultType, MCHttpUtil::SuccessWithResponse success,
                              MCHttpUtil::Fail fail, double timeout, MCHttpUtil::ElementSink sink, Permitted permitted);

void repeat(const Waiter& w) {
    // Sent afresh with the new session id and 40 s; it may not re-login
    // again. Only within the session it was first sent in.
    if (ended(w.generation)) return;
    // Passing the existing head keeps the chain tied to the operation the caller holds, so
    // cancelling that one also silences the repeat. The returned operation is dropped, as the
    // caller already has its own. The permit goes along too, otherwise a repeated change would be
    // refused.
    sessionRequest(w.url, w.param, w.success, w.fail, kMCHttpDefaultTimeout, false, w.head, w.sink, w.generation,
                   w.permitted);
}

// Runs once the sign-in has answered and settles all parked requests by its code: "00" repeats
// them, "111" or "-2" ends the session, and anything else fails them.
void reloginFinished(const std::shared_ptr<Relogin>& relogin, const std::string& code) {
    if (g_relogin != relogin) return; // dropped by a test reset
    g_relogin.reset();
    // The shared pointer is cleared and the list moved out before any block runs. A block may send
    // new requests, and one that meets "111" must be able to start a fresh re-login instead of
    // joining this finished one.
    const std::vector<Waiter> waiters = std::move(relogin->waiters);
    if (code == "00") {
        // Cancellation is tested inside the loop, since settling one waiter can run caller code
        // that cancels a later one.
        for (const auto& w : waiters)
            if (!cancelled(w.head)) repeat(w);
    } else if (code == "111" || code == "-2") {
        // Refused: the session is over; nobody waiting is answered.
        MCAccount::invalidNeedSendSignoutNotification(true);
    } else {
        // The generation is tested for each waiter too: if the first fail block signs the user
        // out, the remaining waiters stay silent.
        for (const auto& w : waiters)
            if (!cancelled(w.head) && !ended(w.generation) && w.fail) w.fail(MCHttpUtil::reloginFailedError());
    }
}

// Decides what follows a "111": drop the request, join the running re-login, repeat at once, or
// start a re-login. The order of the checks matters, since each one relies on those before it
// having failed.
void sessionExpired(Waiter w, const std::string& sentSessionId) {
    auto account = MCAccount::currentAccount();
    // The session ended while the request was under way: its "111" signs
    // out nothing more and repeats nothing.
    if (ended(w.generation)) return;
    // The two login types that have a stored sign-in to replay go on; for any other the request
    // ends here and neither block is called.
    if (account->loginType != MCLoginTypeBoss && account->loginType != MCLoginTypeEmployee) return;
    // Tested before the session ids are compared, so that a request arriving during a re-login
    // waits for its result and does not start a second one.
    if (g_relogin) {
        g_relogin->waiters.push_back(std::move(w));
        return;
    }
    // For example, a request sent with id "A" gets "111" while the account already holds "B": it
    // is repeated with "B". If the account still holds "A", that id has expired and a re-login is
    // needed.
    if (account->sessionId.value_or("") != sentSessionId) {
        // A re-login since this request went out already gave a new session.
        repeat(w);
        return;
    }
    auto relogin = std::make_shared<Relogin>();
    relogin->waiters.push_back(std::move(w));
    // Must be set before the sign-in is started. If the sign-in answers before it returns, as a
    // request without network does, reloginFinished would otherwise find a different pointer and
    // leave the waiters unsettled.
    g_relogin = relogin;
    // The callback shares ownership of the Relogin, so the comparison in reloginFinished stays
    // valid even after g_relogin has been reset or replaced.
    auto done = [relogin](const std::string& code) { reloginFinished(relogin, code); };
    if (account->loginType == MCLoginTypeBoss) {
        MCBossSiginParam param;
        param.phone = account->adminNo;
        param.entId = account->entId;
        param.tokenId = account->token;
        MCAccountManager::sharedInstance()->bossDoSiginWithParam(MCUnattendedSend::silentRelogin(), param, done);
    } else {
        MCAccountManager::sharedInstance()->employeeSigninWithCallback(MCUnattendedSend::silentRelogin(), done);
    }
}

// Sends one request under the current session id. A null head marks the first sending and a given
// head marks a repeat; mayRelogin is true for the first and false for the repeat, which limits the
// chain to one re-login.
MCHttpUtil::Operation sessionRequest(const std::string& url, const Json& param, MCHttpUtil::Success success,
                                     MCHttpUtil::Fail fail, double timeout, bool mayRelogin, Head head,
                                     MCHttpUtil::ElementSink sink, std::uint64_t generation, Permitted permitted) {
    auto account = MCAccount::currentAccount();
    if (account->loginType == MCLoginTypeNone) return MCSentRequest::none();
    const std::string sessionId = account->sessionId.value_or("");
    const std::string fullUrl = url + ";jsessionid=" + sessionId;
    const bool first = !head;
    // Created before sending because both handlers capture it. It is filled after request()
    // returns, and the handlers see the operation through the shared pointer.
    if (first) head = std::make_shared<std::weak_ptr<HTTPRequestOperation>>();

    // The session id is captured as it was at sending time; sessionExpired later compares it with
    // the stored one to see whether a re-login has happened in between.
    auto onReply = [url, param, success, fail, mayRelogin, head, sessionId, sink, generation,
                    permitted](const Json& reply) {
        if (cancelled(head) || ended(generation)) return;
        const Json code = kt_returnCode(reply);
        // Only the string "111" means an expired session. A missing code or the number 111 counts
        // as an ordinary reply and goes to success.
        if (!(code.is_string() && code.get<std::string>() == "111")) {
            if (success) success(reply);
            return;
        }
        if (!mayRelogin) {
            if (fail) fail(MCHttpUtil::reloginFailedError());
            return;
        }
        sessionExpired(Waiter{url, param, success, fail, head, sink, generation, permitted}, sessionId);
    };
    auto onFail = [fail, head, generation](const std::shared_ptr<NSError>& error) {
        if (cancelled(head) || ended(generation)) return;
        if (fail) fail(error);
    };
    auto sent = request(
        fullUrl, param, MCHttpUtil::RequestTypePOST, MCHttpUtil::ResultTypeJSON,
        [onReply](const HTTPURLResponse&, const Json& reply) { onReply(reply); }, onFail, timeout, sink, permitted);
    // A repeat leaves the head alone, since the caller can cancel only the operation it was given
    // first.
    if (first && sent) *head = sent.operation();
    return sent;
}


// What the list says of a request before it is sent: nullptr to send it,
// else the error it is refused with (nothing is sent).
std::vector<std::string>& refused() {
    // Collects refusals and disagreements of kind in the order they happen. Entries stay until
    // takeRefusedForTesting empties the list.
    static std::vector<std::string> urls;
    return urls;
}

// Cuts at the first ";", so session ids stay out of the recorded texts. Without a ";" find gives
// npos and substr returns the whole url.
std::string withoutSession(const std::string& url) { return url.substr(0, url.find(';')); }

// Translates a permit's declared kind into the list's enum so that the two can be compared. Read
// has no counterpart here, as a permit declares a change.
MCPathKind kindOf(MCChangeKind kind) {
    switch (kind) {
    case MCChangeKind::Update:
        return MCPathKind::Update;
    case MCChangeKind::Creation:
        return MCPathKind::Creation;
    case MCChangeKind::RepeatHarmless:
        return MCPathKind::RepeatHarmless;
    }
    // Reached only by a value outside the enum, which is then treated as an Update.
    return MCPathKind::Update;
}

const char* kindName(MCPathKind kind) {
    switch (kind) {
    case MCPathKind::Read:
        return "Read";
    case MCPathKind::Update:
        return "Update";
    case MCPathKind::Creation:
        return "Creation";
    case MCPathKind::RepeatHarmless:
        return "RepeatHarmless";
    }
    return "?";
}

// Gives an error for an unlisted path or a missing permit, and records either. A wrongly declared
// kind is recorded but still gives nullptr, so that request goes out.
std::shared_ptr<NSError> refusal(const std::string& url, Permitted permitted) {
    const MCServerPath* listed = MCServerPaths::of(url);
    if (!listed) {
        refused().push_back("not listed in MCServerPaths: " + withoutSession(url));
        return NSError::errorWithDomain(kMCHttpErrorDomain, kMCHttpErrorUnlistedPath, "请求地址未登记，未发送");
    }
    if (listed->permit && !permitted.yes) {
        refused().push_back("a change sent without its permit: " + withoutSession(url));
        return NSError::errorWithDomain(kMCHttpErrorDomain, kMCHttpErrorNoPermit, "修改请求缺少许可，未发送");
    }
    // The change's declaration and the list must agree on what it does; a
    // disagreement is sent all the same (the server is not the one at
    // fault) and fails the test that made it.
    if (permitted.declared && kindOf(*permitted.declared) != listed->kind &&
        kindOf(*permitted.declared) != listed->alsoKind)
        refused().push_back("a change declared " + std::string(kindName(kindOf(*permitted.declared))) +
                            " but listed " + kindName(listed->kind) + ": " + withoutSession(url));
    return nullptr;
}

// A gateway's 502 or 504 stands for no answer from the server behind it.
std::shared_ptr<NSError> gatewayAsNoAnswer(const std::shared_ptr<NSError>& error) {
    // Other failures pass through unchanged. Only the platform's bad-server-response error is
    // looked at further, because it is the one whose status code is read here.
    if (!error || error->domain() != NSURLErrorDomain || error->code() != NSURLErrorBadServerResponse) return error;
    // The conditional yields a temporary, which the const reference keeps alive to the end of the
    // function. Without a status it is a null value, and the integer check below hands the
    // original error back.
    const Json& status = error->userInfo().is_object() && error->userInfo().contains("statusCode")
                             ? error->userInfo()["statusCode"]
                             : Json();
    if (!status.is_number_integer()) return error;
    const auto code = status.get<long long>();
    // A 500 or 503 keeps its original error, while 502 and 504 become -502, which outcomeOfCode
    // reads as Unknown. The user info is carried over, so the real status can still be read.
    if (code != 502 && code != 504) return error;
    return NSError::errorWithDomain(kMCHttpErrorDomain, kMCHttpErrorGatewayNoAnswer, "服务器网关未应答",
                                    error->userInfo());
}

std::string lower(std::string s) {
    // The parameter is an unsigned char because std::tolower is undefined for negative values,
    // which a plain char can hold for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

} // namespace

const std::vector<std::string>& MCHttpUtil::acceptableContentTypes() {
    static const std::vector<std::string> types = {"text/plain", "application/json", "text/json", "text/javascript",
                                                   "html/text", "content-type:html/text", "text/html"};
    return types;
}

std::shared_ptr<NSError> MCHttpUtil::noNetworkError() {
    return NSError::errorWithDomain(kMCHttpErrorDomain, kMCHttpErrorNoNetwork, "无法链接到网络");
}

// Used both when the sign-in itself fails and when a repeated request meets "111" again, so a
// caller sees the same code for either.
std::shared_ptr<NSError> MCHttpUtil::reloginFailedError() {
    return NSError::errorWithDomain(kMCHttpErrorDomain, kMCHttpErrorReloginFailed, "再次登录发生错误");
}

// Sorts a code text in three steps: the app's own codes, then the client's failure table, then
// Answered as the fallback.
MCRequestOutcome MCHttpUtil::outcomeOfCode(const std::string& code) {
    // The app's own codes first, then the client's (which says itself what
    // each of its failures tells); anything else came from a server.
    if (code == std::to_string(kMCHttpErrorNoNetwork) || code == "-602" // no network; an amount not whole fen
        || code == std::to_string(kMCHttpErrorUnlistedPath) || code == std::to_string(kMCHttpErrorNoPermit))
        return MCRequestOutcome::NotSent;
    if (code == std::to_string(kMCHttpErrorGatewayNoAnswer)) return MCRequestOutcome::Unknown;
    // Must be settled before the client's table is asked, because the platform uses the same
    // number, -999, for a cancelled request.
    if (code == std::to_string(kMCHttpErrorReloginFailed)) return MCRequestOutcome::Answered;
    long number = 0;
    // The whole text must be a number: "12a" stops before the end and "" gives an error, so both
    // skip the table and count as Answered. "00" parses to 0 and is then looked up.
    const auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), number);
    if (ec == std::errc() && end == code.data() + code.size() && !code.empty())
        if (auto kind = HTTPClient::failureKindOfCode(number)) {
            switch (*kind) {
            case HTTPFailureKind::NotSent:
                return MCRequestOutcome::NotSent;
            case HTTPFailureKind::Unknown:
                return MCRequestOutcome::Unknown;
            case HTTPFailureKind::Answered:
                return MCRequestOutcome::Answered;
            }
        }
    // Server codes end here: non-numeric texts and numbers the client's table does not know.
    return MCRequestOutcome::Answered;
}

const std::string& MCHttpUtil::stoppedWaitingCode() {
    static const std::string code = std::to_string(NSURLErrorTimedOut);
    return code;
}

bool MCHttpUtil::isNetStatusWiFi() { return Reachability::localWiFiStatus() != NetworkStatus::NotReachable; }

// Any status but NotReachable counts, whatever kind of route it is, so a true result does not
// prove a mobile connection.
bool MCHttpUtil::isNetStatusWWAN() { return Reachability::internetStatus() != NetworkStatus::NotReachable; }

bool MCHttpUtil::isNetStatusEnable() { return isNetStatusWiFi() || isNetStatusWWAN(); }

// Sends with an empty Permitted, so a path that the list marks as needing a permit is refused
// through this entry and those built on it.
MCHttpUtil::Operation MCHttpUtil::requestWithUrlNeedResponse(const std::string& url, const Json& param,
                                                             RequestType requestType, ResultType resultType,
                                                             SuccessWithResponse success, Fail fail, double timeout,
                                                             ElementSink sink) {
    return request(url, param, requestType, resultType, std::move(success), std::move(fail), timeout, std::move(sink),
                   Permitted{});
}

namespace {
// The common end of plain, session and change requests. Both early exits call fail before
// returning, so a caller must have its state ready before it makes the call.
MCHttpUtil::Operation request(const std::string& url, const Json& param, MCHttpUtil::RequestType requestType,
                              MCHttpUtil::ResultType resultType, MCHttpUtil::SuccessWithResponse success,
                              MCHttpUtil::Fail fail, double timeout, MCHttpUtil::ElementSink sink, Permitted permitted) {
    // Comes before the reachability check, so an unlisted path or a missing permit is reported as
    // such even when offline.
    if (auto error = refusal(url, permitted)) {
        if (fail) fail(error);
        return MCSentRequest::answered();
    }
    if (!MCHttpUtil::isNetStatusEnable()) {
        if (fail) fail(MCHttpUtil::noNetworkError());
        return MCSentRequest::answered();
    }
    HTTPClient client;
    client.timeoutInterval = timeout;
    client.stringEncoding = "GB18030";
    client.responseKind =
        resultType == MCHttpUtil::ResultTypeData ? HTTPResponseKind::Data : HTTPResponseKind::JSON;
    client.acceptableContentTypes = MCHttpUtil::acceptableContentTypes();
    client.replyElementSink = std::move(sink);
    // A GET is not marked as a change, whatever the list says. Unlisted paths have been refused
    // above, so for a POST the answer here comes from the list entry.
    client.changesData = requestType == MCHttpUtil::RequestTypePOST && MCHttpUtil::changesData(url);
    // Null, an array or a plain value is replaced by an empty object, so the client is given an
    // object in every case.
    const Json params = param.is_object() ? param : Json::object();
    // The handlers hold copies of the caller's blocks and nothing from this frame, since they may
    // run after it is gone. The null checks let callers leave out either block.
    auto onSuccess = [success](const HTTPURLResponse& response, const Json& reply) {
        if (success) success(response, reply);
    };
    auto onFail = [fail](const std::shared_ptr<NSError>& error) {
        if (fail) fail(gatewayAsNoAnswer(error));
    };
    if (requestType == MCHttpUtil::RequestTypePOST)
        return MCSentRequest::sent(client.POST(url, params, onSuccess, onFail));
    return MCSentRequest::sent(client.GET(url, params, onSuccess, onFail));
}
} // namespace

MCHttpUtil::Operation MCHttpUtil::requestWithUrl(const std::string& url, const Json& param, RequestType requestType,
                                                 ResultType resultType, Success success, Fail fail, double timeout,
                                                 ElementSink sink) {
    return requestWithUrlNeedResponse(
        url, param, requestType, resultType,
        [success](const HTTPURLResponse&, const Json& reply) {
            if (success) success(reply);
        },
        std::move(fail), timeout, std::move(sink));
}

MCHttpUtil::Operation MCHttpUtil::postRequestJson(const std::string& url, const Json& param, Success success,
                                                  Fail fail, double timeout, ElementSink sink) {
    return requestWithUrl(url, param, RequestTypePOST, ResultTypeJSON, std::move(success), std::move(fail), timeout,
                          std::move(sink));
}

MCHttpUtil::Operation MCHttpUtil::postRequestJsonNeedLogin(const std::string& url, const Json& param, Success success,
                                                           Fail fail, double timeout, ElementSink sink) {
    // The generation is read now, at sending time, and ties the request to the present session.
    // The null head marks this as the first sending, and true allows the one re-login.
    return sessionRequest(url, param, std::move(success), std::move(fail), timeout, true, nullptr, std::move(sink),
                          MCAccount::sessionGeneration(), Permitted{});
}

MCHttpUtil::Operation MCHttpUtil::postChangeJson(const MCSendPermit& permit, const std::string& url, const Json& param,
                                                 Success success, Fail fail, double timeout) {
    // Only the declared kind is copied out of the permit, so the permit need not outlive this
    // call.
    return request(
        url, param, RequestTypePOST, ResultTypeJSON,
        [success = std::move(success)](const HTTPURLResponse&, const Json& reply) {
            if (success) success(reply);
        },
        std::move(fail), timeout, nullptr, Permitted{true, permit.declaredKind()});
}

MCHttpUtil::Operation MCHttpUtil::postChangeJsonNeedLogin(const MCSendPermit& permit, const std::string& url,
                                                          const Json& param, Success success, Fail fail,
                                                          double timeout) {
    // The two null pointers are the head and the element sink: this is a first sending, and the
    // reply is kept whole. The permit data travels in the Waiter, so a repeat after re-login is
    // still permitted.
    return sessionRequest(url, param, std::move(success), std::move(fail), timeout, true, nullptr, nullptr,
                          MCAccount::sessionGeneration(), Permitted{true, permit.declaredKind()});
}

// Bypasses request() and the session handling, so a reply with "111" goes to success like any
// other and starts no re-login.
MCHttpUtil::Operation MCHttpUtil::upload(const std::string& url, const Json& formParam,
                                         const std::vector<std::shared_ptr<LHUploadData>>& uploadDatas,
                                         Success success, Fail fail) {
    // Checked without a permit, so a path that needs one cannot be uploaded to.
    if (auto error = refusal(url, Permitted{})) {
        if (fail) fail(error);
        return MCSentRequest::answered();
    }
    HTTPClient client; // its own defaults: UTF-8 fields, 60 s
    client.acceptableContentTypes = acceptableContentTypes();
    std::vector<HTTPUploadPart> parts;
    for (const auto& d : uploadDatas) {
        if (!d) continue;
        // An item without data still gives a part, with an empty body, whereas a null item gives
        // none. Two items and one null thus make two parts.
        parts.push_back({d->data ? *d->data : Bytes(), text(d->fieldName), text(d->fileName), text(d->mimeType)});
    }
    return MCSentRequest::sent(client.POSTMultipart(
        url, formParam.is_object() ? formParam : Json::object(), parts,
        [success](const HTTPURLResponse&, const Json& reply) {
            if (success) success(reply);
        },
        [fail](const std::shared_ptr<NSError>& error) {
            if (fail) fail(gatewayAsNoAnswer(error));
        }));
}

bool MCHttpUtil::changesData(const std::string& url) {
    const MCServerPath* listed = MCServerPaths::of(url);
    // An unlisted path counts as a change, the cautious answer: a read taken for a change is
    // handled more strictly, while the reverse could let a change be sent twice.
    return !listed || MCServerPaths::isChange(*listed);
}

std::string MCHttpUtil::URLWithPath(const std::string& base, const std::string& path) {
    std::string b = base;
    while (!b.empty() && b.back() == '/') b.pop_back();
    size_t start = 0;
    while (start < path.size() && path[start] == '/') ++start;
    return b + "/" + path.substr(start);
}

bool MCHttpUtil::isWebURL(const std::string& url) {
    const std::string lc = lower(url);
    for (const std::string scheme : {"http://", "https://"})
        if (lc.rfind(scheme, 0) == 0 && lc.size() > scheme.size()) return true;
    return false;
}

// Waiters are dropped without an answer. A sign-in that finishes later finds that g_relogin no
// longer matches its own pointer and returns.
void MCHttpUtil::resetForTesting() { g_relogin.reset(); }

// Hands over the collected texts and leaves an empty list in one step, so each entry is reported
// once.
std::vector<std::string> MCHttpUtil::takeRefusedForTesting() { return std::exchange(refused(), {}); }
