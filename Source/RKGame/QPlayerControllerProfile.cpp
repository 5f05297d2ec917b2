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
#include "Engine/World.h"
#include "GUI/HUD/QHUD.h"
#include "GameFramework/PlayerState.h"
#include "Inventory/QInventory.h"
#include "Pawn/Component/QHealthComponent.h"
#include "Pawn/QPawn.h"
#include "Profile/QRKProfileManager.h"
#include "RKGameModule.h"
#include "SaveGame/QCharacterProfileSaveGame.h"

void AQPlayerController::DeclareProfileReflection(FClassBuilder& c)
{
    // Transient keeps the name out of saved objects. It is built again from the player's ID and
    // character slot when needed.
    c.Property("m_playerUniqueName", &AQPlayerController::m_playerUniqueName, CPF_Transient);
    // FUNC_Exec is what makes this and the next two functions available as console commands.
    c.Function("SaveProfile", &AQPlayerController::SaveProfile, FUNC_Exec);
    c.Function("LoadProfile", &AQPlayerController::LoadProfile, FUNC_Exec);
    c.Function("ResetProfile", &AQPlayerController::ResetProfile, FUNC_Exec | FUNC_BlueprintCallable);
    c.Function("GetLastPlayerLocation", &AQPlayerController::GetLastPlayerLocation, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("RecordPlayerPosition", &AQPlayerController::RecordPlayerPosition, FUNC_BlueprintCallable);
    c.Function("SetProfileValueForKey", &AQPlayerController::SetProfileValueForKey, FUNC_BlueprintCallable);
    c.Function("GetProfileValueForKey", &AQPlayerController::GetProfileValueForKey, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("OnProfileChanged", &AQPlayerController::OnProfileChanged, FUNC_BlueprintCallable);
    c.Function("HandlePawnHealthChanged", &AQPlayerController::HandlePawnHealthChanged, FUNC_BlueprintCallable);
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
    // Reading too early is a programming error here, not a case with a default. Callers test
    // IsProfileInitialized first, as GetLastPlayerLocation and GetProfileValueForKey do.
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
    // Refused before anything is touched, so a console command without a class name leaves both
    // pawn and profile as they were.
    if (className.IsNone())
    {
        UE_LOG(LogQPlayerController, Error, "AQPlayerController::ResetProfile: No class specified!");
        return;
    }
    RequestPawnDataReset();
    check(m_characterPersistenceComp);
    m_characterPersistenceComp->ResetProfile(className);
}

// Copies the pawn's health into the profile, where HandleNewCharacterProfile can pick it up later.
// Changes that arrive before the profile is initialized are dropped, and so are values that are
// not finite.
void AQPlayerController::HandlePawnHealthChanged(float newHealth)
{
    if (!IsProfileInitialized() || !FMath::IsFinite(newHealth)) return;
    GetCharacterProfileData(true).m_health = newHealth;
}

// Applies a profile to the pawn on the server: first the health, then, if a last location is known
// for this map, a new start position. Without a pawn nothing is applied, and nothing here is kept
// to be tried again.
void AQPlayerController::HandleNewCharacterProfile(FQPlayerCharacterSaveData& newProfile)
{
    if (!HasAuthority()) return;
    AQPawn* pawn = Cast<AQPawn>(GetPawn());
    if (!pawn) return;
    // Full health is the default, and a stored value replaces it only strictly between zero and
    // the maximum. With a maximum of 100, a stored 40 gives 40, while 0, -5 or 150 give 100. A
    // character saved at zero health therefore doesn't come back dead.
    float health = pawn->GetMaxHealth();
    // a stored health that is no number counts as none: the pawn starts whole
    if (FMath::IsFinite(newProfile.m_health) && newProfile.m_health > 0.0f && newProfile.m_health < health) health = newProfile.m_health;
    // Health that already matches is not set again, which spares a needless health change.
    if (UQHealthComponent* healthComponent = pawn->m_pawnHealth; healthComponent && healthComponent->GetHealth() != health) healthComponent->SetHealth(health);

    // A zero vector stands for no recorded location, so the pawn stays where it spawned.
    if (GetLastPlayerLocation().IsNearlyZero(0.0001f)) return;
    UWorld* world = GetWorld();
    const AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    AQGameInfo* gameMode = world ? Cast<AQGameInfo>(world->GetAuthGameMode()) : nullptr;
    // Only maps with a valid parking lot manager move the player, the same condition under which
    // SetLastPlayerLocation records anything.
    if (!gameState || !gameState->m_parkingLotManager.IsValid() || !gameMode) return;
    // The recorded location is not used as the target here; the pawn goes to the start the game
    // mode picks. The false turns sweeping off, so obstacles on the way don't stop the move.
    if (const AActor* start = gameMode->ChoosePlayerStart(this)) pawn->SetActorLocation(start->GetActorLocation(), false);
}

// ---------------------------------------------------------------------------------------------
// last location per map

FString AQPlayerController::GetProfileMapName() const
{
    const UWorld* world = GetWorld();
    if (!world) return FString();
    FString mapName = world->GetMapName();
    // Play in the editor puts a prefix before the map name, such as UEDPIE_0_. Without stripping
    // it, UEDPIE_0_Town and Town would get separate entries in the profile.
    if (!world->StreamingLevelsPrefix.IsEmpty()) mapName.RemoveFromStart(world->StreamingLevelsPrefix, ESearchCase::IgnoreCase);
    return mapName;
}

FVector AQPlayerController::GetLastPlayerLocation() const
{
    // No profile and no entry for this map both give the zero vector, so callers treat zero as
    // unknown.
    if (!IsProfileInitialized()) return FVector::ZeroVector;
    const FQPlayerCharacterLevelSaveData* entry = GetProfileDataForReading().GetLevelData(GetProfileMapName());
    return entry ? entry->m_lastLocation : FVector::ZeroVector;
}

// Records where the player stands on the current map and asks for a save when the change is worth
// one. The guards come first, so a map without a parking lot manager leaves the profile untouched.
// With force set, even a tiny move is stored.
void AQPlayerController::SetLastPlayerLocation(const FVector& location, bool force)
{
    const UWorld* world = GetWorld();
    const AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    if (!gameState || !gameState->m_parkingLotManager.IsValid()) return;
    // a location that is no number would be kept for good and spawn the player nowhere
    if (location.ContainsNaN() || !IsProfileInitialized()) return;

    const FString mapName = GetProfileMapName();
    FQPlayerCharacterSaveData& data = GetCharacterProfileData(false);
    FQPlayerCharacterLevelSaveData* entry = data.GetLevelData(mapName);
    // The first visit to a map adds its entry. The pointer leads into the array itself, so nothing
    // may add to m_levelData while entry is still in use.
    if (!entry)
    {
        entry = &data.m_levelData.Emplace_GetRef();
        entry->m_levelName = mapName;
    }
    // Must be worked out before the next line overwrites the old name; afterwards the two would be
    // equal and a map change would go unseen.
    const bool mapChanged = !data.m_lastLevelName.Equals(mapName, ESearchCase::IgnoreCase);
    data.m_lastLevelName = mapName;
    // Both sides are squared distances, which saves a square root. If the threshold were 10000, a
    // move of 100 units or less would be skipped. On a skip the last map name has still been
    // updated, but no save is requested.
    if (!mapChanged && !force && FVector::DistSquared(location, entry->m_lastLocation) <= LastLocationThresholdSquared) return;
    entry->m_lastLocation = location;
    check(m_characterPersistenceComp);
    m_characterPersistenceComp->RequestAutoSaveOnClient();
}

void AQPlayerController::RecordPlayerPosition()
{
    // Without a pawn there is no position to record, so the last one stays.
    if (const APawn* pawn = GetPawn()) SetLastPlayerLocation(pawn->GetActorLocation(), false);
}

// ---------------------------------------------------------------------------------------------
// key/value store

void AQPlayerController::SetProfileValueForKey(FName key, const FString& value)
{
    // Only the controller of the local player may write. Elsewhere the value is logged and
    // dropped, not forwarded.
    if (!IsLocalController())
    {
        UE_LOG(LogQPlayerController, Error, "AQPlayerController::SetProfileValueForKey: not called on local controller with key/value %s/%s; skipping",
               *key.ToString(), *value);
        return;
    }
    if (!IsProfileInitialized()) return;
    FQPlayerCharacterSaveData& data = GetCharacterProfileData(true);
    // A known key is overwritten in place and the method returns before the append below. That
    // keeps one pair per key, which the reader relies on because it takes the first match.
    if (FQPlayerCharacterKeyValuePair* pair = data.m_keyValuePairs.FindByPredicate([&](const FQPlayerCharacterKeyValuePair& p) { return p.key == key; }))
    {
        pair->value = value;
        return;
    }
    FQPlayerCharacterKeyValuePair& pair = data.m_keyValuePairs.Emplace_GetRef();
    pair.key = key;
    pair.value = value;
}

FString AQPlayerController::GetProfileValueForKey(FName key) const
{
    if (!IsProfileInitialized()) return FString();
    const FQPlayerCharacterKeyValuePair* pair =
        GetProfileDataForReading().m_keyValuePairs.FindByPredicate([&](const FQPlayerCharacterKeyValuePair& p) { return p.key == key; });
    // A key that was never set and a key stored with an empty value look the same to the caller.
    return pair ? pair->value : FString();
}

// ---------------------------------------------------------------------------------------------
// the player's unique name

namespace
{
// Writes two digits per byte in memory order, high half first: the bytes 0x0A and 0xF3 become
// "0AF3". The fixed width keeps the leading zero, so the byte borders stay clear.
FString QUniqueNetIdToHex(const FUniqueNetId& id)
{
    static const char* const Digits = "0123456789ABCDEF";
    FString text;
    const uint8* bytes = id.GetBytes();
    // The null test is part of the loop condition, so an ID without bytes gives an empty text.
    for (int32 i = 0; bytes && i < id.GetSize(); ++i)
    {
        text.AppendChar(Digits[bytes[i] >> 4]);
        text.AppendChar(Digits[bytes[i] & 0xF]);
    }
    return text;
}
}

// Builds the name on first use. While the profile manager or the player state isn't there yet the
// result stays None, and the next call tries again, so callers must be ready for None.
FName AQPlayerController::GetPlayerUniqueName()
{
    if (m_playerUniqueName.IsNone()) UpdatePlayerUniqueName();
    return m_playerUniqueName;
}

void AQPlayerController::UpdatePlayerUniqueName()
{
    UQRKGameSingleton* singleton = UQRKGameSingleton::Get();
    UQRKProfileManager* profileManager = singleton ? singleton->GetProfileManager() : nullptr;
    // Leaving here keeps an earlier name, if there is one, instead of clearing it.
    if (!profileManager || !PlayerState) return;

    const TSharedPtr<const FUniqueNetId>& id = PlayerState->UniqueId.GetUniqueNetId();
    // Without a valid online ID the session's player number takes its place. The character slot
    // follows directly: ID bytes 0A F3 with slot 2 give "0AF32", and player number 7 with slot 2
    // gives "72".
    const FString idPart = id && id->IsValid() ? QUniqueNetIdToHex(*id) : FString::Printf("%d", PlayerState->PlayerId);
    m_playerUniqueName = FName(*FString::Printf("%s%d", *idPart, profileManager->GetSelectedCharacterSlot()));

    // The binding follows the manager the name was built from. It moves only when that manager
    // changes, so repeated updates neither bind twice nor leave this controller listening to the
    // old one.
    if (m_uniqueNameProfileManager.Get() != profileManager)
    {
        if (UQRKProfileManager* previous = m_uniqueNameProfileManager.Get()) previous->OnProfileChanged.RemoveDynamic(this, &AQPlayerController::OnProfileChanged);
        profileManager->OnProfileChanged.AddUniqueDynamic(this, &AQPlayerController::OnProfileChanged);
        m_uniqueNameProfileManager = profileManager;
    }
}

// The selected character slot is part of the name, so the name is rebuilt whenever the manager
// reports a change.
void AQPlayerController::OnProfileChanged()
{
    UpdatePlayerUniqueName();
}

// ---------------------------------------------------------------------------------------------
// typed accessors

AQPlayerCamera* AQPlayerController::GetQPlayerCamera() const
{
    return Cast<AQPlayerCamera>(PlayerCameraManager);
}

// Null when there is no pawn or when it is not an AQPawn; otherwise whatever the pawn returns.
AQInventory* AQPlayerController::GetInventory() const
{
    const AQPawn* pawn = Cast<AQPawn>(GetPawn());
    return pawn ? pawn->GetInventory() : nullptr;
}
