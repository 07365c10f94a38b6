#pragma once
// The store simulator (tools/store-sim) as a child process of a test
// executable, with its control API as C++ calls.
//
//   static std::unique_ptr<StoreSim> sim;           // one per test suite
//   static void SetUpTestSuite() { sim = std::make_unique<StoreSim>(); }
//   static void TearDownTestSuite() { sim.reset(); }
//   void SetUp() override { sim->reset(); }
//
// Starting it pins the network as reachable over Wi-Fi for every test of the
// executable (a test may pin something else in its body).

#include "Platform/Foundation/Types.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class StoreSim {
public:
    // How to start it. The default is what every test wants: a free port and
    // a fresh world that is kept nowhere.
    struct Options {
        int port = 0;              // 0: a free one
        std::string stateFile;     // "--state FILE" when not empty
        std::string stderrFile;    // the simulator's stderr goes there when not empty
        int keepAliveSeconds = -1; // "--keep-alive N" when 0 or more (0: one reply per connection)
    };

    StoreSim();  // starts the simulator on a free port; throws when it cannot
    explicit StoreSim(const Options& options);
    ~StoreSim(); // stops it

    StoreSim(const StoreSim&) = delete;
    StoreSim& operator=(const StoreSim&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:PORT": the web host (and root of every store server).
    std::string baseUrl() const;
    // A store server base URL of the fixtures: "http://127.0.0.1:PORT/s1/".
    std::string nodeUrl(const std::string& node) const;

    // Every request received since the last reset (see tools/store-sim/README.md).
    Json requests() const;
    // The requests to one path (without node prefix and session suffix).
    std::vector<Json> requestsTo(const std::string& path) const;
    // The paths of the requests to any of `paths`, in the order received
    // (which of a read and a change came first).
    std::vector<std::string> pathsInOrder(const std::vector<std::string>& paths) const;
    void clearRequests();
    // Back to the fixtures: sessions, tokens, overrides and requests dropped.
    void reset();

    // Expires one session (or all); returns how many were live.
    int expireSession(const std::optional<std::string>& sessionId = std::nullopt);
    Json sessions() const;

    // Changes the answers of a path; fields as the simulator's README lists
    // (returnCode, returnMsg, json, body, status, contentType, delayMs, times,
    // skip).
    void overridePath(const std::string& path, Json fields);
    void clearOverride(const std::string& path);
    // Sends delayed replies now; requests arriving later are not held.
    void release();
    // How many requests the simulator holds now (a delayMs override): a
    // test waits for its request to be held before it moves the clock past
    // the client's time-out, or the client may give up before the request
    // has reached the simulator.
    int held() const;

    // The simulator's world (GET /__sim/state); with a JSON pointer
    // ("/orderStores/E1001/orders") only that part, null where nothing is
    // there: a wait that looks at one part again and again reads that part.
    Json state() const;
    Json state(const std::string& pointer) const;
    void authoriseDevice(const std::string& deviceId, const std::string& entId,
                         const std::string& deviceName = "测试设备");

    // Push channel: queues a remote notification (userInfo) for the device
    // with that token (hex), or without one for every device listening;
    // returns for how many devices it was queued.
    int push(const Json& userInfo, const std::optional<std::string>& regId = std::nullopt);
    // Marks a payment made (see "/__sim/mark-paid" in the simulator's README:
    // {"code"} of a payment link, or {"orderId", "entId", "money",
    // "payDiscount"}) and sends the 1109 push to the listening devices (or
    // "regId"); answers {"orderId", "money", "devices"}.
    Json markPaid(const Json& payment);
    // A member asks for a member price (see "/__sim/ask-price-change":
    // {"orderId", "entId", "regId"}): the order waits for the store's answer
    // and the 1112 push goes to the listening devices (or "regId"); answers
    // {"orderId", "devices"}.
    Json askPriceChange(const Json& request);
    // Puts an order (with its "orderId") into a store's orders, replacing the
    // order of that id (see "/__sim/put-order"); the next reset drops it.
    void putOrder(const Json& order, const std::string& entId = "E1001");
    // The tokens that have listened on the push channel since the last reset.
    std::vector<std::string> pushDevices() const;

    // Demo data of the fixtures.
    static constexpr const char* kOneStoreBossPhone = "13800000001";
    static constexpr const char* kOneStoreBossSmsCode = "123456";
    static constexpr const char* kTwoStoreBossPhone = "13800000002";
    static constexpr const char* kTwoStoreBossSmsCode = "654321";

private:
    Json get(const std::string& path) const;
    Json post(const std::string& path, const Json& body) const;

    pid_t pid_ = -1;
    int port_ = -1;
    std::string dir_;
    std::string portFile_;
};
