// AQPlayerController: the controller's side of the player's character profile (its guarded
// accessors, the console commands that save, load and reset it, the last location per map, the free
// key/value store) and the per-player unique name that quest state and statistics key on.
#include "QPlayerController.h"

#include "Camera/QPlayerCamera.h"
#include "Components/QPlayerCharacterPersistenceComponent.h"
#include "CoreGame/QGameInfo.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "CoreGame/QRKGameSingleton.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/World.h"
#include "GUI/HUD/QHUD.h"
#include "GameFramework/PlayerState.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "Pawn/Component/QHealthComponent.h"
#include "Pawn/QPawn.h"
#include "Profile/QRKProfileManager.h"
#include "RPG/QPlayerCharacterClassComponent.h"
#include "RKGameModule.h"
#include "Statistics/Challenges/QChallengesSystem.h"
#include "SaveGame/QCharacterProfileSaveGame.h"

namespace
{
// the player's view is covered while the fresh profile's pawn is set up
constexpr float ProfileResetLoadingScreenSeconds = 4.0f;
}  // namespace

// Registers members under the names the console and blueprints use. A renamed method needs its
// string kept or changed along with whatever calls it by name.
void AQPlayerController::DeclareProfileReflection(FClassBuilder& c)
{
    // Transient, so the name is not saved with the object; GetPlayerUniqueName builds it when it
    // is first needed.
    c.Property("m_playerUniqueName", &AQPlayerController::m_playerUniqueName, CPF_Transient);
    c.Function("SaveProfile", &AQPlayerController::SaveProfile, FUNC_Exec);
    c.Function("LoadProfile", &AQPlayerController::LoadProfile, FUNC_Exec);
    c.Function("ResetProfile", &AQPlayerController::ResetProfile, FUNC_Exec | FUNC_BlueprintCallable);
    c.Function("GetLastPlayerLocation", &AQPlayerController::GetLastPlayerLocation, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("RecordPlayerPosition", &AQPlayerController::RecordPlayerPosition, FUNC_BlueprintCallable);
    c.Function("SetProfileValueForKey", &AQPlayerController::SetProfileValueForKey, FUNC_BlueprintCallable);
    c.Function("GetProfileValueForKey", &AQPlayerController::GetProfileValueForKey, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    // This handler and the inventory handlers below are bound with AddUniqueDynamic. Unreal's
    // dynamic delegates call by function name, so these entries must stay registered.
    c.Function("OnProfileChanged", &AQPlayerController::OnProfileChanged, FUNC_BlueprintCallable);
    c.Function("HandlePawnHealthChanged", &AQPlayerController::HandlePawnHealthChanged, FUNC_BlueprintCallable);
    c.Function("OnInventorySet", &AQPlayerController::OnInventorySet, FUNC_BlueprintCallable);
    c.Function("SetupInventoryFromProfile", &AQPlayerController::SetupInventoryFromProfile, FUNC_BlueprintCallable);
    c.Function("HandleInventoryChanged", &AQPlayerController::HandleInventoryChanged, FUNC_BlueprintCallable);
    c.Function("HandleInventorySetupChanged", &AQPlayerController::HandleInventorySetupChanged, FUNC_BlueprintCallable);
    // An event for scripts: SetupInventoryFromProfile raises it with the class name when the
    // profile holds no inventory yet.
    c.ScriptEvent("ResetCharacterProfile");
    c.Function("GetTeamIndex", &AQPlayerController::GetTeamIndex, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("GetQPRI", &AQPlayerController::GetQPRI, FUNC_BlueprintCallable);
    c.Function("GetQHUD", &AQPlayerController::GetQHUD, FUNC_BlueprintCallable);
    c.Function("GetQPlayerCamera", &AQPlayerController::GetQPlayerCamera, FUNC_BlueprintCallable);
    c.Function("GetInventory", &AQPlayerController::GetInventory, FUNC_BlueprintCallable);
}

// ---------------------------------------------------------------------------------------------
// the profile

const FQPlayerCharacterSaveData& AQPlayerController::GetProfileDataForReading() const
{
    // Reading too early is a programming error and stops the game here, so callers test
    // IsProfileInitialized first. The reference points into the component's current profile; fetch
    // it anew rather than keep it.
    checkf(IsProfileInitialized(), "can't call this function before the profile's been initialized");
    return m_characterPersistenceComp->GetCurrentProfileData()->m_saveData;
}

void AQPlayerController::SaveProfile()
{
    check(m_characterPersistenceComp);
    m_characterPersistenceComp->SaveProfile();
}

void AQPlayerController::LoadProfile()
{
    check(m_characterPersistenceComp);
    m_characterPersistenceComp->LoadProfile();
}

void AQPlayerController::ResetProfile(FName className)
{
    // Checked before anything is touched, so a command without a class leaves both pawn and
    // profile as they were.
    if (className.IsNone())
    {
        UE_LOG(LogQPlayerController, Error, "AQPlayerController::ResetProfile: No class specified!");
        return;
    }
    RequestPawnDataReset();
    check(m_characterPersistenceComp);
    m_characterPersistenceComp->ResetProfile(className);
    // A controller without a HUD resets its profile all the same, just without the cover.
    if (AQHUD* hud = GetQHUD()) hud->ShowLoadingScreen(true, ProfileResetLoadingScreenSeconds);
}

void AQPlayerController::HandlePawnHealthChanged(float newHealth)
{
    // Health that is infinite or no number is dropped here, before it can be written into the
    // profile and loaded again later.
    if (!IsProfileInitialized() || !FMath::IsFinite(newHealth)) return;
    // the dead pawn's last changes are not the profile's: its health stays the 0 of its death
    if (m_characterPersistenceComp->m_saveSuspended) return;
    GetCharacterProfileData(true).m_health = newHealth;
}

// Applies a profile to the running game on the authority: first the challenges, which are told
// even when there is no pawn, then the pawn's inventory, its health and, on some maps, its place.
void AQPlayerController::HandleNewCharacterProfile(FQPlayerCharacterSaveData& newProfile)
{
    if (!HasAuthority()) return;
    if (UQChallengesSystem* challenges = UQChallengesSystem::GetInstance(this)) challenges->OnCharacterNewProfile(newProfile, this);
    AQPawn* pawn = Cast<AQPawn>(GetPawn());
    if (!pawn) return;
    if (pawn->GetInventory())
    {
        // The handlers write the inventory back to the profile. They come off first so that the
        // changes made during setup do not overwrite the data being read, and return only when
        // auto-save is allowed.
        UnbindInventoryHandlers();
        SetupInventoryFromProfileWhenMeshIsSet(pawn);
        if (m_characterPersistenceComp && m_characterPersistenceComp->IsAutoSaveAllowed()) BindInventoryHandlers();
    }
    // Starts from full health and takes the stored value only if it lies strictly between 0 and
    // the maximum. With a maximum of 100, a stored 40 gives 40, while 0 or 150 gives 100; a
    // character saved dead thus starts whole.
    float health = pawn->GetMaxHealth();
    // a stored health that is no number counts as none: the pawn starts whole
    if (FMath::IsFinite(newProfile.m_health) && newProfile.m_health > 0.0f && newProfile.m_health < health) health = newProfile.m_health;
    // Health that already matches is left alone, which avoids a needless change.
    if (UQHealthComponent* healthComponent = pawn->m_pawnHealth; healthComponent && healthComponent->GetHealth() != health) healthComponent->SetHealth(health);

    // Zero is GetLastPlayerLocation's answer for "nothing stored for this map"; the pawn then
    // stays where it spawned.
    if (GetLastPlayerLocation().IsNearlyZero(0.0001f)) return;
    UWorld* world = GetWorld();
    const AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    AQGameInfo* gameMode = world ? Cast<AQGameInfo>(world->GetAuthGameMode()) : nullptr;
    if (!gameState || !gameState->m_parkingLotManager.IsValid() || !gameMode) return;
    // The stored location only decides whether the pawn is moved. The destination comes from the
    // game mode's choice of player start.
    if (const AActor* start = gameMode->ChoosePlayerStart(this)) pawn->SetActorLocation(start->GetActorLocation(), false);
}

// ---------------------------------------------------------------------------------------------
// last location per map

FString AQPlayerController::GetProfileMapName() const
{
    const UWorld* world = GetWorld();
    if (!world) return FString();
    FString mapName = world->GetMapName();
    // Play in editor puts a prefix before the map name. Without stripping it, "UEDPIE_0_Harbor"
    // and "Harbor" would get separate entries in the profile.
    if (!world->StreamingLevelsPrefix.IsEmpty()) mapName.RemoveFromStart(world->StreamingLevelsPrefix, ESearchCase::IgnoreCase);
    return mapName;
}

FVector AQPlayerController::GetLastPlayerLocation() const
{
    // An uninitialized profile, a map without an entry and an unusable stored location all give
    // zero. Callers cannot tell these apart from each other, or from a location recorded exactly
    // at the origin.
    if (!IsProfileInitialized()) return FVector::ZeroVector;
    const FQPlayerCharacterLevelSaveData* entry = GetProfileDataForReading().GetLevelData(GetProfileMapName());
    // a stored location that is no number (the profile comes from the client) counts as none
    return entry && !entry->m_lastLocation.ContainsNaN() ? entry->m_lastLocation : FVector::ZeroVector;
}

void AQPlayerController::SetLastPlayerLocation(const FVector& location, bool force)
{
    const UWorld* world = GetWorld();
    const AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    // Locations are recorded only where the game state has a valid parking lot manager, the same
    // condition under which HandleNewCharacterProfile moves the pawn.
    if (!gameState || !gameState->m_parkingLotManager.IsValid()) return;
    // a location that is no number would be kept for good and spawn the player nowhere
    if (location.ContainsNaN() || !IsProfileInitialized()) return;

    const FString mapName = GetProfileMapName();
    FQPlayerCharacterSaveData& data = GetCharacterProfileData(false);
    FQPlayerCharacterLevelSaveData* entry = data.GetLevelData(mapName);
    if (!entry)
    {
        // First record on this map. The pointer leads into the array and is valid only until
        // another entry is added, so it must not outlive this call.
        entry = &data.m_levelData.Emplace_GetRef();
        entry->m_levelName = mapName;
    }
    // Must be worked out before the next line overwrites the stored name; the other way round,
    // mapChanged would always be false.
    const bool mapChanged = !data.m_lastLevelName.Equals(mapName, ESearchCase::IgnoreCase);
    data.m_lastLevelName = mapName;
    // Small moves on the same map are neither stored nor saved. The distance runs from the last
    // stored location, so slow walking adds up: with a threshold of 100 units and steps of 40, the
    // points at 40 and 80 are skipped and the one at 120 is stored.
    if (!mapChanged && !force && FVector::DistSquared(location, entry->m_lastLocation) <= LastLocationThresholdSquared) return;
    entry->m_lastLocation = location;
    check(m_characterPersistenceComp);
    m_characterPersistenceComp->RequestAutoSaveOnClient();
}

void AQPlayerController::RecordPlayerPosition()
{
    // Not forced, so it can be called often: the distance threshold decides whether anything is
    // written. Without a pawn nothing is recorded.
    if (const APawn* pawn = GetPawn()) SetLastPlayerLocation(pawn->GetActorLocation(), false);
}

// ---------------------------------------------------------------------------------------------
// key/value store

void AQPlayerController::SetProfileValueForKey(FName key, const FString& value)
{
    // Values are written only on the player's own machine. A call on the server for a remote
    // player logs an error and changes nothing.
    if (!IsLocalController())
    {
        UE_LOG(LogQPlayerController, Error, "AQPlayerController::SetProfileValueForKey: not called on local controller with key/value %s/%s; skipping",
               *key.ToString(), *value);
        return;
    }
    if (!IsProfileInitialized()) return;
    FQPlayerCharacterSaveData& data = GetCharacterProfileData(true);
    // An existing key has its value replaced, so a key appears once. FName comparison ignores
    // case, which means "Intro" and "intro" share one pair.
    if (FQPlayerCharacterKeyValuePair* pair = data.m_keyValuePairs.FindByPredicate([&](const FQPlayerCharacterKeyValuePair& p) { return p.m_key == key; }))
    {
        pair->m_value = value;
        return;
    }
    FQPlayerCharacterKeyValuePair& pair = data.m_keyValuePairs.Emplace_GetRef();
    pair.m_key = key;
    pair.m_value = value;
}

FString AQPlayerController::GetProfileValueForKey(FName key) const
{
    if (!IsProfileInitialized()) return FString();
    const FQPlayerCharacterKeyValuePair* pair =
        GetProfileDataForReading().m_keyValuePairs.FindByPredicate([&](const FQPlayerCharacterKeyValuePair& p) { return p.m_key == key; });
    // A missing key reads as an empty string, just like a key stored with an empty value or a
    // profile not yet initialized.
    return pair ? pair->m_value : FString();
}

// ---------------------------------------------------------------------------------------------
// the player's unique name

namespace
{
FString QUniqueNetIdToHex(const FUniqueNetId& id)
{
    static const char* const Digits = "0123456789ABCDEF";
    FString text;
    const uint8* bytes = id.GetBytes();
    // The null test sits in the loop condition, so an ID without bytes gives empty text. Each byte
    // adds two digits, high half first: 0x3F becomes "3F".
    for (int32 i = 0; bytes && i < id.GetSize(); ++i)
    {
        text.AppendChar(Digits[bytes[i] >> 4]);
        text.AppendChar(Digits[bytes[i] & 0xF]);
    }
    return text;
}
}

FName AQPlayerController::GetPlayerUniqueName()
{
    // Built on first use. If the update lacks a profile manager or player state, the name stays
    // None and the next call tries again.
    if (m_playerUniqueName.IsNone()) UpdatePlayerUniqueName();
    return m_playerUniqueName;
}

void AQPlayerController::UpdatePlayerUniqueName()
{
    UQRKGameSingleton* singleton = UQRKGameSingleton::Get();
    UQRKProfileManager* profileManager = singleton ? singleton->GetProfileManager() : nullptr;
    if (!profileManager || !PlayerState) return;

    const TSharedPtr<const FUniqueNetId>& id = PlayerState->UniqueId.GetUniqueNetId();
    // Without a valid net ID, the session's player number stands in for it.
    const FString idPart = id && id->IsValid() ? QUniqueNetIdToHex(*id) : FString::Printf("%d", PlayerState->PlayerId);
    // The selected character slot is part of the name, so each character of a player gets its own.
    // ID bytes 0A 1B with slot 2 give "0A1B2".
    m_playerUniqueName = FName(*FString::Printf("%s%d", *idPart, profileManager->GetSelectedCharacterSlot()));

    // Subscribes only when the manager is a different one from last time, and leaves the previous
    // manager first so that it no longer calls this controller.
    if (m_uniqueNameProfileManager.Get() != profileManager)
    {
        if (UQRKProfileManager* previous = m_uniqueNameProfileManager.Get()) previous->OnProfileChanged.RemoveDynamic(this, &AQPlayerController::OnProfileChanged);
        profileManager->OnProfileChanged.AddUniqueDynamic(this, &AQPlayerController::OnProfileChanged);
        m_uniqueNameProfileManager = profileManager;
    }
}

void AQPlayerController::OnProfileChanged()
{
    // Rebuilds the name at once, because GetPlayerUniqueName would go on returning the cached one
    // as long as it is not None.
    UpdatePlayerUniqueName();
}

// ---------------------------------------------------------------------------------------------
// typed accessors

AQPlayerCamera* AQPlayerController::GetQPlayerCamera() const
{
    return Cast<AQPlayerCamera>(PlayerCameraManager);
}

AQInventory* AQPlayerController::GetInventory() const
{
    const AQPawn* pawn = Cast<AQPawn>(GetPawn());
    return pawn ? pawn->GetInventory() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// the inventory in the profile

void AQPlayerController::BindInventoryHandlers()
{
    AQInventory* inventory = GetInventory();
    if (!inventory) return;
    // The unique form makes repeated binding harmless, which matters because several setup paths
    // end by calling this method.
    inventory->OnItemsChanged.AddUniqueDynamic(this, &AQPlayerController::HandleInventoryChanged);
    inventory->OnSetupChanged.AddUniqueDynamic(this, &AQPlayerController::HandleInventorySetupChanged);
    // Remembered so that UnbindInventoryHandlers still finds this inventory after the pawn has
    // been given another.
    m_boundInventory = inventory;
}

void AQPlayerController::UnbindInventoryHandlers()
{
    // the inventory bound last may be another (the pawn got a new one)
    for (AQInventory* inventory : {m_boundInventory.Get(), GetInventory()})
    {
        // Either entry may be null, and both may be the same inventory. Removing a handler that is
        // not bound does nothing, so the second pass is harmless.
        if (!inventory) continue;
        inventory->OnItemsChanged.RemoveDynamic(this, &AQPlayerController::HandleInventoryChanged);
        inventory->OnSetupChanged.RemoveDynamic(this, &AQPlayerController::HandleInventorySetupChanged);
    }
    m_boundInventory.Reset();
}

void AQPlayerController::SetupInventoryFromProfileWhenMeshIsSet(AQPawn* pawn)
{
    UQCharacterClassComponent* classComponent = pawn ? pawn->GetCharacterClassComponent() : nullptr;
    const USkeletalMeshComponent* mesh = pawn ? pawn->GetMesh() : nullptr;
    // a class without a mesh of its own never tells of one: its pawn goes on as it is
    const FQPlayerCharacterClassData* classData = classComponent ? classComponent->GetAppliedClassData() : nullptr;
    const bool meshWillCome = classComponent && classData && !classData->m_skeletalMesh3P.IsNull();
    // Sets up at once when a mesh is present or none is to be expected. Waiting is only for a
    // class whose data names a third-person mesh that is not on the pawn yet.
    if ((mesh && mesh->GetSkeletalMesh()) || !meshWillCome)
    {
        SetupInventoryFromProfile();
        return;
    }
    // Already waiting on this component, so the binding is kept; a second one would run the setup
    // twice.
    if (m_inventoryMeshSetSource.Get() == classComponent && m_inventoryMeshSetHandle.IsValid()) return;
    // A wait on another component, such as a former pawn's, is ended first, since only one handle
    // and source are remembered.
    StopWaitingForClassMesh();
    m_inventoryMeshSetHandle = classComponent->OnMeshSet.AddUObject(this, &AQPlayerController::SetupInventoryFromProfile);
    m_inventoryMeshSetSource = classComponent;
}

void AQPlayerController::StopWaitingForClassMesh()
{
    if (UQCharacterClassComponent* source = m_inventoryMeshSetSource.Get(); source && m_inventoryMeshSetHandle.IsValid())
        source->OnMeshSet.Remove(m_inventoryMeshSetHandle);
    // Cleared even when the source is already gone, so calling this while nothing is waiting is
    // harmless.
    m_inventoryMeshSetHandle.Reset();
    m_inventoryMeshSetSource.Reset();
}

void AQPlayerController::OnInventorySet()
{
    AQPawn* pawn = Cast<AQPawn>(GetPawn());
    if (!pawn || !pawn->GetInventory()) return;
    if (!m_characterPersistenceComp)
    {
        UE_LOG(LogQPlayerController, Error, "AQPlayerController::OnInventorySet: %s has no character persistence component", *GetName());
        return;
    }
    // Must come before the setup, which would otherwise report its changes to the profile. It also
    // lets go of the former inventory when the pawn has a new one.
    UnbindInventoryHandlers();
    // a pawn class without a character class (or mesh) has no class mesh to wait for: it is set up at once
    if (HasAuthority() && IsProfileInitialized()) SetupInventoryFromProfileWhenMeshIsSet(pawn);
    // Runs after the setup and also without authority, where binding is all this method does. The
    // setup may have bound the handlers already; the unique binding allows for that.
    if (m_characterPersistenceComp->IsAutoSaveAllowed()) BindInventoryHandlers();
}

void AQPlayerController::SetupInventoryFromProfile()
{
    if (!IsProfileInitialized()) return;
    // Ends the wait now that the setup is running, so that a later mesh change on the same
    // component does not fill the inventory a second time.
    StopWaitingForClassMesh();
    AQInventory* inventory = GetInventory();
    if (!inventory)
    {
        UE_LOG(LogQPlayerController, Error, "AQPlayerController::SetupInventoryFromProfile: %s has no inventory", *GetName());
        return;
    }
    const FQPlayerCharacterSaveData& data = GetProfileDataForReading();
    // Copied before the reset event can touch the profile, so the event and the inventory get the
    // same class.
    const FName className = data.m_selectedClassName;
    UnbindInventoryHandlers();
    // No saved inventory means a character that has not been equipped yet: it gets its class's
    // reset. Otherwise the saved items are restored.
    if (data.m_persistantInventoryData.m_data.IsEmpty())
    {
        ResetCharacterProfile(className);
        inventory->ResetInventory(className);
    }
    else
    {
        inventory->SetupInventoryFromPersistantData(data, className);
    }
    // The handlers were off during the setup, so the finished inventory is written to the profile
    // once, by hand.
    HandleInventorySetupChanged();
    // Asks for replication now instead of at the inventory's next regular update.
    inventory->ForceNetUpdate();
    if (m_characterPersistenceComp && m_characterPersistenceComp->IsAutoSaveAllowed()) BindInventoryHandlers();
}

void AQPlayerController::HandleInventoryChanged(AQInventory* /*pInv*/, UQInventoryItem* /*pItem*/)
{
    // Which item changed does not matter: the whole inventory is written to the profile again.
    HandleInventorySetupChanged();
}

void AQPlayerController::HandleInventorySetupChanged()
{
    AQInventory* inventory = GetInventory();
    if (!inventory || !IsProfileInitialized()) return;
    // The item states are saved before the profile is filled from the inventory; keep this order,
    // or the profile may get older states.
    inventory->SaveItemStatesToRepData();
    inventory->FillPersistantData(GetCharacterProfileData(true));
}

void AQPlayerController::RefreshPawnCharacterClass()
{
    const AQPawn* pawn = Cast<AQPawn>(GetPawn());
    // Only the player's kind of class component is refreshed; a missing pawn or another kind of
    // component is passed over quietly.
    if (UQPlayerCharacterClassComponent* classComponent = pawn ? Cast<UQPlayerCharacterClassComponent>(pawn->GetCharacterClassComponent()) : nullptr)
        classComponent->SetupMesh();
}
