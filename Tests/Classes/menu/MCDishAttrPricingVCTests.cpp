// Per-combination pricing: the rows worked out off the main thread, the
// prices carried over, typed and handed back.

#include "Classes/core/MCSimpleTableViewHeaderFooterView.h"
#include "Classes/kits/KQDescartes.h"
#include "Classes/menu/MCDishAttrPricingVC.h"
#include "Platform/Foundation/NSOperationQueue.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Tests/Classes/menu/AttrScreenTestFixture.h"
#include "Tests/support/Require.h"
#include "Tests/support/UITestDriver.h"

#include <cstdint>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using Lists = std::vector<std::vector<std::string>>;

// Takes the amount in fen while the screen shows yuan, so price("P1", "大|麻辣", 1800) appears in the
// field as "18". A nullopt id stands for a record without one.
std::shared_ptr<MCMerchantMenuDishPriceProperty> price(const std::optional<std::string>& id, const std::string& options,
                                                       std::int64_t fen) {
    auto p = std::make_shared<MCMerchantMenuDishPriceProperty>();
    p->idStr = id;
    p->options = options;
    p->price = NSNumber(fen);
    return p;
}

// A record as "id options fen" ("- 大|麻辣 1500" without id).
std::string text(const MCMerchantMenuDishPriceProperty& p) {
    // A missing field gets a marker of its own, so a record with nil options ("<nil>") can't pass
    // for one with an empty name.
    return p.idStr.value_or("-") + " " + p.options.value_or("<nil>") + " " +
           (p.price ? p.price->stringValue() : std::string("<nil>"));
}
// Keeps the order of the list, so comparing the result checks the sequence of the records as well
// as their contents. The entries must not be null.
std::vector<std::string> text(const MCPricePropertyList& list) {
    std::vector<std::string> out;
    for (const auto& p : list) out.push_back(text(*p));
    return out;
}

// Runs the pricing screen with its builds under the test's control. A blocking operation sits at
// the head of a serial queue, so a build started by the screen stays pending until release() opens
// the gate. Tests can then look at the screen before, during and after a build without depending
// on timing.
class DishAttrPricingTest : public AttrScreenTest {
protected:
    // Builds run on a queue of the test's, held until release().
    void SetUp() override {
        AttrScreenTest::SetUp();
        queue = NSOperationQueue::serialQueue("pricing-test");
        // Installed before a screen is opened, so even the first build lands behind the gate.
        MCDishPricingAdapter::setBuildQueue(queue);
        hold();
    }
    void TearDown() override {
        // The gate has to open first: the blocking operation would otherwise keep the wait two
        // lines below from returning.
        if (gate) gate->set_value();
        gate.reset();
        queue->waitUntilAllOperationsAreFinished();
        // Delivers what finished builds have posted to the main thread while the test's queue is
        // still the installed one.
        testenv::runUntilIdle();
        MCDishPricingAdapter::setBuildQueue(nullptr);
        AttrScreenTest::TearDown();
    }
    void hold() {
        // A promise gives out its future once and can be set once, so each hold needs a new one.
        gate = std::make_shared<std::promise<void>>();
        // The operation holds its own shared future, so it can still wait and wake after gate is
        // replaced or reset. The queue is serial, so this one waiting operation stops everything
        // added after it.
        queue->addOperationWithBlock([ready = gate->get_future().share()] { ready.wait(); });
    }
    // Lets the builds queued so far run and their rows arrive on the main
    // thread; later builds wait again.
    void release() {
        // The order matters. The wait must end before hold() adds a new blocker, or it would wait
        // for that blocker too. hold() must come before the main thread runs, because arriving
        // rows may start another build, and that one has to stay pending.
        gate->set_value();
        queue->waitUntilAllOperationsAreFinished();
        hold();
        testenv::runUntilIdle();
    }

    // Opens the screen on top of home with its inputs set before the push. With build true it
    // returns once the rows are in; with build false the first build is still held, for tests of
    // the pending state.
    std::shared_ptr<MCDishAttrPricingVC> open(const MCAttrGroupList& groups, const MCPricePropertyList& known = {},
                                              std::optional<NSNumber> original = NSNumber(1500), bool build = true) {
        auto vc = std::make_shared<MCDishAttrPricingVC>();
        vc->setCurrentAttrGroups(groups);
        vc->setCurrentPriceProperty(known);
        vc->setDishOriginalPrice(original);
        // Plays the opener: it stores the list and pops the screen. A test can therefore read a
        // successful way back both from handedBack growing by one and from home being on top.
        vc->finishChooseHandler = [this](MCDishAttrPricingVC&, const MCPricePropertyList& records) {
            handedBack.push_back(records);
            nav->popViewControllerAnimated(true);
        };
        push(vc);
        if (build) drain(*vc);
        return vc;
    }
    void drain(MCDishAttrPricingVC& vc) {
        // More than one round may be needed, since rows that no longer fit the groups are dropped
        // and built again. The limit of five keeps an endless rebuild from hanging the test;
        // isBuilding() would then still be true.
        for (int i = 0; i < 5 && vc.adapter()->isBuilding(); ++i) release();
    }

    // What a user sees of one combination: its name, the price text in yuan, and the left insets
    // of the field and of the separator line. Equality is exact, also for the insets; the stream
    // operator makes a failed comparison readable.
    struct Row {
        std::string label, value;
        double padding, linePadding;
        bool operator==(const Row&) const = default;
        friend std::ostream& operator<<(std::ostream& os, const Row& r) {
            return os << r.label << "=" << r.value << " @" << r.padding << "/" << r.linePadding;
        }
    };
    // Two sections are equal when header text, header height and the rows in their order all
    // agree.
    struct Section {
        std::string header;
        double headerHeight;
        std::vector<Row> rows;
        bool operator==(const Section&) const = default;
        friend std::ostream& operator<<(std::ostream& os, const Section& s) {
            os << "[" << s.header << " h" << s.headerHeight << ":";
            for (const auto& r : s.rows) os << " " << r;
            return os << "]";
        }
    };
    // The table as shown (the cells of every row, which must all be on screen).
    static std::vector<Section> shown(MCDishAttrPricingVC& vc) {
        std::vector<Section> out;
        auto& table = *vc.tableView();
        for (NSInteger s = 0; s < table.numberOfSections(); ++s) {
            Section section;
            // Read from the layout and not from the header view, so a section without a header
            // still reports its height, 0.
            section.headerHeight = table.rectForHeaderInSection(s).size.height;
            if (auto header = std::dynamic_pointer_cast<MCSimpleTableViewHeaderFooterView>(table.headerViewForSection(s)))
                section.header = header->titleLabel()->text().value_or("");
            for (NSInteger r = 0; r < table.numberOfRowsInSection(s); ++r) {
                // The table gives no cell for a row that isn't on screen. Such a row stays in the
                // list as "<off screen>", so a comparison fails with a visible cause and not with
                // a shorter list.
                auto cell = std::dynamic_pointer_cast<MCDishAttrPricingCell>(table.cellForRowAtIndexPath(NSIndexPath{s, r}));
                if (!cell) {
                    section.rows.push_back({"<off screen>", "", 0, 0});
                    continue;
                }
                section.rows.push_back({cell->leftLabel()->text().value_or(""), cell->priceField()->text(),
                                        cell->leftTextFieldPadding(), cell->leftLinePadding()});
            }
            out.push_back(section);
        }
        return out;
    }
    // Null when the row is off screen or its cell is of another class, so the tests pass the
    // result through uitest::present before using it.
    static std::shared_ptr<MCDishAttrPricingCell> cell(MCDishAttrPricingVC& vc, NSInteger section, NSInteger row) {
        return std::dynamic_pointer_cast<MCDishAttrPricingCell>(vc.tableView()->cellForRowAtIndexPath(NSIndexPath{section, row}));
    }

    // One entry for each time the screen handed its prices back, oldest first.
    std::vector<MCPricePropertyList> handedBack;
    std::shared_ptr<NSOperationQueue> queue;
    // The promise the blocker now at the head of the queue waits for; setting it lets the builds
    // behind it run.
    std::shared_ptr<std::promise<void>> gate;
};

TEST_F(DishAttrPricingTest, BuildsTheWorkedExamplesOffTheMainThreadUnderAHud) {
    struct Case {
        const char* name;
        MCAttrGroupList groups;
        std::vector<Section> sections;
    };
    // A "*" marks an offered option. The last group that offers something names the rows, and the
    // offering groups before it are joined with " - " into the header: 大, 麻辣 and 热 give the row
    // "热" under "大 - 麻辣". With a single offering group there is no header and the inset is 15
    // instead of 30. The last row of a section has a line inset of 0.
    const std::vector<Case> cases = {
        {"one group offers",
         {group("规格", {"大*", "小*"}), group("口味", {"麻辣", "香辣"})},
         {{"", 0, {{"大", "15", 15, 15}, {"小", "15", 15, 0}}}}},
        {"two groups",
         {group("规格", {"大*", "小*"}), group("口味", {"麻辣*", "香辣*", "糖醋"})},
         {{"大", 44, {{"麻辣", "15", 30, 30}, {"香辣", "15", 30, 0}}},
          {"小", 44, {{"麻辣", "15", 30, 30}, {"香辣", "15", 30, 0}}}}},
        {"three groups",
         {group("规格", {"大*", "小*"}), group("口味", {"麻辣*", "香辣*"}), group("温度", {"热*"})},
         {{"大 - 麻辣", 44, {{"热", "15", 30, 0}}},
          {"大 - 香辣", 44, {{"热", "15", 30, 0}}},
          {"小 - 麻辣", 44, {{"热", "15", 30, 0}}},
          {"小 - 香辣", 44, {{"热", "15", 30, 0}}}}},
        {"a group offering none in the middle is passed over",
         {group("规格", {"大*", "小*"}), group("口味", {"麻辣"}), group("温度", {"热*", "冷*"})},
         {{"大", 44, {{"热", "15", 30, 30}, {"冷", "15", 30, 0}}},
          {"小", 44, {{"热", "15", 30, 30}, {"冷", "15", 30, 0}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened without draining, so the state while the build is held can be checked first.
        auto vc = open(c.groups, {}, NSNumber(1500), false);
        EXPECT_EQ(vc->title(), "单独定价");
        EXPECT_TRUE(vc->adapter()->isBuilding());
        EXPECT_EQ(vc->tableView()->numberOfSections(), 0) << "no rows until the build ends";
        // The HUD is kept from here on, so the check after the build looks at this same one and
        // not at whichever was shown last.
        auto hud = MC_REQUIRE(uitest::lastHud());
        EXPECT_EQ(hud->text, "初始化数据中...");
        EXPECT_EQ(hud->host, vc->view().get());
        EXPECT_FALSE(hud->hideRequestedAt);

        drain(*vc);
        EXPECT_FALSE(vc->adapter()->isBuilding());
        EXPECT_TRUE(hud->hideRequestedAt) << "the HUD goes with the rows";
        EXPECT_EQ(shown(*vc), c.sections);
        // Back to home, so the next case starts from the same navigation stack.
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(DishAttrPricingTest, CombinationsComeInTheOrderOfTheCartesianWalk) {
    const std::vector<Lists> shapes = {
        {},
        {{}},
        {{}, {}},
        {{"a"}},
        {{"a", "b"}, {"x", "y"}},
        {{}, {"a", "b"}, {"x"}},
        {{"a", "b"}, {}, {"x", "y", "z"}},
        {{"a", "b"}, {"x", "y"}, {}},
        {{"a", "b"}, {"x", "y"}, {"1", "2"}, {"p"}, {"q", "r"}},
        {{"大", "大"}, {""}}, // repeated and empty names stay rows of their own
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(testing::PrintToString(shape));
        Lists walk;
        // The recursive walk serves as the reference: the rows must have its combinations in its
        // order, including its results for empty groups.
        KQDescartes::recursive(shape, walk, 0, {});
        std::vector<std::string> want;
        for (const auto& combination : walk) {
            std::string key;
            // The separator goes between names and not before the first: "a", "x", "1", "p", "q"
            // become "a|x|1|p|q". One name gives just that name, and no names give an empty key.
            for (std::size_t i = 0; i < combination.size(); ++i) key += (i ? "|" : "") + combination[i];
            want.push_back(key);
        }
        MCDishPricingAdapter::Snapshot snapshot;
        snapshot.optionLists = shape;
        // Called directly on a snapshot, without a screen or a queue, so the result is there on
        // return.
        const auto rows = MCDishPricingAdapter::buildRows(snapshot);
        std::vector<std::string> got;
        for (const auto& r : rows.records) got.push_back(r->options.value_or("<nil>"));
        EXPECT_EQ(got, want);
        std::size_t items = 0;
        // Sections hold the rows and records hold the prices; equal totals show that grouping
        // neither lost a row nor listed one twice.
        for (const auto& s : rows.sections) items += s->items.size();
        EXPECT_EQ(items, rows.records.size()) << "one row per record";
        EXPECT_EQ(MCDishPricingAdapter::combinationCount(shape), want.size());
    }
}

// The count is the product of the offered counts, checked: past 64 bits it
// saturates (and is refused like any count past the screen's limit). The
// pricing screen keeps one empty combination where groups offer nothing; the
// editor's own list makes none.
TEST_F(DishAttrPricingTest, TheCountOfCombinationsIsCheckedUnderEitherRuleOfTheEmptyKey) {
    // n groups of two options each, which makes 2^n combinations: 63 groups still fit in 64
    // unsigned bits, 64 groups no longer do.
    const auto twos = [](std::size_t n) { return Lists(n, std::vector<std::string>{"a", "b"}); };
    struct Case {
        const char* name;
        Lists lists;
        std::uint64_t kept;
        std::uint64_t skipped;
    };
    const Case cases[] = {
        {"no group", {}, 0, 0},
        {"groups offering nothing", {{}, {}}, 1, 0},
        {"empty groups passed over", {{"a", "b"}, {}, {"x", "y", "z"}}, 6, 6},
        {"2^63", twos(63), std::uint64_t{1} << 63, std::uint64_t{1} << 63},
        {"2^64 saturates", twos(64), UINT64_MAX, UINT64_MAX},
        {"far past 64 bits", twos(200), UINT64_MAX, UINT64_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MCCombinationPrices::count(c.lists, MCCombinationPrices::EmptyKey::Kept), c.kept);
        EXPECT_EQ(MCCombinationPrices::count(c.lists, MCCombinationPrices::EmptyKey::Skipped), c.skipped);
        // Reached by the 2^63 case and the two saturated ones. buildRows has to refuse from the
        // count alone, because going through that many combinations would not end; the refusal
        // leaves no partial list behind.
        if (c.kept > MCCombinationPrices::kMaxCombinations) {
            MCDishPricingAdapter::Snapshot snapshot;
            snapshot.optionLists = c.lists;
            const auto rows = MCDishPricingAdapter::buildRows(snapshot);
            EXPECT_EQ(rows.outcome, MCCombinationPrices::Outcome::TooMany);
            EXPECT_TRUE(rows.records.empty());
        }
    }
}

TEST_F(DishAttrPricingTest, CombinationsWhoseHeadersReadAlikeShareASection) {
    // "a - b" then "c", and "a" then "b - c", both read "a - b - c".
    MCDishPricingAdapter::Snapshot snapshot;
    // The walk gives the headers "a - b - c", "a - b - b - c", "a - c" and again "a - b - c". The
    // fourth combination joins the first section instead of opening another, so sections stand in
    // the order in which their header first appears.
    snapshot.optionLists = {{"a - b", "a"}, {"c", "b - c"}, {"z"}};
    const auto rows = MCDishPricingAdapter::buildRows(snapshot);
    std::vector<std::string> sections;
    for (const auto& s : rows.sections) {
        std::string line = s->header.value_or("<nil>") + ":";
        for (const auto& item : s->items) {
            auto row = MCDishPricingSection::itemAt(s, item);
            // The "." shows isLastItem. In the shared section it belongs to the row that joined
            // late, so the flag has to follow the finished section and not the first combination
            // put there. The options still differ, as the keys are joined with "|".
            line += " " + row->dishPriceProperty()->options.value_or("") + (row->isLastItem ? "." : "");
        }
        sections.push_back(line);
    }
    EXPECT_EQ(sections, (std::vector<std::string>{"a - b - c: a - b|c|z a|b - c|z.", "a - b - b - c: a - b|b - c|z.",
                                                  "a - c: a|c|z."}));
}

TEST_F(DishAttrPricingTest, KnownPricesCarryOverAndCombinationsNoLongerOfferedAreDropped) {
    const auto groups = MCAttrGroupList{group("规格", {"大*", "中", "小*"}), group("口味", {"麻辣*", "香辣*"})};
    // Of these five, P1 and P3 survive. P2 has the same key as P3 and comes earlier, so its 100
    // gives way to 2500; P4 has one name where the offered keys have two.
    const MCPricePropertyList known = {
        price("P1", "大|麻辣", 1800),
        price("P9", "中|麻辣", 999),  // 中 is not offered
        price("P2", "小|香辣", 100),
        price("P3", "小|香辣", 2500), // the last of a combination wins
        price("P4", "麻辣", 700),     // a combination of another shape
    };
    auto vc = open(groups, known, NSNumber(1500));
    tapBack();
    ASSERT_EQ(handedBack.size(), 1u);
    // The list follows the order of the offered combinations, not that of the known records.
    // Combinations without a known price get the dish price, 1500, and no id.
    EXPECT_EQ(text(handedBack[0]),
              (std::vector<std::string>{"P1 大|麻辣 1800", "- 大|香辣 1500", "- 小|麻辣 1500", "P3 小|香辣 2500"}));
    EXPECT_NE(handedBack[0][0], known[0]) << "new records; the old ones are left as they were";
    EXPECT_EQ(text(*known[0]), "P1 大|麻辣 1800");
    EXPECT_EQ(nav->topViewController(), home);

    // Without a price on the dish, new combinations start at 0.
    open(groups, {}, std::nullopt);
    tapBack();
    ASSERT_EQ(handedBack.size(), 2u);
    EXPECT_EQ(text(handedBack[1]),
              (std::vector<std::string>{"- 大|麻辣 0", "- 大|香辣 0", "- 小|麻辣 0", "- 小|香辣 0"}));
}

TEST_F(DishAttrPricingTest, KnownPricesFindNamesThatBeginAlikeOrDifferOnlyInLength) {
    // Names are told apart by their first eight bytes and their length, and
    // by the rest of the text past eight bytes: "特大份" is nine bytes, the
    // long names share their first eight, "a" and "a\0" differ only in length.
    MCDishPricingAdapter::Snapshot snapshot;
    // "特大份加量" and "特大份加料" are both 15 bytes with the same first eight, so only comparing the rest
    // of the text separates them. The two long 微辣 names have 18 and 21 bytes, so there the length
    // decides.
    snapshot.optionLists = {{"特大份", "特大份加量", "特大份加料", "大"},
                            {"a", std::string("a\0", 2), "微辣微辣微辣", "微辣微辣微辣微"}};
    // One fen is a price that none of the known records has, so a row at 1 is one that received no
    // known price.
    snapshot.originalPrice = NSNumber(1);
    // The explicit length keeps the NUL byte; built from the plain literal the string would end
    // before it and equal "a".
    const std::string zeroA("a\0", 2);
    const std::vector<std::pair<std::string, std::int64_t>> priced = {
        {"特大份|a", 10},      {"特大份加量|" + zeroA, 20}, {"特大份加料|微辣微辣微辣", 30},
        {"大|微辣微辣微辣微", 40}, {"特大份加料|a", 50},     {"大|" + zeroA, 60},
        {"特大份加|a", 70}, // no such option: left out
    };
    for (const auto& [key, fen] : priced) snapshot.known.push_back(*price("P" + std::to_string(fen), key, fen));
    const auto rows = MCDishPricingAdapter::buildRows(snapshot);
    std::map<std::string, std::int64_t> got;
    for (const auto& r : rows.records) got[*r->options] = r->price->longLongValue();
    // Four names times four names. A smaller map would mean that two rows came out with the same
    // key.
    ASSERT_EQ(got.size(), 16u);
    for (const auto& [key, fen] : priced) {
        // The key priced 70 has no row. Looking it up with got[key] would insert it with 0, and
        // the count below would then take it for a seventh carried price.
        if (fen != 70) {
            EXPECT_EQ(got[key], fen) << key;
        }
    }
    std::size_t carried = 0;
    // Together with the checks above, exactly six prices other than 1 mean that no known price
    // reached a second row.
    for (const auto& [key, fen] : got) carried += fen != 1;
    EXPECT_EQ(carried, 6u);
}

TEST_F(DishAttrPricingTest, TypedYuanBecomeFenAndOnlyPricesCanBeTyped) {
    struct Case {
        std::string typed;
        int backspaces;
        std::string field;
        std::int64_t fen;
    };
    // Input that doesn't fit is refused character by character and the rest stays. The limit is
    // the fen value in 64 bits: sixteen nines give 999999999999999900, and a seventeenth would
    // pass 9223372036854775807. For the same reason "…758.07" is the largest amount, and in
    // "…758.08" the final 8 is refused, leaving "…758.0".
    const std::vector<Case> cases = {
        {"12", 0, "12", 1200},
        {"12.5", 0, "12.5", 1250},
        {"12.50", 0, "12.50", 1250},
        {"12.", 0, "12.", 1200},
        {"12.345", 0, "12.34", 1234},      // no third decimal
        {"1.2.3", 0, "1.23", 123},         // no second point
        {".5", 0, "5", 500},               // a price begins with a digit
        {"a1b2", 0, "12", 1200},
        {"123456789012", 0, "123456789012", 12345678901200},
        {"99999999999999999", 0, "9999999999999999", 999999999999999900}, // fen past 64 bits
        {"92233720368547758.07", 0, "92233720368547758.07", INT64_MAX},
        {"92233720368547758.08", 0, "92233720368547758.0", 9223372036854775800},
        {"12.5", 4, "", 0},                // cleared
        {"0", 0, "0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // One offering group gives one section, so row 0 is 大 and row 1 is 小, both starting at
        // 1500.
        auto vc = open({group("规格", {"大*", "小*"})});
        auto field = uitest::present(cell(*vc, 0, 0), "cell(*vc, 0, 0)").priceField();
        EXPECT_EQ(field->keyboardType, UIKeyboardType::DecimalPad);
        uitest::typeText(*field, ""); // the field takes the keyboard
        // Removes the "15" already in the field, so the case types into an empty one.
        uitest::deleteBackward(*field, 2);
        EXPECT_EQ(field->text(), "");
        uitest::typeText(*field, c.typed);
        uitest::deleteBackward(*field, c.backspaces);
        EXPECT_EQ(field->text(), c.field);
        // Read from the adapter while the screen is still open: typing changes the record at once,
        // without going back. A cleared field leaves a price of 0, neither nil nor the former
        // 1500.
        const auto& record = vc->adapter()->allPricePropery()[0];
        ASSERT_TRUE(record->price);
        EXPECT_EQ(record->price->longLongValue(), c.fen);
        EXPECT_EQ(vc->adapter()->allPricePropery()[1]->price->longLongValue(), 1500) << "the other row keeps its price";
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(DishAttrPricingTest, APriceTypedAndHandedBackIsThereWhenTheScreenOpensAgain) {
    const auto groups = MCAttrGroupList{group("规格", {"大*", "小*"}), group("口味", {"麻辣*", "香辣*"})};
    auto vc = open(groups, {price("P1", "大|麻辣", 1800)});
    EXPECT_FALSE(nav->panGestireRecognizer()->isEnabled()) << "no edge swipe: every way out hands the prices back";
    // Section 1, row 0 is 小|麻辣, which begins at the dish price of 1500 and becomes 1250 below.
    auto field = uitest::present(cell(*vc, 1, 0), "cell(*vc, 1, 0)").priceField();
    uitest::typeText(*field, "");
    uitest::deleteBackward(*field, 2);
    uitest::typeText(*field, "12.5");
    // The typed price lives in the record: a reload shows it again.
    vc->tableView()->reloadData();
    testenv::runUntilIdle();
    EXPECT_EQ(uitest::present(cell(*vc, 1, 0), "cell(*vc, 1, 0)").priceField()->text(), "12.5");
    EXPECT_EQ(uitest::present(cell(*vc, 0, 0), "cell(*vc, 0, 0)").priceField()->text(), "18");
    tapBack();
    EXPECT_TRUE(nav->panGestireRecognizer()->isEnabled());
    ASSERT_EQ(handedBack.size(), 1u);
    EXPECT_EQ(text(handedBack[0]),
              (std::vector<std::string>{"P1 大|麻辣 1800", "- 大|香辣 1500", "- 小|麻辣 1250", "- 小|香辣 1500"}));

    // The dish price is now 1200, yet the untouched rows still show 15: the list handed back holds
    // a record for each combination, so the new dish price has nothing to fill.
    auto again = open(groups, handedBack[0], NSNumber(1200));
    EXPECT_EQ(shown(*again), (std::vector<Section>{{"大", 44, {{"麻辣", "18", 30, 30}, {"香辣", "15", 30, 0}}},
                                                  {"小", 44, {{"麻辣", "12.5", 30, 30}, {"香辣", "15", 30, 0}}}}));
}

TEST_F(DishAttrPricingTest, BackWaitsForTheRowsSoTheListHandedBackIsComplete) {
    auto vc = open({group("规格", {"大*", "小*"})}, {price("P1", "大", 800)}, NSNumber(1500), false);
    // The build is still held, so this tap must neither hand anything back nor close the screen.
    tapBack();
    EXPECT_TRUE(handedBack.empty()) << "nothing complete to hand back yet";
    EXPECT_EQ(nav->topViewController(), vc);
    drain(*vc);
    tapBack();
    ASSERT_EQ(handedBack.size(), 1u);
    EXPECT_EQ(text(handedBack[0]), (std::vector<std::string>{"P1 大 800", "- 小 1500"}));
}

TEST_F(DishAttrPricingTest, ABuildIsDroppedWhenTheScreenClosesBeforeItEnds) {
    std::weak_ptr<MCDishAttrPricingVC> weakScreen;
    std::weak_ptr<MCDishPricingAdapter> weakAdapter;
    {
        // Ten by ten by ten options, 1000 combinations, which is within the limit, so a build
        // really is pending when the screen closes. The block ends the test's own reference to the
        // screen; without that the weak pointers could not expire.
        auto vc = open({group("规格", {"1*", "2*", "3*", "4*", "5*", "6*", "7*", "8*", "9*", "10*"}),
                        group("口味", {"1*", "2*", "3*", "4*", "5*", "6*", "7*", "8*", "9*", "10*"}),
                        group("温度", {"1*", "2*", "3*", "4*", "5*", "6*", "7*", "8*", "9*", "10*"})},
                       {}, NSNumber(1500), false);
        weakScreen = vc;
        weakAdapter = vc->adapter();
        ASSERT_TRUE(vc->adapter()->isBuilding());
        nav->popViewControllerAnimated(false);
        settle();
    }
    // Checked while the build is still held in the queue, which shows that a pending build keeps
    // neither the screen nor the adapter alive.
    EXPECT_TRUE(weakScreen.expired());
    EXPECT_TRUE(weakAdapter.expired());
    // Now the build runs with its receiver gone; it must end without handing back prices or
    // changing the navigation stack.
    release();
    EXPECT_EQ(nav->topViewController(), home);
    EXPECT_TRUE(handedBack.empty());
}

TEST_F(DishAttrPricingTest, RowsBuiltForGroupsThatChangedMeanwhileAreBuiltAgain) {
    // The test keeps the group it gives to the screen, so it can change an option behind the
    // screen's back. Setting isAvailable to true takes the option out of the offer.
    auto sizes = group("规格", {"大*", "小*"});
    auto vc = open({sizes}, {}, NSNumber(1500), false);
    (*sizes->list)[1]->isAvailable = true; // 小 no longer offered while the rows are built
    // Exactly one round: the first build ends, its rows no longer match the groups, and the next
    // build waits behind the new gate. drain() would run through both and hide the step in
    // between.
    release();
    EXPECT_TRUE(vc->adapter()->isBuilding()) << "the first rows were dropped";
    drain(*vc);
    EXPECT_EQ(shown(*vc), (std::vector<Section>{{"", 0, {{"大", "15", 15, 0}}}}));
    tapBack();
    ASSERT_EQ(handedBack.size(), 1u);
    EXPECT_EQ(text(handedBack[0]), std::vector<std::string>{"- 大 1500"});
}

TEST_F(DishAttrPricingTest, TooManyCombinationsAreNotBuiltAndThePricesGoBackAsTheyCame) {
    MCAttrGroupList groups;
    for (const char* name : {"甲", "乙", "丙", "丁", "戊", "己"})
        groups.push_back(group(name, {"1*", "2*", "3*", "4*", "5*", "6*", "7*", "8*", "9*", "10*"}));
    const MCPricePropertyList known = {price("P1", "1|1|1|1|1|1", 800)};
    auto vc = open(groups, known, NSNumber(1500), false);
    // The refusal comes before a build is queued, so there is nothing to release or drain in this
    // test.
    EXPECT_FALSE(vc->adapter()->isBuilding());
    EXPECT_EQ(uitest::lastHudText(), "属性组合过多，无法单独定价");
    EXPECT_EQ(vc->tableView()->numberOfSections(), 0);
    // The toast goes; the screen itself keeps saying why it holds no rows.
    testenv::advance(3);
    vc->view()->layoutIfNeeded();
    auto* refusal = dynamic_cast<UILabel*>(uitest::findViewWithText(*vc->view(), "属性组合过多，无法单独定价"));
    ASSERT_TRUE(refusal) << ::testing::PrintToString(uitest::visibleTexts(*vc->view()));
    EXPECT_EQ(uitest::textCutIn(*refusal), "");
    // The label's bounds are in its own coordinates and have to be converted before they can be
    // compared with those of the screen's view.
    const CGRect inView = refusal->convertRectToView(refusal->bounds(), vc->view().get());
    EXPECT_TRUE(CGRectContainsRect(vc->view()->bounds(), inView)) << "in sight";
    tapBack();
    ASSERT_EQ(handedBack.size(), 1u);
    // Compares shared pointers, so the very same records must come back, not copies with equal
    // values. P1 keeps its 800 although no row was ever built for it.
    EXPECT_EQ(handedBack[0], known);
    // Six groups of ten options each: 10^6 combinations, counted exactly and not saturated.
    EXPECT_EQ(MCDishPricingAdapter::combinationCount(MCDishPricingAdapter::offeredOptionLists(groups)), 1000000u);
}

} // namespace
