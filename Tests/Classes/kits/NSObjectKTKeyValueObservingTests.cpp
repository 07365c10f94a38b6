/*
 * Checks access to record properties by name and the observers told of changes. kt_addObserver
 * returns a token, and the observation lasts until that token is dropped or invalidated. A change
 * is announced by kt_setValueForKey itself, or by kt_didChangeValueForKey after a plain
 * assignment, and it reaches the observers of that record and that key.
 */
#include "Classes/kits/NSObject+KTKeyValueObserving.h"

#include <gtest/gtest.h>
#include "Classes/kits/KTRecordDefinition.h"

namespace {

class KVOBadgeRecord : public KTObject {
public:
    std::optional<std::string> name;
    NSInteger addedCount = 0;
    std::optional<NSNumber> price;
    KT_RECORD(KVOBadgeRecord, KTObject, name, addedCount, price)
};

TEST(KTKeyValueObservingTest, ReadsAndSetsPropertiesByName) {
    KVOBadgeRecord r;
    r.name = "主食";
    r.addedCount = 3;
    EXPECT_EQ(kt_valueForKey(r, "name"), Json("主食"));
    EXPECT_EQ(kt_valueForKey(r, "addedCount"), Json(3));
    EXPECT_TRUE(kt_respondsToKey(r, "price"));
    EXPECT_EQ(kt_valueForKey(r, "price"), std::nullopt) << "a nil property reads as nothing";
    EXPECT_FALSE(kt_respondsToKey(r, "dishGroupName"));
    EXPECT_FALSE(kt_respondsToKey(r, ""));
    // An unknown key reads the same as a nil property, so kt_respondsToKey is what tells the two
    // apart.
    EXPECT_EQ(kt_valueForKey(r, "dishGroupName"), std::nullopt);

    // The setter converts to the member's type: the text "7" is stored as the integer 7.
    EXPECT_TRUE(kt_setValueForKey(r, "addedCount", Json("7")));
    EXPECT_EQ(r.addedCount, 7);
    EXPECT_FALSE(kt_setValueForKey(r, "missing", Json(1)));
}

TEST(KTKeyValueObservingTest, ObserversHearTheirKeyOfTheirRecordWhileTheTokenLives) {
    KVOBadgeRecord a, b;
    // The count covers observations beyond this test's own, so the end is compared with the start
    // and not with zero.
    const std::size_t before = KTKeyValueObservation::registeredCount();
    std::vector<std::string> heard;
    auto countOfA = kt_addObserver(a, "addedCount", [&](const KTObject& o, const std::string& key) {
        heard.push_back((&o == &a ? "a." : "?.") + key + "=" + kt_valueForKey(o, key)->dump());
    });
    auto nameOfA = kt_addObserver(a, "name", [&](const KTObject&, const std::string& key) { heard.push_back("a." + key); });

    kt_setValueForKey(a, "addedCount", Json(2));
    b.addedCount = 5;
    kt_didChangeValueForKey(b, "addedCount");   // another record: not heard
    // The assignment alone tells nobody; the call after it does, which is why this pair adds one
    // entry and not two.
    a.addedCount = 4;
    kt_didChangeValueForKey(a, "addedCount");
    kt_setValueForKey(a, "name", Json("汤"));
    EXPECT_EQ(heard, (std::vector<std::string>{"a.addedCount=2", "a.addedCount=4", "a.name"}));

    countOfA.reset();
    kt_setValueForKey(a, "addedCount", Json(9));
    EXPECT_EQ(heard.size(), 3u) << "a dropped token hears nothing";
    // The token object still exists after this, yet its registration is gone, as the count below
    // shows.
    nameOfA->invalidate();
    EXPECT_FALSE(nameOfA->isValid());
    EXPECT_EQ(KTKeyValueObservation::registeredCount(), before);
}

TEST(KTKeyValueObservingTest, ABlockMayDropItselfOrAnotherWhileCalled) {
    KVOBadgeRecord r;
    int first = 0, second = 0;
    // Declared ahead of the blocks because the first block captures both tokens, t2 while it is
    // still empty.
    std::unique_ptr<KTKeyValueObservation> t1, t2;
    t1 = kt_addObserver(r, "addedCount", [&](const KTObject&, const std::string&) {
        // Counted before the tokens are dropped, so the block needs none of its captures once its
        // own token is gone.
        ++first;
        t2.reset();   // the later observer is gone before its turn
        t1.reset();   // and so is this one
    });
    t2 = kt_addObserver(r, "addedCount", [&](const KTObject&, const std::string&) { ++second; });
    kt_didChangeValueForKey(r, "addedCount");
    // No observer is left for this second notice, so first stays at 1.
    kt_didChangeValueForKey(r, "addedCount");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

} // namespace

KT_RECORD_DEFINE(KVOBadgeRecord)
