// How often refusals of a client call reach the log: each call on its own count, the first ones in
// full, then one line per hundred.
#include "Utilities/QRefusedCallLog.h"

#include <gtest/gtest.h>

TEST(QRefusedCallLogTest, TheFirstRefusalsAreLoggedThenOneInAHundredPerCall)
{
    QRefusedCallLog::Reset();
    const FName call("ServerSomething");
    const FName other("ServerOther");
    int32 logged = 0;
    int32 count = 0;
    for (int32 i = 1; i <= 250; ++i)
    {
        if (QRefusedCallLog::ShouldLog(call, count)) ++logged;
        EXPECT_EQ(count, i);
    }
    // 1..10, 100, 200
    EXPECT_EQ(logged, QRefusedCallLog::LoggedInFull + 2);
    EXPECT_TRUE(QRefusedCallLog::ShouldLog(other, count)) << "another call counts on its own";
    EXPECT_EQ(count, 1);
    QRefusedCallLog::Reset();
    EXPECT_TRUE(QRefusedCallLog::ShouldLog(call, count));
    EXPECT_EQ(count, 1);
}
