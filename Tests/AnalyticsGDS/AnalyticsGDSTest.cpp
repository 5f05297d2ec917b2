// The telemetry module: off without -QAnalytics, and with it on it keeps what it is sent, the oldest
// dropped past its limit.
#include "AnalyticsGDS.h"
#include "Core/Misc/CommandLine.h"

#include <gtest/gtest.h>

namespace
{
// The command line for the scope, and the module started again under it.
class FScopedAnalyticsCommandLine
{
public:
    explicit FScopedAnalyticsCommandLine(const char* commandLine) : m_previous(FCommandLine::Get())
    {
        FCommandLine::Set(commandLine);
        FAnalyticsGDS::ResetForTests();
    }
    ~FScopedAnalyticsCommandLine()
    {
        FCommandLine::Set(*m_previous);
        FAnalyticsGDS::ResetForTests();
    }

private:
    FString m_previous;
};
}  // namespace

TEST(AnalyticsGDSTest, TelemetryIsOffWithoutTheSwitchAndNothingIsKept)
{
    FScopedAnalyticsCommandLine commandLine("-log");
    FAnalyticsGDS& module = FAnalyticsGDS::Get();
    EXPECT_FALSE(module.IsTelemetryEnabled());
    module.RecordPlayerSnapshot(1, FQAnalyticsPlayerInfo());
    module.RecordSkillUnlocked(1, FQAnalyticsPlayerInfo(), 5);
    module.RecordServerSnapshot("id", FQAnalyticsServerStatus());
    module.RecordPlayerDied(1, FQAnalyticsDamageInfo(), 1.0f, FVector::ZeroVector, 0, 0, FQAnalyticsPlayerInfo());
    module.RecordAISpawn("id", "Position", 1);
    EXPECT_TRUE(module.GetRecordedEvents().IsEmpty());
}

TEST(AnalyticsGDSTest, WithTheSwitchEveryEventIsKeptWithWhatItCarries)
{
    for (const char* line : {"-QAnalytics", "/qanalytics"})
    {
        SCOPED_TRACE(line);
        FScopedAnalyticsCommandLine commandLine(line);
        FAnalyticsGDS& module = FAnalyticsGDS::Get();
        ASSERT_TRUE(module.IsTelemetryEnabled());
        FQAnalyticsPlayerInfo info;
        info.m_level = 7;
        module.RecordSkillUnlocked(42, info, 0x737F1923u);
        FQAnalyticsDamageInfo damage;
        damage.m_damageTypeCrc = 9;
        damage.m_damage = 12.5f;
        module.RecordPlayerDied(42, damage, 30.0f, FVector(1, 2, 3), 77, 43, info);
        FQAnalyticsServerStatus status;
        status.m_numAIs = 3;
        module.RecordServerSnapshot("SERVER", status);

        const TArray<FQAnalyticsRecordedEvent>& events = module.GetRecordedEvents();
        ASSERT_EQ(events.Num(), 3);
        EXPECT_EQ(events[0].m_kind, FQAnalyticsRecordedEvent::EKind::SkillUnlocked);
        EXPECT_EQ(events[0].m_playerId, 42u);
        EXPECT_EQ(events[0].m_player.m_level, 7);
        EXPECT_EQ(events[0].m_skillCrc, 0x737F1923u);
        EXPECT_EQ(events[1].m_kind, FQAnalyticsRecordedEvent::EKind::PlayerDied);
        EXPECT_EQ(events[1].m_damage.m_damageTypeCrc, 9u);
        EXPECT_EQ(events[1].m_damage.m_damage, 12.5f);
        EXPECT_EQ(events[1].m_killerLocation, FVector(1, 2, 3));
        EXPECT_EQ(events[1].m_killerCrc, 77u);
        EXPECT_EQ(events[1].m_killerId, 43u);
        EXPECT_EQ(events[1].m_player.m_level, 0);  // the killer's info is not read
        EXPECT_EQ(events[2].m_serverId, "SERVER");
        EXPECT_EQ(events[2].m_serverStatus.m_numAIs, 3);
    }
}

TEST(AnalyticsGDSTest, AFreshRecordIsZeroWithAUnitCornerInItsRotation)
{
    const FQAnalyticsPlayerInfo info;
    for (int32 row = 0; row < 4; ++row)
    {
        for (int32 column = 0; column < 4; ++column)
        {
            EXPECT_EQ(info.m_position.m_rotation.M[row][column], row == 3 && column == 3 ? 1.0f : 0.0f);
        }
    }
    EXPECT_EQ(info.m_position.m_mapCrc, 0u);
    EXPECT_TRUE(info.m_learnedSkillCrcs.IsEmpty());
}

TEST(AnalyticsGDSTest, OnlyTheNewestEventsAreKept)
{
    FScopedAnalyticsCommandLine commandLine("-QAnalytics");
    FAnalyticsGDS& module = FAnalyticsGDS::Get();
    for (int32 i = 0; i < FAnalyticsGDS::MaxRecordedEvents + 10; ++i) module.RecordPlayerSnapshot(static_cast<uint64>(i), FQAnalyticsPlayerInfo());
    ASSERT_EQ(module.GetRecordedEvents().Num(), FAnalyticsGDS::MaxRecordedEvents);
    EXPECT_EQ(module.GetRecordedEvents()[0].m_playerId, 10u);
    EXPECT_EQ(module.GetRecordedEvents().Last().m_playerId, static_cast<uint64>(FAnalyticsGDS::MaxRecordedEvents + 9));
}
