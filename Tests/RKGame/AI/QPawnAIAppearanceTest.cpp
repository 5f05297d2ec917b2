// The AI pawn's appearance, character data, pooled weapon, weapon loot, zombie turn and buffs on a
// server with the game's mode, game state, actor pool and loot manager: dressing from a visual
// definition, body-part attachments, limbs missing from the spawn and given back by the pool, the
// row's values in the pawn and its components, the weapon taken from and given back to the pool, one
// loot drop per pawn, the switch to the zombie's row, weapon, team and enemy type, and the buffs.
#include "Actor/QActorPoolDefinition.h"
#include "Actor/QActorPoolManager.h"
#include "AI/Spawning/QAISpawningMode.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "Animation/QAnimGraphInstance.h"
#include "Components/SkeletalMeshComponent.h"
#include "Core/Logging/LogCapture.h"
#include "CoreTypes/QDamageType.h"
#include "CoreGame/QRKGameSingleton.h"
#include "DataTable/QDataTable.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/World.h"
#include "GameFramework/DamageEvents.h"
#include "DataTables/QItemPoolTableRow.h"
#include "Inventory/QInventory.h"
#include "Inventory/QPickup.h"
#include "Loot/DynamicLootRepArray.h"
#include "Loot/QLootManager.h"
#include "Materials/Material.h"
#include "Pawn/Component/QHealthComponent.h"
#include "Pawn/Component/QMovementComp_Character.h"
#include "Pawn/QInterface_PawnHealth.h"
#include "Pawn/QPawnPlayer.h"
#include "QAkAudioEngineModule.h"
#include "RKGame/Pawn/PawnDamageTestSupport.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"
#include "SpawnRule/QSpawnRule.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "Trait/QTrait_TurnToZombie.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "VoiceLines/QGenericVoiceLineSet.h"
#include "Weapons/QWeapon.h"

#include <gtest/gtest.h>

namespace
{
// Meshes and materials as the AI world preloads them with the spawn rules: found by their paths.
USkeletalMesh* AppearanceMesh(const char* name)
{
    // A mesh is made once per name and found again later, so the tests can compare by calling this
    // function a second time. The root set keeps it alive through the garbage collection that one
    // of the tests runs.
    if (USkeletalMesh* found = FindObject<USkeletalMesh>(GetTransientPackage(), name)) return found;
    USkeletalMesh* mesh = NewObject<USkeletalMesh>(GetTransientPackage(), USkeletalMesh::StaticClass(), FName(name));
    mesh->AddToRoot();
    FReferenceSkeleton& bones = mesh->GetRefSkeleton();
    // The second argument is the parent's index, so a parent has to be added before its children.
    // Root is 0 and Hip is 1, and both Head and Arm_L hang from the hip.
    bones.AddBone(FName("Root"), INDEX_NONE, FTransform::Identity);
    bones.AddBone(FName("Hip"), 0, FTransform(FVector(0.0f, 0.0f, 90.0f)));
    bones.AddBone(FName("Head"), 1, FTransform(FVector(0.0f, 0.0f, 70.0f)));
    bones.AddBone(FName("Arm_L"), 1, FTransform(FVector(0.0f, 20.0f, 50.0f)));
    // Both slots exist but hold no material. A null from GetMaterial therefore means the mesh's
    // own slot is showing and no override lies on it.
    mesh->Materials.Add(FMeshMaterialSlot{FName("Skin"), nullptr});
    mesh->Materials.Add(FMeshMaterialSlot{FName("Cloth"), nullptr});
    return mesh;
}

UMaterial* AppearanceMaterial(const char* name)
{
    // As with the meshes, one rooted object per name makes a comparison by pointer meaningful
    // across calls.
    if (UMaterial* found = FindObject<UMaterial>(GetTransientPackage(), name)) return found;
    UMaterial* material = NewObject<UMaterial>(GetTransientPackage(), UMaterial::StaticClass(), FName(name));
    material->AddToRoot();
    return material;
}

FQSpawnRuleSkeletalMeshRecord Record(const UObject* asset, const char* bone, int32 bodyPart)
{
    // Records name their asset by path, not by pointer. A null asset is turned into a path under
    // which nothing is loaded, which is how a test asks for the missing-mesh case.
    FQSpawnRuleSkeletalMeshRecord record;
    record.Asset = asset ? asset->GetPathName() : FString("/Game/NotLoaded.NotLoaded");
    record.Bone = bone;
    record.BodyPartType = bodyPart;
    return record;
}

FQSpawnRuleMaterialVariationRecord Variation(const UObject* material, int32 channel)
{
    // The channel is the index of the material slot: 0 is the skin and 1 the cloth of the meshes
    // made above. A null material again gives a path that finds nothing.
    FQSpawnRuleMaterialVariationRecord variation;
    variation.Asset = material ? material->GetPathName() : FString("/Game/NotLoaded.Material");
    variation.MaterialChannel = channel;
    return variation;
}
}

// A weapon the actor pool hands out.
class AQAppearanceTestWeapon : public AQWeapon
{
    // This class and the zombie weapon below add nothing to their base. They differ in class
    // alone, which is enough for the pool to keep them apart and for IsA to tell which one a pawn
    // holds.
    DECLARE_CLASS(AQAppearanceTestWeapon, AQWeapon)
public:
    using Super::Super;
};
class AQAppearanceTestZombieWeapon : public AQWeapon
{
    DECLARE_CLASS(AQAppearanceTestZombieWeapon, AQWeapon)
public:
    using Super::Super;
};
IMPLEMENT_CLASS(AQAppearanceTestWeapon, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQAppearanceTestZombieWeapon, "/Script/RKGameTests", CLASS_None)

// An AI pawn with an arm and a head to lose, a game animation instance and the turn trait, that
// records its script events.
class AQAppearanceTestAI : public AQPawnAI
{
    DECLARE_CLASS(AQAppearanceTestAI, AQPawnAI)
public:
    // The order in which the parts are added is their index in the pawn's arrays: 0 is the arm, 1
    // the head and 2 the second part on the head. Tests address them by these numbers.
    explicit AQAppearanceTestAI(const FObjectInitializer& init) : Super(init)
    {
        FQS_BodyPartLocalData arm;
        arm.m_startBone = FName("Arm_L");
        arm.m_hitZone = FName("LeftArm");
        arm.m_attachSocket = FName("Hip");
        // The threshold is also the health the part starts with, so a whole pawn shows 50, 80 and
        // 80 in its replicated data.
        arm.m_healthDismemberThreshold = 50.0f;
        // This ties the left-arm attack to the part: once the arm is lost, CanAttackWithLeftArm
        // turns false.
        arm.m_neededForAttackingLeft = true;
        m_bodyPartsLocalData.Add(arm);
        FQS_BodyPartLocalData head;
        head.m_startBone = FName("Head");
        head.m_hitZone = FName("Head");
        head.m_attachSocket = FName("Hip");
        head.m_healthDismemberThreshold = 80.0f;
        m_bodyPartsLocalData.Add(head);
        // a second part on the same zone: one name takes both
        FQS_BodyPartLocalData headTop = head;
        // The copy keeps the zone, socket and threshold of the head and changes the bone alone, so
        // the name "Head" matches two entries.
        headTop.m_startBone = FName("Hip");
        m_bodyPartsLocalData.Add(headTop);
        // The trait has to be among the blueprints and its name has to match, since the zombie
        // test looks it up by that name and expects it to run.
        m_traitBlueprints.Add(UQTrait_TurnToZombie::StaticClass());
        m_traitTurnToZombieName = FName("QTrait_TurnToZombie");
        if (USkeletalMeshComponent* mesh = GetMesh())
        {
            mesh->SetSkeletalMesh(AppearanceMesh("SKM_AppearanceClassDefault"));
            mesh->SetAnimInstanceClass(UQAnimGraphInstance::StaticClass());
        }
    }
    // Both script events write into one list, which makes their order visible and not just their
    // number.
    void OnSetupCharacterAttribute() override { m_events.Add("setup"); }
    void OnSetupCharacterAttribute_Cosmetic() override { m_events.Add("cosmetic"); }
    // The parameters are there to fit the OnDied delegate; the count tells whether a second turn
    // announces a second death.
    void OnDiedHeard(float, AQPawn*, const UDamageType*) { ++m_deaths; }
    TArray<FString> m_events;
    int32 m_deaths = 0;
};
IMPLEMENT_CLASS(AQAppearanceTestAI, "/Script/RKGameTests", CLASS_None)

class QPawnAIAppearanceTest : public FGameFrameworkNetTest
{
protected:
    // What the server needs comes before its start: the engine with its singleton, the character
    // table and the game mode class. The pool is fetched last, because it belongs to the running
    // server's game state.
    void SetUp() override
    {
        FGameFrameworkNetTest::SetUp();
        m_engine = std::make_unique<FScopedGameEngine>();
        m_table = NewObject<UQDataTable>();
        // A plain pointer does not keep the table alive, so it is rooted here and released again
        // in TearDown.
        m_table->AddToRoot();
        // The two rows differ in health and voice, 120 and Raider against 250 and Walker, so a
        // value read from the pawn tells which row was applied.
        ASSERT_TRUE(m_table->ReadFromText("RowStruct=QS_CharacterDataTableRow\n"
                                          "[Human]\nm_maxHealth=120\nm_zombieGrabVictimChance=0.25\nm_positiveVelocityScaleX=0.5\n"
                                          "m_positiveVelocityScaleY=0.75\nm_negativeVelocityScaleX=0.4\nm_negativeVelocityScaleY=0.3\n"
                                          "m_voiceCharacterName=Raider\nm_roamingMovementSpeed=210\n"
                                          "[Zombie]\nm_maxHealth=250\nm_voiceCharacterName=Walker\n",
                                          "appearance_characters.tablesrc"));
        m_engine->Singleton()->SetCharacterDataTable(m_table);
        m_gameModeClass = AQTestGameInfoWithAI::StaticClass();
        StartServer(0);
        ASSERT_NE(GameMode(), nullptr);
        if (!GameMode()->HasMatchStarted()) GameMode()->StartMatch();
        m_pool = ServerGameState()->m_actorPoolManager;
        ASSERT_NE(m_pool, nullptr);
    }
    void TearDown() override
    {
        // The base class is torn down first, while the tables and the engine still exist. The
        // tables are then released, and the engine goes last.
        FGameFrameworkNetTest::TearDown();
        if (m_table) m_table->RemoveFromRoot();
        if (m_lootTable) m_lootTable->RemoveFromRoot();
        m_engine.reset();
    }

    AQAppearanceTestAI* SpawnAI(const FVector& location = FVector(0.0f, 0.0f, 100.0f))
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        return ServerWorld()->SpawnActor<AQAppearanceTestAI>(AQAppearanceTestAI::StaticClass(), location, FRotator::ZeroRotator, params);
    }

    // A pooled pawn with its pooled controller, as the spawn steps leave it.
    AQAppearanceTestAI* SpawnFromPool()
    {
        // Either pool request may come back empty. The helper then returns null, which the tests
        // check before they use the pawn.
        AQAppearanceTestAI* pawn = Cast<AQAppearanceTestAI>(m_pool->GetActor(AQAppearanceTestAI::StaticClass(), FTransform(FVector(0, 0, 100)), false));
        if (!pawn) return nullptr;
        // No spawner runs here, so the helper itself marks the pawn as coming from the pool.
        pawn->m_spawningState = QE_DecidedSpawningState::FromPool;
        AQAIController* controller = Cast<AQAIController>(m_pool->GetActor(AQAIController::StaticClass(), FTransform(FVector(0, 0, 100)), false));
        if (!controller) return nullptr;
        // The controller takes the pawn before the pawn is activated, so an active pawn already
        // has its controller.
        controller->Possess(pawn);
        pawn->SetIsActive();
        return pawn;
    }

    // A loot table with one weapon pickup.
    UQDataTable* LootTable()
    {
        // The table is built on first use and then shared by the cases of a test; the fixture's
        // TearDown takes it off the root set.
        if (m_lootTable) return m_lootTable;
        m_lootTable = NewObject<UQDataTable>();
        m_lootTable->AddToRoot();
        // The row type is set before the first row, because a data table stores its rows as that
        // type.
        m_lootTable->SetRowStruct(FQItemPoolTableRow::StaticStruct());
        FQItemPoolTableRow rifle;
        rifle.m_item = AQPickup::StaticClass();
        m_lootTable->AddRow(FName("Rifle"), rifle);
        return m_lootTable;
    }

    int32 FreeInPool(UClass* cls) const
    {
        // A class the pool does not know yet counts as 0, the same as a class whose actors are all
        // in use. Tests therefore check first that a weapon was handed out.
        const FQActorPoolDefinition* pool = m_pool->GetActorPool(cls);
        if (!pool) return 0;
        int32 free = 0;
        for (const FQPooledActorMetadata& slot : pool->m_actorPool) free += slot.IsInUse() ? 0 : 1;
        return free;
    }

    std::unique_ptr<FScopedGameEngine> m_engine;
    UQDataTable* m_table = nullptr;
    UQDataTable* m_lootTable = nullptr;
    UQActorPoolManager* m_pool = nullptr;
    // The capture lives as long as the fixture. Tests that expect a message more than once, or
    // expect it to be absent, clear it in between.
    FLogCapture m_log;
};

// ---- dressing ----------------------------------------------------------------------------------

TEST_F(QPawnAIAppearanceTest, ADefinedDefinitionDressesTheOwnMeshAndAddsAComponentPerRecord)
{
    AQAppearanceTestAI* pawn = SpawnAI();
    USkeletalMeshComponent* own = pawn->GetMesh();
    // an earlier appearance left a material on the own mesh
    own->SetMaterial(1, AppearanceMaterial("M_AppearanceEarlier"));

    FQS_AIVisualDefinition definition;
    // The base record dresses the pawn's own mesh, and its being set is what makes the definition
    // count as defined.
    definition.m_baseSkeletalMeshRecord = Record(AppearanceMesh("SKM_AppearanceBody"), "", QCBP_Body);
    definition.m_baseSkeletalMeshRecord.Materials.Add(Variation(AppearanceMaterial("M_AppearanceSkin"), 0));
    definition.m_baseSkeletalMeshRecord.Materials.Add(Variation(nullptr, 1));  // not loaded: the slot keeps its own
    FQSpawnRuleSkeletalMeshRecord hair = Record(AppearanceMesh("SKM_AppearanceHair"), "Head", QCBP_Hair);
    hair.Materials.Add(Variation(AppearanceMaterial("M_AppearanceBlond"), 1));
    definition.m_additionalSkeletalMeshRecords.Add(hair);
    definition.m_additionalSkeletalMeshRecords.Add(Record(AppearanceMesh("SKM_AppearanceJacket"), "", QCBP_None));
    definition.m_additionalSkeletalMeshRecords.Add(Record(nullptr, "Hip", QCBP_Backpack));
    // The definition is stored first and dressed from afterwards, so SetupMixAndMatch finds the
    // records above in the pawn.
    pawn->SetVisualDefinition(definition, FQS_AISpawnRuleParameters());
    pawn->SetupMixAndMatch();

    EXPECT_EQ(own->GetSkeletalMesh(), AppearanceMesh("SKM_AppearanceBody"));
    EXPECT_EQ(own->GetMaterial(0), AppearanceMaterial("M_AppearanceSkin"));
    EXPECT_EQ(own->GetMaterial(1), nullptr) << "the earlier material is gone, the missing one does not replace the mesh's own";
    EXPECT_TRUE(m_log.Contains(" Can not load material asset: /Game/NotLoaded.Material", "LogQAISpawn", ELogVerbosity::Error));
    EXPECT_TRUE(m_log.Contains(" Can not find skeletal mesh asset: /Game/NotLoaded.NotLoaded", "LogQAISpawn", ELogVerbosity::Error));

    const TArray<TWeakObjectPtr<USkeletalMeshComponent>>& made = pawn->GetMixAndMatchComponents();
    // The entries stand in the order of the records, so index 0 is the hair, 1 the jacket and 2
    // the backpack. The backpack has its place even though its mesh was not found.
    ASSERT_EQ(made.Num(), 3) << "one component per additional record";
    USkeletalMeshComponent* hairComponent = made[0].Get();
    USkeletalMeshComponent* jacket = made[1].Get();
    ASSERT_NE(hairComponent, nullptr);
    ASSERT_NE(jacket, nullptr);
    EXPECT_EQ(hairComponent->GetAttachParent(), own);
    // Hair is fixed to a bone and keeps its own pose, whereas the jacket on the root copies the
    // pose of the body.
    EXPECT_EQ(hairComponent->GetAttachSocketName(), FName("Head"));
    EXPECT_TRUE(hairComponent->IsRegistered());
    EXPECT_FALSE(hairComponent->bReceivesDecals);
    EXPECT_EQ(hairComponent->GetMaterial(1), AppearanceMaterial("M_AppearanceBlond"));
    EXPECT_EQ(hairComponent->GetMasterPoseComponent(), nullptr) << "only a mesh on the root follows the body";
    EXPECT_TRUE(jacket->IsRegistered());
    EXPECT_NE(jacket->GetAttachParent(), own) << "no body part: not attached";
    EXPECT_EQ(jacket->GetMasterPoseComponent(), own) << "an empty bone is the root";
    // Two outcomes pass here: the component no longer exists, or it exists without being
    // registered.
    EXPECT_FALSE(made[2].Get() && made[2].Get()->IsRegistered()) << "a record without its mesh stays unregistered";

    TArray<USceneComponent*> listed;
    // The hair is found under the body part of its record. The second query reuses the filled
    // array and must leave it empty, so the function clears what it is given.
    pawn->GetBodyPartAttachments(QCBP_Hair, listed);
    ASSERT_EQ(listed.Num(), 1);
    EXPECT_EQ(listed[0], hairComponent);
    pawn->GetBodyPartAttachments(QCBP_None, listed);
    EXPECT_TRUE(listed.IsEmpty());
}

TEST_F(QPawnAIAppearanceTest, AnUndefinedDefinitionLeavesTheMeshesAndTheGenderIsTheStoredFlagWithALogLine)
{
    AQAppearanceTestAI* pawn = SpawnAI();
    const USkeletalMesh* before = pawn->GetMesh()->GetSkeletalMesh();
    // The component count is taken before dressing, so that a component made by mistake for the
    // hair record below would show.
    const int32 components = pawn->GetComponents().Num();
    FQS_AIVisualDefinition definition;
    // The definition has a gender and an additional mesh but no base mesh, and so it is undefined:
    // the hair is ignored, while the gender is still answered from the flag, with an error in the
    // log.
    definition.m_isFemale = true;
    definition.m_additionalSkeletalMeshRecords.Add(Record(AppearanceMesh("SKM_AppearanceHair"), "Head", QCBP_Hair));
    pawn->SetVisualDefinition(definition, FQS_AISpawnRuleParameters());
    pawn->SetupMixAndMatch();
    EXPECT_EQ(pawn->GetMesh()->GetSkeletalMesh(), before);
    EXPECT_EQ(pawn->GetComponents().Num(), components);
    EXPECT_TRUE(pawn->GetIsFemale());
    EXPECT_TRUE(m_log.Contains("Cannot determine gender. No Valid Visual Definition set on Pawn ", "LogQAI", ELogVerbosity::Error));
}

TEST_F(QPawnAIAppearanceTest, ARuleIsEvaluatedWithItsSeedAndWithoutOneNothingIsEvaluated)
{
    AQAppearanceTestAI* pawn = SpawnAI();
    // The parameters are stored even though the missing rule stops the evaluation. The pawn ends
    // up with the seed 7, no rule and an undefined visual definition.
    pawn->EvaluateMixAndMatchSpawnRules(nullptr, 7);
    EXPECT_TRUE(m_log.Contains("AQPawnAI::EvaluateMixAndMatchSpawnRules, no spawnRule asset provided", "LogQAISpawn", ELogVerbosity::Error));
    EXPECT_EQ(pawn->m_spawnRuleParameters.m_visualDefinitionSpawnRule, nullptr);
    EXPECT_EQ(pawn->m_spawnRuleParameters.m_seed, 7);
    EXPECT_FALSE(pawn->m_visualDefinition.IsDefined());
}

TEST_F(QPawnAIAppearanceTest, WithoutAMatchingTableRowBothOptionsAreTheDefaultRule)
{
    AQAppearanceTestAI* pawn = SpawnAI();
    // The rule is rooted while the test uses it. The checks below do not end the test when they
    // fail, so the line that releases it is reached.
    UQSpawnRule* rule = NewObject<UQSpawnRule>(GetTransientPackage(), UQSpawnRule::StaticClass(), FName("SR_AppearanceDefault"));
    rule->AddToRoot();
    pawn->m_defaultAssetVDSpawnRule = rule;
    // No table row fits this theme, and the pawn's default rule then fills both the preferred and
    // the fallback place, so the options are valid.
    const FQSpawnRuleOptions options = pawn->DetermineSpawnRuleOptions(EQThemeTag::Beach);
    EXPECT_EQ(options.m_spawnRulePreferred.Get(), rule);
    EXPECT_EQ(options.m_spawnRuleFallback.Get(), rule);
    EXPECT_EQ(pawn->m_spawnRuleOptions.m_spawnRulePreferred.Get(), rule) << "kept as the last decision";
    EXPECT_TRUE(UQSpawnRule::IsValidSpawnRuleOptions(options));
    rule->RemoveFromRoot();
}

// ---- attachments and attributes -------------------------------------------------------------------

TEST_F(QPawnAIAppearanceTest, AttachmentsAreListedUnderTheirLastBodyPartWhileTheyLive)
{
    AQAppearanceTestAI* pawn = SpawnAI();
    // The components belong to the pawn and are registered at once, as the attachment code expects
    // finished components.
    auto make = [&](const char* name) {
        USceneComponent* component = NewObject<USceneComponent>(pawn, USceneComponent::StaticClass(), FName(name));
        component->RegisterComponent();
        return component;
    };
    USceneComponent* shard = make("Shard");
    USceneComponent* hat = make("Hat");
    USceneComponent* gone = make("Gone");
    // Three parts are filled: the shard on the head, and two entries under the hat, one of which
    // is destroyed below while it is still listed.
    pawn->AddBodyPartAttachment(QCBP_Head, FName("Head"), shard);
    pawn->AddBodyPartAttachment(QCBP_Hat, FName("Head"), hat);
    pawn->AddBodyPartAttachment(QCBP_Hat, FName("Head"), gone);
    pawn->AddBodyPartAttachment(QCBP_None, FName("Hip"), make("Plain"));
    // Adding a component a second time moves it. The shard leaves the head's list, appears under
    // the left arm and is attached to Arm_L instead of Head.
    pawn->AddBodyPartAttachment(QCBP_ArmLeft, FName("Arm_L"), shard);  // moved to the arm
    // The component is destroyed and then collected, so the pawn's list holds an entry whose
    // object is gone. The query for the hat has to skip it.
    static_cast<UActorComponent*>(gone)->DestroyComponent();
    gone->MarkPendingKill();
    CollectGarbage();

    struct FCase
    {
        EQCharacterBodyPart m_part;
        TArray<USceneComponent*> m_expected;
    } cases[] = {
        {QCBP_Head, {}},
        {QCBP_ArmLeft, {shard}},
        {QCBP_Hat, {hat}},
        {QCBP_None, {}},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(static_cast<int32>(c.m_part));
        // The array starts with an unrelated component, so a query that merely appended would fail
        // even for a part without attachments.
        TArray<USceneComponent*> listed{make("Stale")};
        pawn->GetBodyPartAttachments(c.m_part, listed);
        EXPECT_EQ(listed, c.m_expected);
    }
    EXPECT_EQ(shard->GetAttachParent(), pawn->GetMesh());
    EXPECT_EQ(shard->GetAttachSocketName(), FName("Arm_L"));
}

TEST_F(QPawnAIAppearanceTest, TheAttributeIsStoredAndTheScriptHearsTheGameplaySetupFirst)
{
    AQAppearanceTestAI* pawn = SpawnAI();
    pawn->SetCharacterAttribute(QCA_Fat);
    EXPECT_EQ(pawn->m_characterAttribute, QCA_Fat);
    // Comparing the whole list checks the order as well: the gameplay setup runs before the looks.
    EXPECT_EQ(pawn->m_events, (TArray<FString>{"setup", "cosmetic"}));
    // The replication callback is called by hand, as a client would run it when the attribute
    // arrives. It adds a third event and no second "setup".
    pawn->OnRep_CharacterAttribute();
    EXPECT_EQ(pawn->m_events.Last(), FString("cosmetic")) << "a client sets up only the looks";
    EXPECT_EQ(pawn->m_events.Num(), 3);
}

// ---- limbs --------------------------------------------------------------------------------------

TEST_F(QPawnAIAppearanceTest, LimbsNamedBySpawnLoseTheirHealthToTheGivenDamageType)
{
    // The expected values follow the order of the parts: arm, head, second head part. Full health
    // is 50, 80 and 80, and a lost part stands at 0.
    struct FCase
    {
        const char* m_what;
        TArray<FName> m_limbs;
        bool m_validType;
        float m_expected[3];
    } cases[] = {
        {"a name of no body part", {FName("RightLeg")}, true, {50.0f, 80.0f, 80.0f}},
        {"a name two body parts carry", {FName("Head")}, true, {50.0f, 0.0f, 0.0f}},
        {"two names", {FName("LeftArm"), FName("Head")}, true, {0.0f, 0.0f, 0.0f}},
        {"an empty list", {}, true, {50.0f, 80.0f, 80.0f}},
        {"no damage type", {FName("LeftArm")}, false, {50.0f, 80.0f, 80.0f}},
        // a spawn that loses no limb asks for no damage type: nothing to warn of
        {"an empty list and no damage type", {}, false, {50.0f, 80.0f, 80.0f}},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        m_log.Clear();
        // Each case gets a new pawn, so limbs lost in one case cannot make the next one pass.
        AQAppearanceTestAI* pawn = SpawnAI();
        // The replicated entries have to exist before limbs are taken off, since that is where the
        // loss is recorded.
        pawn->InitializeBodyPartsData();
        pawn->ApplyDestroyedLimbsOnSpawn(c.m_limbs, c.m_validType ? TSubclassOf<UDamageType>(UQTestBluntDamageType::StaticClass()) : TSubclassOf<UDamageType>());
        ASSERT_EQ(pawn->m_bodyPartsReplicatedData.Num(), 3);
        for (int32 index = 0; index < 3; ++index)
        {
            EXPECT_EQ(pawn->m_bodyPartsReplicatedData[index].m_health, c.m_expected[index]) << index;
            if (c.m_expected[index] == 0.0f)
            {
                // A lost part remembers the type of damage, as it would after a real hit.
                EXPECT_EQ(pawn->m_bodyPartsReplicatedData[index].m_lastHitDamageTypeClass.Get(), UQTestBluntDamageType::StaticClass());
            }
        }
        // The warning is tied to a limb that was asked for: {LeftArm} without a type warns and
        // takes nothing off, and an empty list without a type stays silent.
        EXPECT_EQ(m_log.Contains("AQPawnAI::ApplyDestroyedLimbsOnSpawn  No valid Damage Type set.", "LogQBodyParts", ELogVerbosity::Warning),
                  !c.m_validType && !c.m_limbs.IsEmpty());
    }
}

TEST_F(QPawnAIAppearanceTest, APawnTakenFromThePoolHasItsLimbsBack)
{
    AQAppearanceTestAI* pawn = SpawnFromPool();
    ASSERT_NE(pawn, nullptr);
    pawn->InitializeBodyPartsData();
    pawn->ApplyDestroyedLimbsOnSpawn({FName("LeftArm")}, UQTestCutDamageType::StaticClass());
    // These checks make sure the damage is really there; without them the restored state below
    // would prove nothing.
    ASSERT_TRUE(pawn->m_bodyPartsLocalData[0].m_isBodyPartDismembered) << "the lost arm is seen on the server";
    ASSERT_TRUE(pawn->GetMesh()->IsBoneHiddenByName(FName("Arm_L")));
    ASSERT_FALSE(pawn->CanAttackWithLeftArm());
    // The broken head and the down state are set directly, so that the return to the pool has more
    // to undo than the lost arm.
    pawn->m_bodyPartsLocalData[1].m_isBodyPartBroken = true;
    pawn->SetIsDown(true);

    pawn->Despawn();
    AQAppearanceTestAI* again = SpawnFromPool();
    // The pool has to return this very pawn. With another one the checks below would look at a
    // pawn that was not handed out again.
    ASSERT_EQ(again, pawn) << "the pool hands the same pawn out";
    EXPECT_FALSE(pawn->GetMesh()->IsBoneHiddenByName(FName("Arm_L")));
    for (const FQS_BodyPartLocalData& part : pawn->m_bodyPartsLocalData)
    {
        EXPECT_FALSE(part.m_isBodyPartDismembered);
        EXPECT_FALSE(part.m_isBodyPartBroken);
    }
    // The test does not initialise the body parts a second time, so the 50 comes from the way
    // through the pool.
    EXPECT_EQ(pawn->m_bodyPartsReplicatedData[0].m_health, 50.0f);
    EXPECT_TRUE(pawn->CanAttackWithLeftArm());
    EXPECT_TRUE(pawn->CanAttackWithRightArm());
    EXPECT_FALSE(pawn->IsProne());
}

TEST_F(QPawnAIAppearanceTest, ThePoolsReleaseDestroysTheComponentsTheAppearanceMade)
{
    AQAppearanceTestAI* pawn = SpawnFromPool();
    ASSERT_NE(pawn, nullptr);
    const int32 components = pawn->GetComponents().Num();
    // Repeating the cycle shows that nothing builds up: each life adds two components, for hair
    // and jacket, and each return brings the count back to the first one.
    for (int32 life = 0; life < 3; ++life)
    {
        FQS_AIVisualDefinition definition;
        definition.m_baseSkeletalMeshRecord = Record(AppearanceMesh("SKM_AppearanceBody"), "", QCBP_Body);
        definition.m_additionalSkeletalMeshRecords.Add(Record(AppearanceMesh("SKM_AppearanceHair"), "Head", QCBP_Hair));
        definition.m_additionalSkeletalMeshRecords.Add(Record(AppearanceMesh("SKM_AppearanceJacket"), "", QCBP_None));
        pawn->SetVisualDefinition(definition, FQS_AISpawnRuleParameters());
        pawn->SetupMixAndMatch();
        EXPECT_EQ(pawn->GetComponents().Num(), components + 2);
        pawn->Despawn();
        EXPECT_EQ(pawn->GetComponents().Num(), components) << life;
        EXPECT_TRUE(pawn->m_bodyPartAttachments.IsEmpty());
        // The pawn is taken out again at the end of the round, so the next one starts with an
        // active pawn.
        ASSERT_EQ(SpawnFromPool(), pawn);
    }
}

// ---- character data -------------------------------------------------------------------------------

TEST_F(QPawnAIAppearanceTest, TheRowGoesIntoThePawnItsMovementAnimationAndVoiceAndTheHealthIsFull)
{
    // The gender column holds the number used in the name of the voice set, 1 for a man and 2 for
    // a woman. Without a definition the stored flag and variant are ignored and the man's set is
    // used.
    struct FCase
    {
        const char* m_what;
        bool m_defined;
        bool m_female;
        const char* m_variant;
        uint8 m_gender;
        FName m_expectedVariant;
    } cases[] = {
        {"no definition", false, true, "Husky", 1, NAME_None},
        {"a woman", true, true, "Husky", 2, FName("Husky")},
        {"a man without variant", true, false, "", 1, NAME_None},
    };
    // the voice component names the set it looks for at Log
    LogQVoicePlayback.SetVerbosity(ELogVerbosity::Log);
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        m_log.Clear();
        AQAppearanceTestAI* pawn = SpawnAI();
        // The health is lowered first, so that 120 afterwards shows it was filled and not merely
        // that the maximum changed.
        pawn->m_pawnHealth->SetHealth(10.0f);
        FQS_AIVisualDefinition definition;
        if (c.m_defined) definition.m_baseSkeletalMeshRecord = Record(AppearanceMesh("SKM_AppearanceBody"), "", QCBP_Body);
        definition.m_isFemale = c.m_female;
        definition.m_additionalVoiceOverString = c.m_variant;
        pawn->SetVisualDefinition(definition, FQS_AISpawnRuleParameters());
        // The row is applied after the definition, because the voice set depends on the gender and
        // variant stored there.
        pawn->SetCharacterData(FName("Human"));

        EXPECT_EQ(pawn->GetCharacterDataName(), FName("Human"));
        EXPECT_EQ(pawn->GetMaxHealth(), 120.0f);
        EXPECT_EQ(pawn->m_pawnHealth->GetHealth(), 120.0f);
        EXPECT_EQ(pawn->m_zombieGrabVictimChance, 0.25f);
        const UQMovementComp_Character* movement = pawn->GetQMovementComponent();
        ASSERT_NE(movement, nullptr);
        // The row scales X and Y; Z has no column and stays at 1.
        EXPECT_EQ(movement->m_positiveInputVelScaleLocal, FVector(0.5f, 0.75f, 1.0f));
        EXPECT_EQ(movement->m_negativeInputVelScaleLocal, FVector(0.4f, 0.3f, 1.0f));
        ASSERT_NE(pawn->GetQAnimGraphInstance(), nullptr);
        EXPECT_EQ(pawn->GetQAnimGraphInstance()->m_roamingMovementSpeed, 210.0f);
        // the voice component looks for the set of that voice, gender and variant
        const FString set = UQGenericVoiceLineSet::MakeAssetPath(FName("Raider"), c.m_gender, c.m_expectedVariant);
        EXPECT_TRUE(m_log.Contains(FString::Printf("No generic voice-line set %s for ", *set))) << *set;
    }
    LogQVoicePlayback.SetVerbosity(ELogVerbosity::Display);
}

TEST_F(QPawnAIAppearanceTest, ARowTheTableLacksLeavesNoRowAndChangesNothingElse)
{
    AQAppearanceTestAI* pawn = SpawnAI();
    // The maximum is remembered so that the failed lookup can be seen to leave it alone.
    const float maxHealth = pawn->GetMaxHealth();
    pawn->SetCharacterData(FName("Nobody"));
    // The index -1 stands for no row, and the two getters below answer it with null and with no
    // name instead of reading the table.
    EXPECT_EQ(pawn->m_characterDataIndex, -1);
    EXPECT_EQ(pawn->GetCharacterData(), nullptr);
    EXPECT_EQ(pawn->GetCharacterDataName(), NAME_None);
    EXPECT_EQ(pawn->GetMaxHealth(), maxHealth);
    // The message is matched letter by letter, so this text and the one in the pawn have to change
    // together.
    EXPECT_TRUE(m_log.Contains("Invaid character data stored in pawn when trying to update it to new information ", "LogQAI", ELogVerbosity::Error));
}

// ---- inventory and pooled weapon ----------------------------------------------------------------

TEST_F(QPawnAIAppearanceTest, APooledWeaponReplacesAnInventoryAndAnEarlierPooledWeapon)
{
    AQAppearanceTestAI* pawn = SpawnAI();
    // The inventory is there first, to show that the pooled weapon takes its place: the pawn lets
    // go of it, it is marked for destruction and a warning is logged.
    pawn->CreateInventory();
    AQInventory* inventory = pawn->GetInventory();
    ASSERT_NE(inventory, nullptr);

    pawn->SetPooledWeapon(AQAppearanceTestWeapon::StaticClass());
    EXPECT_TRUE(m_log.Contains("SetPooledWeapon: Pawn ", "LogQAI", ELogVerbosity::Warning));
    EXPECT_EQ(pawn->GetInventory(), nullptr);
    EXPECT_TRUE(inventory->IsPendingKill());
    AQWeapon* first = pawn->GetPooledWeapon();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetOwner(), pawn);
    EXPECT_EQ(pawn->GetActiveWeapon(), first);
    EXPECT_EQ(pawn->GetActiveWeapon(QIST_MainHand), first);

    m_log.Clear();
    // A second weapon sends the first one back instead of destroying it, so one free weapon of the
    // first class is expected in the pool.
    pawn->SetPooledWeapon(AQAppearanceTestZombieWeapon::StaticClass());
    EXPECT_TRUE(m_log.Contains(FString::Printf("already has a pooled weapon: %s", *first->GetName()), "LogQAI", ELogVerbosity::Warning));
    EXPECT_EQ(FreeInPool(AQAppearanceTestWeapon::StaticClass()), 1) << "the first weapon is back in the pool";
    EXPECT_TRUE(pawn->GetPooledWeapon()->IsA(AQAppearanceTestZombieWeapon::StaticClass()));

    // an inventory now only warns about the pooled weapon and keeps it
    m_log.Clear();
    // The rule does not work in both directions: a new inventory leaves the pooled weapon in
    // place, and the pawn then has both.
    pawn->CreateInventory();
    EXPECT_TRUE(m_log.Contains("CreateInventory: Pawn ", "LogQAI", ELogVerbosity::Warning));
    EXPECT_NE(pawn->GetInventory(), nullptr);
    EXPECT_NE(pawn->GetPooledWeapon(), nullptr);
    EXPECT_EQ(pawn->GetActiveWeapon(), pawn->GetPooledWeapon()) << "the pooled weapon comes first";
}

TEST_F(QPawnAIAppearanceTest, APawnFromThePoolGetsItsWeaponFromThePoolAndGivesItBackWithItself)
{
    AQAppearanceTestAI* pawn = SpawnFromPool();
    ASSERT_NE(pawn, nullptr);
    pawn->SetPooledWeapon(AQAppearanceTestWeapon::StaticClass());
    AQWeapon* weapon = pawn->GetPooledWeapon();
    ASSERT_NE(weapon, nullptr);
    // Zero free weapons after a successful request means the pool's only one is in use, which
    // gives the 1 after the despawn its meaning.
    EXPECT_EQ(FreeInPool(AQAppearanceTestWeapon::StaticClass()), 0);

    // Any id other than -1 marks the weapon as dropped. Were it kept over the pool, the pawn's
    // next death would leave no loot.
    pawn->m_weaponLootId = 4;  // the loot of this life
    pawn->Despawn();
    EXPECT_EQ(pawn->m_weaponLootId, -1) << "the next life drops its own weapon";
    EXPECT_EQ(pawn->GetPooledWeapon(), nullptr);
    EXPECT_EQ(FreeInPool(AQAppearanceTestWeapon::StaticClass()), 1);
    // The weapon is kept for later use and not destroyed, which is what lets the same pointer come
    // back below.
    EXPECT_FALSE(weapon->IsPendingKill());

    ASSERT_EQ(SpawnFromPool(), pawn);
    pawn->SetPooledWeapon(AQAppearanceTestWeapon::StaticClass());
    EXPECT_EQ(pawn->GetPooledWeapon(), weapon) << "the same weapon is handed out again";

    // a runtime pawn that is destroyed gives its weapon back as well
    AQAppearanceTestAI* runtime = SpawnAI();
    // The first weapon is still with the pooled pawn, so this one is a second of its class. The
    // single free weapon after Destroy is the one given back here.
    runtime->SetPooledWeapon(AQAppearanceTestWeapon::StaticClass());
    ASSERT_NE(runtime->GetPooledWeapon(), nullptr);
    runtime->Destroy();
    EXPECT_EQ(FreeInPool(AQAppearanceTestWeapon::StaticClass()), 1);
}

// ---- weapon loot --------------------------------------------------------------------------------

TEST_F(QPawnAIAppearanceTest, ADeadPawnDropsItsWeaponOnceWithTheTimeoutInWholeSeconds)
{
    struct FCase
    {
        const char* m_what;
        bool m_table;
        float m_timeout;
        float m_expectedTimeout;
    } cases[] = {
        {"five minutes", true, 300.0f, 300.0f},
        {"a fraction is cut", true, 12.9f, 12.0f},
        {"no loot table", false, 300.0f, 0.0f},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        AQAppearanceTestAI* pawn = SpawnAI(FVector(500.0f, 0.0f, 100.0f));
        pawn->SetPooledWeapon(AQAppearanceTestWeapon::StaticClass());
        ASSERT_NE(pawn->GetPooledWeapon(), nullptr);
        // The weapon is moved away from the pawn's (500, 0, 100), so the place of the loot tells
        // which of the two it was taken from.
        pawn->GetPooledWeapon()->SetActorLocation(FVector(510.0f, 20.0f, 130.0f));
        pawn->m_weaponLootDatatable = c.m_table ? LootTable() : nullptr;
        pawn->m_weaponLootTimeout = c.m_timeout;
        // Loot of earlier cases stays in the game state, so the count is compared with the one
        // before the death.
        const int32 before = ServerGameState()->m_dynamicLoot.m_items.Num();

        const FDamageEvent blow(UQTestBluntDamageType::StaticClass());
        Cast<IQInterface_PawnHealth>(pawn)->Die(pawn->GetMaxHealth(), blow, nullptr, nullptr);
        // The drop is requested twice after the death, and the count must still rise by just one,
        // because the stored id shows that the weapon was already dropped.
        pawn->DropWeaponLoot();
        pawn->DropWeaponLoot();
        // Without a table there is no loot and the id stays at -1; the checks on the loot entry
        // are skipped, since there is none to find.
        if (!c.m_table)
        {
            EXPECT_EQ(pawn->m_weaponLootId, -1);
            EXPECT_EQ(ServerGameState()->m_dynamicLoot.m_items.Num(), before);
            continue;
        }
        EXPECT_NE(pawn->m_weaponLootId, -1);
        ASSERT_EQ(ServerGameState()->m_dynamicLoot.m_items.Num(), before + 1) << "dropped once";
        const FQDynamicLootPositionItem* loot = ServerGameState()->m_lootManager->FindDynamicLoot(pawn->m_weaponLootId);
        ASSERT_NE(loot, nullptr);
        // The timeout is cut down, not rounded: 12.9 gives 12, where rounding would give 13.
        EXPECT_EQ(loot->m_positionData.m_removalTimeout, c.m_expectedTimeout);
        EXPECT_TRUE(loot->m_positionData.m_physicaliseActor);
        EXPECT_EQ(loot->m_positionData.m_onlyForPlayers.Num(), ServerWorld()->GetPlayerControllers().Num()) << "for every player";
        EXPECT_EQ(loot->m_positionData.m_lootTransform.GetLocation(), FVector(510.0f, 20.0f, 130.0f)) << "where the weapon is";
    }
}

// ---- turning into a zombie ----------------------------------------------------------------------

TEST_F(QPawnAIAppearanceTest, AHumanTurnedIntoAZombieSwitchesRowWeaponTeamAndEnemyType)
{
    // no player is near: the director's despawn step would take the pawn back while it turns
    const FScopedAISpawningMode automation(QAISpawningMode_Automation);
    AQAppearanceTestAI* pawn = SpawnFromPool();
    ASSERT_NE(pawn, nullptr);
    TickFrames(2);
    // Row, weapon, team and enemy type start with values other than the expected ones, so each
    // switch can be seen.
    pawn->SetEnemyType(QET_Assaulter);
    pawn->SetTeamIndex(QTI_TeamRaiders);
    pawn->SetCharacterData(FName("Human"));
    pawn->SetPooledWeapon(AQAppearanceTestWeapon::StaticClass());
    AQWeapon* humanWeapon = pawn->GetPooledWeapon();
    ASSERT_NE(humanWeapon, nullptr);
    pawn->m_zombieCharacterData = FName("Zombie");
    pawn->m_zombieWeaponClass = AQAppearanceTestZombieWeapon::StaticClass();
    pawn->OnDied.AddUObject(pawn, &AQAppearanceTestAI::OnDiedHeard);

    // The damage is far above the human's 120 health, so the pawn dies. The death is announced
    // once, and the turn starts from there.
    pawn->BecomeZombie(10000.0f, FDamageEvent(UQDamageType::StaticClass()), nullptr, nullptr);
    EXPECT_EQ(pawn->m_deaths, 1);
    UQTrait_TurnToZombie* trait = Cast<UQTrait_TurnToZombie>(pawn->GetTraitByName(FName("QTrait_TurnToZombie")));
    ASSERT_NE(trait, nullptr);
    ASSERT_TRUE(trait->IsTraitRunning());
    // The turn has two steps: the death starts the trait, and this call exchanges the data. The
    // test makes the call itself instead of waiting for the trait to get there.
    ASSERT_TRUE(trait->ChangeTurnToZombieData());

    EXPECT_EQ(pawn->GetCharacterDataName(), FName("Zombie"));
    EXPECT_EQ(pawn->GetMaxHealth(), 250.0f);
    // The health is filled to the zombie's maximum, although the damage had used up the human's.
    EXPECT_EQ(pawn->m_pawnHealth->GetHealth(), 250.0f);
    ASSERT_NE(pawn->GetPooledWeapon(), nullptr);
    EXPECT_TRUE(pawn->GetPooledWeapon()->IsA(AQAppearanceTestZombieWeapon::StaticClass()));
    EXPECT_EQ(FreeInPool(AQAppearanceTestWeapon::StaticClass()), 1) << "the human's weapon went back";
    EXPECT_EQ(pawn->GetTeamIndex(), QTI_TeamZombies);
    EXPECT_EQ(pawn->GetEnemyType(), QET_Runner);
    EXPECT_TRUE(pawn->WasTurnedIntoZombie());

    // turned once: a second turn is nothing, not even a death
    pawn->BecomeZombie(10000.0f, FDamageEvent(UQDamageType::StaticClass()), nullptr, nullptr);
    EXPECT_EQ(pawn->m_deaths, 1);
}

TEST_F(QPawnAIAppearanceTest, WithoutAZombieWeaponClassTheTurnedPawnStaysUnarmed)
{
    AQAppearanceTestAI* pawn = SpawnAI();
    pawn->CreateInventory();
    // The last step is called directly on a pawn without a zombie weapon class. The inventory is
    // taken away all the same, so the pawn has no weapon of either kind, and the error names the
    // reason.
    pawn->FinishTurningIntoZombie();
    EXPECT_EQ(pawn->GetInventory(), nullptr);
    EXPECT_EQ(pawn->GetPooledWeapon(), nullptr);
    EXPECT_EQ(pawn->GetActiveWeapon(), nullptr);
    EXPECT_TRUE(m_log.Contains("TurnIntoZombie: No Zombie Weapon Class defined on pawn: ", "LogQAI", ELogVerbosity::Error));
}

// ---- buffs --------------------------------------------------------------------------------------

TEST_F(QPawnAIAppearanceTest, BuffsAreSetOnAIPawnsOnlyAndOnlyWithinTheFive)
{
    AQAppearanceTestAI* pawn = SpawnAI();
    // Two buffs go through the library and land in their own places: SlowDown is index 3 and
    // ConfusionFear index 4 of the expected list, while the other three stay inactive.
    UQKismetFunctionLibrary::SetBuffedState(EQUiZombieBuffStates::SlowDown, EQUiZombieBuffActiveStates::Active, pawn);
    UQKismetFunctionLibrary::SetBuffedState(EQUiZombieBuffStates::ConfusionFear, EQUiZombieBuffActiveStates::AboutToGetInactive, pawn);
    // MAX lies behind the last buff and has no place in the array. The call must change nothing,
    // and the array keeps its five entries.
    pawn->SetBuffState(EQUiZombieBuffStates::MAX, EQUiZombieBuffActiveStates::Active);  // refused
    const EQUiZombieBuffActiveStates expected[] = {EQUiZombieBuffActiveStates::Inactive, EQUiZombieBuffActiveStates::Inactive,
                                                   EQUiZombieBuffActiveStates::Inactive, EQUiZombieBuffActiveStates::Active,
                                                   EQUiZombieBuffActiveStates::AboutToGetInactive};
    ASSERT_EQ(pawn->m_buffStates.Num(), 5);
    for (int32 index = 0; index < 5; ++index) EXPECT_EQ(pawn->m_buffStates[index], expected[index]) << index;
    // a player pawn has no buffs to show
    UQKismetFunctionLibrary::SetBuffedState(EQUiZombieBuffStates::SlowDown, EQUiZombieBuffActiveStates::Active, nullptr);
}
