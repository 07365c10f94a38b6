#pragma once
// The changes whose outcome is unknown and that must not be lost with the
// program: the creations money or the kitchen depends on (a 退菜 with its
// refund, a 返券, a cloud print of a kitchen ticket or receipt, which has no
// check: taken up unknown, said once at a start, asked about before the
// next print of that ticket),
// and the updates of a form whose next save would otherwise send back a
// value the server took late (企业资料). Kept in user defaults
// ("MCKeptCreations", for the account and store, MCKeptRecords) from just
// before the request goes until its outcome is known: an answer, nothing
// sent, or a check that found it. Each is kept under the record its outcome
// belongs to (MCRecordKey: orderReduction, returnCoupon, storeProfile), with
// what was sent (the content the next send is
// compared with, and how to name it), whether it creates or updates, and
// what its check measures against (the reduced dishes and refund last known
// on the server; the returned-coupon records version; the profile's fields
// sent), so that it can be found out without the screen that sent it.
//
// The next start, and the next sign-in of the same account to the same
// store, take each one up into its record's outcome (as after a stopped
// wait: the next send for that record checks first; a creation, while it is
// not found, asks; an update found landed says 上次提交已保存, its values go
// into the fields the person has not changed, then the person's send goes)
// and check it at once: landed, it is named where the person is once the
// window is free and forgotten; not found, it is said once that it may
// still arrive, and kept. A sign-out keeps them; a sign-in of another
// account or store drops them.
//
// A desk's new order and 加菜 are kept here as kind "cart" (see the block
// at the end).
//
// Menu creations (a dish, a group) are not kept: a repeat of them is refused
// by the server (the dish's number, the group's name).

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/core/MCRecordKey.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/Types.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct MCKeptCreation {
    MCRecordKey record;  // the record its outcome belongs to (stored as its key)
    std::string kind;    // which check reads it back ("reduce", "returncoupon")
    std::string content; // what the send carried (MCChangeOutcome::Change::content)
    std::string label;   // names what was sent (MCChangeOutcome::landedText)
    std::string what;    // names the creation at a start (退菜（订单号：…）, 返券)
    Json check;          // what its check measures against, as its kind reads it
    bool told = false;   // a start found it not made and said so
    // Creates a record or updates one (stored as "change": "update"; a
    // record without it, as kept before updates were, is a creation).
    MCChangeKind change = MCChangeKind::Creation;
};

class MCKeptCreations {
public:
    static constexpr const char* kDefaultsKey = "MCKeptCreations";

    // Makes a kind's check from what its record keeps (nullptr: that cannot
    // be read, and the record is dropped): MCOrderReduction::keptCheck,
    // MCSendCouponVC::keptCheck, MCCompanyInfoVC::keptCheck.
    using CheckOf = std::function<MCChangeOutcome::Check(const Json& check)>;

    // Keeps the creation about to be sent, in place of the one kept for its
    // record.
    static void keep(const MCKeptCreation& kept);
    // Forgets the creation kept for the record, when it carried `content`
    // (a later send for the record has replaced it otherwise).
    static void forget(const MCRecordKey& record, const std::string& content);
    // The creation kept for the record under the current account and store.
    static std::optional<MCKeptCreation> kept(const MCRecordKey& record);
    // Every creation kept under the current account and store.
    static std::vector<MCKeptCreation> all();
    // Before a send under the record: a change kept for it by an earlier
    // run or session that this session holds no outcome for becomes the
    // record's outcome (unknown, as after a stopped wait), so the send checks
    // it first.
    static void takeUp(const MCRecordKey& record);
    // `check`, which also forgets the creation kept for the record once it
    // finds the send of `content` made.
    static MCChangeOutcome::Check forgettingWhenFound(const MCRecordKey& record, const std::string& content,
                                                      MCChangeOutcome::Check check);

    // ---- one send of a kept change (退菜, its refund, 返券) ----
    // Sends `change` from `screen` under the outcome of `kept.record`: what
    // an earlier run or session left for the record is taken up first (the
    // send checks it); `kept` is kept just before the request goes (after
    // `keeping`, when given) and forgotten on any answer, when nothing was
    // sent, or when a check finds it landed. `change.content` is taken from
    // `kept.content`. False when nothing started (MCChangeOutcome::change).
    static bool send(UIViewController& screen, const MCKeptCreation& kept, MCChangeOutcome::Change change,
                     std::function<void()> keeping = nullptr);
    // The same for a form whose send carries what it holds as the request
    // goes (`change.contentAtSend`: a finding taken by the check before it
    // is part of it): what is kept is made then, by `keptAtSend`, and the
    // record it names is `record`.
    static bool send(UIViewController& screen, const MCRecordKey& record,
                     std::function<MCKeptCreation()> keptAtSend, MCChangeOutcome::Change change);

    // At start: takes up and finds out what an earlier run left under the
    // account and store signed in (see above), each by its kind's check;
    // from then on the same at each sign-in.
    static void findOutAtLaunch();

    // The start's words for a change found made, for one not found, and for
    // one of a kind nothing can find out (a cloud print). A check that reads
    // what the server holds (a 退菜: the dishes and the amount the server
    // added since it was measured) gives its `report`, named in place of what
    // was sent.
    static std::string landedText(const MCKeptCreation& kept, const std::string& report = "");
    static std::string notFoundText(const MCKeptCreation& kept);
    static std::string cannotTellText(const MCKeptCreation& kept);

    // The record as stored, and back (nullopt: not a record of this kind).
    static Json toJson(const MCKeptCreation& kept);
    static std::optional<MCKeptCreation> fromJson(const Json& record);

    // ---- the cart's submits ----
    // A desk's new order and 加菜 are kept here too (kind "cart", read and
    // written through MCPendingCartSubmits), but what they find is more than a landing: an
    // order found stays kept until the person has seen its page, and the
    // start names it with its page or detail. So a kind that settles itself
    // is taken up without being forgotten when found, and is found out at a
    // start by its own (MCCartSubmitSession::findOutAtLaunch), not by
    // findOutAtLaunch here.
    static bool settlesItself(const std::string& kind);
};
