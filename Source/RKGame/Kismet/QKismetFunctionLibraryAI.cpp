// The script library's AI appearance, weapon loot, buff and acid functions.
#include "Kismet/QKismetFunctionLibrary.h"

#include "AI/Pawns/QPawnAI.h"
#include "AI/World/QAIWorld.h"
#include "Core/Math/UnrealMathUtility.h"
#include "DataTable/QDataTable.h"
#include "DataTables/QItemPoolTableRow.h"
#include "Engine/SkeletalMesh.h"
#include "Loot/QDynamicLootPosition.h"
#include "Loot/QLootDefinition.h"
#include "Loot/QLootManager.h"
#include "PlayerController/QPlayerController.h"
#include "Materials/MaterialInterface.h"
#include "RKGameModule.h"

// ResolveObject only finds an object that is already in memory, so outMesh is null when the path
// is empty, when the asset is not in memory or when it is not a skeletal mesh. Callers have to
// test it. The materials and the bone are filled in either way.
void UQKismetFunctionLibrary::FindSkeletalMeshRecord(const FQSpawnRuleSkeletalMeshRecord& record, USkeletalMesh*& outMesh,
                                                     TArray<FQSpawnRuleMaterialVariationRecord>& outMaterials, FString& outBone)
{
    // the spawn rules' assets are preloaded with the rules: nothing is loaded here
    outMesh = record.Asset.IsEmpty() ? nullptr : Cast<USkeletalMesh>(FStringAssetReference(record.Asset).ResolveObject());
    outMaterials = record.Materials;
    outBone = record.Bone;
}

// Unpacks one entry of the array that FindSkeletalMeshRecord gives out, by the same in-memory
// lookup. The channel is set even when the material comes out null, so a valid channel does not
// mean that a material was found.
void UQKismetFunctionLibrary::BreakFQSpawnRuleMaterialVariationRecord(const FQSpawnRuleMaterialVariationRecord& record, UMaterialInterface*& outMaterial,
                                                                      int32& outMaterialChannel)
{
    outMaterial = record.Asset.IsEmpty() ? nullptr : Cast<UMaterialInterface>(FStringAssetReference(record.Asset).ResolveObject());
    outMaterialChannel = record.MaterialChannel;
}

// Gathers the parameters into one loot position and returns the manager's answer unchanged. The -1
// given for a missing manager or table is the only result decided here.
int32 UQKismetFunctionLibrary::AddPhysicalDynamicLoot(const UObject* worldContextObject, const FTransform& transform, UQDataTable* lootSource,
                                                      EQLootRarity lootRarity, int32 removalTimeoutSeconds, const FVector& initialVelocity,
                                                      const FVector& initialAngularVelocity, bool onlyOneItem, bool playSoundOnSpawn, bool forAllPlayers)
{
    UQLootManager* lootManager = UQLootManager::GetInstance(worldContextObject);
    if (!lootManager || !lootSource)
    {
        UE_LOG(LogQLoot, Warning, "UQKismetFunctionLibrary::AddPhysicalDynamicLoot: no loot manager or no loot table");
        return -1;
    }
    FQDynamicLootPosition position;
    position.m_lootTransform = transform;
    position.m_physicaliseActor = true;
    position.m_initialVelocity = initialVelocity;
    position.m_initialAngularVelocity = initialAngularVelocity;
    // The whole seconds are only converted, so 30 becomes 30.0f, and zero or a negative number
    // reaches the manager as it is.
    position.m_removalTimeout = static_cast<float>(removalTimeoutSeconds);
    position.m_onlyOneItem = onlyOneItem;
    position.m_playSFXOnSpawn = playSoundOnSpawn;
    // each player's loot comes from the table's pools, evaluated with his director when he asks
    position.m_lootSource = FStringAssetReference(lootSource);
    position.m_lootRarity = lootRarity;
    // for all players: every player now in the game, however far; otherwise the manager takes those in range
    if (forAllPlayers && worldContextObject && worldContextObject->GetWorld())
    {
        // The list is a snapshot taken at this call, so a player who joins later is not in it. The
        // cast skips controllers of other classes. If nobody is added, the list stays empty, just
        // as when forAllPlayers is false.
        for (APlayerController* controller : worldContextObject->GetWorld()->GetPlayerControllers())
            if (AQPlayerController* player = Cast<AQPlayerController>(controller)) position.m_onlyForPlayers.Add(player);
    }
    return lootManager->AddDynamicLoot(position);
}

void UQKismetFunctionLibrary::SetBuffedState(EQUiZombieBuffStates type, EQUiZombieBuffActiveStates activeState, AQPawn* pawn)
{
    // A null pawn or one that is not an AI pawn fails the cast, and the call then does nothing.
    if (AQPawnAI* pawnAI = Cast<AQPawnAI>(pawn)) pawnAI->SetBuffState(type, activeState);
}

// ---- acid ----

void UQKismetFunctionLibrary::RegisterAcidDamageWithActor(UObject* worldContextObject, float radius, float damagePerTime,
                                                          TSubclassOf<UDamageType> damageType)
{
    // The context object has two roles: it finds the AI world and is itself the actor registered,
    // so it should be an actor. The null test comes first so that GetInstance is never asked with
    // null.
    if (AQAIWorld* aiWorld = worldContextObject ? AQAIWorld::GetInstance(worldContextObject) : nullptr)
        aiWorld->RegisterAcidDamage(Cast<AActor>(worldContextObject), radius, damagePerTime, damageType);
}

void UQKismetFunctionLibrary::DeRegisterAcidDamageWithActor(UObject* worldContextObject)
{
    // The actor is the only key handed over, so pass the same object that was given to
    // RegisterAcidDamageWithActor.
    if (AQAIWorld* aiWorld = worldContextObject ? AQAIWorld::GetInstance(worldContextObject) : nullptr)
        aiWorld->DeregisterAcidDamage(Cast<AActor>(worldContextObject));
}
