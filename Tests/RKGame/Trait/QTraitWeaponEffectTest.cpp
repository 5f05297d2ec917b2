// Weapon effects on a dedicated server with clients: the server turns a row name into the row's index
// and an animation index, every machine runs the effect with the same row, the damage ticks come from
// the server only, a running effect hit again keeps or replaces its row by priority and grows by the
// time it had left, and it ends with its time, its pawn's death or the server's finish. Rows that are
// not there or were refused start nothing, and a client's records for an effect are refused.
#include "RKGame/RPG/FeatTestSupport.h"
#include "Core/Logging/LogCapture.h"
#include "Components/SkeletalMeshComponent.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "Net/NetConnection.h"
#include "Pawn/Component/QHealthComponent.h"
#include "RKGame/Trait/WeaponEffectTestSupport.h"
#include "RPG/QFeatsComponent.h"
#include "Kismet/QKismetFunctionLibrary.h"

#include <limits>

#include <gtest/gtest.h>

namespace
{
const FName BurnSmall("Burn_Small");
const FName BurnSmallTwin("Burn_SmallTwin");
const FName BurnBig("Burn_Big");
const FName BurnWeak("Burn_Weak");
const FName BurnIdle("Burn_Idle");

// The fire rows most cases use: two of one priority, a stronger one and a weaker one.
const char* const EffectFireRows = "[Burn_Small]\nm_damagePerSecond=10\nm_duration=2\nm_priority=5\n"
                                   "[Burn_SmallTwin]\nm_damagePerSecond=30\nm_duration=4\nm_priority=5\n"
                                   "[Burn_Big]\nm_damagePerSecond=20\nm_duration=3\nm_priority=1\n"
                                   "[Burn_Weak]\nm_damagePerSecond=1\nm_duration=9\nm_priority=8\n"
                                   "[Burn_Idle]\nm_damagePerSecond=0\nm_duration=1\nm_priority=9\n";
}  // namespace

class QTraitWeaponEffectTest : public FQWeaponEffectTest
{
protected:
    void SetUp() override
    {
        FQWeaponEffectTest::SetUp();
        ASSERT_TRUE(FQEffectTestTables::SetRows(FQEffectTestTables::Fire(), "QWeaponEffectFireDataTableRow", EffectFireRows));
        ASSERT_TRUE(FQEffectTestTables::SetRows(FQEffectTestTables::Explosive(), "QWeaponEffectExplosiveDataTableRow",
                                                "[Blast_A]\nm_damagePerSecond=5\nm_duration=2\nm_priority=5\nm_explosionName=Boom\n"
                                                "[Blast_B]\nm_damagePerSecond=7\nm_duration=1\nm_priority=9\nm_explosionName=Bang\n"));
        ASSERT_TRUE(FQEffectTestTables::SetRows(FQEffectTestTables::Shock(), "QWeaponEffectShockDataTableRow",
                                                "[Zap]\nm_damagePerSecond=4\nm_duration=2\nm_priority=5\nm_numberOfSpreads=0\n"));
    }
    // The pawn's duration multiplier (1 as registered) at 0.5.
    static void HalveEffectDurations(AQPawn* pawn)
    {
        UQGameplayAttributeComponent* attributes = pawn->GetGameplayAttributeComponent();
        attributes->AddAttribute(FName("PawnStatusEffectDurationMultiplier"), 1.0f);
        ASSERT_GE(attributes->AddAttributeModifier("AM(PawnStatusEffectDurationMultiplier -50%)", FName("Test")), 0);
    }
    // A player's pawn on the server (so it has a client that owns it).
    AQEffectTestPawn* SpawnPlayerPawn(int32 client, const FVector& location)
    {
        AQEffectTestPawn* pawn = SpawnEffectPawn(location, QTI_Team0);
        ServerControllerOf(client)->Possess(pawn);
        TickFrames(5);
        return pawn;
    }
};

// The server resolves the start once: the row's index, no name, an animation index in 1..100; every
// machine runs the effect in the background with that row. The pawn loses a tenth of the damage per
// second every 0.1 s on the server only, and after the row's duration the effect ends everywhere.
TEST_F(QTraitWeaponEffectTest, AnEffectRunsOnEveryMachineDealsItsDamageOnTheServerAndEnds)
{
    StartEffectServer(2);
    AQEffectTestPawn* causer = SpawnEffectPawn(FVector(400.0f, 0.0f, 0.0f), QTI_Team0);
    AQEffectTestPawn* victim = SpawnEffectPawn(FVector::ZeroVector);
    TickFrames(10);
    const float health = victim->GetHealth();
    UQEffectTestFire* burning = victim->Burning();
    ASSERT_NE(burning, nullptr);
    EXPECT_EQ(burning->m_dataRowNameList, (TArray<FName>{BurnSmall, BurnSmallTwin, BurnBig, BurnWeak, BurnIdle}));
    EXPECT_FLOAT_EQ(burning->m_damageInterval, 0.1f);

    FQS_TraitExecutionData start = EffectStart(BurnBig, causer);
    ASSERT_TRUE(burning->ActivateTrait(start));
    EXPECT_EQ(burning->m_traitExecutionData.m_intParam1, 2);
    EXPECT_TRUE(burning->m_traitExecutionData.m_nameParam1.IsNone());
    const uint8 animation = burning->m_traitExecutionData.m_byteParam1;
    EXPECT_GE(animation, 1);
    EXPECT_LE(animation, 100);
    TickFrames(3);
    for (int32 machine : {-1, 0, 1})
    {
        SCOPED_TRACE(machine);
        const AQEffectTestPawn* copy = On(machine, victim);
        ASSERT_NE(copy, nullptr);
        const UQEffectTestFire* trait = copy->Burning();
        EXPECT_EQ(trait->m_state, QTS_Background);
        EXPECT_EQ(trait->m_effectDataRowName, BurnBig);
        EXPECT_FLOAT_EQ(trait->m_weaponEffectFireData.m_damagePerSecond, 20.0f);
        EXPECT_EQ(trait->m_randomAnimationIndex, animation);
        EXPECT_EQ(trait->m_instigatorPawn, On(machine, causer));
        EXPECT_EQ(trait->m_events.m_started, 1);
    }

    AdvanceSeconds(1.0f);
    // ten ticks of 2 points, give or take the tick at the boundary
    EXPECT_NEAR(victim->GetHealth(), health - 20.0f, 2.01f);
    AdvanceSeconds(2.2f);
    EXPECT_NEAR(victim->GetHealth(), health - 60.0f, 2.01f);
    TickFrames(3);
    for (int32 machine : {-1, 0, 1})
    {
        SCOPED_TRACE(machine);
        const UQEffectTestFire* trait = On(machine, victim)->Burning();
        EXPECT_FALSE(trait->IsTraitRunning());
        EXPECT_EQ(trait->m_events.m_finished, 1);
        EXPECT_EQ(trait->m_weaponEffectFireData.m_priority, UQTrait_WeaponEffect::UnsetPriority);
    }
    const float after = victim->GetHealth();
    AdvanceSeconds(0.5f);
    EXPECT_EQ(victim->GetHealth(), after) << "the damage loop ended with the effect";
}

// A second hit while the effect runs: a row of strictly smaller priority replaces the stored one,
// equal or larger keeps it, and every kind but the explosive lasts the stored duration plus the time
// that was left. The explosive always takes the newest row and starts its time anew.
TEST_F(QTraitWeaponEffectTest, ASecondHitKeepsOrReplacesTheRowByPriorityAndExtendsTheTime)
{
    StartEffectServer(0);
    AQEffectTestPawn* victim = SpawnEffectPawn(FVector::ZeroVector);
    TickFrames(3);
    struct FCase
    {
        const char* m_what;
        bool m_explosive;
        FName m_first;
        FName m_second;
        float m_damageAfter;    // the stored row's damage after the second hit
        float m_durationAfter;  // the stored duration after it (1 s of the first run gone)
    } cases[] = {
        {"an equal priority keeps the row", false, BurnSmall, BurnSmallTwin, 10.0f, 2.0f + 1.0f},
        {"a smaller priority replaces it", false, BurnSmall, BurnBig, 20.0f, 3.0f + 2.0f},
        {"a larger priority keeps it", false, BurnBig, BurnWeak, 20.0f, 3.0f + 2.0f},
        {"the explosive takes the newest", true, FName("Blast_A"), FName("Blast_B"), 7.0f, 1.0f},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        UQTrait_WeaponEffect* trait = c.m_explosive ? static_cast<UQTrait_WeaponEffect*>(victim->Explosive()) : victim->Burning();
        FQS_TraitExecutionData first = EffectStart(c.m_first, nullptr);
        ASSERT_TRUE(trait->ActivateTrait(first));
        AdvanceSeconds(1.0f);
        ASSERT_TRUE(trait->IsTraitRunning());
        FQS_TraitExecutionData second = EffectStart(c.m_second, nullptr);
        ASSERT_TRUE(trait->ActivateTrait(second));
        EXPECT_FLOAT_EQ(trait->GetWeaponEffectDamage(), c.m_damageAfter);
        EXPECT_NEAR(trait->GetWeaponEffectDuration(), c.m_durationAfter, 0.06f);
        AdvanceSeconds(c.m_durationAfter - 0.2f);
        EXPECT_TRUE(trait->IsTraitRunning()) << "the timer runs for the whole new duration";
        AdvanceSeconds(0.4f);
        EXPECT_FALSE(trait->IsTraitRunning());
    }
    // after a finish the first activation takes its row whatever its priority
    FQS_TraitExecutionData weak = EffectStart(BurnWeak, nullptr);
    ASSERT_TRUE(victim->Burning()->ActivateTrait(weak));
    EXPECT_FLOAT_EQ(victim->Burning()->GetWeaponEffectDamage(), 1.0f);
    EXPECT_FLOAT_EQ(victim->Burning()->GetWeaponEffectDuration(), 9.0f);
}

// The pawn's duration attribute multiplies the duration, and the extension of a second hit uses the
// multiplied time; without the attribute the row's duration stands.
TEST_F(QTraitWeaponEffectTest, ThePawnsDurationAttributeScalesTheTime)
{
    StartEffectServer(0);
    struct FCase
    {
        const char* m_what;
        bool m_attribute;
        float m_expected;  // seconds the first run lasts
    } cases[] = {{"without the attribute", false, 3.0f}, {"at 0.5", true, 1.5f}};
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        AQEffectTestPawn* victim = SpawnEffectPawn(FVector(c.m_attribute ? 600.0f : 0.0f, 0.0f, 0.0f));
        TickFrames(3);
        if (c.m_attribute) HalveEffectDurations(victim);
        UQEffectTestFire* burning = victim->Burning();
        FQS_TraitExecutionData start = EffectStart(BurnBig, nullptr);
        ASSERT_TRUE(burning->ActivateTrait(start));
        EXPECT_FLOAT_EQ(burning->GetModifiedWeaponEffectDuration(), c.m_expected);
        AdvanceSeconds(c.m_expected - 0.2f);
        EXPECT_TRUE(burning->IsTraitRunning());
        AdvanceSeconds(0.4f);
        EXPECT_FALSE(burning->IsTraitRunning());
    }
    AQEffectTestPawn* halved = SpawnEffectPawn(FVector(1200.0f, 0.0f, 0.0f));
    TickFrames(3);
    HalveEffectDurations(halved);
    FQS_TraitExecutionData first = EffectStart(BurnBig, nullptr);
    ASSERT_TRUE(halved->Burning()->ActivateTrait(first));
    AdvanceSeconds(0.5f);
    FQS_TraitExecutionData again = EffectStart(BurnBig, nullptr);
    ASSERT_TRUE(halved->Burning()->ActivateTrait(again));
    // 3 s stored, plus 1.5 - 0.5 s left, all halved
    EXPECT_NEAR(halved->Burning()->GetWeaponEffectDuration(), 4.0f, 0.06f);
    EXPECT_NEAR(halved->Burning()->GetModifiedWeaponEffectDuration(), 2.0f, 0.03f);
}

// A row without damage starts no damage loop; the causer's damage bonus for the effect's damage
// type multiplies every tick.
TEST_F(QTraitWeaponEffectTest, TheDamageComesFromTheRowAndTheCausersBonus)
{
    StartEffectServer(0);
    AQEffectTestPawn* causer = SpawnEffectPawn(FVector(400.0f, 0.0f, 0.0f), QTI_Team0);
    AQEffectTestPawn* idleVictim = SpawnEffectPawn(FVector::ZeroVector);
    AQEffectTestPawn* victim = SpawnEffectPawn(FVector(0.0f, 400.0f, 0.0f));
    TickFrames(3);
    ASSERT_GE(causer->GetGameplayAttributeComponent()->AddAttributeModifier("AM(PawnDamageBonus +50%)", FName("Test")), 0);

    const float idleHealth = idleVictim->GetHealth();
    FQS_TraitExecutionData idle = EffectStart(BurnIdle, causer);
    ASSERT_TRUE(idleVictim->Burning()->ActivateTrait(idle));
    AdvanceSeconds(0.5f);
    EXPECT_EQ(idleVictim->GetHealth(), idleHealth);

    const float health = victim->GetHealth();
    FQS_TraitExecutionData start = EffectStart(BurnSmall, causer);
    ASSERT_TRUE(victim->Burning()->ActivateTrait(start));
    EXPECT_FLOAT_EQ(victim->Burning()->m_damageModifierByAttributes, 1.5f);
    AdvanceSeconds(1.0f);
    EXPECT_NEAR(victim->GetHealth(), health - 15.0f, 1.51f);
}

// A start whose row the table can not give is logged and starts nothing: a name that is no row, no
// row at all, an index past the list, and rows the read refused for damage or duration that are no
// finite number of at least 0 (the read logs them too).
TEST_F(QTraitWeaponEffectTest, AStartWithoutAUsableRowStartsNothing)
{
    StartEffectServer(1);
    {
        FLogCapture load;
        ASSERT_TRUE(FQEffectTestTables::SetRows(FQEffectTestTables::Fire(), "QWeaponEffectFireDataTableRow",
                                                FString(EffectFireRows) + "[Burn_Negative]\nm_damagePerSecond=-5\nm_duration=2\nm_priority=1\n"
                                                                          "[Burn_Endless]\nm_damagePerSecond=5\nm_duration=inf\nm_priority=1\n"
                                                                          "[Burn_NaN]\nm_damagePerSecond=nan\nm_duration=1\nm_priority=1\n"));
        EXPECT_EQ(load.Count("weapon effect row refused", "LogQTrait", ELogVerbosity::Error), 3);
    }
    AQEffectTestPawn* victim = SpawnEffectPawn(FVector::ZeroVector);
    TickFrames(5);
    const float health = victim->GetHealth();
    struct FCase
    {
        const char* m_what;
        FName m_name;
        int32 m_index;
        const char* m_log;
    } cases[] = {
        {"a name that is no row", FName("Burn_Nothing"), 0, "data row entry 'Burn_Nothing' does not exist!"},
        {"no row", NAME_None, -1, "No data row name specified for weapon effect"},
        {"an index past the list", NAME_None, 8, "data row index 8 names no row"},
        {"a negative damage", FName("Burn_Negative"), 0, "data row 'Burn_Negative' has a damage or duration"},
        {"an endless duration", FName("Burn_Endless"), 0, "data row 'Burn_Endless' has a damage or duration"},
        {"a damage that is no number", FName("Burn_NaN"), 0, "data row 'Burn_NaN' has a damage or duration"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        FLogCapture log;
        FQS_TraitExecutionData start = EffectStart(c.m_name, nullptr);
        start.m_intParam1 = c.m_index;
        EXPECT_FALSE(victim->Burning()->ActivateTrait(start));
        EXPECT_EQ(log.Count(c.m_log, "LogQTrait", ELogVerbosity::Warning), 1);
        TickFrames(3);
        EXPECT_FALSE(victim->Burning()->IsTraitRunning());
        EXPECT_FALSE(On(0, victim)->Burning()->IsTraitRunning());
    }
    AdvanceSeconds(0.5f);
    EXPECT_EQ(victim->GetHealth(), health);
    // the scripts' lookups refuse them the same way
    FQWeaponEffectFireDataTableRow row;
    EXPECT_FALSE(UQTrait_WeaponEffectFire::GetWeaponEffectFireByName(FName("Burn_Negative"), FQEffectTestTables::Fire(), row));
    EXPECT_FALSE(UQTrait_WeaponEffectFire::GetWeaponEffectFireByName(FName("Burn_Small"), nullptr, row));
    ASSERT_TRUE(UQTrait_WeaponEffectFire::GetWeaponEffectFireByName(FName("Burn_Small"), FQEffectTestTables::Fire(), row));
    EXPECT_FLOAT_EQ(row.m_damagePerSecond, 10.0f);
    FName name("Untouched");
    EXPECT_FALSE(victim->Burning()->GetWeaponEffectDataRowNameForIndex(victim->Burning()->m_dataRowNameList.Num(), name));
    EXPECT_EQ(name, FName("Untouched"));
    EXPECT_FALSE(victim->Burning()->GetWeaponEffectDataRowNameForIndex(-1, name));
}

// A row a script builds goes through the same rules as a table's; one with a negative duration is
// refused with a log line and changes nothing.
TEST_F(QTraitWeaponEffectTest, ARowAScriptBuildsTakesTheStartsRules)
{
    StartEffectServer(0);
    AQEffectTestPawn* victim = SpawnEffectPawn(FVector::ZeroVector);
    TickFrames(3);
    UQEffectTestFire* burning = victim->Burning();
    burning->SetNewWeaponEffectFireData(FQWeaponEffectRows::MakeWeaponEffectFireDataTableRow(6.0f, 2.0f, 4, 3, true));
    EXPECT_FLOAT_EQ(burning->m_weaponEffectFireData.m_damagePerSecond, 6.0f);
    EXPECT_EQ(burning->m_weaponEffectFireData.m_numberOfSpreads, 3);
    EXPECT_TRUE(burning->m_weaponEffectFireData.m_pawnCanSetFoliageOnFire);
    burning->SetNewWeaponEffectFireData(FQWeaponEffectRows::MakeWeaponEffectFireDataTableRow(9.0f, 2.0f, 4, 0, false));
    EXPECT_FLOAT_EQ(burning->m_weaponEffectFireData.m_damagePerSecond, 6.0f) << "a tie keeps the stored row";
    FLogCapture log;
    burning->SetNewWeaponEffectFireData(FQWeaponEffectRows::MakeWeaponEffectFireDataTableRow(9.0f, -2.0f, 1, 0, false));
    EXPECT_EQ(log.Count("has a damage or duration that is no finite number", "LogQTrait", ELogVerbosity::Warning), 1);
    EXPECT_FLOAT_EQ(burning->m_weaponEffectFireData.m_duration, 2.0f);
}

// The animation index is drawn for a fresh activation, kept by a second hit, drawn again after the
// finish; a kind without the switch keeps the record's 0.
TEST_F(QTraitWeaponEffectTest, TheAnimationIndexIsDrawnOncePerRun)
{
    StartEffectServer(0);
    AQEffectTestPawn* victim = SpawnEffectPawn(FVector::ZeroVector);
    TickFrames(3);
    UQEffectTestFire* burning = victim->Burning();
    FMath::RandInit(7);
    TArray<int32> firsts;
    for (int32 run = 0; run < 6; ++run)
    {
        FQS_TraitExecutionData start = EffectStart(BurnSmall, nullptr);
        ASSERT_TRUE(burning->ActivateTrait(start));
        const int32 first = burning->m_randomAnimationIndex;
        EXPECT_GE(first, 1);
        EXPECT_LE(first, 100);
        FQS_TraitExecutionData again = EffectStart(BurnSmall, nullptr);
        again.m_byteParam1 = 200;
        ASSERT_TRUE(burning->ActivateTrait(again));
        EXPECT_EQ(burning->m_randomAnimationIndex, first);
        EXPECT_EQ(burning->m_traitExecutionData.m_byteParam1, first) << "the clients get the kept index";
        burning->FinishTrait();
        firsts.AddUnique(first);
    }
    EXPECT_GT(firsts.Num(), 1) << "each fresh run draws anew";
    FQS_TraitExecutionData blast = EffectStart(FName("Blast_A"), nullptr);
    ASSERT_TRUE(victim->Explosive()->ActivateTrait(blast));
    EXPECT_EQ(victim->Explosive()->m_randomAnimationIndex, 0);
}

// The pawn's death ends its effects unless the corpse stays in sight; a trait the effect waits for
// raises OnOtherTraitFinished with the name it was given, once.
TEST_F(QTraitWeaponEffectTest, DeathAndAWaitedTraitEndOrTellTheEffect)
{
    StartEffectServer(1);
    struct FCase
    {
        const char* m_what;
        bool m_visibleCorpse;
    } cases[] = {{"a hidden corpse", false}, {"a visible corpse", true}};
    float x = 0.0f;
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        AQEffectTestPawn* victim = SpawnEffectPawn(FVector(x += 500.0f, 0.0f, 0.0f));
        TickFrames(5);
        FQS_TraitExecutionData start = EffectStart(BurnWeak, nullptr);
        ASSERT_TRUE(victim->Burning()->ActivateTrait(start));
        TickFrames(3);
        victim->GetMesh()->SetVisibility(c.m_visibleCorpse);
        victim->OnDied.Broadcast(100.0f, nullptr, nullptr);
        TickFrames(3);
        EXPECT_EQ(victim->Burning()->IsTraitRunning(), c.m_visibleCorpse);
        EXPECT_EQ(On(0, victim)->Burning()->IsTraitRunning(), c.m_visibleCorpse) << "the server's finish reaches the client";
        victim->OnDied.Broadcast(100.0f, nullptr, nullptr);
        EXPECT_EQ(victim->Burning()->IsTraitRunning(), c.m_visibleCorpse) << "the effect heard the death once";
    }

    AQEffectTestPawn* waiting = SpawnEffectPawn(FVector(x += 500.0f, 0.0f, 0.0f));
    TickFrames(5);
    FQS_TraitExecutionData start = EffectStart(BurnWeak, nullptr);
    ASSERT_TRUE(waiting->Burning()->ActivateTrait(start));
    FQS_TraitExecutionData blast = EffectStart(FName("Blast_A"), nullptr);
    ASSERT_TRUE(waiting->Explosive()->ActivateTrait(blast));
    waiting->Burning()->WaitForTraitToFinish(FName("AfterBlast"), waiting->Explosive());
    waiting->Burning()->WaitForTraitToFinish(FName("Nothing"), nullptr);
    waiting->Explosive()->FinishTrait();
    EXPECT_EQ(waiting->Burning()->m_events.m_otherFinished, TArray<FName>{FName("AfterBlast")});
    ASSERT_TRUE(waiting->Explosive()->ActivateTrait(blast));
    waiting->Explosive()->FinishTrait();
    EXPECT_EQ(waiting->Burning()->m_events.m_otherFinished.Num(), 1) << "unbound after the first finish";
}

// The causer's sloth feat gives the affected pawn its remote feat, the first the causer has.
TEST_F(QTraitWeaponEffectTest, TheCausersSlothFeatMarksTheVictim)
{
    StartEffectServer(0);
    AQEffectTestPawn* causer = SpawnEffectPawn(FVector(400.0f, 0.0f, 0.0f), QTI_Team0);
    AQEffectTestPawn* victim = SpawnEffectPawn(FVector::ZeroVector);
    TickFrames(3);
    ASSERT_NE(causer->m_featsComponent, nullptr);
    ASSERT_NE(victim->m_featsComponent, nullptr);
    GiveTestFeatRows(causer->m_featsComponent, {"Sloth_2", "Sloth_3"});
    GiveTestFeatRows(victim->m_featsComponent, {"SlothRemote_1", "SlothRemote_2", "SlothRemote_3"});
    ASSERT_TRUE(causer->m_featsComponent->AddFeat(FName("Sloth_3")));
    ASSERT_TRUE(causer->m_featsComponent->AddFeat(FName("Sloth_2")));
    FQS_TraitExecutionData start = EffectStart(BurnSmall, causer);
    ASSERT_TRUE(victim->Burning()->ActivateTrait(start));
    EXPECT_TRUE(victim->m_featsComponent->HasFeat(FName("SlothRemote_2")));
    EXPECT_FALSE(victim->m_featsComponent->HasFeat(FName("SlothRemote_3")));
}

// A weapon the causing pawn holds stands for its holder: the instigator pawn and controller come from
// the weapon's owner.
TEST_F(QTraitWeaponEffectTest, AWeaponCauserStandsForItsHolder)
{
    StartEffectServer(1);
    AQEffectTestPawn* holder = SpawnPlayerPawn(0, FVector(400.0f, 0.0f, 0.0f));
    AQTestWeapon* weapon = GiveWeapon(holder, QIST_MainHand);
    AQEffectTestPawn* victim = SpawnEffectPawn(FVector::ZeroVector);
    TickFrames(3);
    FQS_TraitExecutionData start = EffectStart(BurnSmall, weapon);
    ASSERT_TRUE(victim->Burning()->ActivateTrait(start));
    EXPECT_EQ(victim->Burning()->m_instigatorPawn, holder);
    EXPECT_EQ(victim->Burning()->m_effectInstigator, holder->GetController());
}

// The server decides effects: a client's start, record or finish of its own pawn's effect is refused,
// logged with the reason, and changes nothing; the client stays connected.
TEST_F(QTraitWeaponEffectTest, AClientsRecordsForAnEffectAreRefused)
{
    StartEffectServer(2);
    AQEffectTestPawn* own = SpawnPlayerPawn(0, FVector::ZeroVector);
    FQS_TraitExecutionData burn = EffectStart(BurnWeak, nullptr);
    ASSERT_TRUE(own->Burning()->ActivateTrait(burn));
    TickFrames(5);
    AQEffectTestPawn* ownCopy = On(0, own);
    ASSERT_NE(ownCopy, nullptr);
    ASSERT_TRUE(ownCopy->Burning()->IsTraitRunning());
    const int32 burningIndex = own->GetTraitIndex(own->Burning());
    const int32 explosiveIndex = own->GetTraitIndex(own->Explosive());
    struct FCase
    {
        const char* m_what;
        std::function<void()> m_send;
        const char* m_reason;
    } cases[] = {
        {"a start", [&] {
             FQS_TraitExecutionData data = EffectStart(NAME_None, nullptr);
             data.m_intParam1 = 0;
             data.m_startResult = QTSR_StartBackground;
             data.m_createdOnClient = true;
             ownCopy->ServerOnActivatedTrait(explosiveIndex, data);
         },
         "which only the server starts"},
        {"a runtime record", [&] {
             FQS_TraitRuntimeData data;
             data.m_byteParam1 = 1;
             data.m_createdOnClient = true;
             ownCopy->ServerReplicateTraitRuntimeData(burningIndex, data);
         },
         "which only the server sends"},
        {"a finish", [&] { ownCopy->ServerFinishTrait(own->Burning()->m_name); }, "which only the server ends"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        FLogCapture log;
        c.m_send();
        TickFrames(5);
        EXPECT_EQ(log.Count(c.m_reason, nullptr, ELogVerbosity::Warning), 1);
        EXPECT_TRUE(own->Burning()->IsTraitRunning());
        EXPECT_FALSE(own->Explosive()->IsTraitRunning());
        EXPECT_EQ(own->Burning()->m_traitRuntimeData.m_byteParam1, 0);
        ASSERT_NE(ServerConnectionOf(0), nullptr);
        EXPECT_TRUE(ServerConnectionOf(0)->IsOpen());
    }
    // the owning client's copy does not try to end the effect itself: the server's finish ends it
    FLogCapture log;
    AdvanceSeconds(9.3f);
    EXPECT_FALSE(own->Burning()->IsTraitRunning());
    EXPECT_FALSE(ownCopy->Burning()->IsTraitRunning());
    EXPECT_EQ(log.Count("Rejected RPC"), 0);
}

// A late joiner starts the running effect from the catch-up record with the server's row.
TEST_F(QTraitWeaponEffectTest, ALateJoinerCatchesUpOnARunningEffect)
{
    StartEffectServer(0);
    AQEffectTestPawn* victim = SpawnEffectPawn(FVector::ZeroVector);
    victim->SetReplicates(true);
    TickFrames(3);
    FQS_TraitExecutionData start = EffectStart(BurnBig, nullptr);
    ASSERT_TRUE(victim->Burning()->ActivateTrait(start));
    TickFrames(3);
    const int32 client = AddClient();
    ClientGameState(client)->m_dotUpdateFrequency = 10.0f;
    TickFrames(10);
    const AQEffectTestPawn* copy = On(client, victim);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->Burning()->IsTraitRunning());
    EXPECT_EQ(copy->Burning()->m_effectDataRowName, BurnBig);
    EXPECT_EQ(copy->Burning()->m_randomAnimationIndex, victim->Burning()->m_randomAnimationIndex);
}

// Numbers that would make an effect endless or nonsensical fall back to neutral ones: a row of no
// duration ends on the next tick, a negative duration multiplier counts as 1, a damage frequency that
// is no number deals nothing (with the warning), and the library's damage refuses a damage that is
// no number and a call without a damage type.
TEST_F(QTraitWeaponEffectTest, NumbersThatAreNoUsableNumbersFallBackToNeutralOnes)
{
    StartEffectServer(0);
    ASSERT_TRUE(FQEffectTestTables::SetRows(FQEffectTestTables::Fire(), "QWeaponEffectFireDataTableRow",
                                            FString(EffectFireRows) + "[Burn_Instant]\nm_damagePerSecond=5\nm_duration=0\nm_priority=1\n"));
    AQEffectTestPawn* victim = SpawnEffectPawn(FVector::ZeroVector);
    AQEffectTestPawn* negative = SpawnEffectPawn(FVector(600.0f, 0.0f, 0.0f));
    TickFrames(3);
    FQS_TraitExecutionData instant = EffectStart(FName("Burn_Instant"), nullptr);
    ASSERT_TRUE(victim->Burning()->ActivateTrait(instant));
    TickFrames(2);
    EXPECT_FALSE(victim->Burning()->IsTraitRunning()) << "no duration: over at once, not endless";

    UQGameplayAttributeComponent* attributes = negative->GetGameplayAttributeComponent();
    attributes->AddAttribute(FName("PawnStatusEffectDurationMultiplier"), 1.0f);
    ASSERT_GE(attributes->AddAttributeModifier("AM(PawnStatusEffectDurationMultiplier -300%)", FName("Test")), 0);
    FQS_TraitExecutionData big = EffectStart(BurnBig, nullptr);
    ASSERT_TRUE(negative->Burning()->ActivateTrait(big));
    EXPECT_FLOAT_EQ(negative->Burning()->GetModifiedWeaponEffectDuration(), 3.0f);

    {
        FLogCapture log;
        ServerGameState()->m_dotUpdateFrequency = std::numeric_limits<float>::infinity();
        AQEffectTestPawn* unticked = SpawnEffectPawn(FVector(1200.0f, 0.0f, 0.0f));
        TickFrames(3);
        EXPECT_GE(log.Count("No valid DOT Frequency!", "LogQTrait", ELogVerbosity::Warning), 1);
        EXPECT_EQ(unticked->Burning()->m_damageInterval, 0.0f);
        const float health = unticked->GetHealth();
        FQS_TraitExecutionData start = EffectStart(BurnBig, nullptr);
        ASSERT_TRUE(unticked->Burning()->ActivateTrait(start));
        AdvanceSeconds(1.0f);
        EXPECT_EQ(unticked->GetHealth(), health);
    }

    FLogCapture log;
    const float health = victim->GetHealth();
    FHitResult hit;
    hit.Actor = victim;
    UQKismetFunctionLibrary::ApplyPointDamageAndStabilityDamage(victim, std::numeric_limits<float>::quiet_NaN(), 0.0f, FVector::ZeroVector, hit,
                                                               nullptr, victim, UQEffectTestDamageType::StaticClass());
    UQKismetFunctionLibrary::ApplyPointDamageAndStabilityDamage(victim, 10.0f, 0.0f, FVector::ZeroVector, hit, nullptr, victim, nullptr);
    EXPECT_EQ(victim->GetHealth(), health);
    EXPECT_EQ(log.Count("Error in ApplyPointDamageAndStabilityDamage: No damageType assigned"), 1);
    UQKismetFunctionLibrary::ApplyPointDamageAndStabilityDamage(victim, 10.0f, 0.0f, FVector::ZeroVector, hit, nullptr, victim,
                                                               UQEffectTestDamageType::StaticClass());
    EXPECT_FLOAT_EQ(victim->GetHealth(), health - 10.0f);
}
