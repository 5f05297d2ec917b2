// The dead-eye spotter: which pawn it marks while its player aims, when the mark moves or goes, and
// what the server lets a client mark. The spotter finds its mark as the aim assist finds its target:
// an enemy whose aim-assist socket the aim of a shooting weapon covers.
#include "Components/SkeletalMeshComponent.h"
#include "RKGame/RPG/FeatTestSupport.h"
#include "Engine/Level.h"
#include "Engine/SkeletalMesh.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/AIController.h"
#include "Inventory/QInventory.h"
#include "Pawn/Component/QVuroRizSpotterComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/Pawn/QPawnTestSupport.h"
#include "RPG/QFeatsComponent.h"
#include "TestUtilities/TestGeometry.h"
#include "Trait/QTrait_AimAssistRanged.h"

// The marker: replicated, its end dictated by the server; it keeps the flags of its last start.
class UQTestMarkerTrait : public UQTrait
{
    DECLARE_CLASS(UQTestMarkerTrait, UQTrait)

public:
    explicit UQTestMarkerTrait(const FObjectInitializer& init) : Super(init)
    {
        m_name = FName("Marked");
        m_shouldReplicate = true;
        m_endDictatedByServer = true;
        m_runInBackground = true;
    }
    void OnActivateTrait(FQS_TraitExecutionData& data) override
    {
        ++m_starts;
        m_flags = {data.m_boolParam1, data.m_boolParam2};
        ActivatedTrait();
    }
    int32 m_starts = 0;
    TPair<bool, bool> m_flags = {false, false};
};

class UQTestAimAssist : public UQTrait_AimAssistRanged
{
    DECLARE_CLASS(UQTestAimAssist, UQTrait_AimAssistRanged)

public:
    explicit UQTestAimAssist(const FObjectInitializer& init) : Super(init) { m_name = FName("AimAssist"); }
};

// The aim-assist socket at the root of the mesh.
USkeletalMesh* SpotterTargetMesh()
{
    static USkeletalMesh* mesh = [] {
        USkeletalMesh* made = NewObject<USkeletalMesh>(GetTransientPackage(), USkeletalMesh::StaticClass(), FName("SKM_SpotterTarget"));
        made->AddToRoot();
        made->GetRefSkeleton().AddBone(FName("Root"), INDEX_NONE, FTransform::Identity);
        FMeshSocket socket;
        socket.SocketName = FName("AimAssistSocket");
        socket.BoneName = FName("Root");
        made->Sockets.Add(socket);
        return made;
    }();
    return mesh;
}

class AQMarkableTestPawn : public AQTestPawn
{
    DECLARE_CLASS(AQMarkableTestPawn, AQTestPawn)

public:
    explicit AQMarkableTestPawn(const FObjectInitializer& init) : Super(init) { m_traitBlueprints = {UQTestMarkerTrait::StaticClass()}; }
    void PostInitializeComponents() override
    {
        if (USkeletalMeshComponent* mesh = GetMesh()) mesh->SetSkeletalMesh(SpotterTargetMesh());
        Super::PostInitializeComponents();
    }
    QE_TeamIndex GetTeamIndex() const override { return QTI_TeamZombies; }
    UQTestMarkerTrait* Marker() const { return Cast<UQTestMarkerTrait>(GetTraitByName(FName("Marked"))); }
};

class AQSpotterTestPawn : public AQPawnPlayer
{
    DECLARE_CLASS(AQSpotterTestPawn, AQPawnPlayer)

public:
    explicit AQSpotterTestPawn(const FObjectInitializer& init) : Super(init)
    {
        m_spotter = CreateDefaultSubobject<UQVuroRizSpotterComponent>(FName("Spotter"));
        m_spotter->m_targetTraitName = FName("Marked");
        m_spotter->m_spotterFeatName = FName("DeadEye");
        m_spotter->m_explosiveTargetFeatName = FName("Explosive");
        m_spotter->m_moneyShotFeatName = FName("MoneyShot");
        m_traitBlueprints = {UQTestAimAssist::StaticClass()};
        m_traitRangedAimAssistName = FName("AimAssist");
    }
    QE_TeamIndex GetTeamIndex() const override { return QTI_TeamPlayers; }
    UQVuroRizSpotterComponent* m_spotter = nullptr;
};

IMPLEMENT_CLASS(UQTestMarkerTrait, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestAimAssist, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQMarkableTestPawn, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQSpotterTestPawn, "/Script/RKGameTests", CLASS_None)

class QVuroRizSpotterComponentTest : public FQPawnTest
{
protected:
    // ground under everyone, so that nobody falls out of sight while the clock runs
    void SetUp() override
    {
        FQPawnTest::SetUp();
        m_populateServer = [](UWorld& world) { AddTestFloor(*world.PersistentLevel); };
    }
    // A spotter at the origin (held in the air) with a shooting weapon in its hand. Without a
    // controller the server steers it and its view is its rotation.
    AQSpotterTestPawn* SpawnSpotter()
    {
        AQSpotterTestPawn* spotter = SpawnPawn<AQSpotterTestPawn>();
        spotter->GetCharacterMovement()->GravityScale = 0.0f;
        m_weapon = GiveWeapon(spotter, QIST_MainHand);
        m_weapon->AddShootingComponent();
        m_eyeHeight = spotter->GetPawnViewLocation().Z - spotter->GetActorLocation().Z;
        return spotter;
    }
    // An enemy held in the air with its aim-assist socket at the spotter's eye height over the spot.
    AQMarkableTestPawn* SpawnEnemy(const FVector& at)
    {
        AQMarkableTestPawn* enemy = SpawnPawn<AQMarkableTestPawn>(at);
        enemy->GetCharacterMovement()->GravityScale = 0.0f;
        const FVector socket = enemy->GetMesh()->GetSocketLocation(FName("AimAssistSocket"));
        enemy->SetActorLocation(enemy->GetActorLocation() + FVector(0.0f, 0.0f, at.Z + m_eyeHeight - socket.Z));
        FActorSpawnParameters params;
        params.bNoFail = true;
        ServerWorld()->SpawnActor<AAIController>(AAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params)->Possess(enemy);
        return enemy;
    }
    // A wall that blocks sight, across the X axis at x.
    void SpawnWall(float x)
    {
        ServerWorld()->PersistentLevel->StaticGeometry.Add(MakeGeometryBox(FVector(x, 0.0f, 0.0f), FVector(10.0f, 2000.0f, 2000.0f)));
    }
    // Exactly these feats on this machine's copy (as the server's rules or its replication leave them).
    static void GiveFeats(AQPawn* pawn, const TArray<FName>& feats)
    {
        UQFeatsComponent* component = pawn->m_featsComponent;
        for (const FName& feat : component->GetFeatNames()) component->RemoveFeatInternal(feat);
        GiveTestFeatRows(component, feats);
        for (const FName& feat : feats) component->AddFeatInternal(feat, false, nullptr);
    }

    AQTestWeapon* m_weapon = nullptr;
    float m_eyeHeight = 0.0f;
};

TEST_F(QVuroRizSpotterComponentTest, TheAimedAtEnemyIsMarkedWithTheSpottersFeatsUntilTheMarkMoves)
{
    StartServer(0);
    AQSpotterTestPawn* spotter = SpawnSpotter();
    AQMarkableTestPawn* ahead = SpawnEnemy(FVector(1000.0f, 0.0f, 0.0f));
    AQMarkableTestPawn* aside = SpawnEnemy(FVector(1000.0f, 600.0f, 0.0f));
    GiveFeats(spotter, {FName("DeadEye"), FName("Explosive")});
    TickFrames(2);
    EXPECT_EQ(spotter->m_spotter->GetCurrentTarget(), nullptr) << "not while not aiming";

    spotter->StartAiming();
    TickFrames(2);
    EXPECT_EQ(spotter->m_spotter->GetCurrentTarget(), ahead);
    ASSERT_TRUE(ahead->Marker()->IsTraitRunning());
    EXPECT_EQ(ahead->Marker()->m_flags, (TPair<bool, bool>{true, false}));
    TickFrames(5);
    EXPECT_EQ(ahead->Marker()->m_starts, 1) << "the same target again changes nothing";
    EXPECT_FALSE(aside->Marker()->IsTraitRunning());

    // turning to the other one moves the mark
    spotter->SetActorRotation(FRotator(0.0f, 31.0f, 0.0f));
    TickFrames(2);
    EXPECT_EQ(spotter->m_spotter->GetCurrentTarget(), aside);
    EXPECT_FALSE(ahead->Marker()->IsTraitRunning());
    EXPECT_TRUE(aside->Marker()->IsTraitRunning());

    // no longer aiming: the mark stays
    spotter->StopAiming();
    spotter->SetActorRotation(FRotator::ZeroRotator);
    TickFrames(2);
    EXPECT_EQ(spotter->m_spotter->GetCurrentTarget(), aside);

    // the target dies: its mark ends and nothing is bound to it any more
    aside->OnDied.Broadcast(100.0f, aside, nullptr);
    EXPECT_EQ(spotter->m_spotter->GetCurrentTarget(), nullptr);
    EXPECT_FALSE(aside->Marker()->IsTraitRunning());
    FQS_TraitExecutionData restart;
    ASSERT_TRUE(aside->Marker()->ActivateTrait(restart));
    aside->OnDied.Broadcast(100.0f, aside, nullptr);
    EXPECT_TRUE(aside->Marker()->IsTraitRunning()) << "unbound: a later death is none of the spotter's business";

    // the feat goes: so does the mark
    spotter->StartAiming();
    TickFrames(2);
    ASSERT_EQ(spotter->m_spotter->GetCurrentTarget(), ahead);
    GiveFeats(spotter, {});
    TickFrames(2);
    EXPECT_EQ(spotter->m_spotter->GetCurrentTarget(), nullptr);
    EXPECT_FALSE(ahead->Marker()->IsTraitRunning());
}

TEST_F(QVuroRizSpotterComponentTest, SomeoneElsesMarkIsNotTakenOverAndAHiddenEnemyIsNotSpotted)
{
    StartServer(0);
    AQSpotterTestPawn* spotter = SpawnSpotter();
    // straight ahead both: the hidden one is looked at first, the marked one stands before the wall
    AQMarkableTestPawn* hidden = SpawnEnemy(FVector(1500.0f, 0.0f, 0.0f));
    AQMarkableTestPawn* marked = SpawnEnemy(FVector(600.0f, 0.0f, 0.0f));
    SpawnWall(800.0f);
    GiveFeats(spotter, {FName("DeadEye")});
    FQS_TraitExecutionData data;
    ASSERT_TRUE(marked->Marker()->ActivateTrait(data));
    spotter->StartAiming();
    TickFrames(3);
    EXPECT_EQ(spotter->m_spotter->GetCurrentTarget(), nullptr);
    EXPECT_EQ(marked->Marker()->m_starts, 1) << "someone else's mark is not taken over";
    EXPECT_FALSE(hidden->Marker()->IsTraitRunning()) << "behind the wall";

    // once the other mark ends, the visible one is spotted
    marked->Marker()->FinishTrait();
    TickFrames(2);
    EXPECT_EQ(spotter->m_spotter->GetCurrentTarget(), marked);
}

TEST_F(QVuroRizSpotterComponentTest, AClientsMarkRunsEverywhereWithTheServersFeats)
{
    StartServer(2);
    AQSpotterTestPawn* spotter = SpawnSpotter();
    ServerControllerOf(0)->Possess(spotter);
    AQMarkableTestPawn* enemy = SpawnEnemy(FVector(3000.0f, 0.0f, 0.0f));
    TickFrames(5);
    // the weapon's shooting component as its content makes it on every machine
    AQTestWeapon* ownWeapon = FindClientCopy(0, m_weapon);
    ASSERT_NE(ownWeapon, nullptr);
    ownWeapon->AddShootingComponent();
    AQSpotterTestPawn* own = FindClientCopy(0, spotter);
    ASSERT_NE(own, nullptr);
    // ... and in its hand there, as the equip slot the inventory replicates puts it: the client scores
    // its targets with the weapon it aims
    ASSERT_NE(own->GetInventory(), nullptr);
    own->GetInventory()->SetActiveItemActor(QIST_MainHand, ownWeapon);
    AQMarkableTestPawn* seen = FindClientCopy(0, enemy);
    AQMarkableTestPawn* bystander = FindClientCopy(1, enemy);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(seen, nullptr);
    ASSERT_NE(bystander, nullptr);
    // the client claims a feat the server does not know of
    GiveFeats(own, {FName("DeadEye"), FName("MoneyShot")});
    GiveFeats(spotter, {FName("DeadEye"), FName("Explosive")});
    own->StartAiming();
    TickFrames(6);
    EXPECT_EQ(own->m_spotter->GetCurrentTarget(), seen);
    for (AQMarkableTestPawn* each : {enemy, seen, bystander})
    {
        ASSERT_TRUE(each->Marker()->IsTraitRunning()) << *each->GetName();
        EXPECT_EQ(each->Marker()->m_flags, (TPair<bool, bool>{true, false})) << "the server's feats, farther than the relay range";
    }
    EXPECT_EQ(spotter->m_spotter->GetCurrentTarget(), nullptr) << "the server does not spot for a client";

    // another player may not end it
    AQSpotterTestPawn* other = SpawnPawn<AQSpotterTestPawn>(FVector(0.0f, 300.0f, 0.0f));
    ServerControllerOf(1)->Possess(other);
    TickFrames(5);
    m_log.Clear();
    Cast<AQPlayerController>(ClientController(1))->ServerFinishTrait(bystander, FName("Marked"));
    TickFrames(5);
    EXPECT_TRUE(enemy->Marker()->IsTraitRunning());
    EXPECT_EQ(m_log.Count("which its spotter did not mark", "LogQPlayerController", ELogVerbosity::Warning), 1);

    // the feat gone on the client: the owner's finish is accepted
    GiveFeats(own, {});
    TickFrames(6);
    for (AQMarkableTestPawn* each : {enemy, seen, bystander}) EXPECT_FALSE(each->Marker()->IsTraitRunning()) << *each->GetName();
}

TEST_F(QVuroRizSpotterComponentTest, TheServerRefusesMarksItsOwnStateDoesNotBear)
{
    StartServer(1);
    AQSpotterTestPawn* spotter = SpawnPawn<AQSpotterTestPawn>();
    ServerControllerOf(0)->Possess(spotter);
    AQMarkableTestPawn* first = SpawnEnemy(FVector(1000.0f, 0.0f, 0.0f));
    AQMarkableTestPawn* second = SpawnEnemy(FVector(1000.0f, 300.0f, 0.0f));
    AQMarkableTestPawn* farAway = SpawnEnemy(FVector(spotter->m_spotter->m_maxServerSpotDistance + 500.0f, -300.0f, 0.0f));
    AQMarkableTestPawn* hidden = SpawnEnemy(FVector(-1000.0f, 0.0f, 0.0f));
    SpawnWall(-500.0f);
    TickFrames(5);
    AQPlayerController* client = Cast<AQPlayerController>(ClientController(0));
    AQSpotterTestPawn* own = FindClientCopy(0, spotter);
    ASSERT_NE(own, nullptr);
    const int32 markerIndex = 0;
    auto ask = [&](AQMarkableTestPawn* target) {
        client->ServerOnActivatedTrait(FindClientCopy(0, target), markerIndex, FQS_TraitExecutionData());
        TickFrames(5);
    };

    struct FCase
    {
        const char* m_what;
        TArray<FName> m_serverFeats;
        bool m_aiming;
        AQMarkableTestPawn* m_target;
        const char* m_log;
    } cases[] = {
        {"without the feat", {}, true, first, "without the feat DeadEye"},
        {"not aiming", {FName("DeadEye")}, false, first, "while not aiming"},
        {"out of reach", {FName("DeadEye")}, true, farAway, "farther than"},
        {"out of sight", {FName("DeadEye")}, true, hidden, "which its pawn can not see"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        GiveFeats(spotter, c.m_serverFeats);
        if (c.m_aiming) own->StartAiming(); else own->StopAiming();
        AdvanceSeconds(11.0f);  // room in the connection's refusal log
        m_log.Clear();
        ask(c.m_target);
        EXPECT_FALSE(c.m_target->Marker()->IsTraitRunning());
        EXPECT_EQ(m_log.Count(c.m_log, "LogQPlayerController", ELogVerbosity::Warning), 1);
        EXPECT_NE(ServerConnectionOf(0), nullptr) << "a refusal is logged, the player stays";
    }

    // one mark per spotter: asking for a second one ends the first
    GiveFeats(spotter, {FName("DeadEye")});
    own->StartAiming();
    TickFrames(3);
    ask(first);
    ASSERT_TRUE(first->Marker()->IsTraitRunning());
    ask(second);
    EXPECT_TRUE(second->Marker()->IsTraitRunning());
    EXPECT_FALSE(first->Marker()->IsTraitRunning());
    AdvanceSeconds(11.0f);
    m_log.Clear();
    ask(second);
    EXPECT_EQ(m_log.Count("which is marked already", "LogQPlayerController", ELogVerbosity::Warning), 1);
    EXPECT_EQ(second->Marker()->m_starts, 1);
}

TEST_F(QVuroRizSpotterComponentTest, AClientSwitchesItsMarkNoFasterThanThePlayersRate)
{
    StartServer(1);
    AQSpotterTestPawn* spotter = SpawnPawn<AQSpotterTestPawn>();
    AQPlayerController* server = Cast<AQPlayerController>(ServerControllerOf(0));
    ASSERT_NE(server, nullptr);
    server->Possess(spotter);
    server->m_maxSpotterMarksPerSecond = 2.0f;
    AQMarkableTestPawn* first = SpawnEnemy(FVector(1000.0f, 0.0f, 0.0f));
    AQMarkableTestPawn* second = SpawnEnemy(FVector(1000.0f, 300.0f, 0.0f));
    GiveFeats(spotter, {FName("DeadEye")});
    TickFrames(5);
    AQPlayerController* client = Cast<AQPlayerController>(ClientController(0));
    AQSpotterTestPawn* own = FindClientCopy(0, spotter);
    ASSERT_NE(own, nullptr);
    own->StartAiming();
    TickFrames(3);
    m_log.Clear();
    // a burst of switches in one go: the budget holds two
    for (int32 i = 0; i < 6; ++i) client->ServerOnActivatedTrait(FindClientCopy(0, i % 2 ? second : first), 0, FQS_TraitExecutionData());
    TickFrames(3);
    EXPECT_EQ(first->Marker()->m_starts, 1);
    EXPECT_EQ(second->Marker()->m_starts, 1);
    EXPECT_TRUE(second->Marker()->IsTraitRunning());
    EXPECT_FALSE(first->Marker()->IsTraitRunning());
    EXPECT_GE(m_log.Count("beyond 2.0 marks per second", "LogQPlayerController", ELogVerbosity::Warning), 1);
    EXPECT_NE(ServerConnectionOf(0), nullptr) << "a refusal is logged, the player stays";

    // the budget refills with time
    AdvanceSeconds(1.0f);
    client->ServerOnActivatedTrait(FindClientCopy(0, first), 0, FQS_TraitExecutionData());
    TickFrames(3);
    EXPECT_EQ(first->Marker()->m_starts, 2);
    EXPECT_TRUE(first->Marker()->IsTraitRunning());
}
