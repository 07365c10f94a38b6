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
// "settlements" are the withdrawals newest first, `settlePageSize` a page.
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

Json journalNew(Call& c, World& w) {
    const auto page = pageParam(c);
    if (!page) return fail("01", "参数错误");
    const Json data = accountData(w, c.session->entId);
    const Json entries = data.value("journal", Json::array());
    const std::int64_t pageSize = std::max<std::int64_t>(1, data.value("journalPageSize", 10));
    const std::size_t n = entries.size();

    // Balances after each entry, oldest first from the opening balance.
    std::vector<std::int64_t> after(n);
    std::int64_t balance = wholeNumber(data.value("openingBalance", "0")).value_or(0);
    struct Totals {
        std::int64_t in = 0, out = 0, settlement = 0;
    };
    std::map<std::string, Totals> days;
    for (std::size_t i = n; i-- > 0;) {
        const Json& e = entries[i];
        const std::int64_t amount = fen(e, "accountJouralAmount");
        Totals& day = days[dayOf(e)];
        if (isWithdrawal(e)) {
            const std::int64_t total = amount + fen(e, "serviceCharge");
            day.settlement += total;
            if (e.value("status", "") != "2") balance -= total;
        } else if (e.value("inOrOut", "") == "0") {
            day.in += amount;
            balance += amount;
        } else {
            day.out += amount;
            balance -= amount;
        }
        after[i] = balance;
    }

    Json list = Json::array();
    const std::int64_t first = (*page - 1) * pageSize;
    for (std::int64_t i = first; i < first + pageSize && i < static_cast<std::int64_t>(n); ++i) {
        Json entry = entries[static_cast<std::size_t>(i)];
        const std::string day = dayOf(entry);
        entry["accountAmount"] = std::to_string(after[static_cast<std::size_t>(i)]);
        if (list.empty() || list.back()["yearMonthDay"] != day) {
            const Totals& t = days[day];
            list.push_back({{"yearMonthDay", day},
                            {"in", std::to_string(t.in)},
                            {"out", std::to_string(t.out)},
                            {"settlement", std::to_string(t.settlement)},
                            {"accountJournal", Json::array()}});
        }
        list.back()["accountJournal"].push_back(std::move(entry));
    }
    return ok({{"currentAccountAmount", std::to_string(n ? after.front() : balance)},
               {"totalPage", std::to_string(pageCount(n, pageSize))},
               {"page", std::to_string(*page)},
               {"accountJournalDay", std::move(list)}});
}

Json settleHistory(Call& c, World& w) {
    const auto page = pageParam(c);
    const std::string entId = c.param("entId");
    if (!page || entId.empty()) return fail("01", "参数错误");
    if (entId != c.session->entId) return fail("03", "无权查看该门店");
    const Json data = accountData(w, entId);
    const Json settlements = data.value("settlements", Json::array());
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
    {"/order/querySettleHistoryForEnt.action", Access::Session, settleHistory},
});

} // namespace sim
