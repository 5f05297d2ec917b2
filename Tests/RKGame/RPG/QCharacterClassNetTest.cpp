// The character class of player pawns on a dedicated server with two headless clients: a player
// joins with a profile of class Speeder and two class skills; the class's default skills come with
// their feats, the class reaches everyone and its skills only their owner; unlocking spends a skill
// point on the server; the respec refunds what was paid and leaves only the defaults on the pawn; the
// server refuses a client's own class-skill changes; the class mesh follows class and perspective, and
// its new animation hears what the hands hold.
#include "RKGame/RPG/FeatTestSupport.h"
#include "RKGame/RPG/SkillTestSupport.h"
#include "RKGame/TestSupport/ProgressionNetTest.h"

#include "Animation/AnimInstance.h"
#include "Animation/QAnimGraphInstance.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "Engine/SkeletalMesh.h"
#include "Inventory/QEquippableActor.h"
#include "Inventory/QInventory.h"
#include "Net/NetConnection.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RPG/QCharacterClassComponent.h"
#include "RPG/QPlayerCharacterClassComponent.h"
#include "SaveGame/QCharacterProfileSaveGame.h"
#include "VoiceLines/QPlayVoiceLinesComponent.h"

#include <gtest/gtest.h>

namespace
{
class UQTestClassAnim1P : public UAnimInstance
{
    DECLARE_CLASS(UQTestClassAnim1P, UAnimInstance)
public:
    using Super::Super;
};
class UQTestClassAnim3P : public UAnimInstance
{
    DECLARE_CLASS(UQTestClassAnim3P, UAnimInstance)
public:
    using Super::Super;
};
// The game's animation class as a class mesh uses it; writes down the hand events it hears.
class UQTestClassHandsAnim : public UQAnimGraphInstance
{
    DECLARE_CLASS(UQTestClassHandsAnim, UQAnimGraphInstance)
public:
    using Super::Super;
    void OnItemActivated(AQEquippableActor* actor, float activationTime, bool inOffHand, bool isFuryWeapon) override
    {
        m_events.Add(FString::Printf("activated %s %.1f off=%d fury=%d", actor ? *actor->GetName() : TEXT("none"), activationTime, inOffHand ? 1 : 0,
                                     isFuryWeapon ? 1 : 0));
    }
    void OnEquippedItemChanged(AQEquippableActor* actor, bool inOffHand) override
    {
        m_events.Add(FString::Printf("equipped %s off=%d", actor ? *actor->GetName() : TEXT("none"), inOffHand ? 1 : 0));
    }
    TArray<FString> m_events;
};

// The tables and class data the content gives player pawns; set by the fixture before pawns exist.
struct FQTestClassContent
{
    UQDataTable* m_feats = nullptr;
    UQDataTable* m_skills = nullptr;
    UQDataTable* m_classes = nullptr;
    TArray<FQPlayerCharacterClassData> m_classMeshes;
};
FQTestClassContent& TestClassContent()
{
    static FQTestClassContent content;
    return content;
}

// A player pawn as the game's player blueprints make it: a player class component, the tables.
class AQTestClassPawn : public AQPawnPlayer
{
    DECLARE_CLASS(AQTestClassPawn, AQPawnPlayer)
public:
    explicit AQTestClassPawn(const FObjectInitializer& init) : Super(init)
    {
        m_classComponent = CreateDefaultSubobject<UQPlayerCharacterClassComponent>("CharacterClassComponent");
        const FQTestClassContent& content = TestClassContent();
        if (content.m_feats && m_featsComponent) m_featsComponent->m_featsDataTablesToLookUp = {content.m_feats};
        if (m_skillsComponent) m_skillsComponent->SetDataTable(content.m_skills);
        m_classComponent->m_classesDataTableToLookUp = content.m_classes;
        m_classComponent->m_generalSkillsDataTable = content.m_skills;
        m_classComponent->m_classMeshes = content.m_classMeshes;
    }
    // Stands in for the death: the pawn counts as dead while set.
    bool IsDead() const override { return m_standInDead || Super::IsDead(); }
    UQPlayerCharacterClassComponent* m_classComponent = nullptr;
    bool m_standInDead = false;
};

// Counts the process-wide class-mesh notifications of one component.
struct FQMeshNotifications
{
    explicit FQMeshNotifications(UQPlayerCharacterClassComponent* component) : m_component(component)
    {
        m_handle = UQPlayerCharacterClassComponent::OnAnyClassMeshSet.AddLambda([this](UQPlayerCharacterClassComponent* from, bool bChanged) {
            if (from == m_component) m_changed.Add(bChanged);
        });
    }
    ~FQMeshNotifications() { UQPlayerCharacterClassComponent::OnAnyClassMeshSet.Remove(m_handle); }
    UQPlayerCharacterClassComponent* m_component;
    FDelegateHandle m_handle;
    TArray<bool> m_changed;
};

USkeletalMesh* MakeTestMesh(const char* packagePath, const char* name)
{
    UPackage* package = CreatePackage(nullptr, packagePath);
    USkeletalMesh* mesh = FindObject<USkeletalMesh>(package, name);
    if (!mesh) mesh = NewObject<USkeletalMesh>(package, USkeletalMesh::StaticClass(), FName(name), RF_Public | RF_Standalone);
    mesh->AddToRoot();
    return mesh;
}

FQGenericBlob MakeClassProfile(FName className, const TArray<FName>& classSkills)
{
    UQCharacterProfileSaveGame* profile = NewObject<UQCharacterProfileSaveGame>(GetTransientPackage());
    profile->m_saveData.m_characterName = "Rook";
    profile->m_saveData.m_selectedClassName = className;
    profile->m_saveData.m_classSkillsAdded = classSkills;
    FQGenericBlob blob;
    profile->SerializeToBlob(blob, true);
    return blob;
}

TArray<FName> Names(const FQFastNameArray& list)
{
    TArray<FName> names;
    for (const FQReplicatedName& item : list.Items) names.Add(item.m_name);
    return names;
}

TArray<FName> Learned(const AQPawn* pawn)
{
    TArray<FName> names;
    for (const FString& name : pawn->m_skillsComponent->GetAllLearnedSkills()) names.Add(FName(name));
    return names;
}
}  // namespace

IMPLEMENT_CLASS(UQTestClassAnim1P, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestClassAnim3P, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestClassHandsAnim, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestClassPawn, "/Script/RKGameTests", CLASS_None)

class QCharacterClassNetTest : public FProgressionNetTest
{
protected:
    void SetUp() override
    {
        FProgressionNetTest::SetUp();
        FQTestClassContent& content = TestClassContent();
        content.m_feats = m_featTables.Make({{"FeatDash", "OnAcquire()", "", ""},
                                             {"FeatSprint", "OnAcquire()", "", ""},
                                             {"FeatJump", "OnAcquire()", "", ""},
                                             {"FeatRoll", "OnAcquire()", "", ""},
                                             {"FeatSerum", "OnAcquire()", "", ""}});
        content.m_skills = MakeTestSkillTable({{"Dash", "FeatDash"},
                                               {"Sprint", "FeatSprint"},
                                               {"Jump", "FeatJump"},
                                               {"Roll", "FeatRoll"},
                                               {"Serum", "FeatSerum", "serumskill"},
                                               {"Kick"}});
        content.m_classes = MakeTestClassTable({{"Speeder", "Dash;;Sprint", "Jump;Roll;Serum;Loose"}, {"Berserker", "Kick", "Roll"}, {"Plain"}});
        m_mesh3P = MakeTestMesh("/Game/Tests/Classes/SK_Speeder3P", "SK_Speeder3P");
        m_mesh1P = MakeTestMesh("/Game/Tests/Classes/SK_Speeder1P", "SK_Speeder1P");
        FQPlayerCharacterClassData speeder;
        speeder.m_className = FName("Speeder");
        speeder.m_skeletalMesh3P = TAssetPtr<USkeletalMesh>(m_mesh3P);
        speeder.m_animBlueprint3P = TAssetSubclassOf<UObject>(UQTestClassAnim3P::StaticClass());
        speeder.m_skeletalMesh1P = TAssetPtr<USkeletalMesh>(m_mesh1P);
        speeder.m_animBlueprint1P = TAssetSubclassOf<UObject>(UQTestClassAnim1P::StaticClass());
        FQPlayerCharacterClassData berserker = speeder;
        berserker.m_className = FName("Berserker");
        berserker.m_voiceOverCharacterName = FName("Brute");
        content.m_classMeshes = {speeder, berserker};
    }
    void TearDown() override
    {
        FProgressionNetTest::TearDown();
        TestClassContent() = FQTestClassContent();
        m_featTables.Release();
        m_mesh3P->RemoveFromRoot();
        m_mesh1P->RemoveFromRoot();
    }
    // Client 0 joins with a Speeder profile holding Jump and Roll, client 1 with a Berserker one;
    // client 0 is a cheat player when asked.
    void Join(bool firstCheats = false)
    {
        StartServer(0);
        GameMode()->DefaultPawnClass = AQTestClassPawn::StaticClass();
        if (firstCheats)
        {
            GameMode()->m_cheatPlayerIds = {"id-0"};
            GameMode()->m_adminPassword = "test-admin";
        }
        ASSERT_EQ(AddClientWithProfile(MakeClassProfile(FName("Speeder"), {FName("Jump"), FName("Roll")}),
                                       firstCheats ? "Name=Player0?AdminPassword=test-admin" : ""),
                  0);
        ASSERT_EQ(AddClientWithProfile(MakeClassProfile(FName("Berserker"), {})), 1);
        TickFrames(5);
        ASSERT_NE(Pawn(0), nullptr);
        ASSERT_NE(Pawn(1), nullptr);
    }
    AQTestClassPawn* Pawn(int32 client) const { return Cast<AQTestClassPawn>(ServerControllerOf(client)->GetPawn()); }
    UQPlayerCharacterClassComponent* Class(int32 client) const { return Pawn(client)->m_classComponent; }
    UQPlayerCharacterClassComponent* ClientClass(int32 client, int32 of) const { return FindClientCopy(client, Class(of)); }

    FQTestFeatTables m_featTables;
    USkeletalMesh* m_mesh3P = nullptr;
    USkeletalMesh* m_mesh1P = nullptr;
};

TEST_F(QCharacterClassNetTest, APlayerJoiningWithASpeederProfileGetsItsClassSkillsFeatsVoiceAndThirdPersonMesh)
{
    ASSERT_NO_FATAL_FAILURE(Join());
    AQTestClassPawn* pawn = Pawn(0);
    UQPlayerCharacterClassComponent* classes = Class(0);
    const TArray<FName> expected = {FName("Dash"), FName("Sprint"), FName("Jump"), FName("Roll")};
    EXPECT_EQ(classes->GetAppliedClass(), FName("Speeder"));
    EXPECT_EQ(classes->GetPlayerClassIndex(), 1);
    EXPECT_EQ(classes->m_skillsAdded, expected) << "the defaults of \"Dash;;Sprint\", then the profile's";
    EXPECT_EQ(Learned(pawn), expected);
    EXPECT_EQ(pawn->m_featsComponent->GetFeatNames(), (TArray<FName>{FName("FeatDash"), FName("FeatSprint"), FName("FeatJump"), FName("FeatRoll")}));
    EXPECT_EQ(classes->GetUnlockableSkills(), (TArray<FName>{FName("Jump"), FName("Roll"), FName("Serum"), FName("Loose")}));
    AQPlayerReplicationInfo* state = ServerState(0);
    EXPECT_EQ(state->GetSelectedClassName(), FName("Speeder"));
    TArray<FName> stateSkills = Names(state->GetClassSkillsAdded());
    stateSkills.Sort([](const FName& a, const FName& b) { return a.ToString() < b.ToString(); });
    EXPECT_EQ(stateSkills, (TArray<FName>{FName("Dash"), FName("Jump"), FName("Roll"), FName("Sprint")})) << "the profile's and the defaults";
    EXPECT_EQ(pawn->GetPlayVoiceLineComponent()->GetGenericVoiceOverCharacterName(), FName("Speeder"));
    EXPECT_EQ(pawn->GetPlayVoiceLineComponent()->GetGenericVoiceOverGender(), 0);
    EXPECT_EQ(Pawn(1)->GetPlayVoiceLineComponent()->GetGenericVoiceOverCharacterName(), FName("Brute")) << "the class data's voice";

    // on the dedicated server: only the third-person pair was asked for, and the pawn wears it
    EXPECT_EQ(pawn->GetMesh()->GetSkeletalMesh(), m_mesh3P);
    EXPECT_EQ(pawn->GetMesh()->GetAnimClass(), UQTestClassAnim3P::StaticClass());
    EXPECT_TRUE(classes->IsThirdPersonMeshApplied());
    EXPECT_EQ(classes->GetCachedMesh(true), nullptr) << "the first-person mesh was never asked for";

    // the class reaches both clients and the player state (updated once a second); the class skills
    // only their owner
    AdvanceSeconds(1.5f);
    for (int32 client = 0; client < 2; ++client)
    {
        SCOPED_TRACE(client);
        UQPlayerCharacterClassComponent* copy = ClientClass(client, 0);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetAppliedClass(), FName("Speeder"));
        AQPlayerReplicationInfo* clientState = ClientState(client, 0);
        ASSERT_NE(clientState, nullptr);
        EXPECT_EQ(clientState->GetSelectedClassName(), FName("Speeder"));
    }
    UQPlayerCharacterClassComponent* own = ClientClass(0, 0);
    UQPlayerCharacterClassComponent* other = ClientClass(1, 0);
    EXPECT_EQ(own->m_skillsAdded, expected);
    EXPECT_EQ(Learned(Cast<AQPawn>(own->GetOwner())), expected) << "the owner's skills follow";
    EXPECT_EQ(other->GetReplicatedSkills().Num(), 0);
    ASSERT_NE(ClientState(1, 0), nullptr);
    EXPECT_EQ(ClientState(1, 0)->GetClassSkillsAdded().Num(), 0);

    // a class skill added now costs the other player's connection nothing (one without feats: the
    // owned feats reach everyone)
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
        idle = FMath::Max(idle, otherConnection->OutBytes - before);
    }
    before = otherConnection->OutBytes;
    ASSERT_TRUE(classes->UnlockClassSkill(FName("Loose"), false));
    Tick();
    EXPECT_LE(otherConnection->OutBytes - before, idle) << "no bytes of the class skills for the other player";
    TickFrames(3);
    EXPECT_TRUE(own->HasSkill(FName("Loose")));
    EXPECT_EQ(other->GetReplicatedSkills().Num(), 0);
}

TEST_F(QCharacterClassNetTest, UnlockingSpendsAPointOnTheServerAndAClientOnlyAsks)
{
    ASSERT_NO_FATAL_FAILURE(Join());
    UQPlayerCharacterClassComponent* classes = Class(0);
    AQPlayerReplicationInfo* state = ServerState(0);
    ASSERT_EQ(state->GetAvailableSkillPoints(), 0);
    EXPECT_FALSE(classes->UnlockClassSkill(FName("Serum"), true)) << "no point";
    EXPECT_FALSE(classes->UnlockClassSkill(FName("Kick"), false)) << "not unlockable for the class";
    EXPECT_FALSE(classes->UnlockClassSkill(FName("Jump"), false)) << "held already";
    EXPECT_FALSE(classes->HasSkill(FName("Serum")));
    state->GiveSkillPoints(1);
    EXPECT_TRUE(classes->UnlockClassSkill(FName("Serum"), true));
    EXPECT_EQ(state->GetAvailableSkillPoints(), 0);
    EXPECT_TRUE(classes->HasSkill(FName("Serum")));
    EXPECT_TRUE(Pawn(0)->m_featsComponent->HasFeat(FName("FeatSerum")));

    // the owner's client asks; the server checks and spends
    state->GiveSkillPoints(1);
    AdvanceSeconds(0.3f);
    UQPlayerCharacterClassComponent* own = ClientClass(0, 0);
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->UnlockClassSkill(FName("Loose"), true));
    TickFrames(4);
    EXPECT_TRUE(classes->HasSkill(FName("Loose")));
    EXPECT_EQ(state->GetAvailableSkillPoints(), 0);
    EXPECT_TRUE(own->HasSkill(FName("Loose")));

    // what an honest client does not send: refused
    m_log.Clear();
    Send([&] { own->ServerUnlockClassSkill(FName("Kick"), true); });
    Send([&] { own->ServerUnlockClassSkill(FName("Kick"), false); });
    Send([&] { own->ServerAddSkill(FName("Kick")); });
    Send([&] { own->ServerRemoveSkill(FName("Jump")); });
    Send([&] { own->ServerRemoveAllSkills(); });
    Send([&] { own->ServerUnlockAllClassSkills(); });
    Send([&] { own->ServerResetAllClassSkills(); });
    Send([&] { own->ServerSetCurrentClass(FName("Nope")); });
    EXPECT_EQ(CountRefusals("LogQClass", "ServerUnlockClassSkill", "which class Speeder does not unlock"), 1);
    EXPECT_EQ(CountRefusals("LogQClass", "ServerUnlockClassSkill", "without paying"), 1);
    EXPECT_EQ(CountRefusals("LogQClass", "ServerAddSkill", "class skills are unlocked through the server's checks"), 1);
    EXPECT_EQ(CountRefusals("LogQClass", "ServerRemoveSkill", "only the server takes class skills"), 1);
    EXPECT_EQ(CountRefusals("LogQClass", "ServerRemoveAllSkills", "respec"), 1);
    EXPECT_EQ(CountRefusals("LogQClass", "ServerUnlockAllClassSkills", ""), 1);
    EXPECT_EQ(CountRefusals("LogQClass", "ServerResetAllClassSkills", ""), 1);
    EXPECT_EQ(CountRefusals("LogQClass", "ServerSetCurrentClass", "the classes table does not have"), 1);
    EXPECT_EQ(classes->m_skillsAdded, (TArray<FName>{FName("Dash"), FName("Sprint"), FName("Jump"), FName("Roll"), FName("Serum"), FName("Loose")}));
    EXPECT_EQ(classes->GetAppliedClass(), FName("Speeder"));
    EXPECT_FALSE(own->UnlockClassSkill(FName("Roll"), false)) << "a free unlock is not even asked for without cheats";

    // a class of the table other than his character's is not his to take
    Send([&] { own->ServerSetCurrentClass(FName("Berserker")); });
    EXPECT_EQ(CountRefusals("LogQClass", "ServerSetCurrentClass", "its character is of class Speeder"), 1);
    EXPECT_EQ(classes->GetAppliedClass(), FName("Speeder"));
    // the server's own change (a script's SetPawnClass) is taken; the other class's unlockable list replaces this one
    classes->SetCurrentClass(FName("Berserker"));
    EXPECT_EQ(classes->GetAppliedClass(), FName("Berserker"));
    EXPECT_EQ(classes->m_skillsAdded, TArray<FName>{FName("Kick")});
    EXPECT_EQ(classes->GetUnlockableSkills(), TArray<FName>{FName("Roll")});
    EXPECT_EQ(Learned(Pawn(0)), TArray<FName>{FName("Kick")}) << "the old class's skills left the pawn";
    classes->SetCurrentClass(FName("Plain"));
    EXPECT_TRUE(classes->GetUnlockableSkills().IsEmpty()) << "a row without unlockable skills";
}

TEST_F(QCharacterClassNetTest, AStaleUnlockIsRefusedUncountedWhileGarbageAndAnotherCharactersClassAreCounted)
{
    ASSERT_NO_FATAL_FAILURE(Join());
    UQPlayerCharacterClassComponent* classes = Class(0);
    AdvanceSeconds(0.3f);
    UQPlayerCharacterClassComponent* own = ClientClass(0, 0);
    UQPlayerCharacterClassComponent* other = ClientClass(1, 1);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(other, nullptr);
    ServerDriver()->MaxRefusedCalls = 0;  // any counted refusal closes the connection
    m_log.Clear();

    // a skill no class unlocks is no stale view
    Send([&] { other->ServerUnlockClassSkill(FName("NoSuchSkill"), true); });
    TickFrames(3);
    EXPECT_EQ(ServerConnectionOf(1), nullptr) << "garbage is counted";
    m_log.Clear();

    // his character's class again: nothing to change, nothing refused
    Send([&] { own->ServerSetCurrentClass(FName("Speeder")); });
    EXPECT_EQ(CountRefusals("LogQClass", "ServerSetCurrentClass", ""), 0);
    // the server moves him to Berserker; his machine may still show Speeder's list when he asks
    classes->SetCurrentClass(FName("Berserker"));
    ServerState(0)->GiveSkillPoints(1);
    Send([&] { own->ServerUnlockClassSkill(FName("Jump"), true); });
    EXPECT_EQ(CountRefusals("LogQClass", "ServerUnlockClassSkill", "which class Berserker does not unlock"), 1);
    EXPECT_FALSE(classes->HasSkill(FName("Jump")));
    ASSERT_NE(ServerConnectionOf(0), nullptr) << "a stale view is not counted";
    // back to his character's class: taken
    Send([&] { own->ServerSetCurrentClass(FName("Speeder")); });
    EXPECT_EQ(classes->GetAppliedClass(), FName("Speeder"));
    ASSERT_NE(ServerConnectionOf(0), nullptr);
    // another class than his character's: counted
    Send([&] { own->ServerSetCurrentClass(FName("Berserker")); });
    TickFrames(3);
    EXPECT_EQ(classes->GetAppliedClass(), FName("Speeder"));
    EXPECT_EQ(CountRefusals("LogQClass", "ServerSetCurrentClass", "its character is of class Speeder"), 1);
    EXPECT_EQ(ServerConnectionOf(0), nullptr);
}

TEST_F(QCharacterClassNetTest, TheRespecRefundsWhatWasPaidAndLeavesOnlyTheDefaultsOnThePawn)
{
    ASSERT_NO_FATAL_FAILURE(Join(true));
    UQPlayerCharacterClassComponent* classes = Class(0);
    AQPlayerReplicationInfo* state = ServerState(0);
    ASSERT_TRUE(classes->UnlockClassSkill(FName("Serum"), false));
    // five class skills: Dash and Sprint are defaults, Serum is in the serum tree
    ASSERT_EQ(classes->m_skillsAdded.Num(), 5);
    const int32 points = state->GetAvailableSkillPoints();
    const int32 serumPoints = state->GetSerumSkillPoints();

    AdvanceSeconds(0.3f);
    UQPlayerCharacterClassComponent* own = ClientClass(0, 0);
    ASSERT_NE(own, nullptr);
    Send([&] { own->ServerRemoveAllSkills(); });  // the cheat player's respec
    EXPECT_EQ(state->GetAvailableSkillPoints(), points + 2);
    EXPECT_EQ(state->GetSerumSkillPoints(), serumPoints + 1);
    const TArray<FName> defaults = {FName("Dash"), FName("Sprint")};
    EXPECT_EQ(classes->m_skillsAdded, defaults);
    EXPECT_EQ(Learned(Pawn(0)), defaults) << "the refunded skills left the pawn";
    EXPECT_EQ(Pawn(0)->m_featsComponent->GetFeatNames(), (TArray<FName>{FName("FeatDash"), FName("FeatSprint")}));
    EXPECT_EQ(Names(state->GetClassSkillsAdded()), defaults);
    EXPECT_EQ(ServerPlayer(0)->GetProfileDataForReading().m_classSkillsAdded, defaults) << "a refunded skill does not come back with the profile";
    TickFrames(3);
    EXPECT_EQ(own->m_skillsAdded, defaults);

    // a second respec has nothing left to refund
    classes->RespecClassSkills();
    EXPECT_EQ(state->GetAvailableSkillPoints(), points + 2);
    EXPECT_EQ(state->GetSerumSkillPoints(), serumPoints + 1);

    // a class skill without a general-table row is a plain point, with a warning
    classes->m_generalSkillsDataTable = MakeTestSkillTable({{"Dash"}, {"Sprint"}});
    ASSERT_TRUE(classes->UnlockClassSkill(FName("Jump"), false));
    m_log.Clear();
    classes->RespecClassSkills();
    EXPECT_EQ(state->GetAvailableSkillPoints(), points + 3);
    EXPECT_TRUE(m_log.Contains("class skill Jump has no row in the general skills table", "LogQClass", ELogVerbosity::Warning));
}

TEST_F(QCharacterClassNetTest, ResetAndCheatUnlocksFollowTheClassRow)
{
    ASSERT_NO_FATAL_FAILURE(Join(true));
    UQPlayerCharacterClassComponent* classes = Class(0);
    classes->UnlockAllClassSkills();
    EXPECT_EQ(classes->m_skillsAdded, (TArray<FName>{FName("Dash"), FName("Sprint"), FName("Jump"), FName("Roll"), FName("Serum"), FName("Loose")}));
    EXPECT_EQ(classes->ResetAllClassSkills(), 6);
    EXPECT_EQ(classes->m_skillsAdded, (TArray<FName>{FName("Dash"), FName("Sprint")}));
    EXPECT_EQ(classes->GetUnlockableSkills().Num(), 4) << "the reset keeps the unlockable list";

    // the same class applied again takes every class skill away and grants the defaults, no change event
    ASSERT_TRUE(classes->UnlockClassSkill(FName("Jump"), false));
    int32 changes = 0;
    FDelegateHandle handle = UQCharacterClassComponent::OnAnyCharacterClassChanged.AddLambda([&](UQCharacterClassComponent* from) {
        if (from == classes) ++changes;
    });
    classes->SetCurrentClass(FName("Speeder"));
    EXPECT_EQ(classes->m_skillsAdded, (TArray<FName>{FName("Dash"), FName("Sprint")}));
    EXPECT_EQ(changes, 0);
    classes->SetCurrentClass(FName("Berserker"));
    EXPECT_EQ(changes, 1);
    UQCharacterClassComponent::OnAnyCharacterClassChanged.Remove(handle);

    // a cheat player's client (its console ran EnableCheats) asks the server for the unlocks
    AdvanceSeconds(0.3f);
    UQPlayerCharacterClassComponent* own = ClientClass(0, 0);
    ASSERT_NE(own, nullptr);
    ClientController(0)->EnableCheats();
    TickFrames(2);
    EXPECT_TRUE(own->UnlockClassSkill(FName("Roll"), false));
    TickFrames(4);
    EXPECT_TRUE(classes->HasSkill(FName("Roll")));
}

TEST_F(QCharacterClassNetTest, TheMeshFollowsPerspectiveFromTheCacheAndADeadOrForcedPawnWearsTheThirdPerson)
{
    ASSERT_NO_FATAL_FAILURE(Join());
    // a pawn without a player controller on the server counts as local: it wants the first person
    AQTestClassPawn* pawn = ServerWorld()->SpawnActor<AQTestClassPawn>(AQTestClassPawn::StaticClass(), FVector(0, 0, 300), FRotator::ZeroRotator);
    ASSERT_NE(pawn, nullptr);
    UQPlayerCharacterClassComponent* classes = pawn->m_classComponent;
    FQMeshNotifications notes(classes);
    classes->SetCurrentClass(FName("Speeder"));
    EXPECT_EQ(pawn->GetMesh()->GetSkeletalMesh(), m_mesh1P);
    EXPECT_EQ(pawn->GetMesh()->GetAnimClass(), UQTestClassAnim1P::StaticClass());
    EXPECT_FALSE(classes->IsThirdPersonMeshApplied());
    ASSERT_EQ(notes.m_changed, TArray<bool>{true});

    // the same class and perspective again: only the notification, unchanged
    classes->SetupMesh();
    EXPECT_EQ(notes.m_changed, (TArray<bool>{true, false}));

    // forced to third person: the pair loaded with the first one
    classes->SetForceThirdPersonMesh(true);
    EXPECT_EQ(pawn->GetMesh()->GetSkeletalMesh(), m_mesh3P);
    EXPECT_TRUE(classes->IsThirdPersonMeshApplied());
    classes->SetForceThirdPersonMesh(true);  // the same value: no setup
    EXPECT_EQ(notes.m_changed, (TArray<bool>{true, false, true}));

    // back to first person from the cache: no load, even while the asset counts as being loaded
    m_mesh1P->SetFlags(RF_NeedLoad);
    classes->SetForceThirdPersonMesh(false);
    m_mesh1P->ClearFlags(RF_NeedLoad);
    EXPECT_EQ(pawn->GetMesh()->GetSkeletalMesh(), m_mesh1P) << "the cached pair";

    // a dead local pawn wears the third-person mesh
    pawn->m_standInDead = true;
    classes->SetupMesh();
    EXPECT_EQ(pawn->GetMesh()->GetSkeletalMesh(), m_mesh3P);
    pawn->Destroy();
}

TEST_F(QCharacterClassNetTest, TheClassMeshsNewAnimationIsToldTheItemOfEachHand)
{
    ASSERT_NO_FATAL_FAILURE(Join());
    AQTestClassPawn* pawn = ServerWorld()->SpawnActor<AQTestClassPawn>(AQTestClassPawn::StaticClass(), FVector(0, 0, 300), FRotator::ZeroRotator);
    ASSERT_NE(pawn, nullptr);
    UQPlayerCharacterClassComponent* classes = pawn->m_classComponent;
    for (FQPlayerCharacterClassData& data : classes->m_classMeshes)
    {
        data.m_animBlueprint1P = TAssetSubclassOf<UObject>(UQTestClassHandsAnim::StaticClass());
        data.m_animBlueprint3P = TAssetSubclassOf<UObject>(UQTestClassHandsAnim::StaticClass());
    }
    if (!pawn->GetInventory()) pawn->SpawnInventory();
    AQInventory* inventory = pawn->GetInventory();
    ASSERT_NE(inventory, nullptr);
    FActorSpawnParameters params;
    params.Owner = pawn;
    params.Instigator = pawn;
    AQEquippableActor* sword = ServerWorld()->SpawnActor<AQEquippableActor>(AQEquippableActor::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    ASSERT_TRUE(inventory->SetActiveItemActor(QIST_MainHand, sword));

    classes->SetCurrentClass(FName("Speeder"));
    UQTestClassHandsAnim* anim = Cast<UQTestClassHandsAnim>(pawn->GetMesh()->GetAnimInstance());
    ASSERT_NE(anim, nullptr);
    // in slot order, the empty off hand too; at once and never as a fury weapon
    const TArray<FString> told = {FString::Printf("activated %s 0.0 off=0 fury=0", *sword->GetName()), "activated none 0.0 off=1 fury=0"};
    EXPECT_EQ(anim->m_events, told);

    // the other perspective is another mesh with a new instance, which hears it again
    classes->SetForceThirdPersonMesh(true);
    UQTestClassHandsAnim* third = Cast<UQTestClassHandsAnim>(pawn->GetMesh()->GetAnimInstance());
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->m_events, told) << "a fresh instance (it may take the old one's address) told once";
    pawn->Destroy();
}

TEST_F(QCharacterClassNetTest, ALoadThatKeepsReportingAMissingAssetIsGivenUp)
{
    ASSERT_NO_FATAL_FAILURE(Join());
    UQPlayerCharacterClassComponent* classes = Class(0);
    // stands in for a content streamer that reports success with a null object, again and again
    m_log.Clear();
    for (int32 i = 0; i <= UQPlayerCharacterClassComponent::MaxInvalidMeshLoadRetries; ++i)
        classes->OnMeshDataLoaded(true, {FStringAssetReference(m_mesh3P)}, {nullptr});
    EXPECT_EQ(m_log.Count("UQPlayerCharacterClassComponent::OnMeshDataLoaded: Content streamer reports success but a loaded asset isn't valid!", "LogQClass",
                          ELogVerbosity::Error),
              UQPlayerCharacterClassComponent::MaxInvalidMeshLoadRetries + 1);
    EXPECT_TRUE(m_log.Contains("gets no mesh after", "LogQClass", ELogVerbosity::Error));
    EXPECT_EQ(Pawn(0)->GetMesh()->GetSkeletalMesh(), m_mesh3P) << "the mesh it wore stays";
}
