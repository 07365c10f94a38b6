/*
 * Checks the account record that save() writes to NSUserDefaults under kMCAccountDefaultsKey and
 * the two ways of reading it back. currentAccount() gives each caller its own copy, so a change
 * reaches other readers only through save(), which writes the whole record.
 * currentAccountForReading() shares one decoded object until the stored data changes. The tests
 * compare whole records through kt_dictionary, feed in partial or unreadable archives, and query
 * the tree of company functions. The last test signs out against the store simulator and follows
 * the push unregistration.
 */
#include "Tests/Classes/core/CoreTestFixture.h"

#include "Platform/Foundation/NSKeyedArchiver.h"
#include "Platform/Foundation/NSUserDefaults.h"

namespace {

// Gives funName a value that differs from funType, e.g. "pay" and "pay-name", so a lookup that
// compared the wrong field would miss in the checks below.
std::shared_ptr<MCCompanyFunction> function(const std::string& type,
                                            std::vector<std::shared_ptr<MCCompanyFunction>> subs = {}) {
    auto f = std::make_shared<MCCompanyFunction>();
    f->funType = type;
    f->funName = type + "-name";
    f->subFunction = std::move(subs);
    return f;
}

} // namespace

TEST(MCAccount, AFirstStartIsSignedOutWithTheDefaultSwitches) {
    // Nothing is cleared here, so the test needs user defaults that hold no account when it
    // starts.
    auto a = MCAccount::currentAccount();
    EXPECT_EQ(a->loginType, MCLoginTypeNone);
    EXPECT_TRUE(a->isDistinguishTable);
    EXPECT_TRUE(a->isRemindMeNewOrderArrive);
    EXPECT_EQ(a->accountRights, 0);
    // Tests that the optional has no value, which is a different state from an empty list of
    // functions.
    EXPECT_FALSE(a->companyFunctionsRight);
    EXPECT_FALSE(a->sessionId);
    EXPECT_FALSE(a->hasPrintFunc());
    EXPECT_FALSE(a->isUseR7Print());
}

TEST(MCAccount, EveryFieldSurvivesSaveAndEachReaderGetsItsOwnCopy) {
    auto a = MCAccount::currentAccount();
    a->adminNo = "13800000002";
    a->entId = "E2002";
    a->entShortName = "鹭禾面馆 二店";
    a->merchantPhone = "";
    a->appNodeUrl = "http://127.0.0.1:9/s3/";
    a->sessionId = "SID";
    a->token = "TOKEN";
    auto company = std::make_shared<MCBossCompany>();
    company->entId = "E2001";
    company->helpdeskUrl = "http://127.0.0.1:9/s2";
    company->isBefore = true;
    // Two levels deep on purpose: the archive has to carry the nested subFunction list as well as
    // the top entries.
    company->functions = std::vector{function("order", {function("smallTicket")})};
    a->severalCompanyInfos = std::vector{company};
    a->loginType = MCLoginTypeBoss;
    a->isDistinguishTable = false;
    a->isRemindMeNewOrderArrive = false;
    a->businessOpenTime = "09:00";
    a->businessCloseTime = "22:00";
    a->accountRights = MCAccountRightVerifyCoupon | MCAccountRightOrder;
    a->deviceName = "前台";
    a->companyFunctionsRight = std::vector{function("pay")};
    a->deviceList = std::vector<std::string>{"R7-后厨"};
    // Same string as the one deviceList entry. With this pair isUseR7Print() answers true below,
    // while a fresh record answers false.
    a->r7PrintName = "R7-后厨";
    ASSERT_TRUE(a->save());

    auto b = MCAccount::currentAccount();
    auto c = MCAccount::currentAccount();
    // Both shared pointers are still held, so different addresses really mean two objects.
    EXPECT_NE(b.get(), c.get());
    // Compares the records in one step, but sees only what kt_dictionary puts out; a new field has
    // to be added there to be covered.
    EXPECT_EQ(kt_dictionary(*b), kt_dictionary(*a));
    EXPECT_EQ(kt_dictionary(*b)["severalCompanyInfos"][0]["functions"][0]["subFunction"][0]["funType"], "smallTicket");
    EXPECT_EQ(b->merchantPhone, std::optional<std::string>("")); // empty stays apart from none
    EXPECT_TRUE(b->isUseR7Print());

    // A change on one copy is not seen until it is saved; the later save wins.
    b->entShortName = "b";
    c->deviceName = "c";
    EXPECT_EQ(MCAccount::currentAccount()->entShortName, "鹭禾面馆 二店");
    b->save();
    // c was read before b was saved and still holds the old entShortName. Its save writes the full
    // record, so "b" is replaced by the old name while deviceName becomes "c".
    c->save();
    EXPECT_EQ(MCAccount::currentAccount()->entShortName, "鹭禾面馆 二店");
    EXPECT_EQ(MCAccount::currentAccount()->deviceName, "c");
}

TEST(MCAccount, AnArchiveWithoutTheSwitchesReadsThemAsOn) {
    // Builds the archive by hand with loginType as its only entry. A missing switch must decode as
    // true, not as the usual false of an absent boolean.
    NSArchiveValue root;
    root.type = NSArchiveValue::Type::Object;
    root.text = "MCAccount";
    NSArchiveValue login;
    login.type = NSArchiveValue::Type::Integer;
    // The number is the stored form of MCLoginTypeEmployee, so renumbering the enum would change
    // the meaning of records already saved.
    login.intValue = 2;
    root.entries.emplace_back("loginType", login);
    NSUserDefaults::standardUserDefaults()->setData(NSArchiveEncodeBytes(root), kMCAccountDefaultsKey);

    auto a = MCAccount::currentAccount();
    EXPECT_EQ(a->loginType, MCLoginTypeEmployee);
    EXPECT_TRUE(a->isRemindMeNewOrderArrive);
    EXPECT_TRUE(a->isDistinguishTable);
}

TEST(MCAccount, UnreadableStoredDataGivesASignedOutRecordAndIsKeptUntilSaved) {
    const Bytes junk = {'M', 'C', 'K', 'A', 1, 99, 3};
    NSUserDefaults::standardUserDefaults()->setData(junk, kMCAccountDefaultsKey);
    auto a = MCAccount::currentAccount();
    EXPECT_EQ(a->loginType, MCLoginTypeNone);
    // Falling back to a default record must not write anything: the entry still holds the same
    // bytes after the read.
    EXPECT_EQ(NSUserDefaults::standardUserDefaults()->dataForKey(kMCAccountDefaultsKey), junk);
}

TEST(MCAccount, FunctionChecks) {
    // One row per shape of the function tree. hasOrder looks at the top-level entries only, while
    // prints also needs a "smallTicket" directly below the first "order"; under "pay" it counts
    // for neither.
    struct Case {
        const char* name;
        std::optional<std::vector<std::shared_ptr<MCCompanyFunction>>> functions;
        bool hasOrder;
        bool prints;
    };
    const Case cases[] = {
        {"none", std::nullopt, false, false},
        {"empty", std::vector<std::shared_ptr<MCCompanyFunction>>{}, false, false},
        {"order with tickets", std::vector{function("pay"), function("order", {function("smallTicket")})}, true, true},
        {"order without tickets", std::vector{function("order", {function("other")})}, true, false},
        {"tickets outside order", std::vector{function("pay", {function("smallTicket")})}, false, false},
        // Only the first "order" entry counts for printing.
        {"first order wins", std::vector{function("order"), function("order", {function("smallTicket")})}, true, false},
    };
    for (const auto& c : cases) {
        MCAccount a;
        a.companyFunctionsRight = c.functions;
        EXPECT_EQ(a.hasFuncType("order"), c.hasOrder) << c.name;
        EXPECT_EQ(a.hasPrintFunc(), c.prints) << c.name;
        // No row contains this type, so it has to be refused for missing, empty and filled lists
        // alike.
        EXPECT_FALSE(a.hasFuncType("electronicMenu")) << c.name;
    }
    MCAccount a;
    a.companyFunctionsRight = std::vector{function("order"), function("order", {function("smallTicket")})};
    // Compares pointers, so the lookup must return the stored entry itself, and the first of two
    // equal types. A type that is not there gives nullptr.
    EXPECT_EQ(a.getCompanyFunction("order"), a.companyFunctionsRight->front());
    EXPECT_EQ(a.getCompanyFunction("pay"), nullptr);
}

// The reading copy is decoded once and follows every change of the stored
// record: a save, a sign-out and a record that can no longer be read.
TEST(MCAccount, TheReadingCopyFollowsTheStoredRecord) {
    MCAccount a;
    a.entId = "E1";
    a.companyFunctionsRight = std::vector{function("pay")};
    a.save();
    const auto first = MCAccount::currentAccountForReading();
    EXPECT_EQ(first->entId, "E1");
    EXPECT_TRUE(first->hasFuncType("pay"));
    // An equal pointer proves that the decoded object was reused; first is still held, so its
    // address cannot belong to a new one.
    EXPECT_EQ(MCAccount::currentAccountForReading(), first) << "nothing changed: not decoded again";

    a.companyFunctionsRight = std::vector{function("order", {function("smallTicket")})};
    a.save();
    // The save leads to a new object instead of an update in place, which is why first can go on
    // answering for "pay".
    const auto second = MCAccount::currentAccountForReading();
    EXPECT_FALSE(second->hasFuncType("pay"));
    EXPECT_TRUE(second->hasPrintFunc());
    EXPECT_TRUE(first->hasFuncType("pay")) << "a copy handed out earlier does not change";

    MCAccount::invalid();
    EXPECT_FALSE(MCAccount::currentAccountForReading()->entId.has_value());

    NSUserDefaults::standardUserDefaults()->setData(Bytes{1, 2, 3}, kMCAccountDefaultsKey);
    // Neither the earlier account nor an error comes through. The next line reads again, with the
    // stored bytes unchanged since the failed decode, and must get the same empty result.
    EXPECT_FALSE(MCAccount::currentAccountForReading()->entId.has_value());
    EXPECT_FALSE(MCAccount::currentAccountForReading()->hasFuncType("order"));
}

using MCAccountSignOut = CoreTest;

TEST_F(MCAccountSignOut, KeepsOnlyTheAlertSwitchUnregistersPushAndNotifiesWhenAsked) {
    ASSERT_TRUE(signInOneStoreBoss());
    // Sets the token that the unregistration further down is sent with.
    MCRemotePushNotificationManager::sharedInstance()->APNSToken = "00ff";
    auto a = MCAccount::currentAccount();
    a->isRemindMeNewOrderArrive = false;
    a->isDistinguishTable = false;
    a->accountRights = 7;
    a->save();
    sim->clearRequests();

    MCAccount::invalidNeedSendSignoutNotification(true);
    EXPECT_EQ(signouts, 1);
    auto after = MCAccount::currentAccount();
    EXPECT_FALSE(after->isRemindMeNewOrderArrive);
    // Differs from a default record in the alert switch alone. Equality therefore shows that
    // accountRights 7 and the signed-in store are gone and that isDistinguishTable, saved as
    // false, is back to true.
    MCAccount fresh;
    fresh.isRemindMeNewOrderArrive = false;
    EXPECT_EQ(kt_dictionary(*after), kt_dictionary(fresh));

    // The unregistration went to the old store server with the old token.
    ASSERT_TRUE(testenv::runUntil([&] { return !sim->requestsTo("/wpnq/unRegisterClient.action").empty(); }));
    // The stored record was wiped before this request was seen, so "/s1" shows that the store
    // address from before the sign-out was used.
    EXPECT_EQ(sim->requestsTo("/wpnq/unRegisterClient.action")[0]["node"], "/s1");

    // Without a store server nothing is sent (not even tried), and `invalid`
    // posts nothing.
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    sim->clearRequests();
    // Counts requests on the client side, which also catches one that never reaches the simulator.
    // It is taken after the network went quiet, so earlier traffic cannot change it.
    const auto made = HTTPClient::requestsMadeForTesting();
    MCAccount::invalid();
    EXPECT_EQ(signouts, 1);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    // Gives a delayed request time to start before both counts are checked.
    testenv::advance(10);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_TRUE(sim->requests().empty());
    EXPECT_EQ(HTTPClient::requestsMadeForTesting(), made);
}
