#include "Classes/kits/NSObject+KTCoding.h"

#include <gtest/gtest.h>
#include "Classes/kits/KTRecordDefinition.h"

namespace {

class TCFunction : public KTObject {
public:
    std::optional<std::string> functionCode;
    bool enabled = false;
    static constexpr bool kt_archivable = true;
    KT_RECORD(TCFunction, KTObject, functionCode, enabled)
};

class TCPlain : public KTObject { // does not archive itself
public:
    std::optional<std::string> name;
    KT_RECORD(TCPlain, KTObject, name)
};

class TCAccount : public KTObject {
public:
    std::optional<std::string> userName;
    std::optional<std::string> emptyText = std::string("x");
    std::optional<NSNumber> balance;
    std::optional<NSDecimalNumber> exact;
    NSInteger loginType = 0;
    bool boss = false;
    double ratio = 0;
    std::shared_ptr<TCFunction> mainFunction;
    std::optional<std::vector<std::shared_ptr<TCFunction>>> functions;
    std::optional<std::vector<std::string>> deviceList;
    Json extra;
    std::optional<Bytes> avatar;
    std::optional<NSDate> lastLogin;
    std::optional<std::string> password = std::string("kept out");
    std::shared_ptr<TCPlain> plain;
    static constexpr bool kt_archivable = true;
    static std::vector<std::string> kt_ignoredCodingPropertyNames() { return {"password"}; }
    KT_RECORD(TCAccount, KTObject, userName, emptyText, balance, exact, loginType, boss, ratio, mainFunction,
              functions, deviceList, extra, avatar, lastLogin, password)
};

class TCHolder : public KTObject {
public:
    std::shared_ptr<TCPlain> inner = std::make_shared<TCPlain>();
    static constexpr bool kt_archivable = true;
    KT_RECORD(TCHolder, KTObject, inner)
};

class TCBossAccount : public TCAccount {
public:
    std::optional<std::string> adminNo;
    KT_RECORD(TCBossAccount, TCAccount, adminNo)
};

std::shared_ptr<TCAccount> fullAccount() {
    auto a = std::make_shared<TCAccount>();
    a->userName = "张三";
    a->emptyText = "";
    a->balance = NSNumber(12.5);
    a->exact = *NSDecimalNumber::fromString("1234.56");
    a->loginType = 2;
    a->boss = true;
    a->ratio = 0.25;
    a->mainFunction = std::make_shared<TCFunction>();
    a->mainFunction->functionCode = "order";
    a->mainFunction->enabled = true;
    a->functions = std::vector<std::shared_ptr<TCFunction>>{std::make_shared<TCFunction>(), nullptr};
    (*a->functions)[0]->functionCode = "coupon";
    a->deviceList = std::vector<std::string>{"d1", "d2"};
    a->extra = Json::parse(R"({"k": [1, 2.5, "x", true, null, {"n": {}}]})");
    a->avatar = Bytes{0, 1, 2, 255};
    a->lastLogin = NSDate::dateWithTimeIntervalSince1970(1.5e9);
    a->password = "secret";
    return a;
}

} // namespace

TEST(KTCoding, RecordRoundTripKeepsEveryKindOfField) {
    auto a = fullAccount();
    auto bytes = NSKeyedArchiver::archivedDataWithRootObject(a);
    ASSERT_TRUE(bytes);
    auto b = NSKeyedUnarchiver::unarchiveObjectWithData<std::shared_ptr<TCAccount>>(*bytes).value_or(nullptr);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->userName, "张三");
    EXPECT_EQ(b->emptyText, ""); // empty stays empty, not nil
    ASSERT_TRUE(b->balance);
    EXPECT_EQ(b->balance->kind(), NSNumber::Kind::Double);
    EXPECT_EQ(b->balance->doubleValue(), 12.5);
    EXPECT_EQ(b->exact->stringValue(), "1234.56");
    EXPECT_EQ(b->loginType, 2);
    EXPECT_TRUE(b->boss);
    EXPECT_EQ(b->ratio, 0.25);
    ASSERT_TRUE(b->mainFunction);
    EXPECT_EQ(b->mainFunction->functionCode, "order");
    EXPECT_TRUE(b->mainFunction->enabled);
    ASSERT_TRUE(b->functions);
    ASSERT_EQ(b->functions->size(), 2u);
    EXPECT_EQ((*b->functions)[0]->functionCode, "coupon");
    EXPECT_EQ((*b->functions)[1], nullptr);
    EXPECT_EQ(b->deviceList, a->deviceList);
    EXPECT_EQ(b->extra, a->extra);
    EXPECT_EQ(b->avatar, a->avatar);
    EXPECT_EQ(b->lastLogin, a->lastLogin);
    EXPECT_EQ(b->password, "kept out"); // ignored for coding: the initialiser's value
}

TEST(KTCoding, NilFieldsAreNotWrittenAndKeepInitialiserValues) {
    TCAccount empty;
    empty.emptyText.reset();
    auto bytes = NSKeyedArchiver::archivedDataWithRootObject(std::make_shared<TCAccount>(empty));
    ASSERT_TRUE(bytes);
    auto back = NSKeyedUnarchiver::unarchiveObjectWithData<std::shared_ptr<TCAccount>>(*bytes).value_or(nullptr);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->emptyText, "x"); // not archived, so the initialiser's value stands
    EXPECT_FALSE(back->balance);
    EXPECT_FALSE(back->mainFunction);
}

TEST(KTCoding, SubclassIsRestoredAsItsOwnClass) {
    auto boss = std::make_shared<TCBossAccount>();
    boss->adminNo = "13800000000";
    boss->userName = "boss";
    std::shared_ptr<TCAccount> asBase = boss;
    auto bytes = NSKeyedArchiver::archivedDataWithRootObject(asBase);
    ASSERT_TRUE(bytes);
    auto back = NSKeyedUnarchiver::unarchiveObjectWithData<std::shared_ptr<TCAccount>>(*bytes).value_or(nullptr);
    auto asBoss = std::dynamic_pointer_cast<TCBossAccount>(back);
    ASSERT_TRUE(asBoss);
    EXPECT_EQ(asBoss->adminNo, "13800000000");
    EXPECT_EQ(asBoss->userName, "boss");

    // Asked for another class than the archive holds: nothing.
    EXPECT_FALSE(NSKeyedUnarchiver::unarchiveObjectWithData<std::shared_ptr<TCFunction>>(*bytes));
}

TEST(KTCoding, ARecordThatDoesNotArchiveItselfFailsTheWholeArchive) {
    EXPECT_FALSE(NSKeyedArchiver::archivedDataWithRootObject(std::make_shared<TCPlain>()));
    // TCAccount's `plain` member is not in its table, so it is not archived; a
    // record with a non-archivable nested record in its table fails:
    EXPECT_FALSE(NSKeyedArchiver::archivedDataWithRootObject(std::make_shared<TCHolder>()));
}

TEST(KTCoding, CorruptOrForeignBytesGiveNil) {
    auto bytes = *NSKeyedArchiver::archivedDataWithRootObject(fullAccount());
    // Every cut of the archive is refused.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(NSKeyedUnarchiver::unarchiveObjectWithData<std::shared_ptr<TCAccount>>(cut)) << n;
    }
    // Every single flipped byte either is refused or gives some account; never a crash.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        Bytes bad = bytes;
        bad[i] ^= 0xA5;
        (void)NSKeyedUnarchiver::unarchiveObjectWithData<std::shared_ptr<TCAccount>>(bad);
    }
    Bytes trailing = bytes;
    trailing.push_back(0);
    EXPECT_FALSE(NSKeyedUnarchiver::unarchiveObjectWithData<std::shared_ptr<TCAccount>>(trailing));
    const std::string plist = "bplist00\xd4\x01\x02\x03\x04";
    EXPECT_FALSE(NSKeyedUnarchiver::unarchiveObjectWithData<std::shared_ptr<TCAccount>>(Bytes(plist.begin(), plist.end())));
    // A huge count in a short input is refused before any allocation.
    Bytes huge = {'M', 'C', 'K', 'A', 1, 8, 0xff, 0xff, 0xff, 0x7f};
    EXPECT_FALSE(NSKeyedUnarchiver::unarchiveObjectWithData<Json>(huge));
    // Deep nesting is refused, not followed until the stack runs out.
    Bytes deep = {'M', 'C', 'K', 'A', 1};
    for (int i = 0; i < 100000; ++i) {
        deep.push_back(8);
        for (std::uint8_t b : {1, 0, 0, 0}) deep.push_back(b);
    }
    deep.push_back(0);
    EXPECT_FALSE(NSKeyedUnarchiver::unarchiveObjectWithData<Json>(deep));
}

namespace {

void putU32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A damaged archive of `size` bytes: arrays (tag 8) or dictionaries (tag 9)
// nested `levels` deep, each claiming as many entries as the bytes after its
// count could hold on their own, then nils.
Bytes greedyArchive(std::uint8_t tag, std::size_t levels, std::size_t size) {
    Bytes b = {'M', 'C', 'K', 'A', 1};
    const std::size_t bytesEach = tag == 8 ? 1 : 5;
    for (std::size_t i = 0; i < levels; ++i) {
        b.push_back(tag);
        const std::size_t after = b.size() + 4;
        putU32(b, static_cast<std::uint32_t>((size - after) / bytesEach));
        if (tag == 9) putU32(b, 0); // the first entry's key: ""
    }
    b.resize(size, 0); // nils
    return b;
}

} // namespace

// What the reader sets aside for the items of arrays and dictionaries is
// bounded by the bytes left for the whole archive, not for each level: a
// damaged 150 KB session entry once took about 2 GB at every start.
TEST(KTCoding, DamagedCountsReserveNoMoreThanTheArchiveHolds) {
    const std::size_t size = 150000;
    for (const std::uint8_t tag : {std::uint8_t(8), std::uint8_t(9)}) {
        SCOPED_TRACE(int(tag));
        for (const std::size_t levels : {std::size_t(2), std::size_t(kMaxNestingDepth)}) {
            SCOPED_TRACE(levels);
            const Bytes damaged = greedyArchive(tag, levels, size);
            EXPECT_FALSE(NSArchiveDecodeBytes(damaged));
            EXPECT_FALSE(NSKeyedUnarchiver::unarchiveObjectWithData<Json>(damaged));
            EXPECT_FALSE(NSKeyedUnarchiver::unarchiveObjectWithData<std::shared_ptr<TCAccount>>(damaged));
        }
    }

    // Sound archives that fill their bytes exactly still read: one array of
    // 150,000 nils, and arrays nested to the limit around it.
    Bytes flat = {'M', 'C', 'K', 'A', 1, 8};
    putU32(flat, 150000);
    flat.resize(flat.size() + 150000, 0);
    auto all = NSKeyedUnarchiver::unarchiveObjectWithData<Json>(flat);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 150000u);

    Bytes nested = {'M', 'C', 'K', 'A', 1};
    for (int i = 0; i < kMaxNestingDepth; ++i) {
        nested.push_back(8);
        putU32(nested, i + 1 < kMaxNestingDepth ? 2 : 0);
    }
    for (int i = 0; i + 1 < kMaxNestingDepth; ++i) nested.push_back(0); // the second item of each: nil
    auto deep = NSKeyedUnarchiver::unarchiveObjectWithData<Json>(nested);
    ASSERT_TRUE(deep);
    std::size_t depth = 1;
    for (const Json* at = &*deep; !at->empty(); at = &(*at)[0]) ++depth;
    EXPECT_EQ(depth, static_cast<std::size_t>(kMaxNestingDepth));
}

TEST(KTCoding, UnregisteredClassNameIsRefused) {
    NSArchiveValue root;
    root.type = NSArchiveValue::Type::Object;
    root.text = "NoSuchClass";
    EXPECT_FALSE(NSKeyedUnarchiver::unarchiveObjectWithData<std::shared_ptr<KTObject>>(NSArchiveEncodeBytes(root)));
    root.text = "TCPlain"; // exists but does not archive itself
    TCPlain::registerClassForCoding();
    EXPECT_FALSE(NSKeyedUnarchiver::unarchiveObjectWithData<std::shared_ptr<KTObject>>(NSArchiveEncodeBytes(root)));
}

TEST(KTCoding, PlainValuesAndKeyedAccess) {
    std::set<std::string> ids{"1001", "1002"};
    auto bytes = NSKeyedArchiver::archivedDataWithRootObject(ids);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(NSKeyedUnarchiver::unarchiveObjectWithData<std::set<std::string>>(*bytes), ids);
    EXPECT_FALSE(NSKeyedUnarchiver::unarchiveObjectWithData<std::string>(*bytes)); // another kind

    std::map<std::string, std::vector<NSNumber>> dict{{"a", {NSNumber(1), NSNumber(2.5), NSNumber(true)}}};
    auto d = NSKeyedUnarchiver::unarchiveObjectWithData<decltype(dict)>(*NSKeyedArchiver::archivedDataWithRootObject(dict));
    ASSERT_TRUE(d);
    EXPECT_EQ((*d)["a"][1].doubleValue(), 2.5);
    EXPECT_TRUE((*d)["a"][2].isBool());

    // Inside an object: containsValueForKey and typed reads.
    NSKeyedArchiver coder;
    coder.encodeObject(std::string("v"), "text");
    coder.encodeBool(true, "flag");
    coder.encodeObject(std::optional<std::string>(), "nil");
    NSArchiveValue obj;
    obj.type = NSArchiveValue::Type::Object;
    obj.entries = coder.takeEntries();
    NSKeyedUnarchiver reader(&obj, 0);
    EXPECT_TRUE(reader.containsValueForKey("text"));
    EXPECT_TRUE(reader.containsValueForKey("flag"));
    EXPECT_FALSE(reader.containsValueForKey("nil"));
    EXPECT_EQ(reader.decodeObjectForKey<std::string>("text"), "v");
    EXPECT_FALSE(reader.decodeObjectForKey<NSNumber>("text"));
    EXPECT_TRUE(reader.decodeBoolForKey("flag"));
    EXPECT_EQ(reader.decodeIntegerForKey("missing"), 0);
}

KT_RECORD_DEFINE(TCFunction)
KT_RECORD_DEFINE(TCPlain)
KT_RECORD_DEFINE(TCAccount)
KT_RECORD_DEFINE(TCHolder)
KT_RECORD_DEFINE(TCBossAccount)
