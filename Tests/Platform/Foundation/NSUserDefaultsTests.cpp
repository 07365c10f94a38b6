/*
 * Checks that NSUserDefaults keeps its values across instances and through damaged files,
 * interrupted writes, a full disk and several threads. Values live in memory and are saved on each
 * change as a short header followed by a CBOR dictionary. A second instance on the same path, or a
 * reset of the standard one, then shows what really reached the disk. Several tests write the file
 * by hand to produce states that a normal run would not leave.
 */
#include "Platform/Foundation/DataDirectory.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives empty bytes, so tests that need content check for it
// separately.
Bytes readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Builds a file as the defaults store it: four fixed letters, one version byte, then the payload.
// A test can so spoil one part and keep the rest valid.
Bytes withHeader(std::uint8_t version, const Bytes& payload) {
    Bytes b(5 + payload.size());
    const std::uint8_t header[5] = {'M', 'C', 'U', 'D', version};
    std::copy(header, header + 5, b.begin());
    std::copy(payload.begin(), payload.end(), b.begin() + 5);
    return b;
}

// A fresh folder per test for defaults kept outside the standard instance.
class UserDefaultsTest : public ::testing::Test {
protected:
    // The standard defaults are shared by the process, and RemovalAndNullPersist compares their
    // whole content, so keys from another test must not be left in them.
    void SetUp() override {
        NSUserDefaults::resetStandardForTesting(true);
        dir_ = fs::path(testenv::dataDirectory()) /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { NSUserDefaults::resetStandardForTesting(true); }
    fs::path dir_;
};

TEST_F(UserDefaultsTest, ValuesOfEveryKindSurviveANewInstance) {
    const Bytes blob{0x00, 0xff, 0x10, 0x00, 0x7f};
    // The kinds include those easily lost on the way: an integer above the signed 64-bit range,
    // empty text and empty data, bytes with zeros inside, and data nested in arrays and
    // dictionaries.
    const std::pair<const char*, Json> values[] = {
        {"text", "鹭禾商户"},
        {"empty_text", ""},
        {"integer", std::int64_t{-42}},
        {"big", std::uint64_t{18446744073709551615ull}},
        {"float", 0.1},
        {"flag", true},
        {"data", Json::binary(blob)},
        {"empty_data", Json::binary(Bytes{})},
        {"array", Json::array({1, "two", Json::array({3.5, false}), Json::binary(Bytes{1, 2})})},
        {"dictionary",
         Json{{"entId", "e1"}, {"functions", Json::array({Json{{"code", "01"}}})}, {"raw", Json::binary(blob)}}},
    };
    {
        auto d = NSUserDefaults::standardUserDefaults();
        for (const auto& [key, value] : values) d->setObject(value, key);
    }
    // Without the argument true the saved file stays, and only the instance is dropped. The values
    // compared below must therefore have been read from disk.
    NSUserDefaults::resetStandardForTesting();
    auto d = NSUserDefaults::standardUserDefaults();
    for (const auto& [key, value] : values) {
        SCOPED_TRACE(key);
        EXPECT_EQ(d->objectForKey(key), value);
        // Json calls numbers of different types equal when their values are, as with 1 and 1.0, so
        // the type needs a check of its own.
        EXPECT_EQ(d->objectForKey(key).type(), value.type());
    }
    EXPECT_EQ(d->dataForKey("data"), blob);
    EXPECT_EQ(d->dataForKey("empty_data"), Bytes{});
    // The cast leaves the plain bytes to compare, without the subtype that the JSON library keeps
    // beside them.
    EXPECT_EQ(static_cast<const Bytes&>(d->dictionaryForKey("dictionary")->at("raw").get_binary()), blob);
    EXPECT_EQ(d->arrayForKey("array")->size(), 4u);

    // Owner-only file with the documented header.
    const fs::path file = DataDirectory::file(NSUserDefaults::kFileName);
    EXPECT_EQ(d->filePath(), file);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask keeps only the permission bits; st_mode also holds the file type.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const Bytes raw = readBytes(file);
    ASSERT_GE(raw.size(), 5u);
    EXPECT_EQ(Bytes(raw.begin(), raw.begin() + 5), (Bytes{'M', 'C', 'U', 'D', 1}));
    // No temporary file is left behind.
    for (const auto& e : fs::directory_iterator(file.parent_path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

TEST_F(UserDefaultsTest, RemovalAndNullPersist) {
    {
        auto d = NSUserDefaults::standardUserDefaults();
        d->setString("x", "gone");
        d->setString("y", "nulled");
        d->setString("z", "kept");
        d->removeObjectForKey("gone");
        // Storing null counts as removing the key, so neither "gone" nor "nulled" may come back
        // from the file.
        d->setObject(nullptr, "nulled");
        EXPECT_TRUE(d->objectForKey("gone").is_null());
    }
    NSUserDefaults::resetStandardForTesting();
    auto d = NSUserDefaults::standardUserDefaults();
    EXPECT_EQ(d->dictionaryRepresentation(), (Json{{"kept", "z"}}));
}

TEST_F(UserDefaultsTest, TypedReadersConvertLikeThePhone) {
    NSUserDefaults d(dir_ / "d.cbor");
    d.setObject("12abc", "s_int");
    d.setObject(" -7", "s_neg");
    d.setObject("YES", "s_yes");
    d.setObject("True", "s_true");
    d.setObject("no", "s_no");
    d.setObject("0", "s_zero");
    d.setObject("2.5", "s_double");
    d.setInteger(12, "n_int");
    d.setDouble(-3.75, "n_double");
    d.setBool(true, "b");
    d.setObject(Json::array({1}), "arr");
    d.setObject(Json{{"k", 1}}, "dict");
    d.setData(Bytes{1}, "data");

    // One row holds what the four readers return for the same key. Numbers in text are read from
    // the front: "12abc" gives 12 and " -7" skips its space. Fractions are cut towards zero, so
    // -3.75 reads as -3. Words such as "YES" are true as a flag but 0 as a number. A missing key
    // and an array both give no text, zero and false.
    struct Row { const char* key; std::optional<std::string> text; std::int64_t integer; bool flag; double real; };
    const Row rows[] = {
        {"s_int", "12abc", 12, true, 12.0},
        {"s_neg", " -7", -7, true, -7.0},
        {"s_yes", "YES", 0, true, 0.0},
        {"s_true", "True", 0, true, 0.0},
        {"s_no", "no", 0, false, 0.0},
        {"s_zero", "0", 0, false, 0.0},
        {"s_double", "2.5", 2, true, 2.5},
        {"n_int", "12", 12, true, 12.0},
        {"n_double", "-3.75", -3, true, -3.75},
        {"b", "1", 1, true, 1.0},
        {"arr", std::nullopt, 0, false, 0.0},
        {"missing", std::nullopt, 0, false, 0.0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.key);
        EXPECT_EQ(d.stringForKey(r.key), r.text);
        EXPECT_EQ(d.integerForKey(r.key), r.integer);
        EXPECT_EQ(d.boolForKey(r.key), r.flag);
        EXPECT_DOUBLE_EQ(d.doubleForKey(r.key), r.real);
    }
    // Readers of one kind refuse the others.
    EXPECT_FALSE(d.dataForKey("s_int"));
    EXPECT_FALSE(d.arrayForKey("dict"));
    EXPECT_FALSE(d.dictionaryForKey("arr"));
    EXPECT_FALSE(d.stringForKey("data"));
    EXPECT_TRUE(d.arrayForKey("arr"));
    EXPECT_TRUE(d.dictionaryForKey("dict"));
}

TEST_F(UserDefaultsTest, UnreadableFileStartsEmptyAndIsKeptAside) {
    const Bytes goodPayload = Json::to_cbor(Json{{"a", 1}});
    Bytes truncated = withHeader(1, goodPayload);
    truncated.pop_back();
    Bytes trailing = withHeader(1, goodPayload);
    trailing.push_back(0x00);
    // 100,000 maps each holding the next ({"k": {"k": ...}}): 300 KB.
    Bytes deepMaps;
    // Each round adds three bytes: a map with one entry, a text of length one and its letter. The
    // empty map added last completes the nesting, so the bytes are valid CBOR and the depth alone
    // is the reason to refuse them.
    for (int i = 0; i < 100000; ++i) deepMaps.insert(deepMaps.end(), {0xa1, 0x61, 'k'});
    deepMaps.push_back(0xa0);
    // Each case spoils one thing. The newer version carries a good payload, so the version byte
    // alone must stop it, and the last case is well-formed but holds an array.
    const std::pair<const char*, Bytes> cases[] = {
        {"empty file", {}},
        // 14 bytes: a map, then an array, that claims 2^63 - 1 entries.
        {"map claiming more entries than exist",
         {'M', 'C', 'U', 'D', 1, 0xbb, 0x7f, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}},
        {"array claiming more entries than exist",
         {'M', 'C', 'U', 'D', 1, 0x9b, 0x7f, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}},
        {"nested past the limit", withHeader(1, deepMaps)},
        {"foreign bytes", {'{', '"', 'a', '"', ':', '1', '}'}},
        {"truncated", truncated},
        {"trailing junk", trailing},
        {"newer version", withHeader(2, goodPayload)},
        {"not a dictionary", withHeader(1, Json::to_cbor(Json::array({1, 2})))},
    };
    for (const auto& [label, bytes] : cases) {
        SCOPED_TRACE(label);
        // The label also serves as a folder name, so the numbering of the files kept aside starts
        // at 1 for each case.
        const fs::path file = dir_ / label / "d.cbor";
        fs::create_directories(file.parent_path());
        writeBytes(file, bytes);

        ::testing::internal::CaptureStderr();
        NSUserDefaults d(file);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("unreadable"), std::string::npos) << err;
        EXPECT_EQ(d.dictionaryRepresentation(), Json::object());

        fs::path aside = file;
        aside += ".corrupt-1";
        // The damaged file is kept byte for byte, and the next check shows that it was moved and
        // not copied.
        EXPECT_EQ(readBytes(aside), bytes);
        EXPECT_FALSE(fs::exists(file));

        // The next save makes a good file; a second bad file gets the next name.
        d.setInteger(5, "after");
        // There is no call to synchronize() before this, so setInteger must have saved the file by
        // itself.
        EXPECT_EQ(NSUserDefaults(file).integerForKey("after"), 5);
        writeBytes(file, bytes);
        ::testing::internal::CaptureStderr();
        NSUserDefaults again(file);
        ::testing::internal::GetCapturedStderr();
        fs::path aside2 = file;
        aside2 += ".corrupt-2";
        EXPECT_EQ(readBytes(aside2), bytes);
        // The second damaged file must not overwrite the first one kept aside.
        EXPECT_EQ(readBytes(aside), bytes);
    }
}

// A write that was interrupted (the program ended between creating and
// renaming its temporary file) leaves a file that holds the session: it is
// removed when the defaults are opened next, unless its writer still runs.
TEST_F(UserDefaultsTest, TemporaryFilesOfInterruptedWritesAreRemovedAtTheNextStart) {
    const fs::path file = dir_ / "d.cbor";
    // This temporary instance only serves to make a genuine file, whose bytes then fill the
    // leftovers below.
    NSUserDefaults(file).setString("s3cr3t", "session");
    const Bytes session = readBytes(file);
    // No process has this id (ids stop at 2^22), so its writer is gone.
    const fs::path left = dir_ / ".d.cbor.tmp-999999999-0";
    // Without a process id in the name no running writer can be found for it, so it goes as well.
    const fs::path malformed = dir_ / ".d.cbor.tmp-x";
    const fs::path running = dir_ / (".d.cbor.tmp-" + std::to_string(::getpid()) + "-999");
    // These differ from the pattern in one way each: the temporary file of other defaults, a
    // damaged file kept aside, and a name without the leading dot. Cleaning up must leave all
    // three.
    const fs::path others[] = {dir_ / ".other.cbor.tmp-999999999-0", dir_ / "d.cbor.corrupt-1",
                               dir_ / "d.cbor.tmp-999999999-0"};
    for (const auto& p : {left, malformed, running}) writeBytes(p, session);
    for (const auto& p : others) writeBytes(p, session);

    NSUserDefaults again(file);
    EXPECT_EQ(again.stringForKey("session"), "s3cr3t");
    EXPECT_FALSE(fs::exists(left));
    EXPECT_FALSE(fs::exists(malformed));
    EXPECT_TRUE(fs::exists(running)); // this process could be writing it
    for (const auto& p : others) EXPECT_TRUE(fs::exists(p)) << p;
}

TEST_F(UserDefaultsTest, FailedWriteKeepsOldFileAndMemoryAndRetries) {
    const fs::path file = dir_ / "d.cbor";
    NSUserDefaults d(file);
    d.setString("session-1", "user_in_default");
    const Bytes before = readBytes(file);
    ASSERT_FALSE(before.empty());

    // A file-size limit makes the next write fail as a full disk would.
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    // Going past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write returns an error instead.
    sigaction(SIGXFSZ, &ignore, &old);
    rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be set
    // again without special rights. 64 bytes is far less than the 4096 characters stored next.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    ::testing::internal::CaptureStderr();
    d.setString(std::string(4096, 'x'), "big");
    // The failed save leaves the change pending, so this tries again and has to report failure
    // too.
    const bool syncedWhileFull = d.synchronize();
    const std::string err = ::testing::internal::GetCapturedStderr();

    // The limit and the signal handling belong to the whole process, so both are put back before
    // any check. An ASSERT that returned earlier would leave them to the tests that follow.
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &old, nullptr);

    EXPECT_FALSE(syncedWhileFull);
    EXPECT_NE(err.find("could not save the user defaults"), std::string::npos) << err;
    // The old file is unchanged to the byte, because new content goes to a temporary file that
    // replaces it only when complete.
    EXPECT_EQ(readBytes(file), before);
    // Memory already has the new value although the disk does not, and readers see it.
    EXPECT_EQ(d.stringForKey("big")->size(), 4096u);
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();

    // Space again: synchronize() writes what was kept in memory.
    EXPECT_TRUE(d.synchronize());
    NSUserDefaults reread(file);
    EXPECT_EQ(reread.stringForKey("big")->size(), 4096u);
    EXPECT_EQ(reread.stringForKey("user_in_default"), "session-1");
}

TEST_F(UserDefaultsTest, ConcurrentWritersLoseNothing) {
    const fs::path file = dir_ / "d.cbor";
    NSUserDefaults d(file);
    std::vector<std::thread> threads;
    // Four threads write 25 keys each through one instance, and no key is used twice, so exactly
    // 100 must remain. Each change saves the file, so a save that used an older state could drop
    // keys.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&d, t] {
            for (int i = 0; i < 25; ++i) d.setInteger(i, "t" + std::to_string(t) + "_" + std::to_string(i));
        });
    for (auto& th : threads) th.join();
    // A new instance reads the file, so keys that are present only in the first one's memory do
    // not count.
    NSUserDefaults reread(file);
    EXPECT_EQ(reread.dictionaryRepresentation().size(), 100u);
    EXPECT_EQ(reread.integerForKey("t3_24"), 24);
}

} // namespace
