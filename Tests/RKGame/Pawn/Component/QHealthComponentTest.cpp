// Health, armour and regeneration on the loopback co-op game: damage a type may not kill with, the
// armour's two cases and their damage numbers, the replicated health and death on both clients, the
// refusals of the die step, the deaths without a hit, the world's kills credited to the last
// attacker, the vehicle's destruction, and regeneration up to the top of the current bar.
#include "RKGame/Pawn/PawnDamageTestSupport.h"

#include "GUI/HUD/QHUD.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayNames.h"
#include "Pawn/Component/QHealthArmorComponent.h"
#include "Pawn/Component/QHealthRegenComponent.h"
#include "Vehicle/QVehicle.h"

namespace
{
// Damage of this type stops at 0.1 health instead of reaching zero; everything else keeps the game
// type's defaults.
class UQTestNoKillDamageType : public UQDamageType
{
    DECLARE_CLASS(UQTestNoKillDamageType, UQDamageType)
public:
    explicit UQTestNoKillDamageType(const FObjectInitializer& init) : Super(init) { bCanKill = false; }
};
// A kill of this type without an instigator is credited to the pawn's LastHitBy.
class UQTestWorldDamageType : public UQDamageType
{
    DECLARE_CLASS(UQTestWorldDamageType, UQDamageType)
public:
    explicit UQTestWorldDamageType(const FObjectInitializer& init) : Super(init) { bCausedByWorld = true; }
};

// A pawn that records the hits it survives.
class AQTestHealthPawn : public AQTestDamagePawn
{
    DECLARE_CLASS(AQTestHealthPawn, AQTestDamagePawn)
public:
    using Super::Super;
    void OnDamaged(float damageTaken, const FDamageEvent& damageEvent, APawn* instigatedBy, AActor* damageCauser) override
    {
        // This is the size of the hit, not the health lost: a hit of 10 on a pawn with 5 health is
        // recorded as 10, although only 4.9 goes. The base call follows, so the pawn reacts as
        // usual.
        m_survivedHits.Add(damageTaken);
        Super::OnDamaged(damageTaken, damageEvent, instigatedBy, damageCauser);
    }
    TArray<float> m_survivedHits;
};

// A vehicle that records its health events.
class AQTestHealthVehicle : public AQVehicle
{
    DECLARE_CLASS(AQTestHealthVehicle, AQVehicle)
public:
    explicit AQTestHealthVehicle(const FObjectInitializer& init) : Super(init)
    {
        // The vehicle has to replicate, or the tests would find no client copy whose events they
        // can read.
        SetReplicates(true);
        m_isRepairable = false;  // vehicles are repairable by default; this one is a wreck once destroyed
    }
    // Called on the server with the details of the hit. The base version is not run, so a hit
    // leaves just this text, with one decimal: 50 becomes "damaged 50.0".
    void OnDamaged(float damageTaken, const FDamageEvent& damageEvent, APawn* instigatedBy, AActor* damageCauser) override
    {
        m_events.Add(FString::Printf("damaged %.1f", damageTaken));
    }
    // The version without parameters is the one a client copy gets, when a lower health is
    // replicated to it; the hit's details are not known there.
    void OnDamaged() override { m_events.Add("OnDamaged"); }
    void OnRepaired() override { m_events.Add("OnRepaired"); }
    void OnVehicleDestroyed(bool isRepairable) override { m_events.Add(isRepairable ? "destroyed, repairable" : "destroyed"); }
    TArray<FString> m_events;
};

// A vehicle its class makes repairable, as content does.
class AQTestRepairableVehicle : public AQTestHealthVehicle
{
    DECLARE_CLASS(AQTestRepairableVehicle, AQTestHealthVehicle)
public:
    // The base constructor has already cleared the flag, so setting it here, after that, is what
    // makes the class repairable.
    explicit AQTestRepairableVehicle(const FObjectInitializer& init) : Super(init) { m_isRepairable = true; }
};

// The damage game mode whose match state a test may set without its side effects.
class AQTestHealthGameInfo : public AQTestDamageGameInfo
{
    DECLARE_CLASS(AQTestHealthGameInfo, AQTestDamageGameInfo)
public:
    using Super::Super;
    // Writes the field directly instead of going through the game mode's own state change, so no
    // match start or end handling runs along with it.
    void ForceMatchState(FName state) { MatchState = state; }
};

// Writes down the health broadcasts of one component.
class UQTestHealthListener : public UObject
{
    DECLARE_CLASS(UQTestHealthListener, UObject)
public:
    using Super::Super;
    // Records from the moment it is called; broadcasts made earlier are not in the lists. Tests
    // therefore attach it after their starting health has settled.
    void Listen(UQHealthComponent* health)
    {
        health->OnHealthChangedDelegate.AddUObject(this, &UQTestHealthListener::OnChanged);
        health->OnHealthLostDelegate.AddUObject(this, &UQTestHealthListener::OnLost);
    }
    void OnChanged(float health) { m_changed.Add(health); }
    void OnLost(float amount) { m_lost.Add(amount); }
    TArray<float> m_changed;
    TArray<float> m_lost;
};
}
IMPLEMENT_CLASS(UQTestNoKillDamageType, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestWorldDamageType, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestHealthPawn, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestHealthVehicle, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestHealthListener, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestRepairableVehicle, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestHealthGameInfo, "/Script/RKGameTests", CLASS_None)

class QHealthComponentTest : public FPawnDamageNetTest
{
protected:
    void SetUp() override
    {
        FPawnDamageNetTest::SetUp();
        // Assigned after the base SetUp, so a class chosen there does not win, and before a test
        // calls StartServer, which needs the game mode class.
        m_gameModeClass = AQTestHealthGameInfo::StaticClass();
    }
    // Needs a started server. The pawn is possessed by an AI controller, which makes it a
    // non-player pawn to the health component; falling out of the world does not kill it, for
    // example.
    AQTestHealthPawn* SpawnHealthPawn(const FVector& location = FVector(500.0f, 0.0f, 100.0f))
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQTestHealthPawn* pawn = ServerWorld()->SpawnActor<AQTestHealthPawn>(AQTestHealthPawn::StaticClass(), location, FRotator::ZeroRotator, params);
        AQAIController* controller = ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        // Given before Possess, so the controller already has character data, if only a default
        // row, when it takes the pawn over.
        controller->SetCharacterData(FQS_CharacterDataTableRow());
        controller->Possess(pawn);
        return pawn;
    }
    UQTestHealthListener* ListenTo(UQHealthComponent* health)
    {
        UQTestHealthListener* listener = NewObject<UQTestHealthListener>(health);
        listener->Listen(health);
        return listener;
    }
    // Player 0 sees its damage numbers (the display is on from the start); levels do not scale them.
    void ShowNumbersToPlayer0()
    {
        // Calls the implementation directly on the client's controller, so the HUD exists at once
        // and not after a remote call has arrived.
        ClientController(0)->ClientSetHUD_Implementation(AQHUD::StaticClass());
        // With both factors at 1 a number on the HUD equals the damage dealt, and the cases can
        // compare plain amounts.
        ServerGameState()->m_levelScalingFactor = 1.0f;
        ServerGameState()->m_levelScalingFactorAI = 1.0f;
        TickFrames(3);
    }
    TArray<int32> NumbersOfPlayer0() const
    {
        TArray<int32> amounts;
        // The HUD is used without a null check, so ShowNumbersToPlayer0 has to run first. The
        // texts are returned in the HUD's order, and the armour test reads the newest from the
        // end.
        for (const FQHUDDamageText& text : Cast<AQHUD>(ClientController(0)->GetHUD())->GetDamageTexts()) amounts.Add(text.m_damage);
        return amounts;
    }
    AQTestHealthVehicle* SpawnVehicle(float armour, bool repairable)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        // Repairability is picked through the class, as it is set in the constructor and so holds
        // on the client copy too.
        UClass* cls = repairable ? AQTestRepairableVehicle::StaticClass() : AQTestHealthVehicle::StaticClass();
        AQTestHealthVehicle* vehicle = Cast<AQTestHealthVehicle>(ServerWorld()->SpawnActor(cls, nullptr, nullptr, params));
        // RestoreArmor fills up to the maximum, so the maximum must be set first. An armour of 0
        // gives a vehicle whose hits go straight to its health.
        vehicle->m_health->SetArmorMax(armour);
        vehicle->m_health->RestoreArmor();
        return vehicle;
    }
};

TEST_F(QHealthComponentTest, ATypeThatMayNotKillLeavesATenthAndBothClientsSeeIt)
{
    StartServer(2);
    AQTestHealthPawn* pawn = SpawnHealthPawn();
    pawn->m_pawnHealth->SetHealth(5.0f);
    // The starting health of 5 has to reach the clients before the listeners are attached, or its
    // own broadcast would end up in their lists.
    TickFrames(5);
    UQTestHealthListener* server = ListenTo(pawn->m_pawnHealth);
    UQTestHealthListener* clients[2] = {};
    for (int32 client = 0; client < 2; ++client)
    {
        AQTestHealthPawn* copy = FindClientCopy(client, pawn);
        ASSERT_NE(copy, nullptr);
        EXPECT_FLOAT_EQ(copy->m_pawnHealth->m_health, 5.0f);
        clients[client] = ListenTo(copy->m_pawnHealth);
    }

    // 5 - 10 would be -5; the type may not kill, so health is held at 0.1 and the loss broadcast
    // is 5 - 0.1 = 4.9, not the 10 of the hit.
    pawn->TakeDamage(10.0f, PointHit(10.0f, FName("Spine"), UQTestNoKillDamageType::StaticClass()), ServerPlayer(0), ServerPawn(0));
    EXPECT_FLOAT_EQ(pawn->GetHealth(), 0.1f);
    EXPECT_EQ(server->m_changed, TArray<float>{0.1f});
    ASSERT_EQ(server->m_lost.Num(), 1);
    EXPECT_FLOAT_EQ(server->m_lost[0], 4.9f);
    EXPECT_EQ(pawn->m_survivedHits, TArray<float>{10.0f});
    EXPECT_FALSE(pawn->IsDead());
    EXPECT_EQ(pawn->m_playDyingCount, 0);

    // a further hit leaves 0.1 and broadcasts nothing; the pawn still hears of the hit
    pawn->TakeDamage(10.0f, PointHit(10.0f, FName("Spine"), UQTestNoKillDamageType::StaticClass()), ServerPlayer(0), ServerPawn(0));
    EXPECT_FLOAT_EQ(pawn->GetHealth(), 0.1f);
    // Health was already at 0.1 and nothing was lost, so neither delegate fires; the counts stay
    // at one.
    EXPECT_EQ(server->m_changed.Num(), 1);
    EXPECT_EQ(server->m_lost.Num(), 1);
    EXPECT_EQ(pawn->m_survivedHits.Num(), 2);

    TickFrames(5);
    for (int32 client = 0; client < 2; ++client)
    {
        SCOPED_TRACE(client);
        EXPECT_FLOAT_EQ(FindClientCopy(client, pawn)->m_pawnHealth->m_health, 0.1f);
        // Each client works out the same loss from its own previous value, 5 - 0.1 = 4.9. The
        // second hit changed no replicated value and so adds nothing here.
        EXPECT_EQ(clients[client]->m_changed, TArray<float>{0.1f});
        ASSERT_EQ(clients[client]->m_lost.Num(), 1);
        EXPECT_FLOAT_EQ(clients[client]->m_lost[0], 4.9f);
    }
}

TEST_F(QHealthComponentTest, ADeathReachesBothClients)
{
    StartServer(2);
    AQTestHealthPawn* pawn = SpawnHealthPawn();
    TickFrames(5);
    // the torn-off copies stay on the clients after the server lets go of them
    TWeakObjectPtr<AQTestHealthPawn> copies[2];
    for (int32 client = 0; client < 2; ++client)
    {
        // Looked up while the pawn is alive and still replicated. The weak pointers do not keep a
        // copy alive, so the later null check does show that the copy survived.
        copies[client] = FindClientCopy(client, pawn);
        ASSERT_TRUE(copies[client].IsValid());
    }
    pawn->TakeDamage(500.0f, PointHit(500.0f, FName("Spine"), UQTestBluntDamageType::StaticClass()), ServerPlayer(0), ServerPawn(0));
    EXPECT_TRUE(pawn->IsDead());
    // IsDead is the pawn's view and m_isDying the component's; a death has to set both on the
    // server.
    EXPECT_TRUE(pawn->m_pawnHealth->m_isDying);
    TickFrames(5);
    for (int32 client = 0; client < 2; ++client)
    {
        SCOPED_TRACE(client);
        AQTestHealthPawn* copy = copies[client].Get();
        ASSERT_NE(copy, nullptr);
        // Zero or less is accepted, as the size of the overkill does not matter to a client that
        // only has to see the death.
        EXPECT_LE(copy->m_pawnHealth->m_health, 0.0f);
        EXPECT_TRUE(copy->IsDead());
    }
}

TEST_F(QHealthComponentTest, ArmourHoldsAHitItCoversAndPassesOnTheRest)
{
    StartServer(1);
    ShowNumbersToPlayer0();
    struct FCase
    {
        const char* Name;
        float Hit;
        float Armour;
        float ExpectedHealth;
        // The number on the HUD depends on the case: if the armour covers the hit, it is the whole
        // hit (20 shows 20); if not, it is only what reached the health (80 against 50 shows 30).
        int32 ExpectedNumber;
        const char* ExpectedEvent;
    };
    const FCase cases[] = {
        {"armour 50, hit 50: armour empty, health untouched", 50.0f, 0.0f, 100.0f, 50, "damaged 50.0"},
        {"armour 50, hit 80: health loses 30", 80.0f, 0.0f, 70.0f, 30, "damaged 30.0"},
        {"armour 50, hit 20: armour 30 left", 20.0f, 30.0f, 100.0f, 20, "damaged 20.0"},
    };
    // The HUD keeps the numbers of earlier cases, so each case must add exactly one to this count;
    // a second number for the armour part would break it.
    int32 shown = 0;
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        AQTestHealthVehicle* vehicle = SpawnVehicle(50.0f, false);
        ASSERT_FLOAT_EQ(vehicle->GetHealth(), 100.0f);
        FDamageEvent hit(UQTestBluntDamageType::StaticClass());
        // The component is called directly, so no handling in the vehicle's own TakeDamage can
        // alter the amount.
        vehicle->m_health->TakeDamage(c.Hit, hit, ServerPlayer(0), ServerPawn(0));
        EXPECT_FLOAT_EQ(vehicle->m_health->GetArmor(), c.Armour);
        EXPECT_FLOAT_EQ(vehicle->GetHealth(), c.ExpectedHealth);
        EXPECT_EQ(vehicle->m_events, TArray<FString>{c.ExpectedEvent});
        // The number is made on the server and needs a few frames to show on the client's HUD.
        TickFrames(3);
        const TArray<int32> numbers = NumbersOfPlayer0();
        ASSERT_EQ(numbers.Num(), shown + 1);
        EXPECT_EQ(numbers.Last(), c.ExpectedNumber);
        shown = numbers.Num();
    }

    // a type that is not the game's still uses up armour; the health refuses it
    AQTestHealthVehicle* vehicle = SpawnVehicle(50.0f, false);
    FDamageEvent plain(UDamageType::StaticClass());
    vehicle->m_health->TakeDamage(80.0f, plain, ServerPlayer(0), ServerPawn(0));
    // Armour is taken off before the type is checked: 80 uses up all 50, and the remaining 30 are
    // refused by the health, which stays at 100.
    EXPECT_FLOAT_EQ(vehicle->m_health->GetArmor(), 0.0f);
    EXPECT_FLOAT_EQ(vehicle->GetHealth(), 100.0f);
    EXPECT_TRUE(m_log.Contains("UQHealthComponent::TakeDamage: damage type DamageType is not a QDamageType, ignoring", "LogQPawn", ELogVerbosity::Warning));
    vehicle->m_health->TakeDamage(0.0f, plain, nullptr, nullptr);
    EXPECT_TRUE(m_log.Contains("UQHealthArmorComponent::TakeDamage: <= 0 damage specified, ignoring", "LogQPawn", ELogVerbosity::Warning));
    // A default damage event has no type class, and that is refused before any armour is spent.
    vehicle->m_health->TakeDamage(5.0f, FDamageEvent(), nullptr, nullptr);
    EXPECT_TRUE(m_log.Contains("UQHealthArmorComponent::TakeDamage: null damageType specified, ignoring", "LogQPawn", ELogVerbosity::Warning));

    vehicle->m_health->SetArmor(-3.0f);
    EXPECT_FLOAT_EQ(vehicle->m_health->GetArmor(), 0.0f);
    vehicle->m_health->SetArmor(80.0f);  // no upper clamp
    EXPECT_FLOAT_EQ(vehicle->m_health->GetArmor(), 80.0f);
    // A negative maximum counts as 0. The armour stood at 80 just before, so the 0 read below can
    // only come from the restore.
    vehicle->m_health->SetArmorMax(-1.0f);
    vehicle->m_health->RestoreArmor();
    EXPECT_FLOAT_EQ(vehicle->m_health->GetArmor(), 0.0f);
}

TEST_F(QHealthComponentTest, AVehicleIsDestroyedOnceAndItsClientsFollowItsHealth)
{
    StartServer(1);
    // Without armour the full amount of each hit reaches the health.
    AQTestHealthVehicle* repairable = SpawnVehicle(0.0f, true);
    AQTestHealthVehicle* wreck = SpawnVehicle(0.0f, false);
    TickFrames(5);
    FDamageEvent hit(UQTestBluntDamageType::StaticClass());
    repairable->m_health->TakeDamage(40.0f, hit, nullptr, nullptr);
    TickFrames(3);
    AQTestHealthVehicle* copy = FindClientCopy(0, repairable);
    ASSERT_NE(copy, nullptr);
    // Health went from 100 to 60 on the server, and the copy derives its event from that
    // replicated change alone.
    EXPECT_EQ(copy->m_events, TArray<FString>{"OnDamaged"});

    // 100 against the remaining 60 destroys the vehicle.
    repairable->m_health->TakeDamage(100.0f, hit, nullptr, nullptr);
    EXPECT_TRUE(repairable->IsDestroyed());
    EXPECT_FALSE(repairable->m_health->m_isDying);  // it may come back
    EXPECT_EQ(repairable->m_events.Last(), FString("destroyed, repairable"));
    // These frames let the client see the destroyed state. Replication sends the current value, so
    // restoring the health in the same frame would hide the destruction and OnRepaired with it.
    TickFrames(3);
    repairable->m_health->SetHealth(100.0f);
    TickFrames(3);
    EXPECT_EQ(copy->m_events, (TArray<FString>{"OnDamaged", "destroyed, repairable", "OnRepaired"}));

    wreck->m_health->TakeDamage(150.0f, hit, nullptr, nullptr);
    EXPECT_EQ(wreck->m_events.Last(), FString("destroyed"));
    EXPECT_TRUE(wreck->m_health->m_isDying);
    // A wreck that cannot come back is given a limited life span and is not removed at once.
    EXPECT_FLOAT_EQ(wreck->GetLifeSpan(), UQHealthComponent::DedicatedServerDeadLifeSpan);
    wreck->m_health->TakeDamage(10.0f, hit, nullptr, nullptr);  // a dying owner is not destroyed again
    // Events are counted by their prefix, because the last hit may not add a second destruction,
    // whatever else is recorded.
    EXPECT_EQ(wreck->m_events.FilterByPredicate([](const FString& e) { return e.StartsWith("destroyed"); }).Num(), 1);
}

TEST_F(QHealthComponentTest, TheReplicatedHealthBroadcastsAChangeEvenWhenItIsTheSame)
{
    // No clients are needed: OnRep_Health is called by hand, after the fields have been set as
    // replication would leave them.
    StartServer(0);
    AQTestHealthPawn* pawn = SpawnHealthPawn();
    UQHealthComponent* health = pawn->m_pawnHealth;
    UQTestHealthListener* listener = ListenTo(health);
    // Old and new value are equal, so there is no loss to report, yet the change is still
    // broadcast.
    health->m_oldHealth = 80.0f;
    health->m_health = 80.0f;
    health->OnRep_Health();
    EXPECT_EQ(listener->m_changed, TArray<float>{80.0f});
    EXPECT_TRUE(listener->m_lost.IsEmpty());
    health->m_health = 60.0f;
    health->OnRep_Health();
    // The loss is old minus new, 80 - 60 = 20. The old value then moves on to 60, or the next
    // update would count the same 20 again.
    EXPECT_EQ(listener->m_lost, TArray<float>{20.0f});
    EXPECT_FLOAT_EQ(health->m_oldHealth, 60.0f);
}

TEST_F(QHealthComponentTest, TheDieStepRefusesWhatCannotDieNow)
{
    StartServer(1);
    FDamageEvent hit(UQTestBluntDamageType::StaticClass());
    // already dying
    AQTestHealthPawn* dying = SpawnHealthPawn();
    // Set by hand on a pawn at full health, so the flag is the only reason for the refusal.
    dying->m_pawnHealth->m_isDying = true;
    EXPECT_FALSE(dying->m_pawnHealth->Die(10.0f, hit, nullptr, nullptr));
    EXPECT_FLOAT_EQ(dying->GetHealth(), 100.0f);
    // on a client: no authority game mode
    AQTestHealthPawn* pawn = SpawnHealthPawn();
    TickFrames(5);
    AQTestHealthPawn* copy = FindClientCopy(0, pawn);
    ASSERT_NE(copy, nullptr);
    // A game mode exists only on the server, so the copy finds none and refuses; its health must
    // stay as replicated.
    EXPECT_FALSE(copy->m_pawnHealth->Die(10.0f, hit, nullptr, nullptr));
    EXPECT_FLOAT_EQ(copy->m_pawnHealth->m_health, 100.0f);
    // before the match started
    Cast<AQTestHealthGameInfo>(GameMode())->ForceMatchState(FName("WaitingToStart"));
    // A refused death leaves no trace: health stays at 100 and no dying animation is started.
    EXPECT_FALSE(pawn->m_pawnHealth->Die(10.0f, hit, nullptr, nullptr));
    EXPECT_FLOAT_EQ(pawn->GetHealth(), 100.0f);
    EXPECT_EQ(pawn->m_playDyingCount, 0);
    Cast<AQTestHealthGameInfo>(GameMode())->ForceMatchState(FName("InProgress"));
    // Same pawn and same arguments as in the refused call; only the match state differs.
    EXPECT_TRUE(pawn->m_pawnHealth->Die(10.0f, hit, nullptr, nullptr));
    // Die does not subtract its amount: 10 on a pawn with 100 health leaves 0, not 90.
    EXPECT_FLOAT_EQ(pawn->GetHealth(), 0.0f);
    // The first death set m_isDying, so a second call cannot count the same kill twice.
    EXPECT_FALSE(pawn->m_pawnHealth->Die(10.0f, hit, nullptr, nullptr));  // dying now
}

TEST_F(QHealthComponentTest, AKillByTheWorldCreditsThePlayerWhoHitLast)
{
    StartServer(1);
    AQTestHealthPawn* pawn = SpawnHealthPawn();
    // This hit comes from the player and is survived, which leaves the player in LastHitBy for the
    // world's kill to pick up.
    pawn->TakeDamage(10.0f, PointHit(10.0f, FName("Spine"), UQTestBluntDamageType::StaticClass()), ServerPlayer(0), ServerPawn(0));
    ASSERT_EQ(pawn->LastHitBy, ServerPlayer(0));
    // Neither controller nor causer is passed, so the credit can only come from LastHitBy, and it
    // is used because the type is caused by the world.
    pawn->TakeDamage(500.0f, FDamageEvent(UQTestWorldDamageType::StaticClass()), nullptr, nullptr);
    ASSERT_EQ(DamageGameMode()->m_kills.Num(), 1);
    EXPECT_EQ(DamageGameMode()->m_kills[0].m_killer, ServerPlayer(0));
}

TEST_F(QHealthComponentTest, DeathsWithoutAHit)
{
    StartServer(1);
    // a scripted kill credits the pawn's controller and forgets the last attacker
    AQTestHealthPawn* pawn = SpawnHealthPawn();
    // Set beforehand, so the null read after the kill shows that KilledBy cleared it.
    pawn->LastHitBy = ServerPlayer(0);
    pawn->m_pawnHealth->KilledBy(ServerPawn(0));
    EXPECT_FLOAT_EQ(pawn->GetHealth(), 0.0f);
    EXPECT_EQ(pawn->LastHitBy, nullptr);
    ASSERT_EQ(DamageGameMode()->m_kills.Num(), 1);
    // KilledBy received a pawn, while the kill is recorded for the controller behind that pawn.
    EXPECT_EQ(DamageGameMode()->m_kills[0].m_killer, ServerPlayer(0));
    EXPECT_EQ(pawn->m_playDyingCount, 1);

    // falling out of the world kills only a player pawn
    AQTestHealthPawn* ai = SpawnHealthPawn(FVector(700.0f, 0.0f, 100.0f));
    // This pawn is possessed by an AI controller, so the call is ignored and its health stays
    // full.
    ai->m_pawnHealth->FellOutOfWorld(*UDamageType::StaticClass()->GetDefaultObject<UDamageType>());
    EXPECT_FLOAT_EQ(ai->GetHealth(), 100.0f);
    AQPawn* player = ServerPawn(0);
    player->m_pawnHealth->FellOutOfWorld(*UDamageType::StaticClass()->GetDefaultObject<UDamageType>());
    // This death leaves -1, unlike a scripted kill, which leaves exactly 0.
    EXPECT_FLOAT_EQ(player->GetHealth(), -1.0f);
    EXPECT_TRUE(player->m_pawnHealth->m_isDying);
}

TEST_F(QHealthComponentTest, ADeadOwnerWithoutTheHealthInterfaceIsGoneAfterItsLifeSpan)
{
    StartServer(1);  // the match starts with its first player
    struct FCase
    {
        ENetMode NetMode;
        float Expected;
    };
    const FCase cases[] = {{NM_DedicatedServer, 2.0f}, {NM_ListenServer, 40.0f}};
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(static_cast<int32>(c.NetMode));
        // A plain actor offers no health interface to tell of its death, so the component has to
        // end the owner itself, through its life span.
        AActor* crate = ServerWorld()->SpawnActor<AActor>(AActor::StaticClass());
        UQHealthComponent* health = NewObject<UQHealthComponent>(crate, UQHealthComponent::StaticClass(), FName("Health"));
        health->RegisterComponent();
        // The life span is chosen inside Die by the net mode, so the mode is switched just for
        // that call and put back before the checks and the next case.
        ServerWorld()->SetNetMode(c.NetMode);
        EXPECT_TRUE(health->Die(10.0f, FDamageEvent(UQTestBluntDamageType::StaticClass()), nullptr, nullptr));
        ServerWorld()->SetNetMode(NM_DedicatedServer);
        EXPECT_TRUE(health->m_isDying);
        // On a dedicated server the dead owner goes after 2 seconds; on a listen server it stays
        // for 40.
        EXPECT_FLOAT_EQ(crate->GetLifeSpan(), c.Expected);
    }
}

// ---------------------------------------------------------------------------------------------
// regeneration

class QHealthRegenComponentTest : public QHealthComponentTest
{
protected:
    // Rate is health per second and perBar the health that one bar holds. Both are set before the
    // component is registered, so it never runs with its defaults.
    UQHealthRegenComponent* AddRegen(AQPawn* pawn, float rate, float perBar)
    {
        UQHealthRegenComponent* regen = NewObject<UQHealthRegenComponent>(pawn, UQHealthRegenComponent::StaticClass(), FName("Regen"));
        regen->m_healthRegenRate = rate;
        regen->m_maxHealthPerHealthBar = perBar;
        regen->RegisterComponent();
        return regen;
    }
};

TEST_F(QHealthRegenComponentTest, TheCapIsTheTopOfTheCurrentBar)
{
    StartServer(0);
    AQTestHealthPawn* pawn = SpawnHealthPawn();
    UQHealthRegenComponent* regen = AddRegen(pawn, 10.0f, 33.0f);
    // At 33 per bar, three whole bars fit into 100, so the highest cap is 99. 40 lies in the
    // second bar and may rise to 66; exactly 66 is full and does not open the next bar; 0 has no
    // bar to fill; 250 is held at the last bar.
    const struct
    {
        float Health;
        float ExpectedCap;
    } cases[] = {{40.0f, 66.0f}, {66.0f, 66.0f}, {0.0f, 0.0f}, {1.0f, 33.0f}, {98.0f, 99.0f}, {250.0f, 99.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Health);
        pawn->m_pawnHealth->SetHealth(c.Health);
        // Both outputs start at -1, which no case expects, so a call that left them unwritten
        // would fail.
        float rate = -1.0f;
        float cap = -1.0f;
        regen->GetHealthRegenRateAndMaxRegen(pawn, rate, cap);
        EXPECT_FLOAT_EQ(rate, 10.0f);
        EXPECT_FLOAT_EQ(cap, c.ExpectedCap);
    }
}

TEST_F(QHealthRegenComponentTest, HealthRegeneratesUpToTheTopOfTheBarAndStops)
{
    StartServer(0);
    AQTestHealthPawn* pawn = SpawnHealthPawn();
    UQHealthRegenComponent* regen = AddRegen(pawn, 10.0f, 33.0f);
    pawn->m_pawnHealth->SetHealth(40.0f);
    AdvanceSeconds(1.0f);
    // 40 plus one second at 10 per second is 50; the tolerance takes up the frame steps.
    EXPECT_NEAR(pawn->GetHealth(), 50.0f, 0.5f);
    EXPECT_TRUE(regen->IsRegeneratingHealth());
    // Four seconds in all would bring 40 to 80, but the second bar ends at 66, and health must
    // stop there exactly.
    AdvanceSeconds(3.0f);
    EXPECT_FLOAT_EQ(pawn->GetHealth(), 66.0f);
    // The flag is read after one further tick, in which the component finds nothing left to
    // restore.
    Tick();
    EXPECT_FALSE(regen->IsRegeneratingHealth());

    pawn->m_pawnHealth->SetHealth(0.0f);  // no health: no regeneration
    AdvanceSeconds(1.0f);
    EXPECT_FLOAT_EQ(pawn->GetHealth(), 0.0f);
}

TEST_F(QHealthRegenComponentTest, TheRateBonusChangesTheRateOnlyWhenThePawnKnowsIt)
{
    StartServer(0);
    const struct
    {
        const char* Name;
        // Replaces the pawn's attribute component with an empty one, so the lookup of the bonus
        // fails and the plain rate has to come back.
        bool Bare;  // an attribute component that knows no attribute
        std::initializer_list<const char*> Modifiers;
        float Expected;
    } cases[] = {
        {"no modifier", false, {}, 10.0f},
        {"primary and secondary percent", false, {"AM(PawnHealthRegenRateBonus +50%)", "AM(PawnHealthRegenRateBonus +10%%)"}, 10.0f * 1.5f * 1.1f},
        {"an absolute part", false, {"AM(PawnHealthRegenRateBonus +2)"}, 12.0f},
        {"an unknown attribute leaves the rate", true, {}, 10.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Each case gets a new pawn, so the modifiers of one case do not add to those of the next.
        AQTestHealthPawn* pawn = SpawnHealthPawn();
        if (c.Bare)
        {
            UQGameplayAttributeComponent* bare = NewObject<UQGameplayAttributeComponent>(pawn, UQGameplayAttributeComponent::StaticClass(), FName("Bare"));
            bare->RegisterComponent();
            // The pointer is swapped before the rate is asked for, so the query below reaches the
            // empty component.
            pawn->m_gameplayAttribComponent = bare;
        }
        // A negative result means that the text was not accepted; without this check a mistyped
        // modifier would look like a bonus with no effect.
        for (const char* modifier : c.Modifiers) ASSERT_GE(pawn->GetGameplayAttributeComponent()->AddAttributeModifier(FString(modifier), FName("Test")), 0);
        UQHealthRegenComponent* regen = AddRegen(pawn, 10.0f, 33.0f);
        float rate = 0.0f;
        float cap = 0.0f;
        regen->GetHealthRegenRateAndMaxRegen(pawn, rate, cap);
        // The two percentages multiply and are not summed: 10 * 1.5 * 1.1 = 16.5, where a sum
        // would give 16. The absolute part is added to the rate, 10 + 2 = 12.
        EXPECT_NEAR(rate, c.Expected, 1e-4f);
    }
}

TEST_F(QHealthRegenComponentTest, ABarSizeThatIsNotPositiveCountsAsOneBarOfTheMaximum)
{
    StartServer(0);
    for (float perBar : {0.0f, -33.0f})
    {
        SCOPED_TRACE(perBar);
        // A new capture for each bar size, so the single warning expected below is that of the
        // current component.
        FLogCapture log;
        AQTestHealthPawn* pawn = SpawnHealthPawn();
        UQHealthRegenComponent* regen = AddRegen(pawn, 10.0f, perBar);
        pawn->m_pawnHealth->SetHealth(40.0f);
        float rate = 0.0f;
        float cap = 0.0f;
        regen->GetHealthRegenRateAndMaxRegen(pawn, rate, cap);
        // With no usable bar size the whole maximum is one bar, and the cap is the maximum health.
        EXPECT_FLOAT_EQ(cap, pawn->GetMaxHealth());
        // The second query must not warn again, since this would otherwise fill the log whenever
        // the rate is asked for.
        regen->GetHealthRegenRateAndMaxRegen(pawn, rate, cap);
        EXPECT_EQ(log.Count("is not above 0; one bar of the maximum health is used"), 1);  // warned once
        AdvanceSeconds(0.5f);
        // The fallback must still regenerate: half a second at 10 per second adds about 5 to the
        // 40.
        EXPECT_GT(pawn->GetHealth(), 40.0f);
    }
}

TEST_F(QHealthRegenComponentTest, TheNumberOfBarsFollowsItsAttribute)
{
    StartServer(0);
    AQTestHealthPawn* pawn = SpawnHealthPawn();
    // The rate of 0 keeps health still; only the number of bars and the cap matter here.
    UQHealthRegenComponent* regen = AddRegen(pawn, 0.0f, 33.0f);
    EXPECT_FLOAT_EQ(regen->GetNumHealthBars(), 3.0f);
    UQGameplayAttributeComponent* attributes = pawn->GetGameplayAttributeComponent();
    // The attribute is added with a base of 0, so it alone changes nothing; the modifier then
    // raises it to 1, which adds one bar to the three.
    attributes->AddAttribute(QGameplayNames::PlayerPawnHealthBarsModifier, 0.0f);
    attributes->AddAttributeModifier("AM(PlayerPawnHealthBarsModifier +1)", FName("Test"));
    EXPECT_FLOAT_EQ(regen->GetNumHealthBars(), 4.0f);
    pawn->m_pawnHealth->SetHealth(250.0f);
    float rate = 0.0f;
    float cap = 0.0f;
    regen->GetHealthRegenRateAndMaxRegen(pawn, rate, cap);
    // Four bars of 33 give 132. The cap follows the number of bars, so an extra bar can lift it
    // above the maximum health of 100.
    EXPECT_FLOAT_EQ(cap, 132.0f);
}
