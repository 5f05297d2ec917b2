/*
 * Turns a placed actor into one loot spot: it describes the spot to the loot manager and, when
 * asked, answers with a loot definition through a callback. A request picks an asset path, uses
 * the object at once if it is in memory or streams it in first, then branches on the asset's type.
 * An actor class becomes the definition directly, while a data table goes to the loot manager for
 * an asynchronous draw. Paths that yield no loot still answer, with a default-constructed
 * definition.
 */
#include "Loot/QLootPosition.h"
#include "Loot/QLootStats.h"

#include "Components/QResetGameplayComponent.h"
#include "ContentStreaming/QContentStreamer.h"
#include "DataTable/QDataTable.h"
#include "Engine/Level.h"
#include "Engine/QEngineGameSingleton.h"
#include "Engine/World.h"
#include "Loot/QLootDefinition.h"
#include "Loot/QLootEvaluationParams.h"
#include "Loot/QLootManager.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(AQLootPosition, "/Script/RKGame", CLASS_None)

DECLARE_CYCLE_STAT("LootPosition_GenerateLoot", QSTAT_LootPositionGenerateLoot, STATGROUP_QLoot);

AQLootPosition::AQLootPosition(const FObjectInitializer& init) : Super(init)
{
    // the server alone answers for its loot
    bNetLoadOnClient = false;
}

void AQLootPosition::DeclareReflection(FClassBuilder& c)
{
    using T = AQLootPosition;
    // Not editable on placed instances, so the table is set on the class; GetLootAsset falls back
    // to the class default when an instance holds none.
    c.Property("m_lootDataTable", &T::m_lootDataTable, CPF_Edit | CPF_DisableEditOnInstance | CPF_BlueprintVisible);
    c.Property("m_lootRarity", &T::m_lootRarity, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_randomizeYaw", &T::m_randomizeYaw, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_physicaliseLoot", &T::m_physicaliseLoot, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_lootAssetOverride", &T::m_lootAssetOverride, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_resetLootOnPickup", &T::m_resetLootOnPickup, CPF_Edit | CPF_BlueprintVisible);
    // The dynamic delegate bound in PostInitializeComponents finds its target by function name, so
    // PerformReset has to stay registered here.
    c.Function("PerformReset", &T::PerformReset);
    c.Function("ShouldCreateLoot", &T::ShouldCreateLoot, FUNC_BlueprintEvent);
    c.Function("GetLootLookupRowName", &T::GetLootLookupRowName, FUNC_BlueprintEvent);
    c.Function("InitializeAllLootPools", &T::InitializeAllLootPools, FUNC_BlueprintEvent);
}

void AQLootPosition::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    // AddUnique keeps a second initialization from binding the handler twice, which would reset
    // the position twice per request.
    if (UQResetGameplayComponent* reset = FindComponentByClass<UQResetGameplayComponent>()) reset->OnResetRequested.AddUniqueDynamic(this, &AQLootPosition::PerformReset);
}

void AQLootPosition::PerformReset()
{
    if (UQLootManager* manager = UQLootManager::GetInstance(this)) manager->ResetStaticLootPosition(this);
}

void AQLootPosition::CollectLootPositions(TArray<FQManagedLootPosition>& r_positions)
{
    // Appends to whatever the array already holds. The reference points into the array's storage,
    // so nothing may be added to the array while it is being filled in.
    FQManagedLootPosition& position = r_positions.Emplace_GetRef();
    position.m_lootTransform = GetActorTransform();
    position.m_owningActor = this;
    // An actor of this class contributes a single position, so its index within the actor is 0.
    position.m_localIndex = 0;
    position.m_randomiseYaw = m_randomizeYaw;
    position.m_physicaliseActor = m_physicaliseLoot;
}

// The override wins over the table: with both set, the table is not looked at. The result is a
// null path when neither the instance nor its class names an asset, and callers must check for
// that.
FStringAssetReference AQLootPosition::GetLootAsset()
{
    if (!m_lootAssetOverride.IsNull()) return m_lootAssetOverride.ToStringReference();
    if (m_lootDataTable.IsNull())
    {
        const AQLootPosition* defaults = GetClass()->GetDefaultObject<AQLootPosition>();
        // The class's table is stored in the instance, so later calls find it directly. The
        // comparison with this skips the pointless self-copy when called on the default object
        // itself.
        if (defaults && defaults != this) m_lootDataTable = defaults->m_lootDataTable;
    }
    return m_lootDataTable.ToStringReference();
}

// The callback can run before this returns, when there is no loot to make or the asset is already
// loaded, so the caller must be ready for its answer before calling.
void AQLootPosition::GenerateLootDefinition(AQPlayerController* player, int32 localIndex, const FQLootDefinitionCreatedDelegate& callback)
{
    SCOPE_CYCLE_COUNTER(QSTAT_LootPositionGenerateLoot);
    if (!ShouldCreateLoot())
    {
        callback.ExecuteIfBound(FQLootDefinition());
        return;
    }
    const FStringAssetReference asset = GetLootAsset();
    if (asset.IsNull())
    {
        callback.ExecuteIfBound(FQLootDefinition());
        return;
    }
    UObject* loaded = asset.ResolveObject();
    // An object can be found by path while its data is still unread; RF_NeedLoad marks that state,
    // and such an object takes the streaming route.
    if (loaded && !loaded->HasAnyFlags(RF_NeedLoad))
    {
        GenerateLootDefinitionFromAsset(loaded, player, callback);
        return;
    }
    UQEngineGameSingleton* singleton = UQEngineGameSingleton::Get();
    UQContentStreamer* streamer = singleton ? singleton->GetOwnContentStreamer() : nullptr;
    // The player may leave while the asset streams; the weak pointer then yields null and the draw
    // goes on without a loot director.
    const TWeakObjectPtr<AQPlayerController> weakPlayer(player);
    // The lambda is tied to this actor's lifetime and does not run once the actor is gone, which
    // makes capturing this sound. The callback is captured by value because the reference
    // parameter does not outlive the call.
    const bool requested = streamer && streamer->RequestAsyncLoad(asset,
                                                                  FQContentStreamerDelegate::CreateWeakLambda(this,
                                                                                                              [this, asset, weakPlayer, callback](
                                                                                                                  bool, const TArray<FStringAssetReference>&,
                                                                                                                  const TArray<UObject*>&) {
                                                                                                                  OnLootAssetLoaded(asset, weakPlayer, callback);
                                                                                                              }),
                                                                  "AQLootPosition::GenerateLootDefinition");
    // the caller waits for exactly one answer: a load that never starts still gets one
    if (!requested) OnLootAssetLoaded(asset, weakPlayer, callback);
}

void AQLootPosition::OnLootAssetLoaded(const FStringAssetReference& asset, TWeakObjectPtr<AQPlayerController> player, FQLootDefinitionCreatedDelegate callback)
{
    // Success is judged by whether the path now resolves, not by the streamer's flag, so the same
    // check serves a finished load and one that never started.
    UObject* loaded = asset.ResolveObject();
    if (!loaded)
    {
        UE_LOG(LogQLoot, Error, "AQLootPosition::OnLootAssetLoaded: error loading loot asset %s", *asset.ToString());
        callback.ExecuteIfBound(FQLootDefinition());
        return;
    }
    GenerateLootDefinitionFromAsset(loaded, player.Get(), callback);
}

void AQLootPosition::GenerateLootDefinitionFromAsset(UObject* asset, AQPlayerController* player, const FQLootDefinitionCreatedDelegate& callback)
{
    // Marks the actor as needing a reset before the asset's type is known, so this happens even if
    // no loot results.
    if (UQResetGameplayComponent* reset = FindComponentByClass<UQResetGameplayComponent>()) reset->OnNeedsResetting();
    // A class asset is itself the loot, so no draw, rarity or player is involved.
    if (UClass* cls = Cast<UClass>(asset))
    {
        FQLootDefinition definition;
        definition.SetLootActorAsset(cls);
        definition.m_lootItemSetup.m_itemCount = 0;
        callback.ExecuteIfBound(definition);
        return;
    }
    if (UQDataTable* table = Cast<UQDataTable>(asset))
    {
        UQLootManager* manager = UQLootManager::GetInstance(this);
        // a map without a game state's loot manager is content gone wrong, not a reason to stop the server
        if (!manager)
        {
            UE_LOG(LogQLoot, Error, "AQLootPosition::GenerateLootDefinitionFromAsset: no loot manager for %s", *GetName());
            callback.ExecuteIfBound(FQLootDefinition());
            return;
        }
        const AQPawnPlayer* pawn = player ? player->GetQPawnPlayer() : nullptr;
        QLootEvaluationParams params;
        params.m_lootDirector = pawn ? pawn->m_lootDirectorComponent : nullptr;
        params.m_location = GetRootComponent() ? GetActorLocation() : FVector::ZeroVector;
        params.SetLootRarity(m_lootRarity);
        // a table that does not load drops the request: the caller still gets its one answer
        const FQLootDefinitionCreatedDelegate once = callback;
        // The parameters are moved away here and must not be read afterwards.
        if (!manager->EvaluateLootDatatableAsync(TAssetPtr<UQDataTable>(table), std::move(params), once)) callback.ExecuteIfBound(FQLootDefinition());
        return;
    }
    // A null asset also ends here, since both casts give null for it; hence the check before its
    // name is read.
    UE_LOG(LogQLoot, Error, "AQLootPosition::GenerateLootDefinitionFromAsset: Unknown loot asset: %s", asset ? *asset->GetName() : "None");
    callback.ExecuteIfBound(FQLootDefinition());
}
