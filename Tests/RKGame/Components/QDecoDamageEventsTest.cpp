// Decoration events: a frame's events leave the server in one batch per kind, point damage on a pawn
// becomes one through its event component, a client's own event is skipped on that client when the
// batch comes back, and what a client relays is checked before the server queues it.
#include "RKGame/Pawn/PawnDamageTestSupport.h"

#include "AI/Controllers/QAIController.h"
#include "Components/SkeletalMeshComponent.h"
#include "RKGame/Pawn/QPawnTestSupport.h"
#include "Components/QDecoDamageEventComponent.h"
#include "Components/QDecoDamageManagerComponent.h"
#include "GameFramework/DamageEvents.h"
#include "Net/NetLogLimiter.h"
#include "PlayerController/QPlayerController.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "TestUtilities/NetRefusalWindows.h"

#include <limits>

namespace
{
// A manager that records the batches it runs (on the server and on every client).
class UQTestDecoManager : public UQDecoDamageManagerComponent
{
    DECLARE_CLASS(UQTestDecoManager, UQDecoDamageManagerComponent)
public:
    using Super::Super;
    // Writes the batch down before the base class shows it. The function runs on the server and on
    // each client, and each world has its own manager, so both sides can be compared.
    void MulticastFireDecoDamageEvents_Implementation(TArray<FQDecoDamageEvent> damageEvents) override
    {
        m_batches.Add(FString::Printf("damage %d", damageEvents.Num()));
        m_damageBatches.Add(damageEvents);
        Super::MulticastFireDecoDamageEvents_Implementation(damageEvents);
    }
    void MulticastFireWeaponHitEvents_Implementation(TArray<FQDecoWeaponHitEvent> weaponHitEvents) override
    {
        m_batches.Add(FString::Printf("hits %d", weaponHitEvents.Num()));
        m_hitBatches.Add(weaponHitEvents);
        Super::MulticastFireWeaponHitEvents_Implementation(weaponHitEvents);
    }
    TArray<FString> m_batches;  // "damage 2", "hits 3", in arrival order
    // Whole events are kept besides the counts, so a test can check which actor or controller a
    // field names on either side.
    TArray<TArray<FQDecoDamageEvent>> m_damageBatches;
    TArray<TArray<FQDecoWeaponHitEvent>> m_hitBatches;
};

// Replaces the manager by the recording one through the name of the default subobject. The name
// has to match the one the base class creates its manager under, or the replacement does not take
// effect.
class AQTestDecoGameState : public AQTestGameReplicationInfo
{
    DECLARE_CLASS(AQTestDecoGameState, AQTestGameReplicationInfo)
public:
    explicit AQTestDecoGameState(const FObjectInitializer& init) : Super(init.SetDefaultSubobjectClass<UQTestDecoManager>(FName("DecoDamageEventManager"))) {}
};

// Brings the recording manager into play: the fixture picks this game mode, the mode picks the
// game state above, and that creates the manager on the server and on the clients.
class AQTestDecoGameInfo : public AQTestDamageGameInfo
{
    DECLARE_CLASS(AQTestDecoGameInfo, AQTestDamageGameInfo)
public:
    explicit AQTestDecoGameInfo(const FObjectInitializer& init) : Super(init) { GameStateClass = AQTestDecoGameState::StaticClass(); }
};

// Counts what a component shows.
class UQTestDecoListener : public UObject
{
    DECLARE_CLASS(UQTestDecoListener, UObject)
public:
    using Super::Super;
    void OnDamage(const FQDecoDamageEvent& event) { m_damage.Add(event.m_damage); }
    void OnHit(AQWeapon* weapon, const UDamageType* damageType, const FHitResult& hit) { m_hitBones.Add(hit.BoneName); }
    // Binds to the component's two delegates, so the listener counts what a component really
    // showed. An event that reached the client in a batch but was skipped there leaves no trace
    // here.
    void Listen(UQDecoDamageEventComponent* component)
    {
        component->OnTakeDecoDamage.AddDynamic(this, &UQTestDecoListener::OnDamage);
        component->OnDecoWeaponHit.AddDynamic(this, &UQTestDecoListener::OnHit);
    }
    TArray<float> m_damage;
    TArray<FName> m_hitBones;
};
}
IMPLEMENT_CLASS(UQTestDecoManager, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestDecoGameState, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestDecoGameInfo, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestDecoListener, "/Script/RKGameTests", CLASS_None)

namespace
{
// Runs a server with clients whose decoration managers record their batches. A test makes events
// on the server or reports them through a controller, ticks, and then compares the managers'
// batches with what the listeners on the clients saw. The helpers fetch the managers, spawn
// victims and weapons, and build hits.
class QDecoDamageEventsTest : public FPawnDamageNetTest
{
protected:
    void SetUp() override
    {
        FPawnDamageNetTest::SetUp();
        // Each test calls StartServer itself, after this, so the mode is in place before the world
        // is made.
        m_gameModeClass = AQTestDecoGameInfo::StaticClass();
    }
    // The manager is looked up by world, which keeps the server's apart from each client's. The
    // cast gives null if the recording class did not take the place of the usual one.
    UQTestDecoManager* ServerManager() const { return Cast<UQTestDecoManager>(UQDecoDamageManagerComponent::GetInstance(ServerWorld())); }
    UQTestDecoManager* ClientManager(int32 client) const
    {
        return Cast<UQTestDecoManager>(UQDecoDamageManagerComponent::GetInstance(ClientWorld(client)));
    }
    AQTestDamagePawn* SpawnAIVictim(const FVector& location)
    {
        AQTestDamagePawn* pawn = SpawnVictim(location);
        return pawn;
    }
    // Listens on the client's copy of a server pawn. It returns null while the client has no such
    // copy, so frames have to tick after the spawn, and callers assert the result.
    UQTestDecoListener* ListenOnClient(int32 client, const AQPawn* serverPawn)
    {
        AQPawn* copy = FindClientCopy(0 + client, serverPawn);
        if (!copy || !copy->m_decoDamageEvent) return nullptr;
        UQTestDecoListener* listener = NewObject<UQTestDecoListener>(ClientWorld(client));
        listener->Listen(copy->m_decoDamageEvent);
        return listener;
    }
    // A weapon held by the pawn.
    AQTestWeapon* GiveWeapon(AQPawn* pawn)
    {
        FActorSpawnParameters params;
        // The owner is the only tie between the weapon and the pawn here, and it is what lets the
        // relay checks tell a player's own weapon from another's.
        params.Owner = pawn;
        params.bNoFail = true;
        return ServerWorld()->SpawnActor<AQTestWeapon>(AQTestWeapon::StaticClass(), pawn->GetActorLocation(), FRotator::ZeroRotator, params);
    }
    // Builds a hit the relay checks accept: the trace is 100 units long, and a time of 0.5 on it
    // gives the distance of 50. The refusal cases start from this and spoil one part, so a value
    // out of range here would make them fail for the wrong reason.
    static FHitResult HitOn(AActor* actor, FName bone)
    {
        FHitResult hit(actor->GetActorLocation() - FVector(100.0f, 0.0f, 0.0f), actor->GetActorLocation());
        hit.bBlockingHit = true;
        hit.Time = 0.5f;
        hit.Distance = 50.0f;
        hit.Location = actor->GetActorLocation();
        hit.ImpactPoint = actor->GetActorLocation();
        hit.ImpactNormal = FVector(-1.0f, 0.0f, 0.0f);
        hit.Normal = FVector(-1.0f, 0.0f, 0.0f);
        hit.Actor = actor;
        hit.BoneName = bone;
        return hit;
    }
};
}

TEST_F(QDecoDamageEventsTest, AFramesEventsLeaveInOneBatchPerKindAndReachTheClients)
{
    StartServer(1);
    AQTestDamagePlayerPawn* shooter = ServerPawn(0);
    ASSERT_NE(shooter, nullptr);
    AQTestDamagePawn* victim = SpawnAIVictim(shooter->GetActorLocation() + FVector(400.0f, 0.0f, 0.0f));
    ASSERT_NE(ServerManager(), nullptr);
    ASSERT_TRUE(ServerManager()->IsActive()) << "the server's manager is active";
    // Gives the client time to receive the game state with its manager and its copy of the victim.
    TickFrames(5);
    ASSERT_NE(ClientManager(0), nullptr);
    EXPECT_FALSE(ClientManager(0)->IsActive()) << "a client's manager never sends";
    UQTestDecoListener* listener = ListenOnClient(0, victim);
    ASSERT_NE(listener, nullptr);

    // three hits and two point damages in one frame
    victim->m_decoDamageEvent->m_replicateDecoDamageEvents = true;
    for (const char* bone : {"Head", "Spine", "Hip"})
    {
        victim->m_decoDamageEvent->FireDecoWeaponHitEvent(nullptr, UQTestBluntDamageType::StaticClass(), HitOn(victim, FName(bone)));
    }
    const FVector at = victim->GetActorLocation();
    // Goes the way of real damage: the pawn takes it and the event component makes a decoration
    // event of it. The hit on the spine comes first, so it is the first event of the batch checked
    // further down.
    victim->TakeDamage(5.0f, PointHit(5.0f, FName("Spine"), UQTestUnresistedDamageType::StaticClass(), at), ServerControllerOf(0), shooter);
    victim->TakeDamage(5.0f, PointHit(5.0f, FName("Head"), UQTestUnresistedDamageType::StaticClass(), at), ServerControllerOf(0), shooter);
    EXPECT_EQ(ServerManager()->m_queuedWeaponHitEvents.Num(), 3);
    EXPECT_TRUE(ServerManager()->m_batches.IsEmpty()) << "nothing leaves before the manager's tick";
    TickFrames(5);

    // Five events make two batches. The hits were fired first, yet the damage batch leaves first,
    // because the order goes by kind and not by time.
    const TArray<FString> expected = {"damage 2", "hits 3"};
    EXPECT_EQ(ServerManager()->m_batches, expected);
    EXPECT_EQ(ClientManager(0)->m_batches, expected) << "damage events first, then the hits";
    EXPECT_TRUE(ServerManager()->m_queuedDamageEvents.IsEmpty());
    EXPECT_TRUE(ServerManager()->m_queuedWeaponHitEvents.IsEmpty());
    const TArray<FName> bones = {FName("Head"), FName("Spine"), FName("Hip")};
    // Within a batch the events keep the order they were fired in.
    EXPECT_EQ(listener->m_hitBones, bones);
    EXPECT_EQ(listener->m_damage.Num(), 2);

    // the damage event carries the point damage as the pawn took it, and names its actor on the client
    const FQDecoDamageEvent& event = ServerManager()->m_damageBatches[0][0];
    EXPECT_EQ(event.m_actor, victim);
    // The server made this event itself, so it names no originating player and no client skips it.
    EXPECT_EQ(event.m_eventOriginatingPlayer, nullptr);
    EXPECT_EQ(event.m_instigatedBy, ServerControllerOf(0));
    EXPECT_EQ(event.m_damageCauser, shooter);
    EXPECT_EQ(event.m_boneName, FName("Spine"));
    EXPECT_TRUE(event.m_hitLocation.Equals(at, 1.0f));
    // A damage event carries the default object of its damage type, whereas a hit event carries
    // the class, as the last check shows.
    EXPECT_EQ(event.m_damageType, UQTestUnresistedDamageType::StaticClass()->GetDefaultObject());
    // A reference to the server's pawn arrives as the client's own copy of it, not as the same
    // pointer.
    EXPECT_EQ(ClientManager(0)->m_damageBatches[0][0].m_actor, FindClientCopy(0, victim));
    EXPECT_EQ(ClientManager(0)->m_hitBatches[0][2].m_damageType, UQTestBluntDamageType::StaticClass());
}

TEST_F(QDecoDamageEventsTest, OnlyTheComponentsSwitchesMakeEventsAndOnlyOnTheServer)
{
    StartServer(1);
    AQTestDamagePlayerPawn* shooter = ServerPawn(0);
    ASSERT_NE(shooter, nullptr);
    AQTestDamagePawn* victim = SpawnAIVictim(shooter->GetActorLocation() + FVector(400.0f, 0.0f, 0.0f));
    TickFrames(5);
    EXPECT_FALSE(victim->m_decoDamageEvent->m_replicateDecoDamageEvents) << "a pawn's point damage is no decoration event by default";
    EXPECT_TRUE(victim->m_decoDamageEvent->m_replicateDecoWeaponHitEvents);

    struct FCase
    {
        const char* m_what;
        bool m_damageSwitch;
        bool m_hitSwitch;
        int32 m_damageEvents;
        int32 m_hitEvents;
    } cases[] = {
        {"both off", false, false, 0, 0},
        {"damage only", true, false, 1, 0},
        {"hits only", false, true, 0, 1},
    };
    // Each round causes one point damage and one weapon hit, so the counts show that each switch
    // governs its own kind and leaves the other alone.
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        victim->m_decoDamageEvent->m_replicateDecoDamageEvents = c.m_damageSwitch;
        victim->m_decoDamageEvent->m_replicateDecoWeaponHitEvents = c.m_hitSwitch;
        victim->TakeDamage(1.0f, PointHit(1.0f, FName("Spine"), UQTestUnresistedDamageType::StaticClass(), victim->GetActorLocation()), ServerControllerOf(0), shooter);
        victim->m_decoDamageEvent->FireDecoWeaponHitEvent(nullptr, nullptr, HitOn(victim, FName("Spine")));
        // The queues are read before any tick, because the manager's tick sends and empties them.
        EXPECT_EQ(ServerManager()->m_queuedDamageEvents.Num(), c.m_damageEvents);
        EXPECT_EQ(ServerManager()->m_queuedWeaponHitEvents.Num(), c.m_hitEvents);
        // Empties the queues, so that the next case counts from zero.
        TickFrames(2);
    }

    // a client's copy queues nothing: the server alone sends decoration
    AQTestDamagePawn* copy = FindClientCopy(0, victim);
    ASSERT_NE(copy, nullptr);
    // The switch is turned on explicitly, so an empty queue on the client cannot be put down to
    // the switch.
    copy->m_decoDamageEvent->m_replicateDecoWeaponHitEvents = true;
    copy->m_decoDamageEvent->FireDecoWeaponHitEvent(nullptr, nullptr, HitOn(copy, FName("Spine")));
    EXPECT_TRUE(ClientManager(0)->m_queuedWeaponHitEvents.IsEmpty());

    // the binding goes with the component's registration
    victim->m_decoDamageEvent->m_replicateDecoDamageEvents = true;
    victim->m_decoDamageEvent->UnregisterComponent();
    victim->TakeDamage(1.0f, PointHit(1.0f, FName("Spine"), UQTestUnresistedDamageType::StaticClass(), victim->GetActorLocation()), ServerControllerOf(0), shooter);
    // The switch is on, so only the missing registration can keep this damage from being queued.
    EXPECT_TRUE(ServerManager()->m_queuedDamageEvents.IsEmpty());
    victim->m_decoDamageEvent->RegisterComponent();
    victim->TakeDamage(1.0f, PointHit(1.0f, FName("Spine"), UQTestUnresistedDamageType::StaticClass(), victim->GetActorLocation()), ServerControllerOf(0), shooter);
    EXPECT_EQ(ServerManager()->m_queuedDamageEvents.Num(), 1) << "bound once again, not twice";
}

TEST_F(QDecoDamageEventsTest, AClientsOwnEventIsSkippedOnThatClientAndShownOnTheOthers)
{
    // Two clients are needed: the first reports the events, and the second shows that the others
    // still see them.
    StartServer(2);
    AQTestDamagePlayerPawn* shooter = ServerPawn(0);
    ASSERT_NE(shooter, nullptr);
    AQTestDamagePawn* victim = SpawnAIVictim(shooter->GetActorLocation() + FVector(400.0f, 0.0f, 0.0f));
    TickFrames(5);
    UQTestDecoListener* own = ListenOnClient(0, victim);
    UQTestDecoListener* other = ListenOnClient(1, victim);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(other, nullptr);
    AQTestDamagePawn* copy = FindClientCopy(0, victim);
    AQPlayerController* controller = Cast<AQPlayerController>(ClientController(0));
    ASSERT_NE(controller, nullptr);

    // the client showed its hit already and reports it through its controller
    FQDecoWeaponHitEvent hit;
    // The event is filled with the client's own objects. The checks below show that they arrive as
    // the server's victim and the server's controller.
    hit.m_actor = copy;
    // This is the mark the client goes by when the batch comes back. Without it the client would
    // show its own hit a second time.
    hit.m_eventOriginatingPlayer = controller;
    hit.m_hitResult = HitOn(copy, FName("Head"));
    controller->ServerFireDecoWeaponHitEvent(hit);
    FQDecoDamageEvent damage;
    damage.m_actor = copy;
    damage.m_eventOriginatingPlayer = controller;
    damage.m_instigatedBy = controller;
    damage.m_damageCauser = controller->GetPawn();
    damage.m_damage = 12.0f;
    damage.m_hitLocation = copy->GetActorLocation();
    // Called on the client's controller, so the event travels to the server, is queued there and
    // comes back to both clients with the next batch. The ticks that follow have to cover the
    // whole way.
    controller->ServerFireDecoDamageEvent(damage);
    TickFrames(6);

    ASSERT_EQ(ServerManager()->m_hitBatches.Num(), 1);
    EXPECT_EQ(ServerManager()->m_hitBatches[0][0].m_eventOriginatingPlayer, ServerControllerOf(0));
    EXPECT_EQ(ServerManager()->m_hitBatches[0][0].m_actor, victim);
    EXPECT_EQ(ClientManager(0)->m_batches.Num(), 2) << "the batch reaches the originating client too";
    EXPECT_TRUE(own->m_hitBones.IsEmpty()) << "and it skips its own events";
    EXPECT_TRUE(own->m_damage.IsEmpty());
    // The second client did not originate the events, so it shows the one hit and the one damage
    // of 12.
    EXPECT_EQ(other->m_hitBones, TArray<FName>({FName("Head")}));
    EXPECT_EQ(other->m_damage, TArray<float>({12.0f}));
    // decoration only: the relayed damage hurt nobody
    EXPECT_FLOAT_EQ(victim->GetHealth(), victim->GetMaxHealth());
}

TEST_F(QDecoDamageEventsTest, RelaysRefuseWhatTheServerCannotBelieve)
{
    StartServer(2);
    AQTestDamagePlayerPawn* shooter = ServerPawn(0);
    AQTestDamagePlayerPawn* otherPlayer = ServerPawn(1);
    ASSERT_NE(shooter, nullptr);
    ASSERT_NE(otherPlayer, nullptr);
    AQTestDamagePawn* victim = SpawnAIVictim(shooter->GetActorLocation() + FVector(400.0f, 0.0f, 0.0f));
    AQPlayerController* server = Cast<AQPlayerController>(ServerControllerOf(0));
    AQPlayerController* otherController = Cast<AQPlayerController>(ServerControllerOf(1));
    ASSERT_NE(server, nullptr);
    // Placed 500 units beyond the limit, whatever the limit is set to. The other victim stands 400
    // units away and serves as the one within reach.
    AQTestDamagePawn* far = SpawnAIVictim(shooter->GetActorLocation() + FVector(server->m_maxDecoRelayDistance + 500.0f, 0.0f, 0.0f));
    // One weapon for each player, so a case can name a weapon that exists and has an owner, only
    // not the right one.
    AQTestWeapon* othersWeapon = GiveWeapon(otherPlayer);
    AQTestWeapon* ownWeapon = GiveWeapon(shooter);
    TickFrames(5);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    // Builds a damage event that passes every check and then lets the caller change it. A case
    // spoils what it is about and leaves the rest acceptable, so the refusal has one cause. A new
    // check on the server may need a matching field here, or the cases would be refused for that
    // instead.
    const auto Damage = [&](const std::function<void(FQDecoDamageEvent&)>& change) {
        FQDecoDamageEvent event;
        event.m_actor = victim;
        event.m_eventOriginatingPlayer = server;
        event.m_instigatedBy = server;
        event.m_damageCauser = ownWeapon;
        event.m_damage = 20.0f;
        event.m_hitLocation = victim->GetActorLocation();
        event.m_hitComponent = victim->GetMesh();
        event.m_shotFromDirection = FVector(1.0f, 0.0f, 0.0f);
        change(event);
        return event;
    };
    // The counterpart for weapon hits, built on HitOn with the player's own weapon.
    const auto Hit = [&](const std::function<void(FQDecoWeaponHitEvent&)>& change) {
        FQDecoWeaponHitEvent event;
        event.m_actor = victim;
        event.m_eventOriginatingPlayer = server;
        event.m_fromWeapon = ownWeapon;
        event.m_hitResult = HitOn(victim, FName("Head"));
        change(event);
        return event;
    };
    struct FCase
    {
        const char* m_what;
        // The call is stored and not made yet, so the loop can clear the log first and count only
        // this case's warnings.
        std::function<void()> m_call;
        const char* m_log;
    };
    // Each case names the warning it expects, which shows that the intended check refused it. The
    // case with damage out of reach also moves the hit location to the far actor and clears the
    // component; otherwise the event would break those checks as well. The case with a distant hit
    // location does the reverse: it keeps the near victim and moves the location alone.
    const FCase cases[] = {
        {"damage naming another player as origin", [&] { server->ServerFireDecoDamageEvent(Damage([&](auto& e) { e.m_eventOriginatingPlayer = otherController; })); }, "as its origin"},
        {"hit naming another player as origin", [&] { server->ServerFireDecoWeaponHitEvent(Hit([&](auto& e) { e.m_eventOriginatingPlayer = otherController; })); }, "as its origin"},
        {"another player's instigator", [&] { server->ServerFireDecoDamageEvent(Damage([&](auto& e) { e.m_instigatedBy = otherController; })); }, "naming instigator"},
        {"another player's pawn as causer", [&] { server->ServerFireDecoDamageEvent(Damage([&](auto& e) { e.m_damageCauser = otherPlayer; })); }, "neither its pawn nor held by it"},
        {"another player's weapon as causer", [&] { server->ServerFireDecoDamageEvent(Damage([&](auto& e) { e.m_damageCauser = othersWeapon; })); }, "neither its pawn nor held by it"},
        {"another player's weapon", [&] { server->ServerFireDecoWeaponHitEvent(Hit([&](auto& e) { e.m_fromWeapon = othersWeapon; })); }, "does not hold"},
        {"damage on an actor out of reach", [&] { server->ServerFireDecoDamageEvent(Damage([&](auto& e) { e.m_actor = far; e.m_hitLocation = far->GetActorLocation(); e.m_hitComponent = nullptr; })); }, "from its pawn"},
        {"hit on an actor out of reach", [&] { server->ServerFireDecoWeaponHitEvent(Hit([&](auto& e) { e.m_actor = far; e.m_hitResult = HitOn(far, FName("Head")); })); }, "from its pawn"},
        {"damage that is no number", [&] { server->ServerFireDecoDamageEvent(Damage([&](auto& e) { e.m_damage = nan; })); }, "no number"},
        {"negative damage", [&] { server->ServerFireDecoDamageEvent(Damage([&](auto& e) { e.m_damage = -5.0f; })); }, "no number"},
        {"a direction that is no number", [&] { server->ServerFireDecoDamageEvent(Damage([&](auto& e) { e.m_shotFromDirection.Y = inf; })); }, "no number"},
        {"a hit location that is no number", [&] { server->ServerFireDecoDamageEvent(Damage([&](auto& e) { e.m_hitLocation.Z = nan; })); }, "no number"},
        {"a hit location far from the pawn", [&] { server->ServerFireDecoDamageEvent(Damage([&](auto& e) { e.m_hitLocation = far->GetActorLocation(); })); }, "with a hit"},
        {"another actor's component", [&] { server->ServerFireDecoDamageEvent(Damage([&](auto& e) { e.m_hitComponent = far->GetMesh(); })); }, "of another actor"},
        {"a hit on another actor", [&] { server->ServerFireDecoWeaponHitEvent(Hit([&](auto& e) { e.m_hitResult.Actor = far; })); }, "on another actor"},
        {"a hit time outside 0..1", [&] { server->ServerFireDecoWeaponHitEvent(Hit([&](auto& e) { e.m_hitResult.Time = 2.0f; })); }, "out of range"},
        {"a hit distance that is no number", [&] { server->ServerFireDecoWeaponHitEvent(Hit([&](auto& e) { e.m_hitResult.Distance = nan; })); }, "out of range"},
        {"an impact point that is no number", [&] { server->ServerFireDecoWeaponHitEvent(Hit([&](auto& e) { e.m_hitResult.ImpactPoint.X = inf; })); }, "no number"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        m_log.Clear();
        // The calls are made on the server's own controller and so run there directly. The odd
        // values reach the checks just as the case wrote them.
        c.m_call();
        TickFrames(2);
        // An accepted event would have left in a batch within the two ticks, so an empty list
        // means that nothing was queued.
        EXPECT_TRUE(ServerManager()->m_batches.IsEmpty());
        EXPECT_GE(m_log.Count(c.m_log, "LogQPlayerController", ELogVerbosity::Warning), 1);
        OpenFreshRefusalWindows(ServerDriver());  // room in the log for the next line
    }
    // a none actor is ignored without a word
    m_log.Clear();
    server->ServerFireDecoDamageEvent(Damage([&](auto& e) { e.m_actor = nullptr; }));
    server->ServerFireDecoWeaponHitEvent(Hit([&](auto& e) { e.m_actor = nullptr; }));
    TickFrames(2);
    EXPECT_TRUE(ServerManager()->m_batches.IsEmpty());
    EXPECT_EQ(m_log.Count("decoration event", "LogQPlayerController", ELogVerbosity::Warning), 0);

    // what it may report passes, and changes no health
    server->ServerFireDecoDamageEvent(Damage([](auto&) {}));
    server->ServerFireDecoWeaponHitEvent(Hit([](auto&) {}));
    TickFrames(2);
    // Both unchanged events pass, which shows that the refusals above came from the changed fields
    // and not from the events they started with.
    EXPECT_EQ(ServerManager()->m_batches, TArray<FString>({FString("damage 1"), FString("hits 1")}));
    EXPECT_FLOAT_EQ(victim->GetHealth(), victim->GetMaxHealth());
    EXPECT_NE(ServerConnectionOf(0), nullptr) << "a refusal is logged, the player stays";
}

TEST_F(QDecoDamageEventsTest, RelaysAreHeldToTheirRatePerSecond)
{
    StartServer(1);
    AQTestDamagePlayerPawn* shooter = ServerPawn(0);
    ASSERT_NE(shooter, nullptr);
    AQTestDamagePawn* victim = SpawnAIVictim(shooter->GetActorLocation() + FVector(400.0f, 0.0f, 0.0f));
    AQPlayerController* server = Cast<AQPlayerController>(ServerControllerOf(0));
    // Set on the server's controller, since the server does the counting. The client knows nothing
    // of the lower limit and sends all it has.
    server->m_maxDecoRelaysPerSecond = 3.0f;
    TickFrames(5);
    AQPlayerController* controller = Cast<AQPlayerController>(ClientController(0));
    AQTestDamagePawn* copy = FindClientCopy(0, victim);
    ASSERT_NE(copy, nullptr);
    // Sends hits from the client that are acceptable in all but their number, so the rate is the
    // only ground for a refusal.
    const auto Report = [&](int32 times) {
        for (int32 i = 0; i < times; ++i)
        {
            FQDecoWeaponHitEvent hit;
            hit.m_actor = copy;
            hit.m_eventOriginatingPlayer = controller;
            hit.m_hitResult = HitOn(copy, FName("Head"));
            controller->ServerFireDecoWeaponHitEvent(hit);
        }
    };

    // a flood from the client: a second's worth passes, the rest is refused
    Report(5);
    TickFrames(5);
    int32 queued = 0;
    // Summed over the batches, because reports that arrive in different frames leave in different
    // batches. Of the five, three get through.
    for (const TArray<FQDecoWeaponHitEvent>& batch : ServerManager()->m_hitBatches) queued += batch.Num();
    EXPECT_EQ(queued, 3);
    EXPECT_GE(m_log.Count("per second", "LogQPlayerController", ELogVerbosity::Warning), 1);

    // the budget comes back with time
    AdvanceSeconds(1.0f);
    // Forgets the first three hits, so that the counts below concern the later report alone.
    ServerManager()->m_hitBatches.Reset();
    Report(1);
    TickFrames(5);
    ASSERT_EQ(ServerManager()->m_hitBatches.Num(), 1);
    // After a second one more report passes, so refused reports do not shut the client out for
    // good.
    EXPECT_EQ(ServerManager()->m_hitBatches[0].Num(), 1);
    EXPECT_NE(ServerConnectionOf(0), nullptr);
}

TEST_F(QDecoDamageEventsTest, TheScriptLibraryFindsTheLocalPlayerAndShowsNothingOnTheServer)
{
    StartServer(1);
    AQTestDamagePlayerPawn* shooter = ServerPawn(0);
    ASSERT_NE(shooter, nullptr);
    AQTestDamagePawn* victim = SpawnAIVictim(shooter->GetActorLocation() + FVector(400.0f, 0.0f, 0.0f));
    TickFrames(5);
    EXPECT_EQ(UQKismetFunctionLibrary::GetFirstLocalPlayerController(victim), nullptr) << "a dedicated server has no local player";
    EXPECT_EQ(UQKismetFunctionLibrary::GetFirstLocalPlayerController(nullptr), nullptr);
    // The object passed in decides the world that is searched: the client's copy of the victim
    // leads to the client's controller, where the server's victim found none.
    EXPECT_EQ(UQKismetFunctionLibrary::GetFirstLocalPlayerController(FindClientCopy(0, victim)), ClientController(0));
    EXPECT_TRUE(UQKismetFunctionLibrary::IsPawnHumanControlled(shooter));
    EXPECT_FALSE(UQKismetFunctionLibrary::IsPawnHumanControlled(victim));

    // the server's tutorial message without a player only says so
    m_log.Clear();
    // The third argument gives the log line its name, so the message can say what it was for
    // although there is no player.
    UQKismetFunctionLibrary::ShowTutorialMessage(nullptr, FName("LowAmmo"), victim);
    EXPECT_EQ(m_log.Count(FString::Printf("No player controller or tutorial component for %s when trying to show tutorial msg: LowAmmo.", *victim->GetName()),
                          "LogQTutorialManager"),
              1);
    // a HUD message where there is no HUD, and noise without a maker, do nothing
    UQKismetFunctionLibrary::ShowHUDMessage(ServerControllerOf(0), FText::FromString("Weapon broken!"), 5);
    // The call before has a controller but no HUD on the server, and this one has no controller at
    // all. Both have to return without a crash, which is all that is tested.
    UQKismetFunctionLibrary::ShowHUDMessage(nullptr, FText::FromString("Weapon broken!"), 5);
    UQKismetFunctionLibrary::MakeNoiseForAI(nullptr, QAINR_High, 0.0f, 0);
}
