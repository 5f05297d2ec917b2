// The sample zombie's grab as content: the struggle's tuning, montages and target as its file gives
// them, the zombie and the sample player pawn with their halves of the struggle and the sockets the
// struggle needs on their meshes.
#include "Animation/AnimMontage.h"
#include "Animation/QAnimGraphInstance.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/SkeletalMesh.h"
#include "Pawn/QPawn.h"
#include "Pawns/BP_SampleZombieBase.h"
#include "Trait/QTrait_QTE_AI.h"
#include "Trait/QTrait_QTE_Player.h"
#include "Trait/QTrait_AlignedMeleeAttack_Victim.h"
#include "Trait/QTrait_ClimbLedge.h"
#include "Trait/QTrait_Melee.h"
#include "Trait/QTrait_RopeThrowing.h"
#include "Traits/BP_SampleAlignedAttack.h"
#include "Traits/BP_SampleQTETarget.h"
#include "Traits/BP_SampleStruggleBase.h"

#include <gtest/gtest.h>

namespace
{
// The _C ending names the class generated from the Blueprint rather than the Blueprint asset,
// which is what LoadClass looks up.
constexpr const char* SampleStrugglePath = "/Game/Blueprints/Traits/BP_SampleStruggle.BP_SampleStruggle_C";
constexpr const char* SampleZombiePath = "/Game/Blueprints/Pawns/BP_SampleZombie.BP_SampleZombie_C";
}

TEST(SampleStruggleTest, TheStrugglesFileGivesItsTargetItsDifficultyItsTimingAndItsMontages)
{
    // LoadClass also gives null when the loaded class does not derive from the template type, so
    // the check below covers both the file and its parent class.
    UClass* cls = LoadClass<UBP_SampleStruggleBase>(nullptr, SampleStrugglePath);
    ASSERT_NE(cls, nullptr);
    // The class default object carries the values a new instance starts with, so the tuning can be
    // read without a world or a running struggle.
    const UBP_SampleStruggleBase* defaults = cls->GetDefaultObject<UBP_SampleStruggleBase>();
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(defaults->m_struggleName, FName("SampleZombieGrab"));
    // The count is asserted, not just expected: a failed ASSERT leaves the test before index 0 of
    // an empty array is read.
    ASSERT_EQ(defaults->m_targetAreas.Num(), 1);
    const FQQTETargetArea& area = defaults->m_targetAreas[0];
    EXPECT_EQ(area.m_targetSocketName, FName("QTETarget"));
    EXPECT_EQ(area.m_targetAttackName, FName("SampleShove"));
    ASSERT_NE(area.m_targetActorType.Get(), nullptr);
    EXPECT_TRUE(area.m_targetActorType->IsChildOf(ABP_SampleQTETarget::StaticClass()));
    EXPECT_GT(area.m_targetActorDefaultRadius, 0.0f);
    // only the look input moves the aim: no pull, no shake
    ASSERT_EQ(defaults->m_difficultySettings.Num(), 1);
    const FQQTEDifficultySetting& difficulty = defaults->m_difficultySettings[0];
    EXPECT_EQ(difficulty.m_pushForceMin, 0.0f);
    EXPECT_EQ(difficulty.m_pushForceMax, 0.0f);
    EXPECT_EQ(difficulty.m_minRadius, 0.0f);
    EXPECT_EQ(difficulty.m_maxRadius, 0.0f);
    EXPECT_EQ(difficulty.m_targetRadius, 8.0f);
    EXPECT_EQ(difficulty.m_inputModifierX, 20.0f);
    // EXPECT_EQ on floats is exact. It holds because the loaded value and the literal 0.2f round
    // to the same float; a value computed at run time would need a tolerance.
    EXPECT_EQ(difficulty.m_minOutsideTargetTime, 0.2f);
    EXPECT_TRUE(defaults->m_loopingIdle);
    EXPECT_TRUE(defaults->m_attackCanBeFailed);
    // Equal ends leave the delay no spread, so the zombie's own attack comes at a predictable
    // time.
    EXPECT_EQ(defaults->m_zombieDamageDelayMin, 6.0f);
    EXPECT_EQ(defaults->m_zombieDamageDelayMax, 6.0f);
    // The struggle's run in the real executable depends on these two amounts: a bite of 60 leaves
    // the player 40 of 100 and a second one brings it to zero or below, while a shove of 40 leaves
    // the zombie 60.
    EXPECT_EQ(defaults->m_biteDamage, 60.0f);
    EXPECT_EQ(defaults->m_shoveDamage, 40.0f);

    // the montages last what the struggle's timing is built on; the idle loops until an outcome
    const struct
    {
        const UAnimMontage* montage;
        float seconds;
        // True when the montage's only section is followed by "Default", false when nothing
        // follows it.
        bool loops;
    } montages[] = {{defaults->m_victimGrabMontage, 1.2f, false},
                    {defaults->m_victimIdleMontage, 2.0f, true},
                    {defaults->m_victimBittenMontage, 1.0f, false},
                    {defaults->m_victimShoveMontage, 1.0f, false},
                    {defaults->m_attackerShovedMontage, 1.0f, false}};
    // An ASSERT in this loop ends the whole test, so the rows after a missing montage go unchecked
    // in that run.
    for (const auto& expected : montages)
    {
        ASSERT_NE(expected.montage, nullptr);
        // Adds the montage's name to each failure in this pass, as the lines below are the same
        // for all five rows. It dereferences the montage, so it has to follow the null check.
        SCOPED_TRACE(*expected.montage->GetName());
        EXPECT_FLOAT_EQ(expected.montage->SequenceLength, expected.seconds);
        ASSERT_EQ(expected.montage->NumSections(), 1);
        // A section that names itself as the next one repeats; NAME_None lets the montage end
        // after its single section.
        EXPECT_EQ(expected.montage->GetAnimCompositeSection(0).NextSectionName, expected.loops ? FName("Default") : NAME_None);
        // A montage shows on the mesh only through an animation slot of the same name, so a
        // renamed slot would leave the pose unchanged while the montage still plays.
        EXPECT_TRUE(expected.montage->IsValidSlot(FName("DefaultSlot")));
    }
    // A missed aim and the zombie's own attack share one victim animation; the two lookups are
    // compared with each other, not with a named montage.
    EXPECT_EQ(defaults->GetVictimMontage(QQTES_AIAttack_Timer), defaults->GetVictimMontage(QQTES_AIAttack_Failure));
    // Outside a struggle there is no victim montage, so code that asks by state has to expect
    // null.
    EXPECT_EQ(defaults->GetVictimMontage(QQTES_None), nullptr);
}

TEST(SampleStruggleTest, TheZombieCarriesTheAttackersHalfAndTheTargetSocketOnItsMesh)
{
    UClass* cls = LoadClass<ABP_SampleZombieBase>(nullptr, SampleZombiePath);
    ASSERT_NE(cls, nullptr);
    const ABP_SampleZombieBase* defaults = cls->GetDefaultObject<ABP_SampleZombieBase>();
    ASSERT_NE(defaults, nullptr);
    // the grab first; then the victim's half of the backstab, which takes "Backstab"; then the melee
    // trait its claws swing with
    ASSERT_EQ(defaults->m_traitBlueprints.Num(), 3);
    // The position matters as well as the class: reordering the Blueprint's trait list fails these
    // checks even when all three traits are still there.
    EXPECT_EQ(defaults->m_traitBlueprints[0].Get(), UQTrait_QTE_AI::StaticClass());
    const UClass* victimHalf = defaults->m_traitBlueprints[1].Get();
    ASSERT_TRUE(victimHalf && victimHalf->IsChildOf(UQTrait_AlignedMeleeAttack_Victim::StaticClass()));
    // The whole array is compared, so a second supported attack fails this just as a missing
    // "Backstab" does.
    EXPECT_EQ(victimHalf->GetDefaultObject<UQTrait_AlignedMeleeAttack_Victim>()->m_supportedAttacks, TArray<FName>{FName("Backstab")});
    EXPECT_EQ(defaults->m_traitBlueprints[2].Get(), UQTrait_Melee::StaticClass());
    EXPECT_EQ(defaults->m_traitMeleeName, FName("QTrait_Melee"));
    EXPECT_EQ(defaults->m_traitAlignedAttackVictimName, FName("QTrait_AlignedMeleeAttack_Victim"));
    // The name is the trait class's name without its U prefix. It is plain text, so renaming the
    // class does not update it.
    EXPECT_EQ(defaults->m_traitZombieGrabAttackerName, FName("QTrait_QTE_AI"));
    // Loading the same path again returns the class already in memory, so comparing pointers is
    // enough to show that the zombie uses this very struggle.
    EXPECT_EQ(defaults->m_grabStruggle.Get(), LoadClass<UBP_SampleStruggleBase>(nullptr, SampleStrugglePath));
    const USkeletalMeshComponent* mesh = defaults->GetMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(mesh->SkeletalMesh, nullptr);
    // Must stay the same name as the m_targetSocketName of the struggle's target area, since the
    // two are joined by that name alone.
    EXPECT_NE(mesh->SkeletalMesh->FindSocket(FName("QTETarget")), nullptr);
    EXPECT_EQ(mesh->AnimClass.Get(), UQAnimGraphInstance::StaticClass());
}

TEST(SampleStruggleTest, TheSamplePlayerPawnCarriesTheVictimsHalfAfterItsGestureAndTheGrabSocketOnItsMesh)
{
    UClass* cls = LoadClass<AQPawn>(nullptr, "/Game/Blueprints/Pawns/BP_SamplePlayerPawn.BP_SamplePlayerPawn_C");
    ASSERT_NE(cls, nullptr);
    const AQPawn* defaults = cls->GetDefaultObject<AQPawn>();
    ASSERT_NE(defaults, nullptr);
    // the gesture keeps its index (the traits' network address); the struggle comes after it, then
    // the aligned attack, then the ladder, ledge, carry and rope traits
    ASSERT_EQ(defaults->m_traitBlueprints.Num(), 7);
    // Slots 4 and 6 are compared exactly. Slots 3 and 5 are covered only by the count of seven.
    EXPECT_EQ(defaults->m_traitBlueprints[4].Get(), UQTrait_ClimbLedge::StaticClass());
    EXPECT_EQ(defaults->m_traitBlueprints[6].Get(), UQTrait_RopeThrowing::StaticClass());
    EXPECT_EQ(defaults->m_traitBlueprints[1].Get(), UQTrait_QTE_Player::StaticClass());
    ASSERT_NE(defaults->m_traitBlueprints[2].Get(), nullptr);
    // IsChildOf accepts a Blueprint class derived from the native one, where the exact comparisons
    // above accept the native class alone.
    EXPECT_TRUE(defaults->m_traitBlueprints[2]->IsChildOf(UBP_SampleAlignedAttack::StaticClass()));
    EXPECT_EQ(defaults->m_traitAlignedAttackAttackerName, FName("QTrait_AlignedMeleeAttack_Attacker"));
    EXPECT_EQ(defaults->m_traitZombieGrabVictimName, FName("QTrait_QTE_Player"));
    const USkeletalMeshComponent* mesh = defaults->GetMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(mesh->SkeletalMesh, nullptr);
    const FMeshSocket* grab = mesh->SkeletalMesh->FindSocket(FName("ZombieGrab"));
    ASSERT_NE(grab, nullptr);
    // before the pawn, far enough for the two capsules, facing it
    EXPECT_GE(grab->RelativeLocation.X, 80.0f);
    // Yaw 180 and -180 are the same facing, and a stored rotation may come back as either.
    // NormalizeAxis brings 540 to 180, and Abs turns -179.995 into 179.995, within the 0.01
    // allowed.
    EXPECT_NEAR(FMath::Abs(FRotator::NormalizeAxis(grab->RelativeRotation.Yaw)), 180.0f, 0.01f);
    EXPECT_NE(mesh->SkeletalMesh->FindSocket(FName("Camera_1P")), nullptr);
    EXPECT_EQ(mesh->AnimClass.Get(), UQAnimGraphInstance::StaticClass());
}
