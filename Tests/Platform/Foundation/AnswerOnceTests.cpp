// An asynchronous call's answer: passed on once, and known to have come.

#include "Platform/Foundation/AnswerOnce.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// A request that answers before returning (from memory, or refusing before it
// sends) returns no handle, as one that sent nothing does.
int* fakeRequest(bool answerAtOnce, std::function<void(const std::string&)> answered,
                 std::function<void(const std::string&)>* later) {
    if (answerAtOnce) answered("00");
    else if (later) *later = std::move(answered);
    return nullptr;
}

} // namespace

TEST(AnswerOnceTests, TellsAnAnswerGivenBeforeReturningFromNothingSent) {
    struct Case {
        const char* name;
        bool atOnce;
        bool keepForLater;
        bool came;
    };
    for (const Case& c : {Case{"answered at once", true, false, true}, Case{"sent, answer to come", false, true, false},
                          Case{"nothing sent", false, false, false}}) {
        SCOPED_TRACE(c.name);
        AnswerOnce once;
        std::vector<std::string> heard;
        std::function<void(const std::string&)> later;
        fakeRequest(c.atOnce, once.wrap([&heard](const std::string& code) { heard.push_back(code); }),
                    c.keepForLater ? &later : nullptr);
        EXPECT_EQ(once.came(), c.came);
        EXPECT_EQ(heard.size(), c.came ? 1u : 0u);
        if (later) {
            later("05");
            EXPECT_TRUE(once.came()) << "the answer that comes later counts too";
            EXPECT_EQ(heard, std::vector<std::string>{"05"});
        }
    }
}

TEST(AnswerOnceTests, OnlyTheFirstOfSeveralAnswersIsPassedOnByAnyCopy) {
    // A dialog reports the file chosen, then that it closed, through two
    // copies of one callback.
    std::vector<std::optional<std::string>> heard;
    const auto once = AnswerOnce().wrap([&heard](const std::optional<std::string>& file) { heard.push_back(file); });
    auto chosen = once;
    auto closed = once;
    chosen(std::optional<std::string>("/tmp/a.png"));
    closed(std::optional<std::string>());
    chosen(std::optional<std::string>("/tmp/b.png"));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], std::optional<std::string>("/tmp/a.png"));
}
