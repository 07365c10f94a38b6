// An answer passed on once even when the callback itself causes a second
// answer before it returns (a HUD's callback that cancels its request, whose
// cancellation answers through the same callback; a dialog whose choice
// closes it, and the close reports again).

#include "Platform/Foundation/AnswerOnce.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

TEST(AnswerOnceReentry, AnAnswerGivenFromInsideTheCallbackIsDropped) {
    struct Case {
        const char* name;
        bool throughCopy; // the second answer comes through another copy of the callback
    };
    for (const Case& c : {Case{"the same callback", false}, Case{"a copy of it", true}}) {
        SCOPED_TRACE(c.name);
        AnswerOnce once;
        std::vector<std::string> heard;
        std::function<void(const std::string&)> answer;
        std::function<void(const std::string&)> copy;
        answer = once.wrap([&](const std::string& code) {
            heard.push_back(code);
            EXPECT_TRUE(once.came()) << "the answer counts as come while it is handled";
            // The source answers again (once) before this call has returned.
            if (heard.size() == 1) (c.throughCopy ? copy : answer)("cancelled");
        });
        copy = answer;
        answer("00");
        EXPECT_EQ(heard, std::vector<std::string>{"00"});
        copy("late");
        EXPECT_EQ(heard, std::vector<std::string>{"00"});
    }
}
