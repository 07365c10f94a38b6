#pragma once
// Every path the program sends to a server, listed once, each as a read or
// a change with its kind. The HTTP layer reads this list (MCHttpUtil):
//
// - a change is written to the network once, whatever the connection does,
//   and its lost answer is an unknown outcome (MCHttpUtil::changesData);
// - a path outside the list is not sent: the caller gets a failure that
//   says nothing was sent (kMCHttpErrorUnlistedPath), and a test that sends
//   one fails (MCHttpUtil::takeRefusedForTesting);
// - a change whose managers take a send permit (MCSendPermit) is refused
//   when it arrives without one: it was sent outside a change() send or the
//   named unattended places. `permit` marks the changes moved over to the
//   permit so far; the others are still sent as before.
//
// A path is matched by its end: the URL's path (without ";jsessionid=" or
// a query) is the listed path or ends with "/" and it, so the server's own
// prefix ("http://host/s1/") does not matter.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What sending the path does to the server's records.
enum class MCPathKind {
    Read,           // changes nothing: a read, a query, statistics
    Update,         // changes a record that is there; a resend of other content replaces it
    Creation,       // makes a new record (an order, a batch, a refund, a ticket): a resend makes another
    RepeatHarmless, // a sign-in, a code, an upload: a repeat changes nothing that matters
};

struct MCServerPath {
    std::string_view path;
    MCPathKind kind = MCPathKind::Read;
    // A change sent only under a send permit (see above).
    bool permit = false;
    // A second kind its changes may be declared with: one path that both
    // changes what is there and adds to it (the return-coupon activity: its
    // settings, and its rules, where a rule without an id is added).
    std::optional<MCPathKind> alsoKind{};
};

namespace MCServerPaths {

// The whole list.
const std::vector<MCServerPath>& all();
// The listed path the URL sends to (nullptr when none).
const MCServerPath* of(const std::string& url);
// The URL's path is listed as a change (every kind but Read).
bool isChange(const MCServerPath& path);

// Test-only: lists a path a test's own endpoint answers (the simulator's
// echo) until resetForTesting.
void listForTesting(const std::string& path, MCPathKind kind);
void resetForTesting();

} // namespace MCServerPaths
