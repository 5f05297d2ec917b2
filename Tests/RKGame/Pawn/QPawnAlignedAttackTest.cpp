// Aligned attacks: the validity of a target, and the server's own checks of a client's request on
// its positions (where the victim is, how far, and the path).
#include "Components/CapsuleComponent.h"
#include "Engine/Level.h"
#include "RKGame/Pawn/QPawnTestSupport.h"
#include "Trait/QTrait_AlignedMeleeAttack_Attacker.h"
#include "Trait/QTrait_AlignedMeleeAttack_Victim.h"
#include "Weapons/QAlignedMeleeAttack.h"
#include "Weapons/Components/QWeaponComponentMelee.h"

class UQTestAlignedAttacker : public UQTrait_AlignedMeleeAttack_Attacker
{
    DECLARE_CLASS(UQTestAlignedAttacker, UQTrait_AlignedMeleeAttack_Attacker)

public:
    explicit UQTestAlignedAttacker(const FObjectInitializer& init) : Super(init) { m_name = FName("Attacker"); }
    void OnActivateTrait(FQS_TraitExecutionData& data) override { ActivatedTrait(); }
};

class UQTestAlignedVictim : public UQTrait_AlignedMeleeAttack_Victim
{
    DECLARE_CLASS(UQTestAlignedVictim, UQTrait_AlignedMeleeAttack_Victim)

public:
    explicit UQTestAlignedVictim(const FObjectInitializer& init) : Super(init)
    {
        m_name = FName("Victim");
        m_supportedAttacks = {FName("Stomp")};
    }
};

class UQTestStomp : public UQAlignedMeleeAttack
{
    DECLARE_CLASS(UQTestStomp, UQAlignedMeleeAttack)

public:
    explicit UQTestStomp(const FObjectInitializer& init) : Super(init) { m_arcName = FName("Stomp"); }
};

class UQTestUnsupportedAttack : public UQAlignedMeleeAttack
{
    DECLARE_CLASS(UQTestUnsupportedAttack, UQAlignedMeleeAttack)

public:
    explicit UQTestUnsupportedAttack(const FObjectInitializer& init) : Super(init) { m_arcName = FName("Decapitate"); }
};

class AQAlignedTestPawn : public AQTestPawn
{
    DECLARE_CLASS(AQAlignedTestPawn, AQTestPawn)

public:
    explicit AQAlignedTestPawn(const FObjectInitializer& init) : Super(init)
    {
        m_traitBlueprints = {UQTestAlignedAttacker::StaticClass(), UQTestAlignedVictim::StaticClass()};
        m_traitAlignedAttackAttackerName = FName("Attacker");
        m_traitAlignedAttackVictimName = FName("Victim");
    }
};

IMPLEMENT_CLASS(UQTestAlignedAttacker, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestAlignedVictim, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestStomp, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestUnsupportedAttack, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQAlignedTestPawn, "/Script/RKGameTests", CLASS_None)

class QPawnAlignedAttackTest : public FQPawnTest
{
protected:
    void SetUp() override
    {
        FQPawnTest::SetUp();
        StartServer(0);
        m_attacker = SpawnPawn<AQAlignedTestPawn>(FVector(0.0f, 0.0f, 100.0f));
        m_victim = SpawnPawn<AQAlignedTestPawn>(FVector(250.0f, 0.0f, 100.0f));
        // The victim faces the attacker, so the attacker's spot lies between them.
        m_victim->SetActorRotation(FRotator(0.0f, 180.0f, 0.0f));
    }
    UQTestAlignedAttacker* AttackerTrait() const { return Cast<UQTestAlignedAttacker>(m_attacker->GetTraitByName(FName("Attacker"))); }
    static const UQAlignedMeleeAttack* Stomp() { return UQTestStomp::StaticClass()->GetDefaultObject<UQTestStomp>(); }
    void AddWall(const FVector& center, const FVector& extent)
    {
        FWorldGeometryShape wall;
        wall.Type = EWorldGeometryType::Box;
        wall.Transform = FTransform(center);
        wall.BoxExtent = extent;
        ServerWorld()->PersistentLevel->StaticGeometry.Add(wall);
    }
    AQAlignedTestPawn* m_attacker = nullptr;
    AQAlignedTestPawn* m_victim = nullptr;
};

TEST_F(QPawnAlignedAttackTest, TheTargetIsValidOnlyWhenEveryRuleHolds)
{
    EXPECT_TRUE(AQPawn::CheckAlignedAttackTarget(m_attacker, m_victim, Stomp(), true));
    EXPECT_FALSE(AQPawn::CheckAlignedAttackTarget(m_attacker, nullptr, Stomp(), true));
    EXPECT_FALSE(AQPawn::CheckAlignedAttackTarget(m_attacker, m_victim, UQTestUnsupportedAttack::StaticClass()->GetDefaultObject<UQTestUnsupportedAttack>(), true));
    // Without an attack object only the traits (and the controller's rules) count.
    m_victim->SetIsDown(true);
    EXPECT_FALSE(AQPawn::CheckAlignedAttackTarget(m_attacker, m_victim, Stomp(), false));
    EXPECT_TRUE(AQPawn::CheckAlignedAttackTarget(m_attacker, m_victim, nullptr, true));
    m_victim->SetIsDown(false);

    // A running victim trait, or attacker trait, refuses a second attack.
    UQTrait* victimTrait = m_victim->GetTraitByName(FName("Victim"));
    victimTrait->m_state = QTS_Foreground;
    EXPECT_FALSE(AQPawn::CheckAlignedAttackTarget(m_attacker, m_victim, Stomp(), true));
    victimTrait->m_state = QTS_Stopped;
    AttackerTrait()->m_state = QTS_Foreground;
    EXPECT_FALSE(AQPawn::CheckAlignedAttackTarget(m_attacker, m_victim, nullptr, false));
    AttackerTrait()->m_state = QTS_Stopped;

    // A victim whose trait under the victim name is of another class is no target.
    m_victim->m_traitAlignedAttackVictimName = FName("Attacker");
    EXPECT_FALSE(AQPawn::CheckAlignedAttackTarget(m_attacker, m_victim, nullptr, false));
}

TEST_F(QPawnAlignedAttackTest, TheServerChecksTheRequestOnItsOwnPositions)
{
    const FVector victimAt = m_victim->GetActorLocation();
    const FRotator victimRot = m_victim->GetActorRotation();
    struct FCase
    {
        const char* m_what;
        FVector m_reported;  // where the client says the victim is
        FVector m_victimMovesTo;
        bool m_wall;
        bool m_started;
    } cases[] = {
        {"a request that agrees with the server", victimAt + FVector(20.0f, 0.0f, 0.0f), victimAt, false, true},
        {"the victim is not where the client saw it", victimAt + FVector(600.0f, 0.0f, 0.0f), victimAt, false, false},
        {"the victim is out of reach", victimAt + FVector(2000.0f, 0.0f, 0.0f), victimAt + FVector(2000.0f, 0.0f, 0.0f), false, false},
        {"a wall stands in the path", victimAt, victimAt, true, false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        TearDown();
        SetUp();
        m_victim->SetActorLocation(c.m_victimMovesTo);
        if (c.m_wall) AddWall(FVector(60.0f, 0.0f, 100.0f), FVector(10.0f, 200.0f, 200.0f));
        FLogCapture log;
        m_attacker->ServerDoAlignedAttackByBP(UQTestStomp::StaticClass(), m_victim, c.m_reported, victimRot);
        EXPECT_EQ(AttackerTrait()->IsTraitRunning(), c.m_started);
        EXPECT_EQ(log.Count("but wasn't valid so ignored", "LogQPawn", ELogVerbosity::Warning), c.m_started ? 0 : 1);
        if (c.m_started)
        {
            EXPECT_EQ(AttackerTrait()->m_lastVictim, m_victim);
            // The attack starts from where the server has the victim.
            EXPECT_TRUE(AttackerTrait()->m_lastVictimLocation.Equals(m_victim->GetActorLocation(), 0.01f));
        }
    }
}

TEST_F(QPawnAlignedAttackTest, AWeaponRequestNeedsTheAttackersOwnMeleeWeapon)
{
    FLogCapture log;
    EXPECT_FALSE(m_attacker->IsValidAlignedAttackTarget(m_victim, nullptr, FName("Stomp"), false));
    EXPECT_EQ(log.Count("AQPawn::IsValidAlignedAttackTarget: no melee weapon!"), 1);

    AQTestWeapon* weapon = GiveWeapon(m_attacker, QIST_MainHand);
    UQWeaponComponentMelee* melee = NewObject<UQWeaponComponentMelee>(weapon, UQWeaponComponentMelee::StaticClass(), FName("Melee"));
    UQAlignedMeleeAttack* stomp = NewObject<UQTestStomp>(melee, UQTestStomp::StaticClass(), FName("StompAttack"));
    FQMeleeAttackDefinition definition;
    definition.m_meleeAttackBlueprint = UQTestStomp::StaticClass();
    definition.m_meleeAttackName = FName("Stomp");
    definition.m_meleeAttack = stomp;
    melee->m_meleeAttackDefinitions.Add(definition);
    weapon->m_activeMeleeComponent = melee;
    EXPECT_FALSE(m_attacker->IsValidAlignedAttackTarget(m_victim, weapon, FName("Kick"), false));
    EXPECT_EQ(log.Count("no aligned attack with name Kick"), 1);
    EXPECT_TRUE(m_attacker->IsValidAlignedAttackTarget(m_victim, weapon, FName("Stomp"), true));

    // The victim's weapon can not carry the attacker's request.
    AQTestWeapon* foreign = GiveWeapon(m_victim, QIST_MainHand);
    foreign->m_activeMeleeComponent = melee;
    m_attacker->ServerDoAlignedAttackForWeapon(FName("Stomp"), m_victim, foreign, m_victim->GetActorLocation(), FRotator::ZeroRotator);
    EXPECT_FALSE(AttackerTrait()->IsTraitRunning());
    m_attacker->ServerDoAlignedAttackForWeapon(FName("Stomp"), m_victim, weapon, m_victim->GetActorLocation(), FRotator::ZeroRotator);
    EXPECT_TRUE(AttackerTrait()->IsTraitRunning());
    EXPECT_EQ(AttackerTrait()->m_lastAttackName, FName("Stomp"));
}
