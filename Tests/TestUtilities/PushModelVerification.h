// Registers, for the program that calls it, a listener that runs every test with the marked
// properties checked: one that changed without its mark fails the test it changed in (the test may
// switch the checking off to see what a client gets from the marks alone).
#pragma once

#include "Net/PushModel.h"

#include <gtest/gtest.h>

namespace TestPushModelVerification
{
class FUnmarkedChangeListener final : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override
    {
        UE::Net::PushModel::ResetUnmarkedChangeCount();
        UE::Net::PushModel::SetVerifying(true);
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        EXPECT_EQ(UE::Net::PushModel::GetUnmarkedChangeCount(), 0) << "a property replicated by marking changed without its mark (LogRep Error above)";
        UE::Net::PushModel::SetVerifying(false);
    }
};

// the listeners take ownership
inline bool RegisterUnmarkedChangeListener()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new FUnmarkedChangeListener());
    return true;
}
}  // namespace TestPushModelVerification
