// Aligned attacks: the validity of a target, and the server's own checks of a client's request on
// its positions (where the victim is, how far, and the path).
#include "RKGame/RPG/FeatTestSupport.h"
#include "Components/CapsuleComponent.h"
#include "Pawn/Component/QHealthComponent.h"
#include "RPG/QFeatsComponent.h"
#include "TestUtilities/TestGeometry.h"

#include <limits>
#include "Engine/Level.h"
#include "RKGame/TestSupport/AlignedAttackTestSupport.h"
#include "Weapons/QAlignedMeleeAttack.h"
#include "Weapons/Components/QWeaponComponentMelee.h"
#include "Net/UnrealNetwork.h"

// Puts one attacker and one victim on a test server and asks for aligned attacks through the
// target checks, the attacker's own start, and the server calls that name an attack by class or by
// weapon. The small attack classes supply the rules under test through values set in their
// constructors. Results are read from the attacker's trait, whether it runs and how many starts it
// accepted, and from the log text of a refusal. The first three tests call the server's pawn
// directly; the last sends its calls through a client's copy.
class UQTestStomp : public UQAlignedMeleeAttack
{
    DECLARE_CLASS(UQTestStomp, UQAlignedMeleeAttack)

public:
    explicit UQTestStomp(const FObjectInitializer& init) : Super(init)
    {
        m_arcName = FName("Stomp");
        m_areDownedTargetsValid = false;
        m_areProneTargetsValid = false;
    }
};

// ... that only an attacker owning a feat may use.
class UQTestFeatStomp : public UQTestStomp
{
    DECLARE_CLASS(UQTestFeatStomp, UQTestStomp)

public:
    // The base constructor has already set the arc name and the target flags, so the required feat
    // is the one difference from UQTestStomp. The name must match the feat row and the AddFeat
    // call in the request table.
    explicit UQTestFeatStomp(const FObjectInitializer& init) : Super(init) { m_requiredFeatName = FName("Stomper"); }
};

// Carries another arc name, so the target test can offer it for a pair that Stomp accepts and
// still expect a refusal.
class UQTestUnsupportedAttack : public UQAlignedMeleeAttack
{
    DECLARE_CLASS(UQTestUnsupportedAttack, UQAlignedMeleeAttack)

public:
    explicit UQTestUnsupportedAttack(const FObjectInitializer& init) : Super(init) { m_arcName = FName("Decapitate"); }
};

IMPLEMENT_CLASS(UQTestStomp, "/Script/RKGameTests", CLASS_Config)
IMPLEMENT_CLASS(UQTestFeatStomp, "/Script/RKGameTests", CLASS_Config)
IMPLEMENT_CLASS(UQTestUnsupportedAttack, "/Script/RKGameTests", CLASS_Config)

class QPawnAlignedAttackTest : public FQPawnTest
{
protected:
    // The request table calls this again for every case, so it has to rebuild whatever a case may
    // touch: a server without clients and a new pair of pawns.
    void SetUp() override
    {
        FQPawnTest::SetUp();
        StartServer(0);
        m_attacker = SpawnPawn<AQAlignedAttackTestPawn>(FVector(0.0f, 0.0f, 100.0f));
        // The pair stands 250 units apart along X. Yaw 180 turns the victim towards -X, back to
        // the attacker at x = 0.
        m_victim = SpawnPawn<AQAlignedAttackTestPawn>(FVector(250.0f, 0.0f, 100.0f));
        // The victim faces the attacker, so the attacker's spot lies between them.
        m_victim->SetActorRotation(FRotator(0.0f, 180.0f, 0.0f));
    }
    // Goes through the current m_attacker on every call, so it stays right after a test respawns
    // the pair. A trait pointer kept across TearDown would belong to the old pawn.
    UQTestAlignedAttackerTrait* AttackerTrait() const { return m_attacker->AttackerTrait(); }
    // The class default object already holds the constructor's values, so the target check needs
    // no attack instance.
    static const UQAlignedMeleeAttack* Stomp() { return UQTestStomp::StaticClass()->GetDefaultObject<UQTestStomp>(); }
public:
    // These members are public because the lambdas in the request table take a
    // QPawnAlignedAttackTest&. A TEST_F body is a derived class, and C++ does not let it reach
    // protected members through a reference to the base.
    void AddFloor() { AddTestFloor(*ServerWorld()->PersistentLevel); }
    void AddWall(const FVector& center, const FVector& extent) { ServerWorld()->PersistentLevel->StaticGeometry.Add(MakeGeometryBox(center, extent)); }
    AQAlignedAttackTestPawn* m_attacker = nullptr;
    AQAlignedAttackTestPawn* m_victim = nullptr;
};

// The pair starts out valid. A state changed for one refusal is put back before the next check, so
// that each refusal has a single cause.
TEST_F(QPawnAlignedAttackTest, TheTargetIsValidOnlyWhenEveryRuleHolds)
{
    EXPECT_TRUE(AQPawn::CheckAlignedAttackTarget(m_attacker, m_victim, Stomp(), true));
    EXPECT_FALSE(AQPawn::CheckAlignedAttackTarget(m_attacker, nullptr, Stomp(), true));
    EXPECT_FALSE(AQPawn::CheckAlignedAttackTarget(m_attacker, m_victim, UQTestUnsupportedAttack::StaticClass()->GetDefaultObject<UQTestUnsupportedAttack>(), true));
    // Without an attack object only the traits (and the controller's rules) count.
    m_victim->SetIsDown(true);
    // Stomp has m_areDownedTargetsValid off, which is what refuses the downed victim. With a null
    // attack there is no such flag to read, and the same victim passes.
    EXPECT_FALSE(AQPawn::CheckAlignedAttackTarget(m_attacker, m_victim, Stomp(), false));
    EXPECT_TRUE(AQPawn::CheckAlignedAttackTarget(m_attacker, m_victim, nullptr, true));
    m_victim->SetIsDown(false);

    // A running victim trait, or attacker trait, refuses a second attack.
    UQTrait* victimTrait = m_victim->VictimTrait();
    victimTrait->m_state = QTS_Foreground;
    EXPECT_FALSE(AQPawn::CheckAlignedAttackTarget(m_attacker, m_victim, Stomp(), true));
    // Must be stopped again before the attacker's trait is set, or the victim's trait could cause
    // the next refusal.
    victimTrait->m_state = QTS_Stopped;
    AttackerTrait()->m_state = QTS_Foreground;
    // The null attack leaves out the rules of Stomp, so the running attacker trait is what
    // refuses.
    EXPECT_FALSE(AQPawn::CheckAlignedAttackTarget(m_attacker, m_victim, nullptr, false));
    AttackerTrait()->m_state = QTS_Stopped;

    // A class that is no aligned attack, or no victim, starts nothing.
    EXPECT_FALSE(m_attacker->DoAlignedAttack(AQAlignedAttackTestPawn::StaticClass(), m_victim));
    EXPECT_FALSE(m_attacker->DoAlignedAttack(UQTestStomp::StaticClass(), nullptr));
    // Zero shows that neither refused call got as far as an accepted start; the valid call below
    // then brings the count to exactly 1.
    EXPECT_EQ(AttackerTrait()->m_acceptedStarts, 0);
    EXPECT_TRUE(m_attacker->DoAlignedAttack(UQTestStomp::StaticClass(), m_victim));
    EXPECT_EQ(AttackerTrait()->m_acceptedStarts, 1);
    // Without this the attacker's trait would still be running and would refuse the last check by
    // itself, hiding the rule on the trait's class.
    AttackerTrait()->FinishTrait();

    // A victim whose trait under the victim name is of another class is no target.
    m_victim->m_traitAlignedAttackVictimName = AQAlignedAttackTestPawn::AttackerTraitName;
    EXPECT_FALSE(AQPawn::CheckAlignedAttackTarget(m_attacker, m_victim, nullptr, false));
}

TEST_F(QPawnAlignedAttackTest, TheServerChecksTheRequestOnItsOwnState)
{
    // Location and rotation are copied by value because the loop destroys this victim. They stay
    // usable since SetUp puts every new victim in the same place.
    const FVector victimAt = m_victim->GetActorLocation();
    const FRotator victimRot = m_victim->GetActorRotation();
    // Ordered comparisons with NaN are false, so a test of the form "distance > limit" would let
    // it through. That is why the table expects a refusal of its own for it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct FCase
    {
        const char* m_what;
        // A zero vector stands for "wherever the victim is when the request is sent". In the first
        // row the report is 20 units off and is accepted; in the second it is 600 off and is
        // refused.
        FVector m_reported;  // where the client says the victim is
        // The out of reach row shifts both this and the report by 2000, to x = 2250. The two then
        // agree, and distance is the rule left to refuse.
        FVector m_victimMovesTo;
        UClass* m_attack;
        // A plain function pointer, so the lambdas can capture nothing and reach the new pawns
        // through the argument. Null means no further change.
        void (*m_change)(QPawnAlignedAttackTest& test);
        const char* m_reason;  // empty: the attack starts
    } cases[] = {
        {"a request that agrees with the server", victimAt + FVector(20.0f, 0.0f, 0.0f), victimAt, UQTestStomp::StaticClass(), nullptr, ""},
        {"the victim is not where the client saw it", victimAt + FVector(600.0f, 0.0f, 0.0f), victimAt, UQTestStomp::StaticClass(), nullptr,
         "reports the victim away from where the server has it"},
        {"a victim transform that is not finite", FVector(nan, 0.0f, 0.0f), victimAt, UQTestStomp::StaticClass(), nullptr, "not finite"},
        {"the victim is out of reach", victimAt + FVector(2000.0f, 0.0f, 0.0f), victimAt + FVector(2000.0f, 0.0f, 0.0f), UQTestStomp::StaticClass(), nullptr,
         "out of the attack's reach"},
        {"a wall stands in the path", victimAt, victimAt, UQTestStomp::StaticClass(),
         [](QPawnAlignedAttackTest& test) { test.AddWall(FVector(60.0f, 0.0f, 100.0f), FVector(10.0f, 200.0f, 200.0f)); }, "no valid target"},
        {"the victim is dead", victimAt, victimAt, UQTestStomp::StaticClass(), [](QPawnAlignedAttackTest& test) { test.m_victim->m_pawnHealth->m_health = 0.0f; },
         "names a dead victim"},
        {"the attacker names itself", FVector::ZeroVector, FVector::ZeroVector, UQTestStomp::StaticClass(),
         [](QPawnAlignedAttackTest& test) { test.m_victim = test.m_attacker; }, "names the attacker as its victim"},
        {"no aligned attack class", victimAt, victimAt, AQAlignedAttackTestPawn::StaticClass(), nullptr, "names no aligned attack"},
        {"an attack needing a feat the attacker lacks", victimAt, victimAt, UQTestFeatStomp::StaticClass(), nullptr, "needs a feat"},
        {"the attacker owns the feat", victimAt, victimAt, UQTestFeatStomp::StaticClass(),
         [](QPawnAlignedAttackTest& test) {
             // The row for the feat is supplied before the feat is added by its name.
             GiveTestFeatRows(test.m_attacker->m_featsComponent, {"Stomper"});
             test.m_attacker->m_featsComponent->AddFeat(FName("Stomper"));
         },
         ""},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        // The framework has already run SetUp once, so each case first tears down what is there.
        // The last case is left standing for the framework's own TearDown.
        TearDown();
        SetUp();
        // The move comes before m_change because the self-attack row points m_victim at the
        // attacker. In the other order the attacker would be moved.
        m_victim->SetActorLocation(c.m_victimMovesTo);
        if (c.m_change) c.m_change(*this);
        // The self-attack row reports zero and gets the attacker's own location here. The NaN row
        // is not zero and goes through unchanged.
        const FVector reported = c.m_reported.IsZero() ? m_victim->GetActorLocation() : c.m_reported;
        // Created after SetUp, so the count below covers the request and not the start of the
        // server.
        FLogCapture log;
        m_attacker->ServerDoAlignedAttackByBP(c.m_attack, m_victim, reported, victimRot);
        const bool started = *c.m_reason == '\0';
        EXPECT_EQ(AttackerTrait()->IsTraitRunning(), started);
        EXPECT_EQ(AttackerTrait()->m_acceptedStarts, started ? 1 : 0);
        if (!started) { EXPECT_EQ(log.Count(c.m_reason), 1); }
        if (started)
        {
            // In the first row the client's report is 20 units off, so the 0.01 tolerance below
            // can hold only for the server's location.
            EXPECT_EQ(AttackerTrait()->m_currentAttackVictim, m_victim);
            // The attack starts from where the server has the victim.
            EXPECT_TRUE(AttackerTrait()->m_traitExecutionData.m_vecParam1.Equals(m_victim->GetActorLocation(), 0.01f));
        }
    }
}

TEST_F(QPawnAlignedAttackTest, AWeaponRequestNeedsTheAttackersOwnMeleeWeapon)
{
    FLogCapture log;
    // No weapon is passed, so the name Stomp has nothing to be looked up in, and the check refuses
    // with its own log line.
    EXPECT_FALSE(m_attacker->IsValidAlignedAttackTarget(m_victim, nullptr, FName("Stomp"), false));
    EXPECT_EQ(log.Count("AQPawn::IsValidAlignedAttackTarget: no melee weapon!"), 1);

    AQTestWeapon* weapon = GiveWeapon(m_attacker, QIST_MainHand);
    UQWeaponComponentMelee* melee = NewObject<UQWeaponComponentMelee>(weapon, UQWeaponComponentMelee::StaticClass(), FName("Melee"));
    UQAlignedMeleeAttack* stomp = NewObject<UQTestStomp>(melee, UQTestStomp::StaticClass(), FName("StompAttack"));
    // The definition ties the attack name to its class and instance. The name is what a weapon
    // request sends, so "Stomp" is found here and "Kick" is not.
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
    // The victim's weapon gets the very same melee component, so the name Stomp could be found
    // through it as well. What is left to refuse the request is whose weapon it is.
    foreign->m_activeMeleeComponent = melee;
    m_attacker->ServerDoAlignedAttackForWeapon(FName("Stomp"), m_victim, foreign, m_victim->GetActorLocation(), FRotator::ZeroRotator);
    EXPECT_FALSE(AttackerTrait()->IsTraitRunning());
    m_attacker->ServerDoAlignedAttackForWeapon(FName("Stomp"), m_victim, weapon, m_victim->GetActorLocation(), FRotator::ZeroRotator);
    EXPECT_TRUE(AttackerTrait()->IsTraitRunning());
    EXPECT_EQ(AttackerTrait()->m_traitExecutionData.m_nameParam1, FName("Stomp"));
}

TEST_F(QPawnAlignedAttackTest, AClientsRequestIsJudgedOnTheServerAndTheClientCanNotStartThePairItself)
{
    // The fixture's server has no clients. The base SetUp is called here because the fixture's own
    // would start that server again.
    TearDown();
    FQPawnTest::SetUp();
    StartServer(1);
    AddFloor();
    m_attacker = SpawnPawn<AQAlignedAttackTestPawn>(FVector(0.0f, 0.0f, -10.0f));
    m_attacker->m_testTeam = QTI_Team0;
    m_victim = SpawnPawn<AQAlignedAttackTestPawn>(FVector(250.0f, 0.0f, -10.0f));
    m_victim->m_testTeam = QTI_TeamZombies;
    m_victim->SetActorRotation(FRotator(0.0f, 180.0f, 0.0f));
    // A server call from a client is accepted only on an actor its connection owns. Possession by
    // client 0's controller gives it the attacker, so the requests below are not dropped.
    ServerControllerOf(0)->Possess(m_attacker);
    // The spawned pawns need some frames to replicate before the client has copies to find.
    TickFrames(5);
    AQAlignedAttackTestPawn* attackerOnClient = FindClientCopy(0, m_attacker);
    AQAlignedAttackTestPawn* victimOnClient = FindClientCopy(0, m_victim);
    ASSERT_NE(attackerOnClient, nullptr);
    ASSERT_NE(victimOnClient, nullptr);
    // Sends what the client itself sees of the victim, then ticks so that the call reaches the
    // server before the results are read.
    auto request = [&]() {
        attackerOnClient->ServerDoAlignedAttackByBP(UQTestStomp::StaticClass(), victimOnClient, victimOnClient->GetActorLocation(),
                                                    victimOnClient->GetActorRotation());
        TickFrames(3);
    };

    // A victim the server has dead is refused, whatever the client still shows.
    m_victim->m_pawnHealth->m_health = 0.0f;
    // The health is written directly, so the property has to be marked by hand for push-model
    // replication to notice the change.
    MARK_PROPERTY_DIRTY_FROM_NAME(UQHealthComponent, m_health, m_victim->m_pawnHealth);
    request();
    EXPECT_FALSE(AttackerTrait()->IsTraitRunning());
    EXPECT_EQ(AttackerTrait()->m_acceptedStarts, 0);
    // Alive, the same request starts the pair on the server.
    m_victim->m_pawnHealth->m_health = 100.0f;
    MARK_PROPERTY_DIRTY_FROM_NAME(UQHealthComponent, m_health, m_victim->m_pawnHealth);
    request();
    EXPECT_TRUE(AttackerTrait()->IsTraitRunning());
    // One and not two: the request for the dead victim left the count alone.
    EXPECT_EQ(AttackerTrait()->m_acceptedStarts, 1);

    // Neither side of the pair starts from the client's own trait start.
    AttackerTrait()->FinishTrait();
    TickFrames(3);
    FQS_TraitExecutionData data;
    attackerOnClient->ServerOnActivatedTrait(m_attacker->GetTraitIndex(AttackerTrait()), data);
    // Uses the attacker's own victim trait, since the client does not own the other pawn. The
    // running states read below are the server's.
    attackerOnClient->ServerOnActivatedTrait(m_attacker->GetTraitIndex(m_attacker->VictimTrait()), data);
    TickFrames(3);
    EXPECT_FALSE(AttackerTrait()->IsTraitRunning());
    EXPECT_FALSE(m_attacker->VictimTrait()->IsTraitRunning());
}
