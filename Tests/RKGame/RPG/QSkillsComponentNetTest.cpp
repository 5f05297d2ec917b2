// The skills component on a dedicated server with two headless clients: skills grant their feats,
// level suffixes replace or refuse, the learned names reach only the owning client, and the server
// refuses a client's own changes unless it allows the player cheats.
#include "RKGame/Pawn/PawnDamageTestSupport.h"
#include "RKGame/RPG/FeatTestSupport.h"
#include "RKGame/RPG/SkillTestSupport.h"

#include "Net/NetConnection.h"

#include <gtest/gtest.h>

#include <vector>

// Each test starts a server, hands every copy of the component the same skills table, changes
// skills on the server or through a client's copy, and ticks frames before it compares the
// machines. A skill's row names the feats it grants, so the tests look at the learned set, the
// replicated name list and the pawn's feats component together. The tables have to be given after
// the players have joined, because the helpers look the components up through existing pawns.
// Level parsing is tested alone, without a server.
class QSkillsComponentNetTest : public FPawnDamageNetTest
{
protected:
    // The feats table is registered here, before a test calls StartServer, so the feats components
    // of pawns spawned later find it.
    void SetUp() override
    {
        FPawnDamageNetTest::SetUp();
        m_tables.UseForNewComponents({m_tables.Make({{"F1", "OnAcquire()", "", ""},
                                                     {"F2", "OnAcquire()", "", ""},
                                                     {"F3", "OnAcquire()", "", ""},
                                                     {"FX", "OnAcquire()", "", ""},
                                                     {"A", "OnAcquire()", "", ""},
                                                     {"B", "OnAcquire()", "", ""}})});
        // Dash_1 to Dash_3 form one family with one feat each, so the feats show which level is
        // held. Blank has a piece of only a space between its semicolons, and Quiet grants
        // nothing. Dash_9 and Nope are left out on purpose: the tests use them as names without a
        // row.
        m_skills = MakeTestSkillTable({{"Dash_1", "F1"},
                                       {"Dash_2", "F2"},
                                       {"Dash_3", "F3"},
                                       {"Dash_Extra_1", "FX"},
                                       {"Dash_A", "A"},
                                       {"Blank", "A; ;B"},
                                       {"Quiet"}});
    }
    void TearDown() override
    {
        m_tables.Release();
        FPawnDamageNetTest::TearDown();
    }
    // Every machine's skills component of every player reads the table, as the pawn's content sets it.
    void GiveTables()
    {
        // Call this only once the clients have pawns: the server's component is used without a
        // null check, while a client that has no copy of some player's component is skipped.
        for (int32 of = 0; of < NumClients(); ++of)
        {
            Skills(of)->SetDataTable(m_skills);
            for (int32 client = 0; client < NumClients(); ++client)
            {
                if (UQSkillsComponent* copy = ClientSkills(client, of)) copy->SetDataTable(m_skills);
            }
        }
    }
    // An ASSERT in here returns from this helper only, so the calling test has to wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void JoinWithACheatPlayer()
    {
        // The server starts without clients so that the cheat list and the admin password are in
        // place before client 0 joins with them. Client 1 joins without options and is the
        // ordinary player.
        StartServer(0);
        GameMode()->m_cheatPlayerIds = {"id-0"};
        GameMode()->m_adminPassword = "test-admin";
        ASSERT_EQ(AddClient("Name=Player0?AdminPassword=test-admin"), 0);
        ASSERT_EQ(AddClient(), 1);
        TickFrames(3);
        ASSERT_NE(ServerPawn(0), nullptr);
        ASSERT_NE(ServerPawn(1), nullptr);
        GiveTables();
    }
    UQSkillsComponent* Skills(int32 client) const { return ServerPawn(client)->m_skillsComponent; }
    // The first argument is the machine to look on, the second the player whose component is
    // wanted. The result can be null when that machine has no copy.
    UQSkillsComponent* ClientSkills(int32 client, int32 of) const { return FindClientCopy(client, Skills(of)); }
    static TArray<FString> Learned(const UQSkillsComponent* skills) { return skills->GetAllLearnedSkills(); }

    FQTestFeatTables m_tables;
    UQDataTable* m_skills = nullptr;
};

// The cases share one server and one pawn, so each starts by removing what the last one left.
TEST_F(QSkillsComponentNetTest, LevelSuffixesReplaceLowerLevelsAndRefuseLowerOnes)
{
    StartServer(1);
    GiveTables();
    struct FCase
    {
        const char* m_name;
        TArray<FName> m_adds;
        std::vector<bool> m_results;
        TArray<FString> m_learned;
        TArray<FName> m_feats;
    };
    // In the first case Dash_1 grants F1, then Dash_3 takes its place: F1 goes and only F3 is
    // left. A refused lower level returns false, whereas adding a held skill again returns true
    // without a second entry or a second feat.
    const FCase cases[] = {
        {"a higher level replaces the lower one and its feats", {FName("Dash_1"), FName("Dash_3")}, {true, true}, {"Dash_3"}, {FName("F3")}},
        {"a lower level is refused while a higher one is held", {FName("Dash_3"), FName("Dash_2")}, {true, false}, {"Dash_3"}, {FName("F3")}},
        {"a shared base with a word after it counts as level 0", {FName("Dash_Extra_1"), FName("Dash_2")}, {true, true}, {"Dash_2"}, {FName("F2")}},
        {"a suffix that is no number has no level", {FName("Dash_1"), FName("Dash_A")}, {true, true}, {"Dash_1", "Dash_A"}, {FName("F1"), FName("A")}},
        {"a name without a row is not learned", {FName("Dash_9")}, {false}, {}, {}},
        {"the same skill again is held already", {FName("Dash_2"), FName("Dash_2")}, {true, true}, {"Dash_2"}, {FName("F2")}},
    };
    UQSkillsComponent* skills = Skills(0);
    UQFeatsComponent* feats = ServerPawn(0)->m_featsComponent;
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // Learned returns an array of its own, so removing skills does not change the one being
        // walked.
        for (const FString& learned : Learned(skills)) skills->RemoveSkill(FName(learned));
        // Also proves that removal took the feats of the previous case; leftovers would spoil the
        // comparison below.
        ASSERT_TRUE(feats->GetFeatNames().IsEmpty());
        // The loop below indexes the results by the position of the add, so both lists must have
        // the same length.
        ASSERT_EQ(static_cast<size_t>(c.m_adds.Num()), c.m_results.size());
        for (int32 i = 0; i < c.m_adds.Num(); ++i) EXPECT_EQ(skills->AddSkill(c.m_adds[i]), static_cast<bool>(c.m_results[static_cast<size_t>(i)])) << *c.m_adds[i].ToString();
        EXPECT_EQ(Learned(skills), c.m_learned);
        EXPECT_EQ(feats->GetFeatNames(), c.m_feats);
        // The replicated list holds names and the learned set strings, so the expected strings are
        // turned into names; the order has to match too.
        TArray<FName> listed;
        for (const FQReplicatedName& item : skills->GetReplicatedSkills().Items) listed.Add(item.m_name);
        TArray<FName> expected;
        for (const FString& name : c.m_learned) expected.Add(FName(name));
        EXPECT_EQ(listed, expected) << "the player's list follows the learned set";
    }
}

TEST_F(QSkillsComponentNetTest, LevelsAreReadFromTheLastUnderscore)
{
    struct FCase
    {
        const char* m_name;
        bool m_hasLevel;
        const char* m_base;
        int32 m_level;
    };
    // The base keeps its underscore: Dash_Extra_12 splits into Dash_Extra_ and 12. Text after the
    // underscore must read as one number, so Dash_1.5 is cut to 1 while Dash_1.2.3 and the bare
    // Dash_ have no level.
    const FCase cases[] = {{"Dash_3", true, "Dash_", 3},     {"Dash_Extra_12", true, "Dash_Extra_", 12}, {"Dash_A", false, "", 0},
                           {"Dash", false, "", 0},           {"Dash_", false, "", 0},                    {"Dash_-2", true, "Dash_", -2},
                           {"Dash_1.5", true, "Dash_", 1},   {"Dash_1.2.3", false, "", 0},               {"Dash_200", true, "Dash_", 200}};
    for (const FCase& c : cases)
    {
        FString base;
        int32 level = 0;
        EXPECT_EQ(UQSkillsComponent::GetSkillLevel(c.m_name, base, level), c.m_hasLevel) << c.m_name;
        // Without a level, only the false result is part of the test; what base and level then
        // hold is left open.
        if (!c.m_hasLevel) continue;
        EXPECT_EQ(base, FString(c.m_base)) << c.m_name;
        EXPECT_EQ(level, c.m_level) << c.m_name;
    }
}

TEST_F(QSkillsComponentNetTest, BlankFeatPiecesAskForTheEmptyNameOnceAndTheRestIsGranted)
{
    StartServer(1);
    GiveTables();
    UQSkillsComponent* skills = Skills(0);
    ASSERT_TRUE(skills->AddSkill(FName("Blank")));
    const FQLearnedSkill* skill = skills->FindLearnedSkill(FName("Blank"));
    ASSERT_NE(skill, nullptr);
    // The row text "A; ;B" splits into three pieces, and the middle one becomes NAME_None. The
    // skill records all three as asked for, but the feats component ends up with A and B only.
    EXPECT_EQ(skill->m_grantedFeats, (TArray<FName>{FName("A"), NAME_None, FName("B")})) << "the blank piece is asked for once";
    EXPECT_EQ(ServerPawn(0)->m_featsComponent->GetFeatNames(), (TArray<FName>{FName("A"), FName("B")}));
    EXPECT_EQ(skills->GetTooltipForSkill(FName("Blank")).ToString(), FString("About Blank"));
    EXPECT_EQ(skills->GetTooltipForSkill(FName("Nothing")).ToString(), FString("Unknown skill"));
    EXPECT_EQ(skills->GetAllLearnedSkillsAsString(), FString("   Blank\n"));

    // Cleared so that the count covers only the next removal. Dash_1 has a row but was not
    // learned, so the warning is about not holding it.
    m_log.Clear();
    skills->RemoveSkill(FName("Dash_1"));
    EXPECT_EQ(m_log.Count("UQSkillsComponent::RemoveSkillInternal() : cannot remove skill Dash_1 that you don't have", "LogQSkill", ELogVerbosity::Warning), 1);
    skills->RemoveSkill(FName("Blank"));
    EXPECT_TRUE(ServerPawn(0)->m_featsComponent->GetFeatNames().IsEmpty()) << "forgetting takes the feats";
}

TEST_F(QSkillsComponentNetTest, LearnedSkillsReachOnlyTheOwningClient)
{
    StartServer(2);
    GiveTables();
    UQSkillsComponent* own = ClientSkills(0, 0);
    // Client 1 has a copy of player 0's component too; the test is that the component exists there
    // while its list stays empty.
    UQSkillsComponent* other = ClientSkills(1, 0);
    ASSERT_TRUE(own && other);
    UNetConnection* otherConnection = ServerConnectionOf(1);
    ASSERT_NE(otherConnection, nullptr);
    // the most an idle frame sends it (the player states' and pawns' own updates come and go)
    TickFrames(5);
    uint64 idle = 0;
    uint64 before = 0;
    for (int32 frame = 0; frame < 8; ++frame)
    {
        before = otherConnection->OutBytes;
        Tick();
        // Keeps the largest single frame, not the sum, because the skill's frame below is compared
        // with one frame.
        idle = FMath::Max(idle, otherConnection->OutBytes - before);
    }

    // a skill without feats (the owned feats reach everyone)
    before = otherConnection->OutBytes;
    ASSERT_TRUE(Skills(0)->AddSkill(FName("Quiet")));
    // Exactly one frame, to match how the idle frames were measured. The bytes are only an upper
    // bound; the empty list on the other client's copy further down checks the content.
    Tick();
    EXPECT_LE(otherConnection->OutBytes - before, idle) << "the other player's connection carries nothing of it";
    // Quiet is taken back so that the owner's list is expected to hold Dash_1 alone.
    Skills(0)->RemoveSkill(FName("Quiet"));
    ASSERT_TRUE(Skills(0)->AddSkill(FName("Dash_1")));
    TickFrames(2);
    EXPECT_EQ(Learned(own), TArray<FString>{"Dash_1"});
    // Asked of the pawn on client 0's own machine, so the feat has to be present there and not
    // just on the server.
    EXPECT_TRUE(own->GetOwner() && Cast<AQPawn>(own->GetOwner())->m_featsComponent->HasFeat(FName("F1"))) << "the owner's feats follow";
    EXPECT_TRUE(Learned(other).IsEmpty());
    EXPECT_EQ(other->GetReplicatedSkills().Num(), 0);

    ASSERT_TRUE(Skills(0)->AddSkill(FName("Dash_3")));
    TickFrames(3);
    EXPECT_EQ(Learned(own), TArray<FString>{"Dash_3"}) << "the replaced level goes on the owner's machine too";
    Skills(0)->RemoveSkill(FName("Dash_3"));
    TickFrames(3);
    EXPECT_TRUE(Learned(own).IsEmpty());
}

TEST_F(QSkillsComponentNetTest, AClientsOwnChangesAreRefusedUnlessTheServerAllowsItCheats)
{
    ASSERT_NO_FATAL_FAILURE(JoinWithACheatPlayer());
    ASSERT_TRUE(Skills(1)->AddSkill(FName("Dash_1")));
    TickFrames(3);
    UQSkillsComponent* plain = ClientSkills(1, 1);
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(Learned(plain), TArray<FString>{"Dash_1"});

    // stand in for a modified client: the calls sent as they are
    plain->ServerAddSkill(FName("Dash_3"));
    plain->ServerRemoveSkill(FName("Dash_1"));
    TickFrames(3);
    EXPECT_EQ(Learned(Skills(1)), TArray<FString>{"Dash_1"});
    EXPECT_EQ(CountRefusals("LogQSkill", "ServerAddSkill", "skills come from the server's own rules"), 1);
    EXPECT_EQ(CountRefusals("LogQSkill", "ServerRemoveSkill", "only the server takes skills"), 1);

    // an honest client's own add is its prediction only; the next list takes it back
    ASSERT_TRUE(plain->AddSkill(FName("Dash_A")));
    TickFrames(3);
    EXPECT_EQ(Learned(Skills(1)), TArray<FString>{"Dash_1"});
    EXPECT_EQ(CountRefusals("LogQSkill", "ServerAddSkill", ""), 1) << "an honest client sends nothing";
    // A server change sends a new list. Dash_2 replaces Dash_1 on it and Dash_A was never on it,
    // so the client ends with Dash_2 alone.
    ASSERT_TRUE(Skills(1)->AddSkill(FName("Dash_2")));
    TickFrames(3);
    EXPECT_EQ(Learned(plain), TArray<FString>{"Dash_2"});

    // the cheat player's calls are taken; a name without a row stays on the list and fails on both sides
    UQSkillsComponent* cheater = ClientSkills(0, 0);
    ASSERT_NE(cheater, nullptr);
    // Earlier log lines are dropped so that the errors counted below come from the cheat player's
    // calls alone.
    m_log.Clear();
    cheater->ServerAddSkill(FName("Dash_1"));
    cheater->ServerAddSkill(FName("Nope"));
    TickFrames(3);
    EXPECT_EQ(Learned(Skills(0)), TArray<FString>{"Dash_1"});
    // The replicated list and the learned set differ here: Nope is on the list but is not learned.
    // The owning client tries the same name when the list arrives, which gives the second error.
    EXPECT_TRUE(Skills(0)->GetReplicatedSkills().Contains(FName("Nope")));
    EXPECT_EQ(Learned(cheater), TArray<FString>{"Dash_1"});
    EXPECT_EQ(m_log.Count("UQSkillsComponent::AddSkillInternal() : could not find the skill named Nope", "LogQSkill", ELogVerbosity::Error), 2)
        << "the server and the owner's client";
    cheater->ServerRemoveSkill(FName("Dash_1"));
    TickFrames(3);
    EXPECT_TRUE(Learned(Skills(0)).IsEmpty());
}
