// The AI world's status line on the sample map's server, as the soak scripts read it: the live objects
// and the allocator's bytes, and with the census switch the classes whose live objects changed in number.
#include "Core/Misc/CommandLine.h"
#include "CoreUObject/GarbageCollection.h"
#include "CoreUObject/ObjectIterator.h"
#include "TestUtilities/SampleMapNetFixture.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

class QAIWorldStatusLineTest : public FSampleMapNetTest
{
protected:
    void SetUp() override
    {
        FSampleMapNetTest::SetUp();
        m_previousCommandLine = FCommandLine::Get();
        FCommandLine::Set("-AIWorldStatusInterval=1 -AIWorldStatusCensus");
    }
    void TearDown() override
    {
        FCommandLine::Set(*m_previousCommandLine);
        FSampleMapNetTest::TearDown();
    }
    // The census lines of the class logged so far, one a line.
    FString CensusOf(const char* className) const
    {
        FString found;
        const FString head = FString::Printf("Object census: %s ", className);
        for (const FString& text : m_log.Texts("LogQAI"))
        {
            if (text.StartsWith(head, ESearchCase::CaseSensitive)) found += text + "\n";
        }
        return found;
    }

    // QPlayerController objects, its class default included, as the census counts them.
    static int32 ControllersAlive()
    {
        int32 count = 0;
        for (FObjectIterator it(UObject::StaticClass(), true); it; ++it) count += it->GetClass()->GetName() == "QPlayerController";
        return count;
    }

    FString m_previousCommandLine;
};

TEST_F(QAIWorldStatusLineTest, TellsObjectsAllocatorBytesAndTheClassesThatChanged)
{
    StartPlayers(2);
    AdvanceSeconds(1.5f);
    FString status;
    for (const FString& text : m_log.Texts("LogQAI"))
    {
        if (text.StartsWith("AI world status: ")) status = text;
    }
    const std::string line(*status);
    std::smatch match;
    ASSERT_TRUE(std::regex_search(line, match, std::regex(R"(, objects (\d+), alloc bytes (\d+)$)"))) << line;
    EXPECT_GT(std::stoll(match[1].str()), 0);
    EXPECT_GT(std::stoll(match[2].str()), 1024 * 1024);
    // the bytes the server's driver sent its two clients so far
    ASSERT_TRUE(std::regex_search(line, match, std::regex(R"(, net bytes sent (\d+), objects )"))) << line;
    EXPECT_GT(std::stoll(match[1].str()), 0);
    EXPECT_LE(static_cast<uint64>(std::stoll(match[1].str())), ServerDriver()->GetTotalBytesSent()) << "the driver's count when the line was logged";

    EXPECT_FALSE(CensusOf("QPlayerController").IsEmpty());

    // a player leaves (his machine's world with him): once collected, the controllers are two fewer,
    // the server's and his own
    m_log.Clear();
    const int32 controllersBefore = ControllersAlive();
    DisconnectClient(1, true);
    TickFrames(10);
    CollectGarbage();
    AdvanceSeconds(1.5f);
    ASSERT_EQ(ControllersAlive(), controllersBefore - 2);
    EXPECT_EQ(CensusOf("QPlayerController"), FString::Printf("Object census: QPlayerController %d (-2)\n", controllersBefore - 2));
    // a class whose count stayed is not named
    EXPECT_EQ(CensusOf("QAIWorld"), FString());
}
