// The pawn's damage intake on the loopback co-op game: the road of a hit with its trace text
// (resistance, level scaling, a head chop), the gate, feats, damagers and assists, health changes
// and the checks of the damage and health server calls.
#include "RKGame/Pawn/PawnDamageTestSupport.h"

#include "Components/QActorLevelComponentStatic.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayNames.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Weapons/QWeapon.h"

namespace
{
// A weapon a player's pawn holds and hits with.
class AQTestHeldWeapon : public AQWeapon
{
    // Adds no behaviour to AQWeapon. DECLARE_CLASS here and IMPLEMENT_CLASS below supply the
    // StaticClass that GiveWeapon spawns from.
    DECLARE_CLASS(AQTestHeldWeapon, AQWeapon)
public:
    using Super::Super;
};

// Push types: a strong one that changes velocity directly, and one too weak to push.
class UQTestPushDamageType : public UQDamageType
{
    DECLARE_CLASS(UQTestPushDamageType, UQDamageType)
public:
    // The values are set in the constructor so that the class default object has them too; a
    // damage event names a class, and the settings are read from its default object.
    explicit UQTestPushDamageType(const FObjectInitializer& init) : Super(init)
    {
        DamageImpulse = 100.0f;
        // Without scaling by mass the pending impulse equals the push itself, so the test can
        // expect exactly 100 along X without knowing the pawn's mass.
        bScaleMomentumByMass = false;
    }
};
class UQTestWeakPushDamageType : public UQDamageType
{
    DECLARE_CLASS(UQTestWeakPushDamageType, UQDamageType)
public:
    explicit UQTestWeakPushDamageType(const FObjectInitializer& init) : Super(init)
    {
        // Sits right on the limit: an impulse has to be greater than 3 to push, so 3 itself must
        // still do nothing.
        DamageImpulse = 3.0f;
        bScaleMomentumByMass = false;
    }
};
}

IMPLEMENT_CLASS(AQTestHeldWeapon, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestPushDamageType, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestWeakPushDamageType, "/Script/RKGameTests", CLASS_None)

class QPawnDamageTest : public FPawnDamageNetTest
{
protected:
    // Attribute modifiers on the victim, its attribute registered first.
    static void AddModifiers(AQPawn* pawn, FName attribute, std::initializer_list<const char*> modifiers)
    {
        UQGameplayAttributeComponent* attributes = pawn->GetGameplayAttributeComponent();
        // Registered with a base of 0 even when the list is empty, which gives the case of a known
        // attribute without modifiers.
        attributes->AddAttribute(attribute, 0.0f);
        // A negative result means the modifier string was refused. The assertion leaves only this
        // helper, so the test goes on with the modifiers added so far, but it is marked as failed.
        for (const char* modifier : modifiers) ASSERT_GE(attributes->AddAttributeModifier(FString(modifier), FName("Test")), 0) << modifier;
    }
    // The weapon isn't equipped, only owned: Owner is the link by which a hit with the weapon
    // leads back to the pawn.
    AQTestHeldWeapon* GiveWeapon(AQPawn* holder)
    {
        FActorSpawnParameters params;
        params.Owner = holder;
        // Makes the spawn go through even if something already stands at the origin.
        params.bNoFail = true;
        return ServerWorld()->SpawnActor<AQTestHeldWeapon>(AQTestHeldWeapon::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    }
};

// ---------------------------------------------------------------------------------------------
// the road of a hit

TEST_F(QPawnDamageTest, TheRoadOfAHitWritesEveryStepIntoTheTrace)
{
    StartServer(1);
    struct FCase
    {
        const char* Name;
        float Damage;
        UClass* DamageType;
        // Modifiers of PawnDamageResistance, put on the victim before the hit.
        std::initializer_list<const char*> Resistance;
        const char* Bone;
        float ExpectedFinal;
        const char* ExpectedTrace;
    };
    // In the first row the flat part comes off before the percentage: (30 - 5) x 0.8 = 20, while
    // the other order would give 30 x 0.8 - 5 = 19. The modifiers are written as positive
    // resistance and show up in the trace as -5.000 and 0.800. In the last row 60 would leave 40
    // health, and the head removal raises it to 100 after the level scaling.
    const FCase cases[] = {
        {"resisted 30 becomes 20", 30.0f, UQTestBluntDamageType::StaticClass(), {"AM(PawnDamageResistance +5)", "AM(PawnDamageResistance +20%)"}, "Spine", 20.0f,
         "\nHealth before: 100.0\n- Damage Incoming: 30.000\n- Damage type Default__QTestBluntDamageType\n"
         "- After PawnDamageResistance query: 20.000, Bonus Abs : -5.000, Bonus Percentage Prim: 0.800 , Bonus Percentage Scnd: 1.000 \n"
         "- Damage after level scaling: 20.000\n- FINAL DAMAGE TAKEN: 20.000\n- Stability damage taken: 0.000\nHealth after: 80.0\n"},
        {"a type that cannot be resisted has no resistance line", 30.0f, UQTestUnresistedDamageType::StaticClass(), {"AM(PawnDamageResistance +5)"}, "Spine",
         30.0f,
         "\nHealth before: 100.0\n- Damage Incoming: 30.000\n- Damage type Default__QTestUnresistedDamageType\n"
         "- Damage after level scaling: 30.000\n- FINAL DAMAGE TAKEN: 30.000\n- Stability damage taken: 0.000\nHealth after: 70.0\n"},
        {"no resistance modifier, no resistance line", 12.5f, UQTestBluntDamageType::StaticClass(), {}, "Spine", 12.5f,
         "\nHealth before: 100.0\n- Damage Incoming: 12.500\n- Damage type Default__QTestBluntDamageType\n"
         "- Damage after level scaling: 12.500\n- FINAL DAMAGE TAKEN: 12.500\n- Stability damage taken: 0.000\nHealth after: 87.5\n"},
        {"a head chop kills", 60.0f, UQTestCutDamageType::StaticClass(), {}, "Head", 100.0f,
         "\nHealth before: 100.0\n- Damage Incoming: 60.000\n- Damage type Default__QTestCutDamageType\n"
         "- Damage after level scaling: 60.000\n- Damage after Kill due to head removal: 100.000\n- FINAL DAMAGE TAKEN: 100.000\n"
         "- Stability damage taken: 0.000\nHealth after:  0.0\n"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // A fresh victim starts at full health with an empty trace, which the expected texts rely
        // on.
        AQTestDamagePawn* victim = SpawnVictim();
        AddModifiers(victim, QGameplayNames::PawnDamageResistance, c.Resistance);
        const FPointDamageEvent hit = PointHit(c.Damage, FName(c.Bone), c.DamageType);
        // The return value is the final damage after all steps, the same number as in the FINAL
        // DAMAGE TAKEN line.
        const float taken = victim->TakeDamage(c.Damage, hit, ServerPlayer(0), ServerPawn(0));
        EXPECT_FLOAT_EQ(taken, c.ExpectedFinal);
        // Compared as a whole, so the order of the lines and the padding count too: a health of
        // zero is printed with two spaces before it.
        EXPECT_EQ(victim->GetDamageDebugText(), FString(c.ExpectedTrace));
        EXPECT_TRUE(victim->IsDamageDebugTextFinished());
    }
}

TEST_F(QPawnDamageTest, AHeadChopKillsSetsTheFlagAndReachesTheGameMode)
{
    StartServer(1);
    AQTestDamagePawn* victim = SpawnVictim();
    // Fetched before the hit, so the comparison below doesn't depend on a dead pawn still having
    // its controller.
    AController* victimController = victim->GetController();
    // 60 is less than the victim's 100 health, so death can come only from the head being cut off.
    victim->TakeDamage(60.0f, PointHit(60.0f, FName("Head"), UQTestCutDamageType::StaticClass()), ServerPlayer(0), ServerPawn(0));
    EXPECT_TRUE(victim->m_wasKilledByHeadChop);
    EXPECT_TRUE(victim->IsDead());
    EXPECT_TRUE(victim->m_pawnHealth->m_isDying);
    EXPECT_TRUE(victim->bTearOff);
    EXPECT_TRUE(victim->IsHeadRemoved());
    // Exactly one report for the kill; asserted because the entry is indexed right after.
    ASSERT_EQ(DamageGameMode()->m_kills.Num(), 1);
    EXPECT_EQ(DamageGameMode()->m_kills[0].m_killer, ServerPlayer(0));
    EXPECT_EQ(DamageGameMode()->m_kills[0].m_killedPlayer, victimController);
    EXPECT_EQ(DamageGameMode()->m_kills[0].m_killedPawn, victim);
    // The game mode receives the type's default object, not its class.
    EXPECT_EQ(DamageGameMode()->m_kills[0].m_damageType, UQTestCutDamageType::StaticClass()->GetDefaultObject());
    EXPECT_EQ(ServerPawn(0)->m_kills.Num(), 1);
    // a dead pawn takes nothing more
    EXPECT_EQ(victim->TakeDamage(10.0f, PointHit(10.0f, FName("Spine"), UQTestBluntDamageType::StaticClass()), ServerPlayer(0), ServerPawn(0)), 0.0f);
}

TEST_F(QPawnDamageTest, WeaponDamageIsScaledByTheLevelsTheAttackingPlayerSees)
{
    StartServer(1);
    AQGameReplicationInfo* gameState = ServerGameState();
    // The two factors differ so that mixing them up changes the result: this one raises the
    // attacker's level, the AI factor divides by the victim's.
    gameState->m_levelScalingFactor = 2.0f;
    gameState->m_levelScalingFactorAI = 4.0f;
    AQTestHeldWeapon* weapon = GiveWeapon(ServerPawn(0));
    ServerPawn(0)->m_actorLevelComponent->SetActorLevel(1);
    struct FCase
    {
        int32 RelativeLevel;  // the AI's level over the player's (1)
        float Expected;
    };
    // attacker level max(1, 2 x 1 - victim level); damage x 2^attacker / 4^victim
    const FCase cases[] = {{0, 32.0f * 2.0f / 4.0f}, {1, 32.0f * 2.0f / 16.0f}, {2, 32.0f * 2.0f / 64.0f}};
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.RelativeLevel);
        AQTestDamagePawn* victim = SpawnVictim();
        victim->UpdateActorLevel(c.RelativeLevel, 0, 0);
        // Checked before the hit, so a wrong level fails here and isn't mistaken for an error in
        // the damage formula.
        ASSERT_EQ(victim->GetLevel(ServerPlayer(0)), 1 + c.RelativeLevel);
        // The causer is the weapon and not the pawn, unlike in the other hits of the trace test,
        // where 30 stays 30 after level scaling.
        const float taken = victim->TakeDamage(32.0f, PointHit(32.0f, FName("Spine"), UQTestBluntDamageType::StaticClass()), ServerPlayer(0), weapon);
        EXPECT_FLOAT_EQ(taken, c.Expected);
        EXPECT_TRUE(victim->GetDamageDebugText().Contains(FString::Printf("- Damage after level scaling: %4.3f\n", c.Expected)));
    }
}

TEST_F(QPawnDamageTest, TheGateRefusesWhatThePawnMayNotTake)
{
    StartServer(1);
    struct FCase
    {
        const char* Name;
        // Runs on the new victim before the hit and puts it into the state that should close the
        // gate.
        std::function<void(AQTestDamagePawn&)> Prepare;
        float Damage;
    };
    const FCase cases[] = {
        {"damageable", [](AQTestDamagePawn&) {}, 10.0f},
        {"zero damage", [](AQTestDamagePawn&) {}, 0.0f},
        {"negative damage", [](AQTestDamagePawn&) {}, -5.0f},
        {"not a number", [](AQTestDamagePawn&) {}, std::numeric_limits<float>::quiet_NaN()},
        {"cannot be damaged", [](AQTestDamagePawn& pawn) { pawn.bCanBeDamaged = false; }, 10.0f},
        {"dying", [](AQTestDamagePawn& pawn) { pawn.m_pawnHealth->m_isDying = true; }, 10.0f},
        {"no health left", [](AQTestDamagePawn& pawn) { pawn.m_pawnHealth->SetHealth(0.0f); }, 10.0f},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        AQTestDamagePawn* victim = SpawnVictim();
        c.Prepare(*victim);
        // Read after Prepare, since one row sets the health to zero itself.
        const float before = victim->GetHealth();
        const float taken = victim->TakeDamage(c.Damage, PointHit(c.Damage, FName("Spine"), UQTestBluntDamageType::StaticClass()), ServerPlayer(0),
                                               ServerPawn(0));
        // The expectation hangs on the row's name: only the row called "damageable" may get
        // through, so renaming it turns its expectation round.
        const bool bExpectTaken = FString(c.Name) == "damageable";
        EXPECT_EQ(taken, bExpectTaken ? 10.0f : 0.0f);
        // For the NaN row this also proves that the health is still a number, because a NaN never
        // compares equal.
        EXPECT_EQ(victim->GetHealth(), bExpectTaken ? before - 10.0f : before);
        // A refused hit doesn't even count as being hit. The gate therefore comes before the
        // feats, unlike the hit between two zombies further down, which does no damage but still
        // fires them.
        EXPECT_EQ(victim->Feats()->Count("BeHit"), bExpectTaken ? 1 : 0);
    }
    // a client's copy is no authority
    AQTestDamagePawn* victim = SpawnVictim();
    // The new victim has to be replicated before the client has a copy to look up.
    TickFrames(2);
    AQTestDamagePawn* copy = FindClientCopy(0, victim);
    ASSERT_NE(copy, nullptr);
    // Damage of 10 passes the gate on the server, so here only the missing authority stops it.
    EXPECT_EQ(copy->TakeDamage(10.0f, PointHit(10.0f, FName("Spine"), UQTestBluntDamageType::StaticClass()), nullptr, nullptr), 0.0f);
    EXPECT_EQ(copy->GetHealth(), 100.0f);
}

TEST_F(QPawnDamageTest, MissingDamageTypeWarnsAndTheHealthComponentAppliesNothing)
{
    StartServer(1);
    AQTestDamagePawn* victim = SpawnVictim();
    // A default FDamageEvent carries no damage type class. The result shows that a returned amount
    // is no proof of lost health: 10 is returned and the health stays at 100.
    const float taken = victim->TakeDamage(10.0f, FDamageEvent(), ServerPlayer(0), ServerPawn(0));
    EXPECT_EQ(taken, 10.0f);  // the engine's damage entry took it
    EXPECT_EQ(victim->GetHealth(), 100.0f);
    EXPECT_TRUE(m_log.Contains(victim->GetName() + " Receiving damage with no damage type class!", "LogQPawn", ELogVerbosity::Warning));
    EXPECT_TRUE(m_log.Contains("UQHealthComponent::TakeDamage: damage type None is not a QDamageType, ignoring", "LogQPawn", ELogVerbosity::Warning));
}

// ---------------------------------------------------------------------------------------------
// feats, damagers, assists

TEST_F(QPawnDamageTest, BeingHitAndHittingFireEvenWithoutDamageKillAndAssistOnlyOnTheKill)
{
    StartServer(2);
    AQTestDamagePawn* victim = SpawnVictim();
    AQTestDamagePawn* sameTeam = SpawnVictim(FVector(800.0f, 0.0f, 100.0f));
    UClass* blunt = UQTestBluntDamageType::StaticClass();

    // a zombie may not hurt a zombie: no damage, but the feats of being hit and hitting fire
    EXPECT_EQ(victim->TakeDamage(10.0f, PointHit(10.0f, FName("Spine"), blunt), sameTeam->GetController(), sameTeam), 0.0f);
    EXPECT_EQ(victim->Feats()->Count("BeHit"), 1);
    EXPECT_EQ(sameTeam->Feats()->Count("Hit"), 1);
    // An attacker who did no damage isn't recorded, so he can't earn an assist later.
    EXPECT_TRUE(victim->GetDamagers().IsEmpty());

    // a pawn hitting itself gets no Hit
    victim->TakeDamage(5.0f, PointHit(5.0f, FName("Spine"), blunt), victim->GetController(), victim);
    EXPECT_EQ(victim->Feats()->Count("Hit"), 0);
    EXPECT_TRUE(victim->GetDamagers().IsEmpty());

    // Player 1 hits first and with a different class than player 0. The recorded RPG type is still
    // Blunt, so it comes from the type's own setting and not from the class name.
    victim->TakeDamage(10.0f, PointHit(10.0f, FName("Spine"), UQTestBreakDamageType::StaticClass()), ServerPlayer(1), ServerPawn(1));
    victim->TakeDamage(10.0f, PointHit(10.0f, FName("Spine"), blunt), ServerPlayer(0), ServerPawn(0));
    // Entries are in order of the first hit: player 1 at index 0, player 0 after him. The pawn's
    // hit on itself has left none.
    ASSERT_EQ(victim->GetDamagers().Num(), 2);
    EXPECT_EQ(victim->GetDamagers()[0].m_attacker.Get(), ServerPawn(1));
    EXPECT_EQ(victim->GetDamagers()[0].m_rpgDamageType, FName("Blunt"));
    EXPECT_EQ(victim->GetLastDamagingActor(), ServerPawn(0));
    EXPECT_EQ(ServerPawn(0)->Feats()->Count("Kill"), 0);

    // player 0 kills: Kill for him, Assist for player 1 with his own damage type, none for the killer
    victim->TakeDamage(500.0f, PointHit(500.0f, FName("Spine"), blunt), ServerPlayer(0), ServerPawn(0));
    EXPECT_TRUE(victim->IsDead());
    EXPECT_EQ(ServerPawn(0)->Feats()->Count("Kill"), 1);
    EXPECT_EQ(ServerPawn(0)->Feats()->Count("Assist"), 0);
    ASSERT_EQ(ServerPawn(1)->Feats()->Count("Assist"), 1);
    // The assist is expected as the newest trigger, after the Hit that player 1 earned earlier.
    const FQTestFeatTrigger& assist = ServerPawn(1)->Feats()->m_triggers.Last();
    EXPECT_EQ(assist.m_other, victim);
    EXPECT_EQ(assist.m_damageType, FName("Blunt"));
    // The list is emptied once the assists are given, so a death can't hand them out twice.
    EXPECT_TRUE(victim->GetDamagers().IsEmpty());
    // Five hits in all: from the other zombie, from itself, from player 1 and twice from player 0,
    // the last one deadly.
    EXPECT_EQ(victim->Feats()->Count("BeHit"), 5);
}

TEST_F(QPawnDamageTest, ADestroyedAssistantIsSkipped)
{
    StartServer(1);
    AQTestDamagePawn* victim = SpawnVictim();
    AQTestDamagePawn* other = SpawnVictim(FVector(900.0f, 0.0f, 100.0f));
    // Moved to another team, because a fellow zombie would do no damage and wouldn't be recorded
    // as a damager.
    other->m_teamIndex = QTI_TeamRaiders;
    UClass* blunt = UQTestBluntDamageType::StaticClass();
    victim->TakeDamage(10.0f, PointHit(10.0f, FName("Spine"), blunt), other->GetController(), other);
    ASSERT_EQ(victim->GetDamagers().Num(), 1);
    // Taken before Destroy, as its triggers are read after the pawn is gone.
    UQTestFeatsComponent* otherFeats = other->Feats();
    other->Destroy();
    // The victim still has an entry for the destroyed pawn here; giving out assists has to pass
    // over it, reward the killer as usual and clear the list.
    victim->TakeDamage(500.0f, PointHit(500.0f, FName("Spine"), blunt), ServerPlayer(0), ServerPawn(0));
    EXPECT_EQ(otherFeats->Count("Assist"), 0);
    EXPECT_EQ(ServerPawn(0)->Feats()->Count("Kill"), 1);
    EXPECT_TRUE(victim->GetDamagers().IsEmpty());
}

TEST_F(QPawnDamageTest, TheTraceStartsAnewAfterAFinishedOne)
{
    StartServer(1);
    AQTestDamagePawn* victim = SpawnVictim();
    // Text passed with false leaves the trace open, so the hit that follows appends to it. This
    // lets a weapon's own lines stand in front of the pawn's.
    victim->AppendDamageDebugText("weapon formula\n", false);
    victim->TakeDamage(10.0f, PointHit(10.0f, FName("Spine"), UQTestBluntDamageType::StaticClass()), ServerPlayer(0), ServerPawn(0));
    EXPECT_TRUE(victim->GetDamageDebugText().StartsWith("weapon formula\n\nHealth before: 100.0\n"));
    EXPECT_TRUE(victim->GetDamageDebugText().EndsWith("Health after: 90.0\n"));
    // The hit closed the trace, so the next append drops the old text first. The trace thus holds
    // one hit and doesn't grow from hit to hit.
    victim->AppendDamageDebugText("next", false);
    EXPECT_EQ(victim->GetDamageDebugText(), FString("next"));
    EXPECT_FALSE(victim->IsDamageDebugTextFinished());
}

TEST_F(QPawnDamageTest, FireDamageUsesUpTheFireResistanceDownToZero)
{
    StartServer(1);
    AQTestDamagePawn* victim = SpawnVictim();
    UClass* fire = UQTestFireDamageType::StaticClass();
    victim->TakeDamage(3.0f, PointHit(3.0f, FName("Spine"), fire), ServerPlayer(0), ServerPawn(0));
    // The victim starts with 5 points: 5 - 3 leaves 2, and as long as any are left it doesn't
    // burn.
    EXPECT_FLOAT_EQ(victim->m_fireResistancePoints, 2.0f);
    EXPECT_FALSE(victim->ReadyToBurn());
    victim->TakeDamage(10.0f, PointHit(10.0f, FName("Spine"), fire), ServerPlayer(0), ServerPawn(0));
    // 2 - 10 would be -8; the points stop at exactly 0, which is what makes the pawn ready to
    // burn.
    EXPECT_EQ(victim->m_fireResistancePoints, 0.0f);
    EXPECT_TRUE(victim->ReadyToBurn());
    // The flag alone forbids burning, even with no resistance left.
    victim->m_mayBeSetOnFire = false;
    EXPECT_FALSE(victim->ReadyToBurn());
}

// ---------------------------------------------------------------------------------------------
// reflection

TEST_F(QPawnDamageTest, ReflectedDamageHitsTheCausersOwnerAlongAUnitDirection)
{
    StartServer(1);
    AQTestDamagePawn* victim = SpawnVictim(FVector(1000.0f, 0.0f, 100.0f));
    AddModifiers(victim, QGameplayNames::PawnDamageReflection, {"AM(PawnDamageReflection +2)", "AM(PawnDamageReflection +10%)"});
    AQTestHeldWeapon* weapon = GiveWeapon(ServerPawn(0));
    // Remembered before both hits, so the check after the first proves no loss and the one after
    // the second the exact loss.
    const float playerHealth = ServerPawn(0)->GetHealth();

    // The same hit is made twice, first without and then with a reflection type. Only the second
    // may hurt the player, so the final loss of 5 covers one reflection and not two.
    victim->TakeDamage(30.0f, PointHit(30.0f, FName("Spine"), UQTestBluntDamageType::StaticClass()), ServerPlayer(0), weapon);
    // no reflection type configured: the error, no damage
    EXPECT_TRUE(m_log.Contains("AQPawn::TakeDamage: pawn " + victim->GetName() + " attempting to do reflection damage byt no m_reflectionDamageType specified!",
                               "LogQPawn", ELogVerbosity::Error));
    EXPECT_EQ(ServerPawn(0)->GetHealth(), playerHealth);

    victim->m_reflectionDamageType = UQTestBluntDamageType::StaticClass();
    victim->TakeDamage(30.0f, PointHit(30.0f, FName("Spine"), UQTestBluntDamageType::StaticClass()), ServerPlayer(0), weapon);
    // 2 + 10% of 30
    EXPECT_FLOAT_EQ(ServerPawn(0)->GetHealth(), playerHealth - 5.0f);
    // the reflected shot points from the victim to the weapon, one unit long
    ASSERT_FALSE(ServerPawn(0)->m_stabilityShotDirections.IsEmpty());
    // Measured to the weapon that caused the damage, not to the pawn that owns it, although it is
    // the pawn that takes the reflected damage.
    const FVector expected = (weapon->GetActorLocation() - victim->GetActorLocation()).GetSafeNormal();
    EXPECT_TRUE(ServerPawn(0)->m_stabilityShotDirections.Last().Equals(expected, 1e-3f));
    EXPECT_NEAR(ServerPawn(0)->m_stabilityShotDirections.Last().Size(), 1.0f, 1e-3f);
    // For the reflected hit the roles are swapped: the victim counts as the attacker.
    EXPECT_EQ(ServerPawn(0)->GetLastDamagingActor(), victim);
}

// ---------------------------------------------------------------------------------------------
// small operations

TEST_F(QPawnDamageTest, TheMeleeSpeedScaleComesFromTheAttackersOrTheWeaponsAttribute)
{
    StartServer(1);
    AQTestDamagePawn* attacker = SpawnVictim();
    AQTestDamagePawn* victim = SpawnVictim(FVector(700.0f, 0.0f, 100.0f));
    // A missing attacker, or one without modifiers, gives 1, so the speed stays unchanged.
    EXPECT_EQ(AQPawn::CalcMeleeAttackMultiplier(nullptr, false, victim, nullptr), 1.0f);
    EXPECT_EQ(AQPawn::CalcMeleeAttackMultiplier(attacker, false, victim, nullptr), 1.0f);
    AddModifiers(attacker, QGameplayNames::MeleeWeaponAttackSpeedScale, {"AM(MeleeWeaponAttackSpeedScale +50%)"});
    // Both attributes are set to different values, so the results show which one the fatal flag
    // picks: +50% gives 1.5 and -25% gives 0.75.
    AddModifiers(attacker, QGameplayNames::MeleeWeaponFatalAttackSpeedScale, {"AM(MeleeWeaponFatalAttackSpeedScale -25%)"});
    EXPECT_FLOAT_EQ(AQPawn::CalcMeleeAttackMultiplier(attacker, false, victim, nullptr), 1.5f);
    // The victim may be null, and so may the weapon.
    EXPECT_FLOAT_EQ(AQPawn::CalcMeleeAttackMultiplier(attacker, true, nullptr, nullptr), 0.75f);
    // a weapon asks over its holder's attributes
    AQTestHeldWeapon* weapon = GiveWeapon(attacker);
    EXPECT_FLOAT_EQ(AQPawn::CalcMeleeAttackMultiplier(attacker, false, victim, weapon), 1.5f);
}

TEST_F(QPawnDamageTest, DisplayedHealthIsScaledByTheLevelTheViewerSees)
{
    StartServer(1);
    ServerGameState()->m_levelScalingFactorAI = 2.0f;
    AQTestDamagePawn* victim = SpawnVictim();
    victim->UpdateActorLevel(1, 0, 0);  // level 2 for the player
    // 30 of 100, so that health and maximum health can't be confused in the results.
    victim->m_pawnHealth->SetHealth(30.0f);
    // The AI factor is raised to the level the viewer sees: 2 x 2 = 4, so 30 is shown as 120 and
    // the maximum of 100 as 400. Both grow alike and the bar stays at 30%. Weapon damage is
    // divided by the same kind of power, as the level scaling test above shows.
    EXPECT_FLOAT_EQ(victim->GetHealthForDisplay(ServerPlayer(0)), 30.0f * 4.0f);
    EXPECT_FLOAT_EQ(victim->GetMaxHealthForDisplay(ServerPlayer(0)), 100.0f * 4.0f);
}

TEST_F(QPawnDamageTest, AHitThePawnSurvivesPushesItAlongTheShotByTheTypesImpulse)
{
    StartServer(1);
    struct FCase
    {
        const char* Name;
        UClass* Type;
        FVector Expected;
    };
    // The expected push lies along X, the direction of the shot.
    const FCase cases[] = {
        {"a push of 100", UQTestPushDamageType::StaticClass(), FVector(100.0f, 0.0f, 0.0f)},
        {"an impulse of 3 or less pushes nothing", UQTestWeakPushDamageType::StaticClass(), FVector::ZeroVector},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        AQTestDamagePawn* victim = SpawnVictim();
        UCharacterMovementComponent* movement = victim->GetCharacterMovement();
        ASSERT_NE(movement, nullptr);
        // Cleared first, so what is found afterwards comes from this hit alone.
        movement->PendingImpulseToApply = FVector::ZeroVector;
        victim->TakeDamage(10.0f, PointHit(10.0f, FName("Spine"), c.Type), ServerPlayer(0), ServerPawn(0));
        // Read straight after the hit: the impulse is only pending, and the next movement update
        // would use it up.
        EXPECT_TRUE(movement->PendingImpulseToApply.Equals(c.Expected, 1e-3f));
    }
}
