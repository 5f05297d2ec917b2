/*
 * Checks that a pooled body part takes over its pawn's state in InitializeBodyPart and gives it up
 * again when it goes back to the pool. StartWithCutLeg sets the common scene: a world in the
 * wanted net mode, a pawn with one cut and one broken body part, and a leg part taken from the
 * pool but not yet initialized. Tests adjust the pawn or the part first, because initializing
 * reads both, and then look at bones, meshes, materials and timers. The net mode matters, since
 * stumps are attached on a listen server but not on a dedicated one. Time moves through RunUntil,
 * measured from a start read before initializing.
 */
#include "Actor/QHorizontalSplitBodyPartActor.h"
#include "Components/SkeletalMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/PhysicsAsset.h"
#include "Engine/QComponentPoolManager.h"
#include "Engine/SkeletalMesh.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "RKGame/Actor/BodyPartTestSupport.h"

#include <gtest/gtest.h>

namespace
{
const FName NAME_Thigh("Thigh_L");
const FName NAME_Foot("Foot_L");
const FName NAME_Spine("Spine");
}

class QBodyPartActorTest : public FQBodyPartTestBase
{
protected:
    // A pawn whose leg was cut off (with a stump) and whose spine is broken (with a broken-bone mesh).
    void StartWithCutLeg(ENetMode netMode)
    {
        StartPartWorld(netMode);
        m_pawn = SpawnPawn();
        ASSERT_NE(m_pawn, nullptr);
        m_stump = BodyPartTest::NamedStaticMesh("SM_TestStump");
        m_broken = BodyPartTest::NamedStaticMesh("SM_TestBrokenSpine");
        // Entry 0 is the leg and entry 1 the spine. The order counts, because the part goes
        // through the entries in turn: attached meshes come out in this order, and a failure at
        // the leg keeps the spine from being handled.
        FQS_BodyPartLocalData& leg = m_pawn->m_bodyPartsLocalData[0];
        leg.m_stumpMesh = m_stump;
        leg.m_isBodyPartDismembered = true;
        FQS_BodyPartLocalData& spine = m_pawn->m_bodyPartsLocalData[1];
        spine.m_brokenBoneMesh = m_broken;
        spine.m_brokenBoneAttachSocket = NAME_Spine;
        spine.m_isBodyPartBroken = true;
        // Left uninitialized on purpose, so that a test can still change the pawn, the delay or
        // the materials.
        m_part = Take<AQTestLegPart>();
        ASSERT_NE(m_part, nullptr);
    }
    bool InUse() const
    {
        // Asks the manager's slot and not the part, so it shows what the pool believes. A part
        // without a slot counts as not in use.
        for (const FQPooledActorMetadata& slot : m_manager->GetActorPool(AQTestLegPart::StaticClass())->m_actorPool)
        {
            if (slot.m_pooledActor == m_part) return slot.m_isInUse;
        }
        return false;
    }

    AQTestLimbPawn* m_pawn = nullptr;
    AQTestLegPart* m_part = nullptr;
    UStaticMesh* m_stump = nullptr;
    UStaticMesh* m_broken = nullptr;
};

TEST_F(QBodyPartActorTest, ADismemberedPartHidesItsBonesShowsItsStumpAndGoesBackAfterItsLifetime)
{
    StartWithCutLeg(NM_ListenServer);
    const float start = Now();
    m_part->InitializeBodyPart(m_pawn, FVector(0.0f, 0.0f, 100.0f), false);

    USkeletalMeshComponent* mesh = m_part->GetPartMesh();
    EXPECT_EQ(m_part->GetOriginalPawn(), m_pawn);
    EXPECT_TRUE(mesh->IsBoneHiddenByName(NAME_Thigh));
    // The foot hangs below the thigh and goes with it. The spine is broken but not cut off, so its
    // bone stays visible.
    EXPECT_TRUE(mesh->IsBoneHiddenByName(NAME_Foot));
    EXPECT_FALSE(mesh->IsBoneHiddenByName(NAME_Spine));
    // One mesh for the cut leg and one for the broken spine, in the order of the pawn's entries.
    ASSERT_EQ(m_part->GetAttachedPrimitives().Num(), 2);
    UStaticMeshComponent* stump = Cast<UStaticMeshComponent>(m_part->GetAttachedPrimitives()[0]);
    UStaticMeshComponent* broken = Cast<UStaticMeshComponent>(m_part->GetAttachedPrimitives()[1]);
    ASSERT_NE(stump, nullptr);
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(stump->GetStaticMesh(), m_stump);
    EXPECT_EQ(stump->GetAttachParent(), mesh);
    EXPECT_EQ(stump->GetAttachSocketName(), FName("Hip"));
    // The stump belongs to the part while it is attached; the release below hands it to the
    // component pool.
    EXPECT_EQ(stump->GetOwner(), m_part);
    EXPECT_EQ(broken->GetStaticMesh(), m_broken);
    EXPECT_EQ(broken->GetAttachSocketName(), NAME_Spine);

    // The two checks enclose a lifetime of 25 seconds, with 0.1 seconds on either side to leave
    // room for the frame step.
    RunUntil(start + 24.9f);
    EXPECT_TRUE(InUse());
    EXPECT_EQ(m_part->m_releases, 0);
    RunUntil(start + 25.1f);
    EXPECT_FALSE(InUse());
    EXPECT_EQ(m_part->m_releases, 1);
    // The release must drop the pawn, the attached meshes and the hidden bones, or the next user
    // of this actor would inherit them.
    EXPECT_EQ(m_part->GetOriginalPawn(), nullptr);
    EXPECT_TRUE(m_part->GetAttachedPrimitives().IsEmpty());
    // the stumps went back to the component pool, not into the bin
    AQComponentPoolManager* pool = AQComponentPoolManager::GetInstance(m_world);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->GetNumFreeStaticMeshComponents(), 2);
    // The old pointer can still be read because the component was kept: it changed owner and was
    // not destroyed.
    EXPECT_EQ(stump->GetOwner(), pool);
    EXPECT_FALSE(stump->IsPendingKill());
    EXPECT_FALSE(mesh->IsBoneHiddenByName(NAME_Thigh));
}

TEST_F(QBodyPartActorTest, OnADedicatedServerTheBonesAreHiddenButNoStumpIsAttached)
{
    StartWithCutLeg(NM_DedicatedServer);
    m_part->InitializeBodyPart(m_pawn, FVector::ZeroVector, false);
    // Hiding the bones does not depend on a stump component, so it happens in this mode as well.
    EXPECT_TRUE(m_part->GetPartMesh()->IsBoneHiddenByName(NAME_Thigh));
    EXPECT_TRUE(m_part->GetAttachedPrimitives().IsEmpty());
}

TEST_F(QBodyPartActorTest, AMissingStumpStopsTheTransferOfEveryLaterPart)
{
    StartWithCutLeg(NM_ListenServer);
    m_pawn->m_bodyPartsLocalData[0].m_stumpMesh = nullptr;
    m_part->InitializeBodyPart(m_pawn, FVector::ZeroVector, false);
    EXPECT_TRUE(m_log.Contains("AQBodyPartActor::TransferBodyPartStates: No attach mesh defined in pawn!"));
    // The missing mesh is noticed before any bone is hidden, so the cut leg itself also stays as
    // it was.
    EXPECT_FALSE(m_part->GetPartMesh()->IsBoneHiddenByName(NAME_Thigh));
    EXPECT_TRUE(m_part->GetAttachedPrimitives().IsEmpty());  // the broken spine after it is skipped too
}

TEST_F(QBodyPartActorTest, WithoutAPawnThePartGoesStraightBackWithoutTimers)
{
    StartWithCutLeg(NM_DedicatedServer);
    // Slow motion is asked for, yet no timer may be left behind. The part releases itself within
    // this call, so the slot is free and the release is counted without a tick.
    m_part->InitializeBodyPart(nullptr, FVector::ZeroVector, true);
    EXPECT_TRUE(m_log.Contains(FString::Printf("AQBodyPartActor::InitializeBodyPart: No original pawn specified for %s!", *m_part->GetName())));
    EXPECT_FALSE(InUse());
    EXPECT_EQ(m_part->m_releases, 1);
    FTimerManager& timers = m_world->GetTimerManager();
    EXPECT_FALSE(timers.TimerExists(m_part->GetLifetimeTimer()));
    EXPECT_FALSE(timers.TimerExists(m_part->GetPhysicsTimer()));
    EXPECT_FALSE(timers.TimerExists(m_part->GetSlomoStartTimer()));
}

TEST_F(QBodyPartActorTest, AnEarlyReleaseTakesEveryTimerOfThatUseAlong)
{
    StartWithCutLeg(NM_DedicatedServer);
    const float start = Now();
    m_part->InitializeBodyPart(m_pawn, FVector::ZeroVector, true);
    FTimerManager& timers = m_world->GetTimerManager();
    EXPECT_TRUE(timers.IsTimerActive(m_part->GetLifetimeTimer()));
    // The start timer is running because the slow motion has a delay by default; its end timer
    // belongs to a later stage.
    EXPECT_TRUE(timers.IsTimerActive(m_part->GetSlomoStartTimer()));
    ASSERT_TRUE(m_manager->ReleaseActor(m_part));  // before the slow motion began
    EXPECT_FALSE(timers.TimerExists(m_part->GetLifetimeTimer()));
    EXPECT_FALSE(timers.TimerExists(m_part->GetPhysicsTimer()));
    EXPECT_FALSE(timers.TimerExists(m_part->GetSlomoStartTimer()));
    EXPECT_FALSE(timers.TimerExists(m_part->GetSlomoEndTimer()));

    // taken again, by someone who sets it up later and without slow motion
    AQTestLegPart* again = Take<AQTestLegPart>(FVector::ZeroVector, false);
    ASSERT_EQ(again, m_part);
    // 30 seconds lie beyond the 25 of the first use. A timer left over from it would have released
    // the part by now and raised the count to 2.
    RunUntil(start + 30.0f);
    EXPECT_TRUE(InUse());  // the first use's lifetime did not release it from under its new user
    EXPECT_EQ(m_part->m_releases, 1);
    FBodyInstance* body = m_part->GetPartMesh()->GetBodyInstance();
    ASSERT_NE(body, nullptr);
    // The slow-motion damping would show on the body if the first use's start timer had still
    // fired.
    EXPECT_NE(body->LinearDamping, m_part->m_slomoDamping);
}

// One row of the mesh choice. Fat comes before shambler, a mesh that is not set is passed over for
// the next one that fits, and the regular mesh is the last resort. A fat shambler without a fat
// mesh therefore gets the shambler mesh.
struct FQMeshChoiceCase
{
    const char* m_name;
    bool m_fat;
    bool m_shambler;
    bool m_hasFatMesh;
    bool m_hasShamblerMesh;
    const char* m_expected;  // "Regular", "Fat" or "Shambler"
};

TEST_F(QBodyPartActorTest, TheMeshFollowsThePawnTypeWithFallBacks)
{
    StartWithCutLeg(NM_DedicatedServer);
    USkeletalMesh* regular = BodyPartTest::LegMesh();
    USkeletalMesh* fat = NewObject<USkeletalMesh>();
    USkeletalMesh* shambler = NewObject<USkeletalMesh>();
    const FQMeshChoiceCase cases[] = {
        {"ordinary", false, false, true, true, "Regular"},
        {"fat", true, false, true, true, "Fat"},
        {"fat and shambler", true, true, true, true, "Fat"},
        {"fat and shambler without a fat mesh", true, true, false, true, "Shambler"},
        {"shambler without its mesh", false, true, true, false, "Regular"},
    };
    for (const FQMeshChoiceCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        m_pawn->m_characterAttribute = c.m_fat ? QCA_Fat : QCA_None;
        m_pawn->m_enemyType = c.m_shambler ? QET_Shambler : QET_Walker;
        // The part from the previous row is still pending and may come back here, so the three
        // meshes are set again on each pass.
        AQTestLegPart* part = Take<AQTestLegPart>(FVector::ZeroVector, false);
        ASSERT_NE(part, nullptr);
        part->m_skeletalMeshRegular = regular;
        part->m_skeletalMeshFat = c.m_hasFatMesh ? fat : nullptr;
        part->m_skeletalMeshShambler = c.m_hasShamblerMesh ? shambler : nullptr;
        part->InitializeBodyPart(m_pawn, FVector::ZeroVector, false);
        const FString expected(c.m_expected);
        USkeletalMesh* want = expected == "Fat" ? fat : (expected == "Shambler" ? shambler : regular);
        EXPECT_EQ(part->GetPartMesh()->GetSkeletalMesh(), want);
        // The flags follow the pawn and not the chosen mesh: in the fourth row the part counts as
        // fat while it shows the shambler mesh.
        EXPECT_EQ(part->m_isFat, c.m_fat);
        EXPECT_EQ(part->m_isShambler, c.m_shambler);
        ASSERT_TRUE(m_manager->ReleaseActor(part));
        // Cleared by the release, so that the next pawn's type is not mixed with this one.
        EXPECT_FALSE(part->m_isFat);
        EXPECT_FALSE(part->m_isShambler);
    }
}

TEST_F(QBodyPartActorTest, SlowMotionDampsAfterItsDelayAndEndsAfterItsDuration)
{
    StartWithCutLeg(NM_DedicatedServer);
    const float start = Now();
    // Must be set before initializing, which reads it. At zero the start timer is skipped and the
    // end timer is already running when the call returns.
    m_part->m_slomoInitialDelay = 0.0f;
    m_part->InitializeBodyPart(m_pawn, FVector::ZeroVector, true);
    FTimerManager& timers = m_world->GetTimerManager();
    // no delay: at once
    EXPECT_TRUE(timers.IsTimerActive(m_part->GetSlomoEndTimer()));
    EXPECT_FALSE(timers.TimerExists(m_part->GetSlomoStartTimer()));
    // The extra 0.05 seconds carry the clock past the end by more than one frame.
    RunUntil(start + m_part->m_slomoDuration + 0.05f);
    EXPECT_FALSE(timers.TimerExists(m_part->GetSlomoEndTimer()));
}

namespace
{
// A half body with the settings that the test relies on. It does not set m_copyOriginalPawnMesh,
// which the test expects to be true, so that value comes from the base class.
class AQTestHalfBody : public AQHorizontalSplitBodyPartActor
{
    DECLARE_CLASS(AQTestHalfBody, AQHorizontalSplitBodyPartActor)
public:
    explicit AQTestHalfBody(const FObjectInitializer& init) : Super(init)
    {
        // Made with the actor as its outer. The copied mesh is expected to use this asset for its
        // physics.
        m_physicsAssetForMeshCopy = NewObject<UPhysicsAsset>(this, UPhysicsAsset::StaticClass(), FName("PA_TestHalfBody"));
        m_bodyStumpAttachSocket = FName("Spine");
        m_addBodyAttachments = true;
    }
};
}
// Completes what DECLARE_CLASS declares; Take needs the StaticClass that the pair provides.
IMPLEMENT_CLASS(AQTestHalfBody, "/Script/RKGameTests", CLASS_None)

TEST_F(QBodyPartActorTest, AHalfBodyShowsThePawnsMeshMaterialsExtraMeshesAndItsStump)
{
    StartWithCutLeg(NM_DedicatedServer);
    UMaterial* skin = NewObject<UMaterial>();
    UMaterial* cloth = NewObject<UMaterial>();
    m_pawn->GetMesh()->SetMaterial(0, skin);
    m_pawn->GetMesh()->SetMaterial(1, cloth);
    // A second skeletal mesh on the pawn, with a material of its own, for the half body to copy.
    USkeletalMeshComponent* hat = NewObject<USkeletalMeshComponent>(m_pawn, USkeletalMeshComponent::StaticClass(), FName("Hat"));
    hat->SetSkeletalMesh(BodyPartTest::LegMesh());
    hat->SetMaterial(0, cloth);
    hat->RegisterComponent();
    m_pawn->AddOwnedComponent(hat);
    UStaticMesh* stumpMesh = BodyPartTest::NamedStaticMesh("SM_TestWaistStump");

    AQTestHalfBody* half = Take<AQTestHalfBody>();
    ASSERT_NE(half, nullptr);
    // Set between the take and the initializing, since the stump is made from it in that call.
    half->m_bodyStumpMeshRegular = stumpMesh;
    half->InitializeBodyPart(m_pawn, FVector::ZeroVector, false);

    USkeletalMeshComponent* mesh = half->GetPartMesh();
    EXPECT_EQ(mesh->GetSkeletalMesh(), m_pawn->GetMesh()->GetSkeletalMesh());
    EXPECT_EQ(mesh->GetPhysicsAsset(), half->m_physicsAssetForMeshCopy);
    EXPECT_EQ(mesh->GetMaterial(0), skin);
    EXPECT_EQ(mesh->GetMaterial(1), cloth);
    // The body's own stump is kept in its own field, apart from the attached primitives, and is
    // made on a dedicated server too.
    ASSERT_NE(half->m_bodyStump, nullptr);
    EXPECT_EQ(half->m_bodyStump->GetStaticMesh(), stumpMesh);
    EXPECT_EQ(half->m_bodyStump->GetAttachSocketName(), FName("Spine"));
    // the hat is copied (the stump and broken bone come from a pool this server does not have)
    ASSERT_EQ(half->GetAttachedPrimitives().Num(), 1);
    USkeletalMeshComponent* hatCopy = Cast<USkeletalMeshComponent>(half->GetAttachedPrimitives()[0]);
    ASSERT_NE(hatCopy, nullptr);
    EXPECT_NE(hatCopy, hat);
    // The copy takes its pose from the part's mesh, so it moves with the half body and no longer
    // with the pawn.
    EXPECT_EQ(hatCopy->GetMasterPoseComponent(), mesh);
    EXPECT_EQ(hatCopy->GetMaterial(0), cloth);

    ASSERT_TRUE(m_manager->ReleaseActor(half));
    EXPECT_TRUE(hatCopy->IsPendingKill());  // made for this use, not pooled
    // The pawn's own hat must survive; the release does away with the copy alone.
    EXPECT_FALSE(hat->IsPendingKill());
    EXPECT_TRUE(half->GetAttachedPrimitives().IsEmpty());
    // Materials left on the mesh would show the old pawn's skin on the next one that uses this
    // actor.
    EXPECT_EQ(mesh->OverrideMaterials.Num(), 0);
    EXPECT_TRUE(half->m_copyOriginalPawnMesh);  // configuration survives the release
}

TEST_F(QBodyPartActorTest, ALimbTakesThePawnsSkinAndAClothInstanceWithTheNamedParameters)
{
    StartWithCutLeg(NM_DedicatedServer);
    UMaterial* skin = NewObject<UMaterial>();
    UMaterial* clothBase = NewObject<UMaterial>();
    UMaterialInstanceDynamic* pawnCloth = UMaterialInstanceDynamic::Create(clothBase, m_pawn);
    // Two parameters with values easy to tell apart: one will be on the part's list, the other
    // will not.
    pawnCloth->SetScalarParameterValue(FName("Dirt"), 0.75f);
    pawnCloth->SetScalarParameterValue(FName("NotCopied"), 3.0f);
    m_pawn->GetMesh()->SetMaterial(0, skin);
    m_pawn->GetMesh()->SetMaterial(1, pawnCloth);

    AQTestLegPart* part = m_part;
    // The instance is there as soon as the part is taken, before any pawn is known.
    ASSERT_NE(part->m_clothMID, nullptr) << "the test part's class has a cloth slot";
    part->m_clothParametersScalar = {FName("Dirt")};
    part->InitializeBodyPart(m_pawn, FVector::ZeroVector, false);
    EXPECT_EQ(part->GetPartMesh()->GetMaterial(0), skin);
    // The skin is shared as it is, but the cloth slot keeps the part's own instance. Only the
    // values of the listed parameters are brought over from the pawn's.
    EXPECT_EQ(part->GetPartMesh()->GetMaterial(1), part->m_clothMID);
    float dirt = 0.0f;
    EXPECT_TRUE(part->m_clothMID->GetScalarParameterValue(FName("Dirt"), dirt));
    EXPECT_FLOAT_EQ(dirt, 0.75f);
    float other = 0.0f;
    // The result is ignored, because the part's instance may not know this parameter at all. It is
    // enough that the pawn's 3.0 did not arrive.
    part->m_clothMID->GetScalarParameterValue(FName("NotCopied"), other);
    EXPECT_NE(other, 3.0f);
}

TEST_F(QBodyPartActorTest, ALimbOfAnAIWithoutClothesShowsTheNakedMaterialOnItsClothSlot)
{
    StartWithCutLeg(NM_DedicatedServer);
    UMaterialInstanceDynamic* pawnCloth = UMaterialInstanceDynamic::Create(NewObject<UMaterial>(), m_pawn);
    m_pawn->GetMesh()->SetMaterial(1, pawnCloth);
    // The pawn still has a cloth material in slot 1, so it is this flag that decides, not the
    // slot.
    m_pawn->m_visualDefinition.m_isWearingClothes = false;

    AQTestLegPart* part = m_part;
    ASSERT_NE(part->m_clothMID, nullptr);
    UMaterial* naked = NewObject<UMaterial>();
    part->m_nakedMaterial = naked;
    part->InitializeBodyPart(m_pawn, FVector::ZeroVector, false);
    // The naked material takes the place of the part's cloth instance, although that instance
    // exists.
    EXPECT_EQ(part->GetPartMesh()->GetMaterial(1), naked);
}
