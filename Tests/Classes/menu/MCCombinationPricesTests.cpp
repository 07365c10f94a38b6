// The known price of a combination when a dish holds two records of one key:
// the later wins, whichever way the builder finds the records (through the
// names' places, or by the key's text when a name holds "|" or a group lists
// one name twice), for the pricing screen's rows and the editor's own list
// alike; the later record is also the one named when no combination takes
// the key.

#include "Classes/menu/MCCombinationPrices.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using Record = MCCombinationPrices::Record;

std::shared_ptr<Record> known(const std::string& id, const std::string& options, std::int64_t fen) {
    auto r = std::make_shared<Record>();
    r->idStr = id;
    r->options = options;
    r->price = NSNumber(fen);
    return r;
}

// A record as "options=id:fen" ("-" for no id).
std::string text(const Record& r) {
    return r.options.value_or("<nil>") + "=" + r.idStr.value_or("-") + ":" +
           (r.price ? r.price->stringValue() : std::string("<nil>"));
}

} // namespace

TEST(MCCombinationPricesTest, OfTwoKnownPricesOfOneKeyTheLaterWins) {
    // 17 names with one twice: a list too long to be looked through name by name.
    std::vector<std::string> longList;
    for (int i = 0; i < 16; ++i) longList.push_back("口味" + std::to_string(i));
    longList.push_back("口味3");

    struct Case {
        const char* name;
        MCCombinationPrices::OptionLists lists;
        std::vector<std::shared_ptr<Record>> known;
        std::vector<std::string> rows;
        std::vector<std::string> untaken; // ids of the records no combination took
    };
    const std::vector<Case> cases = {
        {"names that differ",
         {{"大", "小"}, {"辣", "不辣"}},
         {known("k1", "小|辣", 1000), known("k2", "小|辣", 1200), known("o1", "中|辣", 1), known("o2", "中|辣", 2)},
         {"大|辣=-:1500", "大|不辣=-:1500", "小|辣=k2:1200", "小|不辣=-:1500"},
         {"o2"}},
        {"a name holding \"|\"",
         {{"大|中", "小"}, {"辣"}},
         {known("a1", "大|中|辣", 1000), known("b1", "小|辣", 900), known("a2", "大|中|辣", 1300),
          known("b2", "小|辣", 950), known("o1", "特|辣", 1), known("o2", "特|辣", 2)},
         {"大|中|辣=a2:1300", "小|辣=b2:950"},
         {"o2"}},
        {"a name listed twice",
         {{"大", "大"}, {"辣"}},
         {known("r1", "大|辣", 800), known("r2", "大|辣", 880)},
         {"大|辣=r2:880", "大|辣=r2:880"},
         {}},
        {"a long list with a name twice",
         {{"大"}, longList},
         {known("l1", "大|口味3", 700), known("l2", "大|口味3", 760), known("m1", "大|口味15", 600),
          known("m2", "大|口味15", 650)},
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<const Record*> weights;
        for (const auto& r : c.known) weights.push_back(r.get());
        for (const auto emptyKey : {MCCombinationPrices::EmptyKey::Kept, MCCombinationPrices::EmptyKey::Skipped}) {
            SCOPED_TRACE(emptyKey == MCCombinationPrices::EmptyKey::Kept ? "pricing rows" : "editor's list");
            MCCombinationPrices::Rules rules;
            rules.emptyKey = emptyKey;
            rules.keepUntaken = true;
            const auto result = MCCombinationPrices::build(c.lists, weights, NSNumber(1500), rules);
            ASSERT_EQ(result.outcome, MCCombinationPrices::Outcome::Built);
            std::vector<std::string> rows;
            for (const auto& r : result.records) rows.push_back(text(*r));
            if (!c.rows.empty()) {
                EXPECT_EQ(rows, c.rows);
            } else {
                // The long list: every row of a known key holds its later price.
                ASSERT_EQ(rows.size(), longList.size());
                EXPECT_EQ(rows[3], "大|口味3=l2:760");
                EXPECT_EQ(rows[16], "大|口味3=l2:760");
                EXPECT_EQ(rows[15], "大|口味15=m2:650");
                EXPECT_EQ(rows[0], "大|口味0=-:1500");
            }
            std::vector<std::string> untaken;
            for (const auto at : result.untaken) untaken.push_back(c.known.at(at)->idStr.value_or("-"));
            EXPECT_EQ(untaken, c.untaken);
        }
    }
}
