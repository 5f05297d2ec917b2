// The sample world's weapons on a dedicated server with two headless clients: the rifle and the
// machete are found by their asset paths, register their components and pick their active ones when
// drawn; on the holder's client the fire input becomes a shot, a reload (an empty magazine, asked of
// the server too), a swing with the off hand's input, a repair request (a broken machete) or a throw
// (an aimed machete), and a throw queued during a throw waits in the game's action queue.
//
// The inventory does not replicate its items and active actors yet, so each machine here is given
// its own copy of the weapon's item and of the active-actor slot, as the inventory area will do.
#include "Components/QActionQueueComponent.h"
#include "CoreGame/QGameInfo_Coop.h"
#include "CoreGame/QWorldSettings.h"
#include "Engine/Level.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_Ammo.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Pawn/QPawnPlayer.h"
#include "Trait/QTrait_Melee.h"
#include "PlayerController/QPlayerController.h"
#include "TestUtilities/NetTestFixture.h"
#include "Weapons/BP_SampleMachete.h"
#include "Weapons/BP_SampleRifle.h"
#include "Weapons/BP_SampleShotgun.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "Components/BoxComponent.h"
#include "TestUtilities/WeaponHitBox.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Weapons/Components/QWeaponComponentAmmo.h"
#include "Weapons/Components/QWeaponComponentCrosshair.h"
#include "Weapons/Components/QWeaponComponentDamage.h"
#include "Weapons/Components/QWeaponComponentDurability.h"
#include "Weapons/Components/QWeaponComponentMelee.h"
#include "Weapons/Components/QWeaponComponentShootingInstant.h"
#include "Weapons/Components/QWeaponComponentShootingSpreaded.h"
#include "Weapons/Components/QWeaponComponentThrowing.h"
#include "Weapons/QMeleeAttack.h"
#include "RKGame/TestSupport/WorldSettingsTestSupport.h"

namespace
{
constexpr const char* RiflePath = "/Game/Blueprints/Weapons/BP_SampleRifle.BP_SampleRifle_C";
constexpr const char* MachetePath = "/Game/Blueprints/Weapons/BP_SampleMachete.BP_SampleMachete_C";
constexpr const char* ShotgunPath = "/Game/Blueprints/Weapons/BP_SampleShotgun.BP_SampleShotgun_C";

class AQSampleWeaponsGameInfo : public AQGameInfo_Coop
{
    DECLARE_CLASS(AQSampleWeaponsGameInfo, AQGameInfo_Coop)
public:
    explicit AQSampleWeaponsGameInfo(const FObjectInitializer& init) : Super(init) { DefaultPawnClass = AQPawnPlayer::StaticClass(); }
};

// A zombie whose body box (60 x 60 x 170) answers weapon traces; it keeps what its TakeDamage got.
class AQSampleShotTarget : public AQPawnAI
{
    DECLARE_CLASS(AQSampleShotTarget, AQPawnAI)
public:
    explicit AQSampleShotTarget(const FObjectInitializer& init) : Super(init)
    {
        m_hitBox = AttachPawnWeaponHitBox(CreateDefaultSubobject<UBoxComponent>("HitBox"), GetRootComponent());
    }
    float TakeDamage(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser) override
    {
        m_damageTaken.Add(damage);
        return Super::TakeDamage(damage, damageEvent, eventInstigator, damageCauser);
    }
    UBoxComponent* m_hitBox = nullptr;
    TArray<float> m_damageTaken;
};

class UQSampleRepairKit : public UQInventoryItem
{
    DECLARE_CLASS(UQSampleRepairKit, UQInventoryItem)
public:
    explicit UQSampleRepairKit(const FObjectInitializer& init) : Super(init) { m_isStackable = true; }
};
}
IMPLEMENT_CLASS(AQSampleWeaponsGameInfo, "/Script/RKGameContentTests", CLASS_None)
IMPLEMENT_CLASS(UQSampleRepairKit, "/Script/RKGameContentTests", CLASS_None)
IMPLEMENT_CLASS(AQSampleShotTarget, "/Script/RKGameContentTests", CLASS_None)

class BP_SampleWeaponsTest : public FNetTestFixture
{
protected:
    void SetUp() override
    {
        FNetTestFixture::SetUp();
        m_useGameMode = true;
    }
    void PopulateWorld(UWorld* world, bool bServer) override
    {
        if (!bServer) return;
        AQWorldSettings* settings = SpawnTestWorldSettings(*world, AQSampleWeaponsGameInfo::StaticClass());
        ASSERT_NE(settings, nullptr);
    }

    AQPawnPlayer* ServerPawn(int32 client) const { return Cast<AQPawnPlayer>(ServerControllerOf(client)->GetPawn()); }
    AQPawnPlayer* ClientPawn(int32 client) const { return FindClientCopy(client, ServerPawn(client)); }

    // A sample weapon held by player 0 in the slot, drawn on the server and on the player's client;
    // each machine has its item (with ammunition stacks) and its active-actor slot.
    template <typename T>
    T* HoldSampleWeapon(const char* path, uint8 slot, int32 reserve)
    {
        UClass* cls = LoadClass<AQWeapon>(nullptr, path);
        EXPECT_NE(cls, nullptr) << path;
        if (!cls) return nullptr;
        AQPawnPlayer* holder = ServerPawn(0);
        if (!holder->GetInventory()) holder->SpawnInventory();  // its copy reaches the client below
        FActorSpawnParameters params;
        params.Owner = holder;
        params.Instigator = holder;
        params.bNoFail = true;
        T* weapon = Cast<T>(ServerWorld()->SpawnActor(cls, nullptr, nullptr, params));
        EXPECT_NE(weapon, nullptr);
        if (!weapon) return nullptr;
        GiveItem(holder, weapon, slot, reserve);
        EXPECT_TRUE(weapon->ActivateItem(holder, slot, true));
        TickFrames(5);
        T* copy = FindClientCopy(0, weapon);
        EXPECT_NE(copy, nullptr);
        AQPawnPlayer* clientHolder = ClientPawn(0);
        EXPECT_NE(clientHolder, nullptr);
        if (!copy || !clientHolder || !clientHolder->GetInventory()) return nullptr;
        GiveItem(clientHolder, copy, slot, reserve);
        EXPECT_TRUE(copy->ActivateItem(clientHolder, slot, true));
        return weapon;
    }
    void GiveItem(AQPawnPlayer* holder, AQWeapon* weapon, uint8 slot, int32 reserve)
    {
        AQInventory* inventory = holder->GetInventory();
        ASSERT_NE(inventory, nullptr);
        UQInventoryItem_Weapon* item = NewObject<UQInventoryItem_Weapon>(inventory);
        item->m_ammoItem = UQInventoryItem_Ammo::StaticClass();
        item->m_itemCount = 1;
        inventory->m_inventoryItems.Add(item);
        if (reserve > 0)
        {
            UQInventoryItem_Ammo* ammo = NewObject<UQInventoryItem_Ammo>(inventory);
            ammo->m_itemCount = reserve;
            inventory->m_inventoryItems.Add(ammo);
        }
        weapon->SetInventoryItem(item);
        item->SetItemActor(weapon);
        inventory->SetActiveItemActor(slot, weapon);
    }
    // A zombie target under an AI controller, in the holder's line of sight at the distance.
    AQSampleShotTarget* SpawnTargetAhead(float distance)
    {
        FVector eyes;
        FRotator ignored;
        ServerPawn(0)->GetActorEyesViewPoint(eyes, ignored);
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQSampleShotTarget* target =
            ServerWorld()->SpawnActor<AQSampleShotTarget>(AQSampleShotTarget::StaticClass(), eyes + FVector(distance, 0.0f, 0.0f), FRotator::ZeroRotator, params);
        target->SetActorLocation(eyes + FVector(distance, 0.0f, 0.0f));
        if (UCharacterMovementComponent* movement = target->GetCharacterMovement()) movement->GravityScale = 0.0f;
        AQAIController* controller = ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        controller->Possess(target);
        return target;
    }
public:
    void ShootOnceAtATarget(const char* path, int32 expectedHits)
    {
        StartServer(2);
        AQWeapon* weapon = HoldSampleWeapon<AQWeapon>(path, QIST_MainHand, 30);
        ASSERT_NE(weapon, nullptr);
        for (AQPawnPlayer* pawn : {ServerPawn(0), ClientPawn(0)})  // the test world has no floor
        {
            pawn->GetCharacterMovement()->GravityScale = 0.0f;
            pawn->GetCharacterMovement()->Velocity = FVector::ZeroVector;
        }
        AQSampleShotTarget* target = SpawnTargetAhead(250.0f);
        AdvanceSeconds(1.0f);  // past the shotgun's refire interval since it was drawn
        AQWeapon* own = FindClientCopy(0, weapon);
        ASSERT_TRUE(own && FindClientCopy(0, target));
        ClientPawn(0)->SetActorLocation(ServerPawn(0)->GetActorLocation());  // the client stands where the server has it
        ClientController(0)->SetControlRotation(FRotator::ZeroRotator);
        // drawn empty, each side started reloading; the magazine is full now
        for (AQWeapon* side : {own, weapon})
        {
            UQWeaponComponentAmmo* ammo = side->GetAmmoComponent();
            ammo->CancelReload();
            ammo->SetAmmoInMagazine(5, false);
        }
        EXPECT_TRUE(ClientPawn(0)->StartFire(QFT_Primary));
        ClientPawn(0)->StopFire(QFT_Primary);
        TickFrames(5);
        EXPECT_EQ(own->GetAmmoInMagazine(), 4);
        EXPECT_EQ(target->m_damageTaken.Num(), expectedHits);
        for (float damage : target->m_damageTaken) EXPECT_GT(damage, 0.0f);
        EXPECT_EQ(weapon->GetActiveShootingComponent()->m_shotImpactedData.m_hitResult.GetActor(), target);
        EXPECT_EQ(m_log.Count("Rejected RPC ServerNotifyHit"), 0);
    }

protected:
    UQActionQueueComponent* ClientQueue() const { return Cast<AQPlayerController>(ClientController(0))->m_actionQueueComponent; }
};

TEST_F(BP_SampleWeaponsTest, TheSampleWeaponsRegisterTheirComponentsAndPickTheActiveOnesWhenDrawn)
{
    StartServer(0);
    UClass* rifleClass = LoadClass<AQWeapon>(nullptr, RiflePath);
    UClass* macheteClass = LoadClass<AQWeapon>(nullptr, MachetePath);
    ASSERT_NE(rifleClass, nullptr);
    ASSERT_NE(macheteClass, nullptr);
    EXPECT_TRUE(rifleClass->IsChildOf(ABP_SampleRifle::StaticClass()));
    ABP_SampleRifle* rifle = Cast<ABP_SampleRifle>(ServerWorld()->SpawnActor(rifleClass, nullptr, nullptr, FActorSpawnParameters()));
    ABP_SampleMachete* machete = Cast<ABP_SampleMachete>(ServerWorld()->SpawnActor(macheteClass, nullptr, nullptr, FActorSpawnParameters()));
    ASSERT_TRUE(rifle && machete);
    EXPECT_EQ(rifle->GetBlueprintName(), FString("BP_SampleRifle"));
    EXPECT_EQ(rifle->GetWeaponComponents(),
              (TArray<UQWeaponComponent*>{rifle->m_ammo, rifle->m_damageSettings, rifle->m_shooting, rifle->m_crosshair}));
    EXPECT_EQ(rifle->m_cachedRPGDamageType, FName("SomeDamage"));
    EXPECT_EQ(rifle->GetWeaponConditions(), 1u);
    EXPECT_EQ(machete->GetWeaponConditions(), 130u);
    ASSERT_EQ(machete->m_melee->m_meleeAttackDefinitions.Num(), 2);
    UQMeleeAttackBase* slash = machete->m_melee->GetMeleeAttackByName(FName("Slash"));
    ASSERT_NE(slash, nullptr);
    EXPECT_EQ(slash->GetOuter(), machete->m_melee);  // each machete has its own attack
    UQMeleeAttackBase* backstab = machete->m_melee->GetMeleeAttackByName(FName("Backstab"));
    ASSERT_NE(backstab, nullptr);
    EXPECT_TRUE(backstab->IsA(UBP_SampleMacheteBackstab::StaticClass()));
    EXPECT_EQ(backstab->GetOuter(), machete->m_melee);
    // the melee tables' rows of the machete
    EXPECT_FALSE(machete->m_melee->m_weaponDataTableRow.m_stopOnFirstHit);
    EXPECT_FLOAT_EQ(machete->m_melee->m_weaponDataTableRow.m_weaponLength, 120.0f);

    EXPECT_EQ(rifle->GetActiveShootingComponent(), nullptr);
    rifle->OnWeaponActivated();
    machete->OnWeaponActivated();
    EXPECT_EQ(rifle->GetActiveShootingComponent(), rifle->m_shooting);
    EXPECT_EQ(machete->GetActiveMeleeComponent(), machete->m_melee);
    EXPECT_EQ(machete->GetActiveThrowingComponent(), machete->m_throwing);
    EXPECT_TRUE(machete->ThrowsProjectile());
    EXPECT_EQ(rifle->GetMaxAmmoInMagazine(), 30);

    UClass* shotgunClass = LoadClass<AQWeapon>(nullptr, ShotgunPath);
    ASSERT_NE(shotgunClass, nullptr);
    ABP_SampleShotgun* shotgun = Cast<ABP_SampleShotgun>(ServerWorld()->SpawnActor(shotgunClass, nullptr, nullptr, FActorSpawnParameters()));
    ASSERT_NE(shotgun, nullptr);
    EXPECT_EQ(shotgun->GetWeaponComponents(), (TArray<UQWeaponComponent*>{shotgun->m_ammo, shotgun->m_damageSettings, shotgun->m_shooting}));
    shotgun->OnWeaponActivated();
    EXPECT_EQ(shotgun->GetActiveShootingComponent(), shotgun->m_shooting);
    EXPECT_EQ(shotgun->m_shooting->GetNumberOfTraces(), 8);
    EXPECT_TRUE(shotgun->m_shooting->CanFireDuringReload());
}

TEST_F(BP_SampleWeaponsTest, TheHoldersClientShootsAndReloadsAnEmptyMagazineOnBothSides)
{
    StartServer(2);
    ABP_SampleRifle* rifle = HoldSampleWeapon<ABP_SampleRifle>(RiflePath, QIST_MainHand, 60);
    ASSERT_NE(rifle, nullptr);
    ABP_SampleRifle* own = FindClientCopy(0, rifle);
    ABP_SampleRifle* other = FindClientCopy(1, rifle);
    ASSERT_TRUE(own && other);
    EXPECT_EQ(own->GetActiveShootingComponent(), own->m_shooting);

    // a loaded magazine: the holder's client decides the shot (through its action queue)
    own->m_ammo->SetAmmoInMagazine(10, false);
    EXPECT_TRUE(ClientPawn(0)->StartFire(QFT_Primary));
    EXPECT_EQ(own->m_shooting->GetShotRequests(), 1);
    EXPECT_EQ(own->m_shooting->GetLastFireInput(), QFT_Primary);
    EXPECT_EQ(rifle->m_shooting->GetShotRequests(), 0);
    ClientPawn(0)->StopFire(QFT_Primary);
    TickFrames(3);

    // an empty magazine with a reserve: a reload here and on the server, nothing fired
    own->m_ammo->SetAmmoInMagazine(0, false);
    EXPECT_TRUE(ClientPawn(0)->StartFire(QFT_Primary));
    EXPECT_EQ(own->m_shooting->GetShotRequests(), 1);
    EXPECT_TRUE(own->IsReloading());
    TickFrames(3);
    EXPECT_EQ(rifle->m_ammo->GetReloadStarts(), 1);
    EXPECT_TRUE(rifle->IsReloading());
    EXPECT_EQ(other->m_ammo->GetReloadStarts(), 0);
}

TEST_F(BP_SampleWeaponsTest, TheOffHandsSecondaryInputSwingsAsItsPrimaryAttack)
{
    StartServer(2);
    ABP_SampleMachete* machete = HoldSampleWeapon<ABP_SampleMachete>(MachetePath, QIST_OffHand, 0);
    ASSERT_NE(machete, nullptr);
    ABP_SampleMachete* own = FindClientCopy(0, machete);
    ASSERT_NE(own, nullptr);
    // the pawn's melee trait, which its blueprint brings in play, runs the swing
    UQTrait_Melee* trait = NewObject<UQTrait_Melee>(ClientPawn(0), UQTrait_Melee::StaticClass(), FName("MeleeTrait"));
    trait->m_name = FName("QTrait_Melee");
    ClientPawn(0)->m_traits.Add(trait);
    ClientPawn(0)->m_traitMeleeName = trait->m_name;
    trait->RegisterComponent();
    ASSERT_TRUE(ClientPawn(0)->StartFire(QFT_Secondary));
    EXPECT_EQ(own->m_melee->GetMeleeBegins(), 1);
    EXPECT_EQ(own->m_melee->GetCurrentAttackInputType(), QFT_Primary);
    EXPECT_EQ(own->m_melee->GetCurrentAttack(), own->m_melee->GetMeleeAttackByName(FName("Slash")));

    own->m_melee->CancelMelee();
    own->m_weaponType = QWT_Melee_Fists;  // fists keep both inputs
    ClientPawn(0)->StartFire(QFT_Secondary);
    EXPECT_EQ(own->m_melee->GetCurrentAttackInputType(), QFT_Secondary);
}

TEST_F(BP_SampleWeaponsTest, ABrokenMacheteAsksForTheRepairWhileTheKitIsThere)
{
    StartServer(2);
    ABP_SampleMachete* machete = HoldSampleWeapon<ABP_SampleMachete>(MachetePath, QIST_MainHand, 0);
    ASSERT_NE(machete, nullptr);
    ABP_SampleMachete* own = FindClientCopy(0, machete);
    AQPawnPlayer* pawn = ClientPawn(0);
    ASSERT_TRUE(own && pawn);
    AQInventory* inventory = pawn->GetInventory();
    inventory->m_defaultRepairResource = UQSampleRepairKit::StaticClass();
    UQSampleRepairKit* kit = NewObject<UQSampleRepairKit>(inventory, UQSampleRepairKit::StaticClass());
    kit->m_itemCount = 1;
    inventory->m_inventoryItems.Add(kit);
    Cast<UQInventoryItem_Weapon>(own->GetInventoryItem())->SetCurrentDurabilityPercentage(0.004f, false);  // 0.4 of 100 points
    ASSERT_LT(own->m_durability->CalcCurrentDurability(), UQWeaponComponentDurability::BrokenDurability);

    const int32 before = pawn->m_repairProcessEvents;
    pawn->StartFire(QFT_Primary);
    EXPECT_EQ(pawn->m_repairProcessEvents, before + 1);
    EXPECT_EQ(own->m_melee->GetMeleeBegins(), 0);

    inventory->m_inventoryItems.Remove(kit);  // without the kit it swings
    pawn->StartFire(QFT_Primary);
    EXPECT_EQ(pawn->m_repairProcessEvents, before + 1);
    EXPECT_EQ(own->m_melee->GetMeleeBegins(), 1);
}

TEST_F(BP_SampleWeaponsTest, AnAimedMacheteIsThrownAndAThrowQueuedDuringTheThrowWaitsForIt)
{
    StartServer(2);
    ABP_SampleMachete* machete = HoldSampleWeapon<ABP_SampleMachete>(MachetePath, QIST_MainHand, 0);
    ASSERT_NE(machete, nullptr);
    ABP_SampleMachete* own = FindClientCopy(0, machete);
    AQPawnPlayer* pawn = ClientPawn(0);
    ASSERT_TRUE(own && pawn);
    UQActionQueueComponent* queue = ClientQueue();
    ASSERT_NE(queue, nullptr);
    pawn->m_isAiming = true;

    pawn->StartFire(QFT_Primary);
    EXPECT_EQ(own->m_throwing->GetThrowState(), QTHS_Started);
    EXPECT_EQ(own->m_melee->GetMeleeBegins(), 0);
    pawn->StartFire(QFT_Primary);  // while the first one flies
    ASSERT_TRUE(queue->HasPendingAction());
    FQQueuedAction reload;
    reload.m_type = QQA_Reload;
    reload.m_target = own;
    queue->QueueAction(reload);  // a reload is refused while throwing; the throw stays pending
    EXPECT_EQ(queue->GetPendingAction().m_type, QQA_Throw);
    AdvanceSeconds(0.3f);
    // the machete itself flew: it rides on its projectile and nothing was consumed
    EXPECT_EQ(own->m_throwing->GetThrowState(), QTHS_Released);
    EXPECT_TRUE(queue->HasPendingAction());
    EXPECT_EQ(machete->m_throwing->GetThrowState(), QTHS_Released) << "the server threw it too";

    // the release ended the aiming; aimed and drawn again, the pending throw runs
    EXPECT_FALSE(pawn->IsAiming());
    pawn->m_isAiming = true;
    own->EquipItemStateChanged.Broadcast(IES_Activated);
    Tick();
    EXPECT_EQ(own->m_throwing->GetThrowState(), QTHS_Started);
    EXPECT_FALSE(queue->HasPendingAction());
}

// The holder's client pulls the trigger once at a zombie 250 units ahead; the server damages it by
// the hits it believes.
TEST_F(BP_SampleWeaponsTest, TheHoldersClientHitsWithTheSampleRifleAndTheServerDamages) { ShootOnceAtATarget(RiflePath, 1); }

// every pellet of the 6-degree fan hits at 250
TEST_F(BP_SampleWeaponsTest, TheHoldersClientHitsWithEveryPelletOfTheSampleShotgunAndTheServerDamages) { ShootOnceAtATarget(ShotgunPath, 8); }

TEST_F(BP_SampleWeaponsTest, TheHoldersClientSlashesAnAIPawnAlongTheMachetesCurveAndTheServerDamagesItOnce)
{
    StartServer(2);
    ABP_SampleMachete* machete = HoldSampleWeapon<ABP_SampleMachete>(MachetePath, QIST_MainHand, 0);
    ASSERT_NE(machete, nullptr);
    for (AQPawnPlayer* pawn : {ServerPawn(0), ClientPawn(0)})  // the test world has no floor
        pawn->GetCharacterMovement()->SetMovementMode(MOVE_None);
    AQSampleShotTarget* target = SpawnTargetAhead(100.0f);
    target->GetCharacterMovement()->SetMovementMode(MOVE_None);
    TickFrames(5);
    ABP_SampleMachete* own = FindClientCopy(0, machete);
    ABP_SampleMachete* other = FindClientCopy(1, machete);
    ASSERT_TRUE(own && other && FindClientCopy(0, target));
    ClientPawn(0)->SetActorLocation(ServerPawn(0)->GetActorLocation());  // the client stands where the server has it
    ClientController(0)->SetControlRotation(FRotator::ZeroRotator);
    UQTrait_Melee* trait = NewObject<UQTrait_Melee>(ClientPawn(0), UQTrait_Melee::StaticClass(), FName("MeleeTrait"));
    trait->m_name = FName("QTrait_Melee");
    ClientPawn(0)->m_traits.Add(trait);
    ClientPawn(0)->m_traitMeleeName = trait->m_name;
    trait->RegisterComponent();
    int32 othersImpacts = 0;
    other->m_melee->OnMeleeImpacted.AddLambda([&](const FHitResult&) { ++othersImpacts; });
    const float durability = machete->m_durability->CalcCurrentDurability();

    ASSERT_TRUE(ClientPawn(0)->StartFire(QFT_Primary));
    ClientPawn(0)->StopFire(QFT_Primary);
    const UQMeleeAttack* slash = Cast<UQMeleeAttack>(own->m_melee->GetCurrentAttack());
    ASSERT_NE(slash, nullptr);
    EXPECT_TRUE(slash->IsA(UBP_SampleMacheteSlash::StaticClass()));
    AdvanceSeconds(1.0f);  // the whole swing and its tail

    EXPECT_GT(slash->GetElapsedTime(), slash->GetSwingEndTime()) << "the swing ran its curve";
    ASSERT_EQ(target->m_damageTaken.Num(), 1) << "one hit per actor and swing";
    EXPECT_GT(target->m_damageTaken[0], 0.0f);
    EXPECT_LT(machete->m_durability->CalcCurrentDurability(), durability) << "the server wore its weapon";
    EXPECT_EQ(m_log.Count("Rejected RPC ServerProcessHitResult"), 0);
    EXPECT_EQ(m_log.Count("Rejected RPC ServerOnMeleeStarted"), 0);
    EXPECT_GE(othersImpacts, 1) << "the other client hears of the hit";
    EXPECT_EQ(own->m_melee->GetMeleeComponentState(), QMCS_Idle);
}
