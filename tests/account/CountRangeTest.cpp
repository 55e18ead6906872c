#include "account/User.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/timer/ManualTimers.h"
#include "net/Connector.h"
#include "tests/account/AccountFixture.h"

namespace {

// A count the lobby pushes that can never be negative is refused by the push's dispatcher and
// the stored count stays; the counts the server may send negated (asset and achievement
// changes) are read by their magnitude elsewhere and are not in this table.
class CountRangeTest : public accounttest::AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        engine::Services::Get<Connector>()->SetTimers(std::make_shared<engine::ManualTimers>());
        user = engine::Services::Get<User>();
    }
    void Push(const std::string& code, const std::string& data) {
        engine::Services::Get<Connector>()->Use("user")->Commander().InvokeOnCommand(
            code, Json::Parse(data));
    }
    User* user = nullptr;
};

TEST_F(CountRangeTest, ANegativeUnreadCountIsRefusedAndTheCountStays) {
    struct Case {
        const char* data;
        int stored;          // the unread count afterwards
        const char* reason;  // null: accepted
    };
    const Case cases[] = {
        {"[3]", 3, nullptr},
        {"[-1]", 3, "\"Un\" unread count -1 is outside 0.."},
        {"[-2147483648]", 3, "\"Un\" unread count -2147483648 is outside 0.."},
        {"[0]", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        const std::size_t reports = analytics->Of("error").size();
        Push("Un", c.data);
        EXPECT_EQ(user->NewMessages(), c.stored);
        const auto errors = analytics->Of("error");
        if (!c.reason) {
            EXPECT_EQ(errors.size(), reports);
            continue;
        }
        ASSERT_EQ(errors.size(), reports + 1);
        EXPECT_NE(errors.back().name.find(c.reason), std::string::npos) << errors.back().name;
    }
}

}  // namespace
