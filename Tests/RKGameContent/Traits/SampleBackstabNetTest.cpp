// The sample machete's backstab over the loopback server, with the sample game mode's player pawns and
// the sample zombie: the player standing behind the zombie presses fire on its own machine, the melee
// component picks the backstab, the server checks and starts the attacker's trait, both pawns align on
// every machine, the server deals the damage once and the pair ends on the server and both clients.
#include "Components/SkeletalMeshComponent.h"
#include "CoreGame/QWorldSettings.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/GameMode.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Pawn/QPawnPlayer.h"
#include "Pawns/BP_SampleZombieBase.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Online/QBeaconManager.h"
#include "TestUtilities/NetTestFixture.h"
#include "TestUtilities/TestGeometry.h"
#include "Trait/QTrait_AlignedMeleeAttack_Victim.h"
#include "Traits/BP_SampleAlignedAttack.h"
#include "Weapons/BP_SampleMachete.h"
#include "Weapons/Components/QWeaponComponentDurability.h"
#include "Weapons/Components/QWeaponComponentMelee.h"
#include "RKGame/TestSupport/WorldSettingsTestSupport.h"

#include <gtest/gtest.h>

namespace
{
constexpr const char* BackstabGameModePath = "/Game/Blueprints/Game/BP_SampleGameInfo.BP_SampleGameInfo_C";
constexpr const char* BackstabZombiePath = "/Game/Blueprints/Pawns/BP_SampleZombie.BP_SampleZombie_C";
constexpr const char* BackstabMachetePath = "/Game/Blueprints/Weapons/BP_SampleMachete.BP_SampleMachete_C";
// the zombie faces +X; the player stands behind it, looking the same way
const FVector BackstabZombieSpot(0.0f, 0.0f, 0.0f);
const FVector BackstabPlayerSpot(-150.0f, 0.0f, 0.0f);
const FVector BackstabOnlookerSpot(1500.0f, 1500.0f, 0.0f);
}  // namespace

class SampleBackstabNetTest : public FNetTestFixture
{
protected:
    static constexpr int32 Player = 0;    // client index of the attacking player
    static constexpr int32 Onlooker = 1;  // client index of the other player
    static constexpr int32 NumMachines = 3;  // the server, then the clients

    void SetUp() override
    {
        FNetTestFixture::SetUp();
        m_useGameMode = true;
        // each client world is reachable at the host the server sees its connection come from, as
        // separate machines are: an honest client names its own beacon host
        AQBeaconManager::SetLocalAddressResolver([this](const UWorld* world) {
            for (int32 i = 0; i < NumClients(); ++i)
            {
                UNetConnection* connection = ServerConnectionOf(i);
                if (ClientWorld(i) == world && connection) return connection->GetRemoteHost();
            }
            return FString();
        });
        LogQTrait.SetVerbosity(ELogVerbosity::Verbose);
    }
    void TearDown() override
    {
        LogQTrait.ResetVerbosity();
        FNetTestFixture::TearDown();
    }
    FString Warnings() const { return FString::Join(m_log.Texts(nullptr, ELogVerbosity::Warning), "\n"); }
    FString Trace() const { return FString::Join(m_log.Texts("LogQTrait"), "\n"); }
    void PopulateWorld(UWorld* world, bool bServer) override
    {
        AddTestFloor(*world->PersistentLevel);
        if (!bServer) return;
        AQWorldSettings* settings = SpawnTestWorldSettings(*world, LoadClass<AGameMode>(nullptr, BackstabGameModePath));
        ASSERT_NE(settings, nullptr);
        ASSERT_NE(settings->DefaultGameMode.Get(), nullptr);
    }

    AQPawn* ServerPawn(int32 client) const { return Cast<AQPawn>(ServerControllerOf(client)->GetPawn()); }
    AQPawn* OwnPawn(int32 client) const { return Cast<AQPawn>(ClientController(client)->GetPawn()); }
    template <typename T>
    T* On(int32 machine, T* serverActor) const
    {
        return machine == 0 ? serverActor : FindClientCopy(machine - 1, serverActor);
    }
    static UBP_SampleAlignedAttack* AttackerTrait(const AQPawn* pawn)
    {
        return pawn ? Cast<UBP_SampleAlignedAttack>(pawn->GetTraitByName(pawn->m_traitAlignedAttackAttackerName)) : nullptr;
    }
    static UQTrait_AlignedMeleeAttack_Victim* VictimTrait(const AQPawn* pawn)
    {
        return pawn ? Cast<UQTrait_AlignedMeleeAttack_Victim>(pawn->GetTraitByName(pawn->m_traitAlignedAttackVictimName)) : nullptr;
    }

    // The player's pawn at the spot on the server and its own machine, looking along +X.
    void Place(int32 client, const FVector& spot)
    {
        AQPawn* server = ServerPawn(client);
        AQPawn* own = OwnPawn(client);
        ASSERT_TRUE(server && own);
        const FVector at(spot.X, spot.Y, server->GetActorLocation().Z);
        for (AQPawn* pawn : {server, own}) pawn->SetActorLocationAndRotation(at, FRotator::ZeroRotator);
        ServerControllerOf(client)->SetControlRotation(FRotator::ZeroRotator);
        ClientController(client)->SetControlRotation(FRotator::ZeroRotator);
    }
    // The sample machete drawn in the player's main hand, on the server and on the player's machine.
    void GiveMachete()
    {
        UClass* cls = LoadClass<AQWeapon>(nullptr, BackstabMachetePath);
        ASSERT_NE(cls, nullptr);
        AQPawn* holder = ServerPawn(Player);
        if (!holder->GetInventory()) holder->SpawnInventory();
        FActorSpawnParameters params;
        params.Owner = holder;
        params.Instigator = holder;
        params.bNoFail = true;
        m_machete = Cast<ABP_SampleMachete>(ServerWorld()->SpawnActor(cls, nullptr, nullptr, params));
        ASSERT_NE(m_machete, nullptr);
        GiveItem(holder, m_machete);
        ASSERT_TRUE(m_machete->ActivateItem(holder, QIST_MainHand, true));
        TickFrames(5);
        ABP_SampleMachete* copy = FindClientCopy(Player, m_machete);
        AQPawn* own = OwnPawn(Player);
        ASSERT_TRUE(copy && own && own->GetInventory());
        GiveItem(own, copy);
        ASSERT_TRUE(copy->ActivateItem(own, QIST_MainHand, true));
        // the onlooker's copy is drawn too, as the equip state runs on every machine's copy
        ABP_SampleMachete* seen = FindClientCopy(Onlooker, m_machete);
        ASSERT_NE(seen, nullptr);
        seen->ActivateComponentMelee(seen->m_melee);
        seen->SetActivatedState();
    }
    static void GiveItem(AQPawn* holder, AQWeapon* weapon)
    {
        AQInventory* inventory = holder->GetInventory();
        UQInventoryItem_Weapon* item = NewObject<UQInventoryItem_Weapon>(inventory);
        inventory->m_inventoryItems.Add(item);
        weapon->SetInventoryItem(item);
        item->SetItemActor(weapon);
        inventory->SetActiveItemActor(QIST_MainHand, weapon);
    }
    // Two players (the onlooker far off), the machete in the attacker's hand, the zombie before it
    // facing away; the zombie's own grab is out of the way.
    void StartBackstabWorld()
    {
        StartServer(2);
        TickFrames(10);
        ASSERT_NE(ServerPawn(Player), nullptr);
        ASSERT_NE(ServerPawn(Onlooker), nullptr);
        Place(Player, BackstabPlayerSpot);
        Place(Onlooker, BackstabOnlookerSpot);
        GiveMachete();
        UClass* zombieClass = LoadClass<ABP_SampleZombieBase>(nullptr, BackstabZombiePath);
        ASSERT_NE(zombieClass, nullptr);
        FActorSpawnParameters params;
        params.bNoFail = true;
        const FVector at = BackstabZombieSpot + FVector(0.0f, 0.0f, ServerPawn(Player)->GetActorLocation().Z);
        const FRotator facing = FRotator::ZeroRotator;
        m_zombie = Cast<ABP_SampleZombieBase>(ServerWorld()->SpawnActor(zombieClass, &at, &facing, params));
        ASSERT_NE(m_zombie, nullptr);
        m_zombie->m_grabReach = 0.0f;
        TickFrames(10);
        for (int32 machine = 0; machine < NumMachines; ++machine)
        {
            m_players[machine] = On(machine, ServerPawn(Player));
            m_zombies[machine] = On<AQPawn>(machine, m_zombie);
            ASSERT_TRUE(m_players[machine].IsValid() && m_zombies[machine].IsValid()) << machine;
            ASSERT_NE(AttackerTrait(m_players[machine].Get()), nullptr) << machine;
            ASSERT_NE(VictimTrait(m_zombies[machine].Get()), nullptr) << machine;
        }
    }
    // Ticks for seconds, noting on each machine what the pair did.
    void Run(float seconds)
    {
        const float until = ServerWorld()->GetTimeSeconds() + seconds;
        while (ServerWorld()->GetTimeSeconds() < until - 1e-4f)
        {
            Tick();
            for (int32 machine = 0; machine < NumMachines; ++machine)
            {
                const AQPawn* player = m_players[machine].Get();
                const AQPawn* zombie = m_zombies[machine].Get();
                const UBP_SampleAlignedAttack* attack = AttackerTrait(player);
                const UQTrait_AlignedMeleeAttack_Victim* victim = VictimTrait(zombie);
                if (!attack || !victim || !zombie) continue;
                if (attack->IsTraitRunning()) m_attackRan[machine] = true;
                if (victim->IsTraitRunning()) m_victimRan[machine] = true;
                if (attack->IsTraitRunning() && attack->m_isVictimAttached)
                {
                    m_attached[machine] = true;
                    // aligned: the attacker on its spot behind the zombie, facing it
                    const float distance = FVector::Dist2D(player->GetActorLocation(), zombie->GetActorLocation());
                    const float yaw = FRotator::NormalizeAxis(player->GetActorRotation().Yaw - zombie->GetActorRotation().Yaw);
                    m_closestAttached[machine] = FMath::Min(m_closestAttached[machine], distance);
                    m_worstYawAttached[machine] = FMath::Max(m_worstYawAttached[machine], FMath::Abs(yaw));
                    if (zombie->GetMesh()->GetAttachParent() == player->GetMesh()) m_meshAttached[machine] = true;
                }
            }
        }
    }

    ABP_SampleZombieBase* m_zombie = nullptr;
    ABP_SampleMachete* m_machete = nullptr;
    TWeakObjectPtr<AQPawn> m_players[NumMachines];
    TWeakObjectPtr<AQPawn> m_zombies[NumMachines];
    bool m_attackRan[NumMachines] = {};
    bool m_victimRan[NumMachines] = {};
    bool m_attached[NumMachines] = {};
    bool m_meshAttached[NumMachines] = {};
    float m_closestAttached[NumMachines] = {1e9f, 1e9f, 1e9f};
    float m_worstYawAttached[NumMachines] = {};
};

TEST_F(SampleBackstabNetTest, ThePlayersBackstabAlignsBothPawnsDealsItsDamageOnTheServerAndEndsEverywhere)
{
    StartBackstabWorld();
    const float zombieHealth = m_zombie->GetHealth();
    ASSERT_GT(zombieHealth, 0.0f);
    const float durability = m_machete->m_durability->CalcCurrentDurability();

    AQPawn* own = OwnPawn(Player);
    own->SetActorLocation(ServerPawn(Player)->GetActorLocation());  // the client stands where the server has it
    ASSERT_TRUE(own->StartFire(QFT_Primary));
    own->StopFire(QFT_Primary);
    Run(3.0f);

    for (int32 machine = 0; machine < NumMachines; ++machine)
    {
        SCOPED_TRACE(machine);
        EXPECT_TRUE(m_attackRan[machine]) << "the attacker's half ran";
        EXPECT_TRUE(m_victimRan[machine]) << "the victim's half ran";
        EXPECT_TRUE(m_attached[machine]) << "the pair came together\n" << *Trace();
        EXPECT_TRUE(m_meshAttached[machine]) << "the zombie's mesh went to the attacker's";
        // every machine brings the capsules together (within the reach threshold): the attacker's own
        // by its walk, the server by placing its copy where it computes the spot
        EXPECT_LT(m_closestAttached[machine], 2.0f * 34.0f + 40.0f);
        EXPECT_LT(m_worstYawAttached[machine], 10.0f);
        const AQPawn* player = m_players[machine].Get();
        ASSERT_NE(player, nullptr);
        EXPECT_FALSE(AttackerTrait(player)->IsTraitRunning()) << "the attack ended";
        if (const AQPawn* zombie = m_zombies[machine].Get()) { EXPECT_FALSE(VictimTrait(zombie)->IsTraitRunning()); }
    }
    EXPECT_TRUE(m_zombie->IsDead()) << "the backstab takes the zombie's whole health";
    EXPECT_FLOAT_EQ(m_zombie->GetHealth(), 0.0f);
    EXPECT_LT(m_machete->m_durability->CalcCurrentDurability(), durability) << "the server wore the machete";
    EXPECT_EQ(m_log.Count("Rejected RPC"), 0) << "the player's machine only sent what the server takes\n" << *Warnings();
    EXPECT_EQ(m_log.Count("AlignedMeleeAttack cancelling due to lack of victim!"), 0) << *Warnings();
}
