// The store's account journal and withdrawal history, a page at a time, from
// fixtures/account/<entId>.json (a store without a file has neither). Read
// only: nothing here changes the world.
//
// "journal" lists the entries newest first; a page holds `journalPageSize`
// of them grouped by day as they come (a day cut by a page end continues on
// the next page). The balance after each entry is counted from
// `openingBalance` up through the older entries; a day's "in", "out" and
// "settlement" are the sums of its receipts, its other payments out and its
// withdrawals (amount and fee) over the whole day. A withdrawal refunded
// (status "2") leaves the balance as it was. All sums are whole fen.
// The withdrawal history lists the journal's withdrawals (with the account
// each went to), newest first, `settlePageSize` a page.
// A page past the last answers "00" with nothing in it.

#include "Sim.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <vector>

namespace sim {
namespace {


Json accountData(World& w, const std::string& entId) {
    const auto file = std::filesystem::path(w.fixturesDir()) / "account" / (entId + ".json");
    if (!plainId(entId) || !std::filesystem::is_regular_file(file)) return Json::object();
    std::ifstream in(file);
    return Json::parse(in); // a broken fixture is the simulator's error (500)
}


std::int64_t fen(const Json& entry, const char* key) {
    return wholeNumber(entry.value(key, "0")).value_or(0);
}

std::optional<std::int64_t> pageParam(const Call& c) {
    const auto page = wholeNumber(c.param("page"));
    if (!page || *page < 1) return std::nullopt;
    return page;
}

std::string dayOf(const Json& entry) { return entry.value("createTime", "").substr(0, 10); }
bool isWithdrawal(const Json& entry) { return entry.value("oppositetype", "") == "1"; }

std::int64_t pageCount(std::size_t items, std::int64_t pageSize) {
    return (static_cast<std::int64_t>(items) + pageSize - 1) / pageSize;
}

// The fields of a withdrawal that belong to the withdrawal history, not to
// the journal's entry.
constexpr const char* kSettlementKeys[] = {"settlementId", "thirdAccountType", "thirdAccountNumber",
                                           "thirdAccountId", "checkTime"};

// A journal withdrawal as the withdrawal history lists it.
Json settlementOf(const Json& e) {
    Json s = {{"settlementId", e.value("settlementId", "")},
              {"status", e.value("status", "")},
              {"settleAmount", e.value("accountJouralAmount", "0")},
              {"applyAmount", e.value("accountJouralAmount", "0")},
              {"createTime", e.value("createTime", "")}};
    for (const char* key : kSettlementKeys) s[key] = e.value(key, "");
    return s;
}

struct DayTotals {
    std::int64_t in = 0, out = 0, settlement = 0;
};

// The journal counted through: the balance after each entry (oldest first
// from the opening balance), the day totals, and what withdrawals still pay
// out. Every figure of a balance, on any screen, comes from here.
struct Ledger {
    std::vector<std::int64_t> after; // index-aligned with the entries (newest first)
    std::map<std::string, DayTotals> days;
    std::int64_t balance = 0;        // now
    std::int64_t payingOut = 0;      // withdrawals not yet paid out (status "0" or "")
};

Ledger countLedger(const Json& data, const Json& entries) {
    Ledger l;
    const std::size_t n = entries.size();
    l.after.resize(n);
    std::int64_t balance = wholeNumber(data.value("openingBalance", "0")).value_or(0);
    for (std::size_t i = n; i-- > 0;) {
        const Json& e = entries[i];
        const std::int64_t amount = fen(e, "accountJouralAmount");
        DayTotals& day = l.days[dayOf(e)];
        if (isWithdrawal(e)) {
            const std::int64_t total = amount + fen(e, "serviceCharge");
            day.settlement += total;
            const std::string status = e.value("status", "");
            if (status != "2") balance -= total;
            if (status.empty() || status == "0") l.payingOut += amount;
        } else if (e.value("inOrOut", "") == "0") {
            day.in += amount;
            balance += amount;
        } else {
            day.out += amount;
            balance -= amount;
        }
        l.after[i] = balance;
    }
    l.balance = balance;
    return l;
}

Json journalNew(Call& c, World& w) {
    const auto page = pageParam(c);
    if (!page) return fail("01", "参数错误");
    const Json data = accountData(w, c.session->entId);
    const Json entries = data.value("journal", Json::array());
    const std::int64_t pageSize = std::max<std::int64_t>(1, data.value("journalPageSize", 10));
    const std::size_t n = entries.size();
    Ledger ledger = countLedger(data, entries);
    const std::vector<std::int64_t>& after = ledger.after;
    auto& days = ledger.days;

    Json list = Json::array();
    const std::int64_t first = (*page - 1) * pageSize;
    for (std::int64_t i = first; i < first + pageSize && i < static_cast<std::int64_t>(n); ++i) {
        Json entry = entries[static_cast<std::size_t>(i)];
        const std::string day = dayOf(entry);
        for (const char* key : kSettlementKeys) entry.erase(key);
        entry["accountAmount"] = std::to_string(after[static_cast<std::size_t>(i)]);
        if (list.empty() || list.back()["yearMonthDay"] != day) {
            const DayTotals& t = days[day];
            list.push_back({{"yearMonthDay", day},
                            {"in", std::to_string(t.in)},
                            {"out", std::to_string(t.out)},
                            {"settlement", std::to_string(t.settlement)},
                            {"accountJournal", Json::array()}});
        }
        list.back()["accountJournal"].push_back(std::move(entry));
    }
    return ok({{"currentAccountAmount", std::to_string(ledger.balance)},
               {"totalPage", std::to_string(pageCount(n, pageSize))},
               {"page", std::to_string(*page)},
               {"accountJournalDay", std::move(list)}});
}

// The older journal request, which the settings screens read for their
// balance row: the same ledger as the journal screen's (so both show one
// balance), its entries in the older shape, a page at a time.
Json journalOld(Call& c, World& w) {
    const auto page = pageParam(c);
    if (!page) return fail("01", "参数错误");
    if (c.has("entId") && c.param("entId") != c.session->entId) return fail("03", "无权查看该门店");
    const Json data = accountData(w, c.session->entId);
    const Json entries = data.value("journal", Json::array());
    const std::int64_t pageSize = std::max<std::int64_t>(1, data.value("journalPageSize", 10));
    const Ledger ledger = countLedger(data, entries);
    Json list = Json::array();
    const std::int64_t first = (*page - 1) * pageSize;
    for (std::int64_t i = first; i < first + pageSize && i < static_cast<std::int64_t>(entries.size()); ++i) {
        const Json& e = entries[static_cast<std::size_t>(i)];
        const std::string amount = e.value("accountJouralAmount", "0");
        list.push_back({{"actualAmount", amount},
                        {"inOrOut", e.value("inOrOut", "")},
                        {"accountAmount", std::to_string(ledger.after[static_cast<std::size_t>(i)])},
                        {"createTime", e.value("createTime", "")},
                        {"oppositeAccount", ""},
                        {"oppositeType", e.value("oppositetype", "0")},
                        {"oppositeAccountTypeName", ""},
                        {"oppositeAccountNumber", ""},
                        {"info", e.value("accountJouralDesc", "")},
                        {"originAmount", amount},
                        {"serviceCharge", e.value("serviceCharge", "0")},
                        {"status", e.value("status", "")}});
    }
    return ok({{"withdrawalMoney", ledger.payingOut},
               {"currentAmount", ledger.balance},
               {"totalPage", pageCount(entries.size(), pageSize)},
               {"page", *page},
               {"accountJournal", std::move(list)}});
}

// The withdrawal history is the journal's withdrawals, newest first: one set
// of withdrawals serves both screens.
Json settleHistory(Call& c, World& w) {
    const auto page = pageParam(c);
    const std::string entId = c.param("entId");
    if (!page || entId.empty()) return fail("01", "参数错误");
    if (entId != c.session->entId) return fail("03", "无权查看该门店");
    const Json data = accountData(w, entId);
    Json settlements = Json::array();
    for (const auto& e : data.value("journal", Json::array()))
        if (isWithdrawal(e)) settlements.push_back(settlementOf(e));
    const std::int64_t pageSize = std::max<std::int64_t>(1, data.value("settlePageSize", 10));
    Json list = Json::array();
    const std::int64_t first = (*page - 1) * pageSize;
    for (std::int64_t i = first; i < first + pageSize && i < static_cast<std::int64_t>(settlements.size()); ++i)
        list.push_back(settlements[static_cast<std::size_t>(i)]);
    return ok({{"settleHistory",
                {{"totalPage", pageCount(settlements.size(), pageSize)}, {"page", *page}, {"settleList", list}}}});
}

} // namespace

SIM_ROUTES({
    {"/order/queryAccountJournalNew.action", Access::Session, journalNew},
    {"/order/queryAccountJournal.action", Access::Session, journalOld},
    {"/order/querySettleHistoryForEnt.action", Access::Session, settleHistory},
});

} // namespace sim
