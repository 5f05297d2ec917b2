// What a pawn puts into gameplay contexts: the condition bits as a table of pawn states, the values
// and roles of its info, the attack context and its feat triggers; the rules of engagement between
// teams; the zombie and zombie-grab states; and the collision switches (the world-collision counter
// and the pawn collision table).
#include "Components/CapsuleComponent.h"
#include "Core/Logging/LogCapture.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "GameFramework/PlayerController.h"
#include "GameplayAttributes/QGameplayAttributeModifier.h"
#include "GameplayContext/QGameplayContextBitFieldNames.h"
#include "GameplayContext/QGameplayContextCondition.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "GameplayContext/QGameplayContextValue.h"
#include "GameplayContext/QGameplayNames.h"
#include "Pawn/Component/QHealthComponent.h"
#include "Pawn/Component/QMovementComp_Character.h"
#include "RKGame/Pawn/QPawnTestSupport.h"
#include "RPG/QFeatsComponent.h"
#include "Trait/QTrait_TurnToZombie.h"
#include "Kismet/QKismetFunctionLibrary.h"

#include <gtest/gtest.h>

using namespace QPawnConditions;

// Spawns a pawn on a server without clients, puts it into a state by writing fields or calling
// setters, then reads back what its queries report. SetUp leaves m_pawn walking on a running
// server, and the tests change that one pawn or spawn further ones with SpawnPawn and PawnOfTeam.
// Conditions gathers the condition bits from zero, while BitField and Number look values up in a
// filled context and turn a missing one into a fixed number. Many tests are tables whose rows run
// through one loop, so a new case is usually a new row.
class QPawnContextTest : public FQPawnTest
{
protected:
    // The server has to run before SpawnPawn can use its world. A failed assertion in SetUp makes
    // googletest skip the test body, so the tests use m_pawn without checking it.
    void SetUp() override
    {
        FQPawnTest::SetUp();
        StartServer(0);
        m_pawn = SpawnPawn();
        ASSERT_NE(m_pawn, nullptr);
        // Walking is the baseline that later checks build on: a zombie grab, for example, is
        // refused to a pawn in the air.
        m_pawn->GetQMovementComponent()->SetMovementMode(MOVE_Walking);
    }
    // GetPawnConditions ORs into the field it is given, so the count has to start at zero here;
    // otherwise stale bits would look like the pawn's own.
    uint32 Conditions(const AActor* other = nullptr) const
    {
        uint32 bits = 0;
        m_pawn->GetPawnConditions(bits, other);
        return bits;
    }
    // A pawn of a team (through a player state).
    AQTestPawn* PawnOfTeam(QE_TeamIndex team, const FVector& location)
    {
        AQTestPawn* pawn = SpawnPawn(location);
        AQPlayerReplicationInfo* playerState =
            ServerWorld()->SpawnActor<AQPlayerReplicationInfo>(AQPlayerReplicationInfo::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
        // The player state goes on before SetTeamIndex, because the team is held through it.
        pawn->PlayerState = playerState;
        pawn->SetTeamIndex(team);
        return pawn;
    }
    // A missing value reads as 0, the same as a field with no bits set. A test that must prove
    // absence has to call FindValue and compare with nullptr.
    static uint32 BitField(const QGameplayContextInformation& context, FName key, FName role = NAME_None)
    {
        const QGameplayContextValue* value = context.FindValue(key, role);
        return value ? value->GetBitFieldValue() : 0;
    }
    // A missing number reads as -1, which no health, percentage or distance expected here can be,
    // so an expected 0 can't be met by a value that was never added.
    static float Number(const QGameplayContextInformation& context, FName key, FName role = NAME_None)
    {
        const QGameplayContextValue* value = context.FindValue(key, role);
        return value ? value->GetNumberValue() : -1.0f;
    }
    AQTestPawn* m_pawn = nullptr;
};

TEST_F(QPawnContextTest, ConditionBitsFollowThePawnsState)
{
    struct FCase
    {
        const char* m_what;
        // Receives the pawn and its movement component, since some states live on the one and some
        // on the other.
        std::function<void(AQTestPawn&, UQMovementComp_Character&)> m_setUp;
        uint32 m_set;    // bits that must be set
        uint32 m_clear;  // bits that must be clear
    } cases[] = {
        {"idle AI", [](AQTestPawn&, UQMovementComp_Character&) {}, IsAI | IsNotAiming | IsMovingNormally,
         IsHuman | IsPlayer | IsAiming | IsZombie | IsSprinting | IsFalling | IsAlly | IsEnemy | 0x400},
        {"aiming", [](AQTestPawn& p, UQMovementComp_Character&) { p.m_isAiming = true; }, IsAiming, IsNotAiming},
        {"sprinting", [](AQTestPawn&, UQMovementComp_Character& m) { m.m_isSprinting = true; }, IsSprinting, IsMovingNormally},
        {"evading", [](AQTestPawn&, UQMovementComp_Character& m) { m.m_isDoingEvadeJump = true; }, IsDodging, IsMovingNormally},
        {"falling", [](AQTestPawn&, UQMovementComp_Character& m) { m.SetMovementMode(MOVE_Falling); }, IsFalling, IsMovingNormally},
        {"zombie", [](AQTestPawn& p, UQMovementComp_Character&) { p.m_isZombie = true; }, IsZombie, 0},
        {"turned into a zombie", [](AQTestPawn& p, UQMovementComp_Character&) { p.m_wasTurnedIntoZombie = true; }, IsZombie, 0},
        {"crouched", [](AQTestPawn& p, UQMovementComp_Character&) { p.bIsCrouched = true; }, IsCrouching, 0},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        // A new pawn for each row keeps the state of one row, such as the aiming flag, out of the
        // next.
        AQTestPawn* pawn = SpawnPawn(FVector(0.0f, 0.0f, 1000.0f));
        UQMovementComp_Character* movement = pawn->GetQMovementComponent();
        // Has to come before m_setUp: the falling row changes the movement mode itself, and
        // setting walking afterwards would undo it.
        movement->SetMovementMode(MOVE_Walking);
        c.m_setUp(*pawn, *movement);
        uint32 bits = 0;
        pawn->GetPawnConditions(bits, nullptr);
        // Comparing with the whole mask demands every listed bit, where a plain non-zero test
        // would be content with one. Bits in neither mask are not judged: the falling row needs
        // IsFalling set and IsMovingNormally clear and says nothing about the rest.
        EXPECT_EQ(bits & c.m_set, c.m_set) << std::hex << bits;
        EXPECT_EQ(bits & c.m_clear, 0u) << std::hex << bits;
        // Exactly one of the two aiming bits, always.
        EXPECT_NE((bits & IsAiming) != 0, (bits & IsNotAiming) != 0);
        // The next row spawns at the same location, so this pawn is removed first.
        pawn->Destroy();
    }
}

TEST_F(QPawnContextTest, AHumanControlledPawnIsHumanAndNeverAI)
{
    APlayerController* controller =
        ServerWorld()->SpawnActor<APlayerController>(APlayerController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
    // Possession by a player controller is what turns the bits from IsAI to IsHuman; the row "idle
    // AI" above shows the result for a pawn no player controls.
    controller->Possess(m_pawn);
    const uint32 bits = Conditions();
    EXPECT_TRUE(bits & IsHuman);
    EXPECT_FALSE(bits & IsAI);
    EXPECT_FALSE(bits & IsPlayer);  // the player pawn sets that one
}

TEST_F(QPawnContextTest, OrIngKeepsWhatTheFieldHeld)
{
    // Neither bit comes from the state of this pawn, so they survive only if GetPawnConditions
    // adds to the field. An assignment inside it would lose what a caller had gathered before.
    uint32 bits = IsBleeding | IsOnFire;
    m_pawn->GetPawnConditions(bits, nullptr);
    EXPECT_EQ(bits & (IsBleeding | IsOnFire), IsBleeding | IsOnFire);
}

TEST_F(QPawnContextTest, AllyAndEnemyBitsComeFromTheRulesBetweenTheTeams)
{
    struct FCase
    {
        // The first team is the one that asks, the second the one it looks at; the bits describe
        // the other pawn as seen by the first.
        QE_TeamIndex m_own, m_other;
        uint32 m_expected;
    } cases[] = {
        {QTI_Team0, QTI_Team5, IsAlly},             // support
        {QTI_Team0, QTI_TeamZombies, IsEnemy},      // attack on sight
        {QTI_Team0, QTI_TeamWildlife_Prey, 0},      // ignore
        {QTI_TeamZombies, QTI_TeamZombies, IsAlly}, // friendly
        {QTI_NoTeam, QTI_AlwaysHostile, IsEnemy},
        {QTI_NoTeam, QTI_Team3, 0},
    };
    for (const FCase& c : cases)
    {
        AQTestPawn* own = PawnOfTeam(c.m_own, FVector::ZeroVector);
        AQTestPawn* other = PawnOfTeam(c.m_other, FVector(100.0f, 0.0f, 0.0f));
        uint32 bits = 0;
        own->GetPawnConditions(bits, other);
        // The mask removes the pawn's own state bits, such as IsAI, so an expected 0 means neither
        // ally nor enemy. Support and friendly both come out as IsAlly, ignore as no bit.
        EXPECT_EQ(bits & AllyEnemyMask, c.m_expected) << int(c.m_own) << " vs " << int(c.m_other);
    }
}

TEST_F(QPawnContextTest, RulesOfEngagementFollowTheTeamTable)
{
    struct FCase
    {
        // Plain bytes rather than QE_TeamIndex, so that a row can hold an index such as 200. That
        // row expects the same answer as the row with QTI_NoTeam against QTI_AlwaysHostile.
        uint8 m_own, m_other;
        QE_RuleOfEngagement m_expected;
    } cases[] = {
        {QTI_Team3, QTI_TeamPlayers, QROE_Support},
        {QTI_TeamZombies, QTI_TeamZombies, QROE_Friendly},
        {QTI_NoTeam, QTI_AlwaysHostile, QROE_AttackOnSight},
        {QTI_TeamWildlife_Prey, QTI_TeamPlayers, QROE_Ignore},
        {QTI_TeamWildlife_Prey, QTI_AlwaysHostile, QROE_AttackOnSight},
        {QTI_CagedZombies, QTI_CagedZombies, QROE_Friendly},
        {QTI_TeamDefenders, QTI_Team0, QROE_Support},
        {QTI_TeamWildlife_Predator, QTI_TeamWildlife_Prey, QROE_AttackOnSight},
        {200, QTI_AlwaysHostile, QROE_AttackOnSight},  // out of the table: as no team
    };
    for (const FCase& c : cases)
        EXPECT_EQ(UQKismetFunctionLibrary::GetRulesOfEngagement(c.m_own, c.m_other), c.m_expected) << int(c.m_own) << " vs " << int(c.m_other);
}

TEST_F(QPawnContextTest, TheInfoCarriesHealthPercentageAndConditionsUnderTheRoleAndDistanceWithout)
{
    using namespace QGameplayNames;
    // The percentage runs from 0 to 100, not from 0 to 1. With a maximum health of 100, a health
    // of 25 gives 25 for both values, as checked below.
    m_pawn->m_pawnHealth->SetHealth(25.0f);
    // Offsets of 300 and 400 from a pawn at the origin give a whole distance: the root of 90000 +
    // 160000 is 500.
    AQTestPawn* other = SpawnPawn(FVector(300.0f, 400.0f, 0.0f));
    QGameplayContextInformation context;
    m_pawn->AddGameplayConextInfo(context, Attacker, m_pawn, other);
    EXPECT_FLOAT_EQ(Number(context, Health, Attacker), 25.0f);
    EXPECT_FLOAT_EQ(Number(context, HealthPercentage, Attacker), 25.0f);
    EXPECT_FLOAT_EQ(Number(context, Distance), 500.0f);
    // A lookup with a role doesn't fall back to the value stored without one, so readers of the
    // distance have to ask without a role.
    EXPECT_EQ(context.FindValue(Distance, Attacker), nullptr);
    EXPECT_TRUE(BitField(context, PawnConditions, Attacker) & IsAI);

    // As a target no distance is added.
    QGameplayContextInformation asTarget;
    // Same pawns as before and only the role differs, so the missing distance can come from
    // nothing else.
    m_pawn->AddGameplayConextInfo(asTarget, Target, m_pawn, other);
    EXPECT_EQ(asTarget.FindValue(Distance), nullptr);
}

TEST_F(QPawnContextTest, APawnWithoutMaximumHealthIsAtZeroPercent)
{
    // A maximum of zero would make the percentage a division by zero. The result has to be a
    // finite 0, as an infinity or a NaN would spread into whatever is computed from the context.
    m_pawn->m_maxHealth = 0.0f;
    QGameplayContextInformation context;
    m_pawn->AddGameplayConextInfo(context, NAME_None, nullptr, nullptr);
    const float percentage = Number(context, QGameplayNames::HealthPercentage);
    EXPECT_TRUE(std::isfinite(percentage));
    EXPECT_FLOAT_EQ(percentage, 0.0f);
}

TEST_F(QPawnContextTest, TargetInfoReplacesDistanceAndWritesOnlyTheAllyEnemyBits)
{
    using namespace QGameplayNames;
    AQTestPawn* own = PawnOfTeam(QTI_Team0, FVector::ZeroVector);
    AQTestPawn* zombie = PawnOfTeam(QTI_TeamZombies, FVector(0.0f, 200.0f, 0.0f));
    QGameplayContextInformation context;
    // Old values are put in first, so the call has to show that it replaces the distance and
    // doesn't merely add one when none is there.
    context.AddNumberValue(9999.0f, Distance);
    // IsAlly is wrong for a zombie and has to go, while IsBleeding is none of this call's
    // business. The field goes from IsAlly | IsBleeding to IsBleeding with the two team bits
    // cleared, then to IsEnemy | IsBleeding.
    context.AddBitFieldValue(IsAlly | IsBleeding, PawnConditions);
    own->AddTargetGameplayContextInfo(context, zombie);
    EXPECT_FLOAT_EQ(Number(context, Distance), 200.0f);
    EXPECT_EQ(BitField(context, PawnConditions), IsEnemy | IsBleeding);
    own->AddTargetGameplayContextInfo(context, nullptr);  // nothing without a target
    EXPECT_FLOAT_EQ(Number(context, Distance), 200.0f);
}

TEST_F(QPawnContextTest, AnAttackTriggersFeatsOnEveryPawnTargetAndOnTheAttackerForThePrimaryOnly)
{
    AQTestPawn* primary = SpawnPawn(FVector(100.0f, 0.0f, 0.0f));
    AQTestPawn* secondary = SpawnPawn(FVector(200.0f, 0.0f, 0.0f));
    // A plain actor among the targets has no feats component, so the loop over the targets has to
    // pass over it and still reach the secondary pawn behind it.
    AActor* barrel = ServerWorld()->SpawnActor<AActor>(AActor::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
    // The primary is passed both as the first argument and in the list, yet it may receive just
    // one trigger.
    m_pawn->TriggerAttackGameplayContext(primary, {primary, barrel, secondary}, 2);
    // Asserted rather than expected, because the next lines index the first entry and would read
    // past an empty array.
    ASSERT_EQ(primary->m_featsComponent->m_handledTriggers.Num(), 1);
    EXPECT_EQ(primary->m_featsComponent->m_handledTriggers[0].Key, FName("OnAnyAttack"));
    // The second half of a trigger is the pawn on the other side: a target is told of the
    // attacker, the attacker of the primary target.
    EXPECT_EQ(primary->m_featsComponent->m_handledTriggers[0].Value.Get(), m_pawn);
    ASSERT_EQ(secondary->m_featsComponent->m_handledTriggers.Num(), 1);
    // One entry despite two pawn targets: the attacker's trigger doesn't repeat for the secondary.
    ASSERT_EQ(m_pawn->m_featsComponent->m_handledTriggers.Num(), 1);
    EXPECT_EQ(m_pawn->m_featsComponent->m_handledTriggers[0].Key, FName("OnAttack"));
    EXPECT_EQ(m_pawn->m_featsComponent->m_handledTriggers[0].Value.Get(), primary);

    // No targets: no attacker info and no trigger.
    m_pawn->TriggerAttackGameplayContext(nullptr, {}, 2);
    EXPECT_EQ(m_pawn->m_featsComponent->m_handledTriggers.Num(), 1);
}

TEST_F(QPawnContextTest, BitFieldTablesAreTheNamedOnes)
{
    EXPECT_NE(AQPawn::GetBitFieldNames(FName("PawnConditions")), nullptr);
    EXPECT_EQ(AQPawn::GetBitFieldNames(FName("PawnConditions"))->GetBit(FName("IsAiming")), IsAiming);
    // The two names lead to the same table object, since the pointers are compared and not the
    // contents.
    EXPECT_EQ(AQPawn::GetBitFieldNames(FName("HitConditions")), AQPawn::GetBitFieldNames(FName("HitEffect")));
    EXPECT_NE(AQPawn::GetBitFieldNames(FName("CommunicationType")), nullptr);
    // A name without a table here gives nullptr, so callers have to check the result before asking
    // it for a bit.
    EXPECT_EQ(AQPawn::GetBitFieldNames(FName("WeaponFlags")), nullptr);
    EXPECT_EQ(AQPawn::GetBitFieldNames(FName("NoSuchTable")), nullptr);
}

// Uses TEST without the fixture: the table lookup and both parsers are static, so neither a server
// nor a pawn is needed.
TEST(QPawnConditionsTest, EveryConditionBitThePawnSetsHasItsName)
{
    struct FCase
    {
        const char* name;
        uint32 bit;
    };
    const FCase cases[] = {
        {"IsZombie", IsZombie},       {"IsHuman", IsHuman},
        {"IsStumbling", IsStumbling}, {"IsKnockedDown", IsKnockedDown},
        {"IsBleeding", IsBleeding},   {"IsSprinting", IsSprinting},
        {"IsDodging", IsDodging},     {"IsJumping", IsJumping},
        {"IsFalling", IsFalling},     {"IsOnFire", IsOnFire},
        {"IsPlayer", IsPlayer},       {"IsAI", IsAI},
        {"IsAlly", IsAlly},           {"IsEnemy", IsEnemy},
        {"IsFuryModeActive", IsFuryModeActive}, {"IsMeleeing", IsMeleeing},
        {"IsCrouching", IsCrouching}, {"IsMovingNormally", IsMovingNormally},
        {"IsAiming", IsAiming},       {"IsNotAiming", IsNotAiming},
        {"IsFuryAttackOccurring", IsFuryAttackOccurring},
    };
    const QGameplayContextBitFieldNames* table = AQPawn::GetBitFieldNames(FName("PawnConditions"));
    ASSERT_NE(table, nullptr);
    // The loop below only proves that the listed names are in the table. The equal count closes
    // the other direction, so a name added to the table fails here until it gets a row.
    EXPECT_EQ(table->GetEntries().Num(), static_cast<int32>(std::size(cases))) << "a named bit the pawn never sets";
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(table->GetBit(FName(c.name)), c.bit);
        // Looked up both ways, so two names sharing one bit would be noticed too.
        EXPECT_EQ(table->GetName(c.bit), FName(c.name));
        // content naming the bit is accepted whole
        QGameplayContextCondition condition;
        // The role stands between key and bit, as in CC(PawnConditions&Attacker&IsAiming); the
        // modifier below uses the form without a role.
        EXPECT_TRUE(QGameplayContextCondition::GenerateFromConstructionString(condition, FString::Printf("CC(PawnConditions&Attacker&%s)", c.name)));
        QGameplayAttributeModifier modifier;
        // The doubled percent sign is printf escaping: the parser sees AM(Damage +10% |
        // CC(PawnConditions&IsAiming)).
        EXPECT_TRUE(QGameplayAttributeModifier::GenerateFromConstructionString(
            modifier, FString::Printf("AM(Damage +10%% | CC(PawnConditions&%s))", c.name)));
    }
}

TEST_F(QPawnContextTest, ZombieStateFollowsFlagsAndTheTurningTrait)
{
    EXPECT_FALSE(m_pawn->IsZombie());
    UQTrait_TurnToZombie* turn = NewObject<UQTrait_TurnToZombie>(m_pawn, UQTrait_TurnToZombie::StaticClass(), FName("Turn"));
    turn->m_name = FName("QTrait_TurnToZombie");
    m_pawn->m_traits.Add(turn);
    // The pawn finds the trait by comparing names, so this has to match the m_name given to the
    // trait above.
    m_pawn->m_traitTurnToZombieName = FName("QTrait_TurnToZombie");
    turn->m_zombificationStage = 2;
    EXPECT_TRUE(m_pawn->IsTurningIntoZombie());
    // Neither zombie flag is set here; a stage above zero in the trait is enough.
    EXPECT_TRUE(m_pawn->IsZombie());
    // The trait stays in m_traits, so it is the stage that counts and not the trait's presence.
    turn->m_zombificationStage = 0;
    EXPECT_FALSE(m_pawn->IsZombie());

    // The bool setter picks between two conditions, never and killed by a zombie. QZC_KilledByAny
    // is set through SetZombieficationCondition instead.
    m_pawn->SetMayTurnIntoZombie(false);
    EXPECT_EQ(m_pawn->m_zombieficationCondition, QZC_Never);
    m_pawn->SetMayTurnIntoZombie(true);
    EXPECT_EQ(m_pawn->m_zombieficationCondition, QZC_KilledByZombie);
    m_pawn->SetZombieficationCondition(QZC_KilledByAny);
    EXPECT_EQ(m_pawn->m_zombieficationCondition, QZC_KilledByAny);
}

TEST_F(QPawnContextTest, ZombieGrabNeedsTheVictimTraitIdleBothFlagsAndAWalkingPawn)
{
    // From here on one requirement changes at a time and the others are held met, so each false
    // has a single cause. Keep that order when adding a step.
    EXPECT_FALSE(m_pawn->GetIsZombieGrabAvailable());  // no victim trait named
    m_pawn->m_traitZombieGrabVictimName = FName("Victim");
    EXPECT_FALSE(m_pawn->GetIsZombieGrabAvailable());  // named but missing
    UQTestFireTrait* victim = AddRunningTrait(m_pawn, "Victim", false);
    // AddRunningTrait starts the trait, but a grab needs it present and idle.
    victim->m_state = QTS_Stopped;
    EXPECT_TRUE(m_pawn->GetIsZombieGrabAvailable());

    // Running in the background already counts as busy.
    victim->m_state = QTS_Background;
    EXPECT_FALSE(m_pawn->GetIsZombieGrabAvailable());
    victim->m_state = QTS_Stopped;
    UQTestFireTrait* attacker = AddRunningTrait(m_pawn, "Attacker", false);
    // Until this name is set, the running attacker trait has no link to the grab check.
    m_pawn->m_traitAlignedAttackAttackerName = FName("Attacker");
    EXPECT_FALSE(m_pawn->GetIsZombieGrabAvailable());
    attacker->m_state = QTS_Stopped;
    EXPECT_TRUE(m_pawn->GetIsZombieGrabAvailable());

    m_pawn->ToggleZombieGrab(false);
    EXPECT_FALSE(m_pawn->GetIsZombieGrabAvailable());
    m_pawn->ToggleZombieGrab(true);
    // The toggle was just switched back on, so this shows that the override blocks on its own.
    m_pawn->SetZombieGrabEnabledOverride(false);
    EXPECT_FALSE(m_pawn->GetIsZombieGrabAvailable());
    m_pawn->SetZombieGrabEnabledOverride(true);

    m_pawn->GetQMovementComponent()->SetMovementMode(MOVE_Falling);  // in the air: never
    EXPECT_FALSE(m_pawn->GetIsZombieGrabAvailable());
}

TEST_F(QPawnContextTest, ZombieGrabChanceUsesTheOverrideAboveMinusOne)
{
    m_pawn->m_zombieGrabVictimChance = 0.4f;
    EXPECT_FLOAT_EQ(m_pawn->GetZombieGrabVictimChance(), 0.4f);
    // Zero is a real override meaning no chance at all, and it has to win over the pawn's 0.4.
    // That is why -1, and not 0, stands for no override.
    m_pawn->SetZombieGrabVictimChance(0.0f);
    EXPECT_FLOAT_EQ(m_pawn->GetZombieGrabVictimChance(), 0.0f);
    m_pawn->SetZombieGrabVictimChance(0.7f);
    EXPECT_FLOAT_EQ(m_pawn->GetZombieGrabVictimChance(), 0.7f);
    m_pawn->SetZombieGrabVictimChance(-1.0f);
    EXPECT_FLOAT_EQ(m_pawn->GetZombieGrabVictimChance(), 0.4f);
    // The pawn's own 0.4 is in force again at this point, so the 0 comes from the switch alone.
    m_pawn->ToggleZombieGrab(false);
    EXPECT_FLOAT_EQ(m_pawn->GetZombieGrabVictimChance(), 0.0f);
}

TEST_F(QPawnContextTest, WorldCollisionCountsRequestsAndWarnsOnTooManyRestores)
{
    UCapsuleComponent* capsule = m_pawn->GetCapsuleComponent();
    // Both world channels are read as a pair, so a change that reached only one of them fails the
    // comparison.
    auto responses = [capsule]() {
        return std::make_pair(capsule->GetCollisionResponseToChannel(ECC_WorldStatic), capsule->GetCollisionResponseToChannel(ECC_WorldDynamic));
    };
    const auto blocking = std::make_pair(ECR_Block, ECR_Block);
    const auto overlapping = std::make_pair(ECR_Overlap, ECR_Overlap);
    ASSERT_EQ(responses(), blocking);
    // Capturing begins before the first step, because the steps compare running totals of
    // warnings.
    FLogCapture log;
    struct FStep
    {
        bool m_collide;
        // The number of open requests to switch collision off. Two requests need two restores:
        // after the third step the count is 1 and the capsule still overlaps. The surplus restore
        // in the fifth step leaves it at 0, not -1, so the next request takes effect at once.
        int32 m_count;
        std::pair<ECollisionResponse, ECollisionResponse> m_responses;
        // A total since the start of the log, not per step: it stays 1 after the single surplus
        // restore.
        int32 m_warnings;
    } steps[] = {
        {false, 1, overlapping, 0},
        {false, 2, overlapping, 0},
        {true, 1, overlapping, 0},
        {true, 0, blocking, 0},
        {true, 0, blocking, 1},
        {false, 1, overlapping, 1},
        {true, 0, blocking, 1},
    };
    int32 index = 0;
    for (const FStep& step : steps)
    {
        m_pawn->SetWorldCollision(step.m_collide);
        EXPECT_EQ(m_pawn->GetWorldCollisionOffCount(), step.m_count) << "step " << index;
        EXPECT_EQ(responses(), step.m_responses) << "step " << index;
        EXPECT_EQ(log.Count("QPawn::SetWorldCollision set to false too often on " + m_pawn->GetName()), step.m_warnings) << "step " << index;
        ++index;
    }
}

TEST_F(QPawnContextTest, PawnCollisionFollowsTheTable)
{
    struct FCase
    {
        bool m_ai, m_players;
        // Named after the engine's channel numbers: 14 is ECC_GameTraceChannel1, 2 is ECC_Pawn and
        // 15 is ECC_GameTraceChannel2. The first follows m_ai, the last follows m_players, and
        // ECC_Pawn blocks when either is on.
        ECollisionResponse m_channel14, m_channel2, m_channel15;
    } cases[] = {
        {true, true, ECR_Block, ECR_Block, ECR_Block},
        {true, false, ECR_Block, ECR_Block, ECR_Overlap},
        {false, true, ECR_Ignore, ECR_Block, ECR_Block},
        {false, false, ECR_Ignore, ECR_Ignore, ECR_Overlap},
    };
    UCapsuleComponent* capsule = m_pawn->GetCapsuleComponent();
    for (const FCase& c : cases)
    {
        // One pawn serves all rows, so the type is put back each time; otherwise the
        // ECC_GameTraceChannel1 set by the first row would still be there in the later ones.
        capsule->SetCollisionObjectType(ECC_WorldDynamic);
        m_pawn->SetPawnCollision(c.m_ai, c.m_players);
        EXPECT_EQ(capsule->GetCollisionResponseToChannel(ECC_GameTraceChannel1), c.m_channel14) << c.m_ai << c.m_players;
        EXPECT_EQ(capsule->GetCollisionResponseToChannel(ECC_Pawn), c.m_channel2) << c.m_ai << c.m_players;
        EXPECT_EQ(capsule->GetCollisionResponseToChannel(ECC_GameTraceChannel2), c.m_channel15) << c.m_ai << c.m_players;
        // Only full collision restores the capsule's object type.
        EXPECT_EQ(capsule->GetCollisionObjectType(), c.m_ai && c.m_players ? ECC_GameTraceChannel1 : ECC_WorldDynamic);
    }
}

TEST_F(QPawnContextTest, ToggleCrouchWishesTheOppositeOfTheCurrentState)
{
    UQMovementComp_Character* movement = m_pawn->GetQMovementComponent();
    m_pawn->bIsCrouched = false;
    m_pawn->ToggleCrouch();
    EXPECT_TRUE(movement->bWantsToCrouch);
    // Set by hand, because ToggleCrouch leaves only a wish in bWantsToCrouch and no movement
    // update runs here to carry it out.
    m_pawn->bIsCrouched = true;
    m_pawn->ToggleCrouch();
    EXPECT_FALSE(movement->bWantsToCrouch);
}

TEST_F(QPawnContextTest, FootstepsMakeASprintNoiseOnlyWhileSprinting)
{
    UQMovementComp_Character* movement = m_pawn->GetQMovementComponent();
    movement->SetComponentTickEnabled(false);  // the pawn stands on nothing: only the clock moves
    // The clock has to leave zero, or a noise made now would carry the same time as no noise at
    // all.
    AdvanceSeconds(0.5f);
    m_pawn->SpawnFootStepFX(0, true, NAME_None);
    EXPECT_FLOAT_EQ(movement->GetLastSprintNoiseTime(), 0.0f);
    movement->m_isSprinting = true;
    m_pawn->SpawnFootStepFX(0, false, NAME_None);
    EXPECT_FLOAT_EQ(movement->GetLastSprintNoiseTime(), ServerWorld()->GetTimeSeconds());
    EXPECT_GT(movement->GetLastSprintNoiseTime(), 0.0f);
}

TEST_F(QPawnContextTest, ABeingExecutedPawnRunsTheVictimTraitInTheForeground)
{
    m_pawn->m_traitAlignedAttackVictimName = FName("Victim");
    // A trait name alone isn't enough; the trait itself has to exist and run.
    EXPECT_FALSE(m_pawn->IsBeingExecuted());
    UQTestFireTrait* victim = AddRunningTrait(m_pawn, "Victim", true);
    EXPECT_TRUE(m_pawn->IsBeingExecuted());
    victim->m_state = QTS_Stopped;
    EXPECT_FALSE(m_pawn->IsBeingExecuted());
}
