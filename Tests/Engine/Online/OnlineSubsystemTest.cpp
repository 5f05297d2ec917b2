/*
 * Tests how online subsystems are found by name, plain or as "type:instance", and which user ids
 * the NULL subsystem hands out. Lookups go through static functions, so a subsystem made in one
 * test could still be there in the next; the fixture shuts them down before and after each test.
 * Subsystem pointers are compared to tell instances apart, while ids are compared by value,
 * because they must survive a shutdown and a trip through bytes or text.
 */
#include "Core/Logging/LogCapture.h"
#include "Core/Platform/GameThreadTasks.h"
#include "Online/OnlineIdentityNull.h"
#include "Online/OnlineSubsystem.h"

#include <gtest/gtest.h>

#include <cctype>

namespace
{
class OnlineSubsystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FGameThreadTasks::Reset();
        IOnlineSubsystem::ShutdownAll();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the task reset comes last, so it also covers anything the shutdown
        // itself may have posted.
        IOnlineSubsystem::ShutdownAll();
        FGameThreadTasks::Reset();
    }
    // gtest builds a new fixture object for each test, so the message counts start from zero every
    // time.
    FLogCapture m_log;
};

bool IsHexDigits(const FString& text)
{
    for (int32 i = 0; i < text.Len(); ++i)
    {
        // The cast matters where char is signed: a negative value passed to isxdigit is undefined
        // behaviour.
        if (!std::isxdigit(static_cast<unsigned char>((*text)[i]))) return false;
    }
    // The loop finds no bad character in an empty text, so that case has to be refused here.
    return !text.IsEmpty();
}
}

TEST_F(OnlineSubsystemTest, NullIsTheLoadedDefaultAndSteamIsNot)
{
    EXPECT_TRUE(IOnlineSubsystem::IsLoaded());
    EXPECT_TRUE(IOnlineSubsystem::IsLoaded("NULL"));
    EXPECT_FALSE(IOnlineSubsystem::IsLoaded("STEAM"));
    EXPECT_EQ(IOnlineSubsystem::GetDefaultSubsystemName(), FName("NULL"));

    IOnlineSubsystem* online = IOnlineSubsystem::Get();
    ASSERT_NE(online, nullptr);
    EXPECT_EQ(online, IOnlineSubsystem::Get("NULL"));
    EXPECT_EQ(online->GetSubsystemName(), FName("NULL"));
    EXPECT_EQ(online->GetInstanceName(), FName("DefaultInstance"));
    EXPECT_TRUE(online->GetIdentityInterface().IsValid());
    EXPECT_TRUE(online->GetSessionInterface().IsValid());

    EXPECT_EQ(IOnlineSubsystem::Get("STEAM"), nullptr);
    // The repeated call is deliberate: it fails like the first, and the count of 1 below shows
    // that it logs nothing new.
    EXPECT_EQ(IOnlineSubsystem::Get("STEAM"), nullptr);
    // reported once, not on every question
    EXPECT_EQ(m_log.Count("Unable to load OnlineSubsystem module STEAM", "LogOnline"), 1);
    EXPECT_FALSE(IOnlineSubsystem::IsLoaded("STEAM"));
    // A wider pattern than above: asking IsLoaded added no line that mentions STEAM.
    EXPECT_EQ(m_log.Count("STEAM", "LogOnline"), 1);
}

TEST_F(OnlineSubsystemTest, InstancesAreSeparateSubsystems)
{
    IOnlineSubsystem* first = IOnlineSubsystem::Get("NULL:Server");
    IOnlineSubsystem* second = IOnlineSubsystem::Get("NULL:Client");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(first, IOnlineSubsystem::Get());
    EXPECT_EQ(first, IOnlineSubsystem::Get("NULL:Server"));
    EXPECT_EQ(first->GetInstanceName(), FName("Server"));
    EXPECT_NE(first->GetSessionInterface().Get(), second->GetSessionInterface().Get());
    EXPECT_FALSE(IOnlineSubsystem::IsLoaded("STEAM:Server"));
}

TEST_F(OnlineSubsystemTest, LocalUserIdIsStableForTheProcess)
{
    IOnlineIdentityPtr identity = IOnlineSubsystem::Get()->GetIdentityInterface();
    TSharedPtr<const FUniqueNetId> id = identity->GetUniquePlayerId(0);
    ASSERT_TRUE(id.IsValid());
    EXPECT_TRUE(id->IsValid());
    EXPECT_EQ(id->ToString(), FOnlineIdentityNull::GetLocalUserIdText());
    // "<name>-<32 hex digits>"
    const FString text = id->ToString();
    // Searching from the end allows for dashes in the name: "my-pc-" plus 32 digits has length 38
    // and its last dash at 5, and 38 - 5 - 1 = 32.
    const int32 dash = text.Find("-", ESearchCase::CaseSensitive, ESearchDir::FromEnd);
    ASSERT_GT(dash, 0);
    EXPECT_EQ(text.Len() - dash - 1, 32);
    EXPECT_TRUE(IsHexDigits(text.Mid(dash + 1)));
    EXPECT_EQ(identity->GetPlayerNickname(0), text.Left(dash));

    // the same in a later call, another instance, and after the subsystems were made anew
    EXPECT_TRUE(*identity->GetUniquePlayerId(0) == *id);
    EXPECT_TRUE(*IOnlineSubsystem::Get("NULL:Other")->GetIdentityInterface()->GetUniquePlayerId(0) == *id);
    // identity and id are held across this shutdown and used again below, so both must outlive the
    // subsystem they came from.
    IOnlineSubsystem::ShutdownAll();
    EXPECT_TRUE(*IOnlineSubsystem::Get()->GetIdentityInterface()->GetUniquePlayerId(0) == *id);

    EXPECT_FALSE(identity->GetUniquePlayerId(1).IsValid());
    EXPECT_EQ(identity->GetLoginStatus(0), ELoginStatus::LoggedIn);
    EXPECT_EQ(identity->GetLoginStatus(1), ELoginStatus::NotLoggedIn);
    EXPECT_EQ(identity->GetLoginStatus(*id), ELoginStatus::LoggedIn);
    EXPECT_EQ(identity->GetLoginStatus(FUniqueNetIdString("someone-else")), ELoginStatus::NotLoggedIn);
    EXPECT_EQ(identity->GetPlayerNickname(1), FString());
}

TEST_F(OnlineSubsystemTest, IdsRoundTripThroughBytesAndText)
{
    IOnlineIdentityPtr identity = IOnlineSubsystem::Get()->GetIdentityInterface();
    TSharedPtr<const FUniqueNetId> id = identity->GetUniquePlayerId(0);
    ASSERT_TRUE(id.IsValid());

    TSharedPtr<const FUniqueNetId> fromBytes = identity->CreateUniquePlayerId(id->GetBytes(), id->GetSize());
    ASSERT_TRUE(fromBytes.IsValid());
    EXPECT_TRUE(*fromBytes == *id);
    EXPECT_EQ(fromBytes->ToString(), id->ToString());

    TSharedPtr<const FUniqueNetId> fromText = identity->CreateUniquePlayerId(id->ToString());
    ASSERT_TRUE(fromText.IsValid());
    EXPECT_TRUE(*fromText == *id);
    EXPECT_EQ(fromText->GetSize(), id->GetSize());

    // No terminating zero follows the letters, so the size argument alone must bound the read.
    const uint8 other[] = {'a', 'b', 'c'};
    TSharedPtr<const FUniqueNetId> abc = identity->CreateUniquePlayerId(other, 3);
    ASSERT_TRUE(abc.IsValid());
    EXPECT_EQ(abc->ToString(), FString("abc"));
    EXPECT_FALSE(*abc == *id);

    // nothing, or too much, makes no id
    EXPECT_FALSE(identity->CreateUniquePlayerId(nullptr, 4).IsValid());
    EXPECT_FALSE(identity->CreateUniquePlayerId(other, 0).IsValid());
    EXPECT_FALSE(identity->CreateUniquePlayerId(FString()).IsValid());
    // This shows only that 4096 bytes are refused, not where the limit lies.
    TArray<uint8> huge;
    huge.Init('x', 4096);
    EXPECT_FALSE(identity->CreateUniquePlayerId(huge.GetData(), huge.Num()).IsValid());
}
