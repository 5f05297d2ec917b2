/*
 * Builds telemetry records from live game objects, replacing names with CRCs and reading state off
 * pawns, player states and the world. The player records first resolve the actor to a player pawn,
 * test what they need and then write, so a refusal comes before the output is touched.
 * FillPlayerInfo is the widest path: it combines FillPosition, the identifier helpers and
 * FillInventoryInfo. Nothing is kept between calls, and a zero CRC or id stands for a missing one.
 */
#include "Analytics/QAnalytics.h"

#include "AI/Pawns/QPawnAI.h"
#include "Core/Hash/Crc.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "Inventory/QEquippableActor.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "RPG/QSkillsComponent.h"
#include "Online/OnlineSubsystem.h"
#include "Pawn/Component/QHealthComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "Statistics/QStatistics.h"
#include "Vehicle/QVehicle.h"

#include <cstring>

DEFINE_LOG_CATEGORY(LogQAnalytics);

namespace
{
constexpr float AnalyticsPi = 3.1415927f;
constexpr float OneOver180 = 0.0055555557f;

uint32 HashText(const FString& text)
{
    // Empty text is answered here without hashing, so callers can test a CRC against 0 to see that
    // there was no usable name. The hash ignores case: "Axe" and "axe" give the same value.
    return text.IsEmpty() ? 0u : FCrc::StrCrc32Lower(text);
}

FVector RootLocationOf(const AActor* actor)
{
    const USceneComponent* root = actor ? actor->GetRootComponent() : nullptr;
    return root ? root->GetComponentLocation() : FVector::ZeroVector;
}

// The driver of a vehicle. Vehicles have no seats yet (they come with the vehicles area), so none.
const AQPawnPlayer* GetVehicleDriver(const AQVehicle* vehicle)
{
    (void)vehicle;
    return nullptr;
}

// The player pawn the record describes: the actor itself or a vehicle's driver (then r_vehicle).
const AQPawnPlayer* ResolvePlayerPawn(const AActor* actor, const AQVehicle*& r_vehicle)
{
    // Cleared first, so for a plain player pawn or an unrelated actor the caller reads null and
    // writes no vehicle CRC.
    r_vehicle = nullptr;
    if (const AQPawnPlayer* pawn = Cast<AQPawnPlayer>(actor)) return pawn;
    if (const AQVehicle* vehicle = Cast<AQVehicle>(actor))
    {
        r_vehicle = vehicle;
        return GetVehicleDriver(vehicle);
    }
    return nullptr;
}

void FillPosition(const AQPawnPlayer& pawn, const UWorld& world, FQAnalyticsPositionData& r_out)
{
    r_out.m_worldTime = world.GetTimeSeconds();
    r_out.m_mapCrc = QAnalytics::Crc32FromObject(&world);
    const USceneComponent* root = pawn.GetRootComponent();
    r_out.m_location = root ? root->GetComponentLocation() : FVector::ZeroVector;
    r_out.m_rotation = QAnalytics::MakeRotationMatrix(root ? root->GetComponentRotation() : FRotator::ZeroRotator);
}

void GetInventoryItems(const AQPawnPlayer& pawn, TArray<UQInventoryItem*>& r_items)
{
    if (const AQInventory* inventory = pawn.GetInventory()) inventory->GetItems(r_items);
}

AActor* GetActiveItemActor(const AQPawnPlayer& pawn, uint8 slotType)
{
    const AQInventory* inventory = pawn.GetInventory();
    return inventory ? inventory->GetActiveItemActor(slotType) : nullptr;
}

bool ContainsSkel(const FString& text)
{
    return text.Contains("SKEL_", ESearchCase::IgnoreCase);
}
}  // namespace

namespace QAnalytics
{
/*
 * Identifiers
 */
uint32 Crc32FromLowerCaseString(const FString& text)
{
    const uint32 crc = HashText(text);
    UE_LOG(LogQAnalytics, Verbose, "[QAnalytics Crc32FromLowerCaseString] String: %s, Crc32: %u", *text.ToLower(), crc);
    return crc;
}

uint32 Crc32FromName(FName name)
{
    return HashText(name.GetPlainNameString());
}

uint32 Crc32FromObject(const UObject* object)
{
    FString text;
    if (object)
    {
        const UClass* cls = object->GetClass();
        const FString className = cls->GetName();
        const FString ownName = object->GetName();
        // These objects are told apart by their own name: the class name of a map's world would be
        // the same for all maps. Other objects are grouped by class, so two instances of one
        // Blueprint share a CRC.
        const bool identifiedByOwnName = object->IsA<UWorld>() || object->IsA<ULevel>() || object->IsA<UClass>();
        // The skeleton test comes first and covers both names, so a skeleton class passed as the
        // object itself also ends with empty text and thus 0.
        if (ContainsSkel(className) || ContainsSkel(ownName)) text.Empty();
        else if (identifiedByOwnName) text = ownName;
        else if (!cls->IsNative()) text = className;
        // Nine is the length of "Default__": "Default__BP_Axe_C" becomes "BP_Axe_C" and hashes
        // like the class it belongs to.
        if (text.StartsWith("Default__", ESearchCase::IgnoreCase)) text = text.RightChop(9);
    }
    const uint32 crc = HashText(text);
    UE_LOG(LogQAnalytics, Verbose, "[QAnalytics Crc32FromObject] String: %s, Crc32: %u", *text.ToLower(), crc);
    return crc;
}

uint64 GetPlayerUniqueId64(const AActor* actor)
{
    const APlayerState* playerState = nullptr;
    if (const APawn* pawn = Cast<APawn>(actor)) playerState = pawn->PlayerState;
    else if (const AController* controller = Cast<AController>(actor)) playerState = controller->PlayerState;
    // Any actor that is neither a pawn nor a controller arrives here with a null player state and
    // gets 0. The validity test must precede the dereference of the id below.
    if (!playerState || !playerState->UniqueId.IsValid()) return 0;
    const FUniqueNetId* id = playerState->UniqueId.GetUniqueNetId().Get();
    uint64 result = 0;
    // a shorter id fills only its own bytes; the rest stay zero
    std::memcpy(&result, id->GetBytes(), static_cast<size_t>(FMath::Clamp(id->GetSize(), 0, 8)));
    return result;
}

uint64 GetLocalPlayerUniqueId64()
{
    IOnlineSubsystem* subsystem = IOnlineSubsystem::Get();
    IOnlineIdentityPtr identity = subsystem ? subsystem->GetIdentityInterface() : nullptr;
    TSharedPtr<const FUniqueNetId> id = identity ? identity->GetUniquePlayerId(0) : nullptr;
    if (!id || !id->IsValid()) return 0;
    uint64 result = 0;
    // The clamp keeps the copy inside the 8 bytes of result: a 17-byte id contributes its first 8
    // bytes, a 4-byte id leaves the upper bytes at zero.
    std::memcpy(&result, id->GetBytes(), static_cast<size_t>(FMath::Clamp(id->GetSize(), 0, 8)));
    return result;
}

/*
 * Records
 */
FMatrix MakeRotationMatrix(const FRotator& rotation)
{
    const float toRadians = AnalyticsPi * OneOver180;
    const float p = rotation.Pitch * toRadians, y = rotation.Yaw * toRadians, r = rotation.Roll * toRadians;
    // Just the cells that depend on an angle, plus their cosines, are written below, so the
    // default-constructed matrices have to start as identity. With yaw 90 and no pitch or roll,
    // row 0 of the result is about (0, -1, 0) and row 1 about (1, 0, 0).
    FMatrix yaw, pitch, roll;
    yaw.M[0][0] = FMath::Cos(y), yaw.M[0][1] = -FMath::Sin(y);
    yaw.M[1][0] = FMath::Sin(y), yaw.M[1][1] = FMath::Cos(y);
    pitch.M[0][0] = FMath::Cos(p), pitch.M[0][2] = -FMath::Sin(p);
    pitch.M[2][0] = FMath::Sin(p), pitch.M[2][2] = FMath::Cos(p);
    roll.M[1][1] = FMath::Cos(r), roll.M[1][2] = FMath::Sin(r);
    roll.M[2][1] = -FMath::Sin(r), roll.M[2][2] = FMath::Cos(r);
    return yaw * pitch * roll;
}

bool GetPlayerPositionData(const AActor* actor, FQAnalyticsPositionData& r_out)
{
    const AQVehicle* vehicle = nullptr;
    const AQPawnPlayer* pawn = ResolvePlayerPawn(actor, vehicle);
    const UWorld* world = pawn ? pawn->GetWorld() : nullptr;
    if (!world) return false;
    FillPosition(*pawn, *world, r_out);
    return true;
}

bool FillPlayerInfo(const AActor* actor, FQAnalyticsPlayerInfo& r_out)
{
    const AQVehicle* vehicle = nullptr;
    const AQPawnPlayer* pawn = ResolvePlayerPawn(actor, vehicle);
    if (!pawn) return false;
    const AQPlayerReplicationInfo* playerState = pawn->GetQPRI();
    if (!playerState) return false;
    const UQSkillsComponent* skillsComponent = pawn->m_skillsComponent;
    // All refusals stand above the first write to r_out. Keep new checks up here, because
    // SendPlayerDiedEvent sends its killer record even after a refused fill and counts on it being
    // untouched.
    if (!pawn->m_pawnHealth || !skillsComponent || skillsComponent->GetAllLearnedSkills().IsEmpty() || playerState->GetSelectedClassName().IsNone()) return false;
    TArray<UQInventoryItem*> items;
    GetInventoryItems(*pawn, items);
    if (items.IsEmpty()) return false;
    const UWorld* world = pawn->GetWorld();
    if (!world) return false;

    const AController* controller = pawn->GetController();
    r_out.m_totalPlayTime = controller ? UQStatistics::GetInstance()->GetTotalPlayTime(controller) : 0.0f;
    FillPosition(*pawn, *world, r_out.m_position);
    // The cast cuts the fraction off: 99.7 health is recorded as 99.
    r_out.m_health = static_cast<int32>(pawn->GetHealth());
    r_out.m_maxHealth = static_cast<int32>(pawn->GetMaxHealth());
    r_out.m_classCrc = Crc32FromLowerCaseString(playerState->GetSelectedClassName().ToString());
    // Skills and quests are appended, so the caller has to pass a fresh record or old entries stay
    // in it.
    for (const FString& skill : skillsComponent->GetAllLearnedSkills()) r_out.m_learnedSkillCrcs.Add(Crc32FromLowerCaseString(skill));
    r_out.m_level = playerState->GetLevel();
    r_out.m_xp = playerState->GetXP();
    r_out.m_aspAmount = pawn->GetAspAmount();
    r_out.m_offHandItemCrc = Crc32FromObject(GetActiveItemActor(*pawn, QIST_OffHand));
    r_out.m_mainHandItemCrc = Crc32FromObject(GetActiveItemActor(*pawn, QIST_MainHand));
    r_out.m_carriedActorCrc = Crc32FromObject(pawn->GetCarriedActor());
    if (vehicle) r_out.m_vehicleCrc = Crc32FromObject(vehicle);
    if (const AQPlayerController* player = Cast<AQPlayerController>(controller))
    {
        TArray<FName> quests;
        GetActiveQuestNames(player, quests);
        for (FName quest : quests)
        {
            // A CRC of 0 means the quest has no name, so it is left out of the list.
            if (const uint32 crc = Crc32FromName(quest)) r_out.m_activeQuestCrcs.Add(crc);
        }
    }
    // The player state and the items this call needs were already tested above, so it repeats
    // those checks on the same pawn.
    return FillInventoryInfo(pawn, r_out.m_inventory);
}

bool FillInventoryInfo(const AQPawnPlayer* pawn, FQAnalyticsInventoryInfo& r_out)
{
    if (!pawn || !pawn->GetQPRI()) return false;
    TArray<UQInventoryItem*> items;
    GetInventoryItems(*pawn, items);
    if (items.IsEmpty()) return false;
    // TODO(inventory): sort each item into the six lists by its class (modded weapon, stackable
    // weapon, ammunition, consumable, crafting material, recipe) once the item classes exist; until
    // then every item is of none of them and adds nothing.
    return true;
}

void GetActiveQuestNames(const AQPlayerController* controller, TArray<FName>& r_names)
{
    // TODO(quests): the controller's quest state component answers with its active quests once
    // the quest area gives controllers one; without it a player has none.
    (void)controller;
    (void)r_names;
}

bool GatherServerStatus(const UWorld* currentWorld, FQAnalyticsServerStatus& r_out)
{
    checkf(currentWorld, "currentWorld");
    for (APlayerController* controller : currentWorld->GetPlayerControllers())
    {
        // Controllers without a pawn are skipped, so the player count means pawns in the world and
        // not connections: four controllers of which one has no pawn give 3.
        if (const APawn* pawn = controller->GetPawn()) r_out.m_playerLocations.Add(RootLocationOf(pawn));
    }
    const AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(currentWorld->GetGameState());
    if (!gameState) return false;
    for (const AQPawn* pawn : gameState->GetRegisteredPawns())
    {
        // Registered pawns include other kinds than AI, hence the cast as a filter.
        if (Cast<AQPawnAI>(pawn)) r_out.m_aiLocations.Add(RootLocationOf(pawn));
    }
    r_out.m_worldTime = currentWorld->GetTimeSeconds();
    // The counts are taken from the lists after both are filled, so they match the lists by
    // construction. Entries already in a reused record would be counted too.
    r_out.numberOfEnemies = r_out.m_aiLocations.Num();
    r_out.numberOfPlayers = r_out.m_playerLocations.Num();
    return true;
}
}  // namespace QAnalytics
