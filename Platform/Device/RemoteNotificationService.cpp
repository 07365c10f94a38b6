/*
 * Keeps one device token for this machine and runs a chain of long polls that passes arriving
 * messages to the application. Registering fetches the token, posts its hand-over to the main run
 * loop and starts polling; a usable reply goes through deliver and straight into the next poll,
 * while a failed one waits as retryTask_. Callbacks carry the generation_ they were started under
 * and do nothing once stopListening has moved it on. lastSeq_ serves twice: it filters out repeats
 * here and tells the server what has been seen.
 */
#include "Platform/Device/RemoteNotificationService.h"

#include "Platform/Foundation/BuildSettings.h"
#include "Platform/Foundation/DataDirectory.h"
#include "Platform/Foundation/JsonValue.h"
#include "Platform/UIKit/UIApplication.h"

#include <QRandomGenerator>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

constexpr size_t kTokenBytes = 32;

// Takes exactly 64 hex digits of either case and gives nullopt for anything else, so a damaged
// file counts as no token. Each pair makes one byte: "1f" gives 1 * 16 + 15 = 31.
std::optional<Bytes> parseHex(const std::string& text) {
    if (text.size() != kTokenBytes * 2) return std::nullopt;
    Bytes out;
    out.reserve(kTokenBytes);
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < text.size(); i += 2) {
        const int hi = nibble(text[i]), lo = nibble(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<decltype(out)::value_type>(hi * 16 + lo));
    }
    return out;
}

// Reads the first line only. Trailing white space is cut first because parseHex is strict about
// the length.
std::optional<Bytes> readToken(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string text;
    if (!in || !std::getline(in, text)) return std::nullopt;
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return parseHex(text);
}

// Written whole under another name first and renamed, owner-only.
bool writeToken(const std::filesystem::path& file, const std::string& hex) {
    namespace fs = std::filesystem;
    // Beside the target, so the rename stays within one file system and replaces the old file in
    // one step.
    const fs::path tmp = file.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        if (!out) return false;
        out << hex << "\n";
        // The stream buffers, so a full disk may show only once the text is flushed; the check
        // after it needs this.
        out.flush();
        if (!out) return false;
    }
    std::error_code ec;
    // Done before the rename, so the file has these permissions from the moment it appears under
    // its final name.
    fs::permissions(tmp, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
    if (ec) return false;
    fs::rename(tmp, file, ec);
    if (ec) {
        // This overwrites ec, which no longer matters: the result is false either way.
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

} // namespace

RemoteNotificationService& RemoteNotificationService::shared() {
    static RemoteNotificationService service;
    return service;
}

std::string RemoteNotificationService::hexText(const Bytes& token) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(token.size() * 2);
    for (auto b : token) {
        const auto v = static_cast<unsigned char>(b);
        out += digits[v >> 4];
        out += digits[v & 15];
    }
    return out;
}

// Looks in memory, then in the file, and only then makes a new token. A file that readToken
// refuses is replaced by the new one.
Bytes RemoteNotificationService::deviceToken() {
    if (token_) return *token_;
    const auto file = DataDirectory::file(kTokenFileName);
    if (auto stored = readToken(file)) {
        token_ = std::move(stored);
        return *token_;
    }
    Bytes token(kTokenBytes);
    // bounded(256) gives 0 to 255, so each byte value can occur.
    for (auto& b : token) b = static_cast<decltype(token)::value_type>(QRandomGenerator::system()->bounded(256));
    if (!writeToken(file, hexText(token)))
        std::cerr << "cannot store the push token; the device will get another one on the next start\n";
    token_ = token;
    return token;
}

std::string RemoteNotificationService::pollURL() {
    return "http://" + BuildSettings::pushServiceAddress() + kPollPath;
}

void RemoteNotificationService::registerForRemoteNotifications() {
    registered_ = true;
    const Bytes token = deviceToken();
    // Taken before the task is queued: if registration is withdrawn before the task runs, the
    // numbers differ and the application is not told. A second registration hands the token over
    // again, but startListening keeps to one poll chain.
    const std::uint64_t generation = generation_;
    RunLoop::main().async([this, token, generation] {
        if (generation != generation_ || !registered_) return; // unregistered or reset meanwhile
        UIApplication::sharedApplication().didRegisterForRemoteNotifications(token);
    });
    startListening();
}

void RemoteNotificationService::registerForRemoteNotificationTypes(unsigned types) {
    // Stored first, so the types are in place by the time the application hears of the
    // registration.
    remoteTypes_ = types;
    registerForRemoteNotifications();
}

void RemoteNotificationService::unregisterForRemoteNotifications() {
    registered_ = false;
    stopListening();
}

void RemoteNotificationService::startListening() {
    if (listening_) return;
    // Must be set before the call below, since poll returns at once while it is false.
    listening_ = true;
    poll(generation_);
}

void RemoteNotificationService::stopListening() {
    // Moved first, so whatever the cancelling below sets off already counts as old.
    ++generation_;
    listening_ = false;
    if (pollOperation_) pollOperation_->cancel();
    pollOperation_.reset();
    if (retryTask_) RunLoop::main().cancel(retryTask_);
    retryTask_ = 0;
}

void RemoteNotificationService::poll(std::uint64_t generation) {
    if (generation != generation_ || !listening_) return;
    // When a retry led here its task has run, so the id must not be cancelled later.
    retryTask_ = 0;
    HTTPClient client;
    // 20 + 10 = 30 s: longer than the server is asked to hold the request, so a quiet channel does
    // not look like a failure.
    client.timeoutInterval = kPollWaitSeconds + 10.0;
    client.responseKind = HTTPResponseKind::Data; // read here, see below
    const Json params = {{"regId", hexText(deviceToken())},
                         {"after", std::to_string(lastSeq_)},
                         {"wait", std::to_string(kPollWaitSeconds)}};
    pollOperation_ = client.GET(
        pollURL(), params,
        [this, generation](const HTTPURLResponse&, const Json& body) {
            if (generation != generation_) return;
            pollOperation_.reset();
            // Nesting past the readers' limit is cut out rather than making
            // the whole reply unreadable: the message that holds it is then
            // known by its seq and can be acknowledged, where a refused reply
            // would bring it back on every poll.
            JsonParseResult read;
            if (body.is_binary()) read = parseJson(body.get_binary(), JsonDeepValues::Discard);
            const Json reply = read.ok() ? std::move(*read.value) : Json();
            // An empty list passes and leads to the next poll; any other shape waits for the
            // retry, which keeps a broken server from being asked in a tight loop.
            if (!reply.is_object() || !reply.contains("messages") || !reply["messages"].is_array()) {
                retryLater(generation);
                return;
            }
            deliver(reply["messages"]);
            // A delivery may have stopped the channel (sign-out, reset).
            if (generation == generation_) poll(generation);
        },
        [this, generation](const std::shared_ptr<NSError>&) {
            if (generation != generation_) return;
            pollOperation_.reset();
            retryLater(generation);
        });
}

void RemoteNotificationService::retryLater(std::uint64_t generation) {
    retryTask_ = RunLoop::main().after(kRetrySeconds, [this, generation] { poll(generation); });
}

// Relies on rising seq numbers: with lastSeq_ at 7, a list of 7, 8, 8, 10 hands over 8 and 10. As
// lastSeq_ starts at 0, a message numbered 0 is skipped.
void RemoteNotificationService::deliver(const Json& messages) {
    const std::uint64_t generation = generation_;
    for (const auto& m : messages) {
        // The application may unregister while handling a message. The rest then stay unseen, and
        // the server can send them again after the next registration.
        if (generation != generation_) return;
        if (!m.is_object() || !m.contains("seq") || !m["seq"].is_number_unsigned()) continue;
        const auto seq = m["seq"].get<std::uint64_t>();
        if (seq <= lastSeq_) continue; // seen already
        // Set before the hand-over and before the userInfo check, so a dropped message is
        // acknowledged too.
        lastSeq_ = seq;
        // A missing userInfo becomes null and fails the object check. The reference keeps the
        // temporary alive for this round.
        const Json& userInfo = m.contains("userInfo") ? m["userInfo"] : Json();
        // Acknowledged (by the seq the next poll sends) and dropped.
        if (!userInfo.is_object() || jsonHoldsDiscardedValue(userInfo)) continue;
        UIApplication::sharedApplication().didReceiveRemoteNotification(userInfo);
    }
}

void RemoteNotificationService::resetForTesting() {
    // generation_ is moved on and not set back to 0, so callbacks from before the reset cannot
    // match again.
    stopListening();
    registered_ = false;
    token_.reset();
    userTypes_ = UIUserNotificationTypeNone;
    remoteTypes_ = UIUserNotificationTypeNone;
    lastSeq_ = 0;
}
