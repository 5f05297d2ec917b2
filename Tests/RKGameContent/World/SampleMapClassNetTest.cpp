// The sample map's player pawn carries the player class component with the sample classes, skills
// and feats tables: on a dedicated server with two players' machines, a player whose profile names
// the class Speeder and two class skills gets the class with its default skills and their feats, the
// class reaches both machines and the class skills only his own, and an unlock on his machine spends
// a skill point on the server.
#include "Components/QPlayerCharacterPersistenceComponent.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "CoreGame/QRKGameSingleton.h"
#include "Engine/Engine.h"
#include "Pawn/QPawnPlayer.h"
#include "Profile/QRKProfileManager.h"
#include "RPG/QCharacterClassDataTableRow.h"
#include "RPG/QFeatsComponent.h"
#include "RPG/QPlayerCharacterClassComponent.h"
#include "RPG/QSkillsComponent.h"
#include "SaveGame/QCharacterProfileSaveGame.h"
#include "TestUtilities/SampleMapNetFixture.h"
#include "VoiceLines/QPlayVoiceLinesComponent.h"

#include <gtest/gtest.h>

namespace
{
class SampleMapClassNetTest : public FSampleMapNetTest
{
protected:
    UQPlayerCharacterClassComponent* Class(int32 client) const
    {
        AQPawn* pawn = ServerPawn(client);
        return pawn ? Cast<UQPlayerCharacterClassComponent>(pawn->GetCharacterClassComponent()) : nullptr;
    }
    static TArray<FName> Learned(const AQPawn* pawn)
    {
        TArray<FName> names;
        for (const FString& name : pawn->m_skillsComponent->GetAllLearnedSkills()) names.Add(FName(name));
        return names;
    }
};

TEST_F(SampleMapClassNetTest, ASpeederProfileGivesTheSamplePawnItsClassSkillsAndFeatsAndAnUnlockCostsAPoint)
{
    // the profile every client of this process sends: a Speeder with one unlocked class skill and one
    // the class does not have (a profile is outside input: it is granted like any class skill)
    UQRKGameSingleton* singleton = GEngine ? Cast<UQRKGameSingleton>(GEngine->GameSingleton) : nullptr;
    ASSERT_NE(singleton, nullptr);
    UQCharacterProfileSaveGame* profile = singleton->GetProfileManager()->GetCurrentCharacterProfile(true);
    ASSERT_NE(profile, nullptr);
    profile->m_saveData.m_selectedClassName = FName("Speeder");
    profile->m_saveData.m_classSkillsAdded = {FName("Speeder_Evade"), FName("Support_Medic")};
    StartPlayers(2);

    AQPawn* pawn = ServerPawn(0);
    ASSERT_NE(pawn, nullptr);
    UQPlayerCharacterClassComponent* classes = Class(0);
    ASSERT_NE(classes, nullptr) << "the sample player pawn carries the player class component";
    EXPECT_EQ(classes->GetAppliedClass(), FName("Speeder"));
    ASSERT_NE(classes->m_classesDataTableToLookUp, nullptr) << *WarningText("LogContent");
    ASSERT_NE(pawn->m_skillsComponent->GetDataTable(), nullptr);
    ASSERT_EQ(pawn->m_featsComponent->m_featsDataTablesToLookUp.Num(), 1);
    const FQS_CharacterClassDataTableRow* speederRow = classes->FindClassRow(FName("Speeder"));
    ASSERT_NE(speederRow, nullptr);
    EXPECT_EQ(speederRow->m_defaultSkills, FString("Speeder_Dash_1;Speeder_Sprint"));
    const TArray<FName> expected = {FName("Speeder_Dash_1"), FName("Speeder_Sprint"), FName("Speeder_Evade"), FName("Support_Medic")};
    EXPECT_EQ(classes->m_skillsAdded, expected);
    EXPECT_EQ(Learned(pawn), expected);
    for (const char* feat : {"Feat_SpeederDash", "Feat_SpeederSprint", "Feat_SpeederEvade", "Feat_SupportMedic"})
        EXPECT_TRUE(pawn->m_featsComponent->HasFeat(FName(feat))) << feat;
    EXPECT_EQ(pawn->GetPlayVoiceLineComponent()->GetGenericVoiceOverCharacterName(), FName("Speeder"));
    AQPlayerReplicationInfo* state = pawn->GetQPRI();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->GetSelectedClassName(), FName("Speeder"));

    AdvanceSeconds(1.5f);
    UQPlayerCharacterClassComponent* own = SeenBy(0, classes);
    UQPlayerCharacterClassComponent* other = SeenBy(1, classes);
    ASSERT_TRUE(own && other);
    EXPECT_EQ(own->GetAppliedClass(), FName("Speeder"));
    EXPECT_EQ(other->GetAppliedClass(), FName("Speeder"));
    EXPECT_EQ(own->m_skillsAdded, expected);
    EXPECT_EQ(other->GetReplicatedSkills().Num(), 0) << "the class skills reach only their owner";
    EXPECT_TRUE(Cast<AQPawn>(own->GetOwner())->m_featsComponent->HasFeat(FName("Feat_SpeederDash"))) << "the feats reach the clients";

    // an unlock on the player's machine: the server checks it and spends the point there
    EXPECT_TRUE(own->UnlockClassSkill(FName("Serum_Vigour"), true));
    TickFrames(4);
    EXPECT_FALSE(classes->HasSkill(FName("Serum_Vigour"))) << "no point to spend";
    state->GiveSkillPoints(1);
    AdvanceSeconds(1.5f);
    EXPECT_TRUE(own->UnlockClassSkill(FName("Serum_Vigour"), true));
    TickFrames(4);
    EXPECT_TRUE(classes->HasSkill(FName("Serum_Vigour")));
    EXPECT_EQ(state->GetAvailableSkillPoints(), 0);
    EXPECT_TRUE(pawn->m_featsComponent->HasFeat(FName("Feat_SerumVigour")));
}
}  // namespace
