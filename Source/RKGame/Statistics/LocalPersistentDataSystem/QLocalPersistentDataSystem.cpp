/*
 * Reads and changes named numbers in a character's or player's save data through static functions.
 * Each call first lets FindStore pick the save object, which depends on the database asked for and
 * on whether this is a dedicated server. Reads go through the store's const lookup, while
 * SetValue, AddToValue and IncrementValue share GetValueRef, which creates missing entries.
 * Changes are made to the save object in memory, and nothing here asks for it to be saved.
 */
#include "Statistics/LocalPersistentDataSystem/QLocalPersistentDataSystem.h"

#include "Components/QPlayerCharacterPersistenceComponent.h"
#include "Core/Misc/App.h"
#include "Engine/World.h"
#include "PlayerController/QPlayerController.h"
#include "Profile/QRKProfileManager.h"
#include "RKGameModule.h"
#include "SaveGame/QCharacterProfileSaveGame.h"
#include "SaveGame/QPlayerProfileSaveGame.h"

IMPLEMENT_ENUM(EPersistentDatabase, "/Script/RKGame", PersistentDatabase_CharacterProfile, PersistentDatabase_PlayerProfile, PersistentDatabase_MAX)
IMPLEMENT_CLASS(UQLocalPersistentDataSystem, "/Script/RKGame", CLASS_None)


void UQLocalPersistentDataSystem::DeclareReflection(FClassBuilder& c)
{
    // Scripts get these four functions, on the authority only. The pointer access and the silent
    // queries are left to C++ callers.
    c.Function("GetValue", &UQLocalPersistentDataSystem::GetValue, FUNC_BlueprintCallable | FUNC_BlueprintAuthorityOnly | FUNC_Static);
    c.Function("SetValue", &UQLocalPersistentDataSystem::SetValue, FUNC_BlueprintCallable | FUNC_BlueprintAuthorityOnly | FUNC_Static);
    c.Function("AddToValue", &UQLocalPersistentDataSystem::AddToValue, FUNC_BlueprintCallable | FUNC_BlueprintAuthorityOnly | FUNC_Static);
    c.Function("IncrementValue", &UQLocalPersistentDataSystem::IncrementValue, FUNC_BlueprintCallable | FUNC_BlueprintAuthorityOnly | FUNC_Static);
}

namespace QLocalPersistentData
{
bool IsDedicatedServer(AQPlayerController* player)
{
    const UWorld* world = player ? player->GetWorld() : nullptr;
    // The player's world decides where there is one, since one process can host worlds with
    // different net modes, as in the editor. Without a world the answer falls back to the process
    // as a whole.
    return world ? world->GetNetMode() == NM_DedicatedServer : IsRunningDedicatedServer();
}

UQSaveGame* FindStore(EPersistentDatabase db, AQPlayerController* player, bool& outNoManager)
{
    outNoManager = false;
    // Null has several causes, and outNoManager singles out the missing manager so that callers
    // can log the right reason. An unknown database value leaves it false.
    if (db != PersistentDatabase_CharacterProfile && db != PersistentDatabase_PlayerProfile) return nullptr;
    if (IsDedicatedServer(player))
    {
        // one machine, many players: only the player's own profile counts for him
        const UQPlayerCharacterPersistenceComponent* persistence = player ? player->m_characterPersistenceComp : nullptr;
        // Both database values lead to the same profile data on a dedicated server. A null player
        // or a profile not yet initialised gives null, so nothing is read or written before the
        // player's data is there.
        return persistence && persistence->m_profileInitialized ? persistence->GetCurrentProfileData() : nullptr;
    }
    UQRKProfileManager* manager = UQRKProfileManager::GetProfileManager();
    if (!manager)
    {
        outNoManager = true;
        return nullptr;
    }
    if (db == PersistentDatabase_CharacterProfile) return manager->GetCurrentCharacterProfile(false);
    return manager->GetPlayerProfile();
}
}  // namespace QLocalPersistentData

float* UQLocalPersistentDataSystem::GetValueRef(EPersistentDatabase db, FName name, AQPlayerController* player)
{
    bool bNoManager = false;
    UQSaveGame* store = QLocalPersistentData::FindStore(db, player, bNoManager);
    if (bNoManager)
    {
        UE_LOG(LogQLocalPersistentData, Warning, "ProfileManager is not available yet");
        return nullptr;
    }
    if (!store)
    {
        UE_LOG(LogQLocalPersistentData, Warning, "Save file is not available yet");
        return nullptr;
    }
    // The pointer leads into the store, so use it at once and do not keep it across other changes
    // to the store. Asking for an unknown name adds it, which is why the reading functions avoid
    // this path.
    return &store->FindOrAddNumericValue(name);
}

bool UQLocalPersistentDataSystem::HasStore(EPersistentDatabase db, AQPlayerController* player)
{
    bool bNoManager = false;
    return QLocalPersistentData::FindStore(db, player, bNoManager) != nullptr;
}

bool UQLocalPersistentDataSystem::FindValue(EPersistentDatabase db, FName name, float& r_value, AQPlayerController* player)
{
    // Zeroed first, so the caller has a defined value even when the answer is false. Unlike
    // GetValue this logs nothing, and it tells a stored 0 from a missing one.
    r_value = 0.0f;
    bool bNoManager = false;
    const UQSaveGame* store = QLocalPersistentData::FindStore(db, player, bNoManager);
    return store && store->GetNumericValue(name, r_value);
}

float UQLocalPersistentDataSystem::GetValue(EPersistentDatabase db, FName name, AQPlayerController* player)
{
    // a read leaves the store as it is: no entry is added for a key never written
    bool bNoManager = false;
    const UQSaveGame* store = QLocalPersistentData::FindStore(db, player, bNoManager);
    if (bNoManager)
    {
        UE_LOG(LogQLocalPersistentData, Warning, "ProfileManager is not available yet");
        return 0.0f;
    }
    if (!store)
    {
        UE_LOG(LogQLocalPersistentData, Warning, "Save file is not available yet");
        return 0.0f;
    }
    // A name never written reads as 0, just like a missing store, though only the latter is
    // logged.
    float value = 0.0f;
    store->GetNumericValue(name, value);
    return value;
}

void UQLocalPersistentDataSystem::SetValue(EPersistentDatabase db, FName name, float value, AQPlayerController* player)
{
    if (float* stored = GetValueRef(db, name, player)) *stored = value;
}

float UQLocalPersistentDataSystem::AddToValue(EPersistentDatabase db, FName name, float value, AQPlayerController* player)
{
    float* stored = GetValueRef(db, name, player);
    // Without a store the amount is dropped and 0 comes back, which a caller cannot tell from a
    // sum that is really 0; HasStore answers that beforehand.
    if (!stored) return 0.0f;
    *stored += value;
    return *stored;
}

float UQLocalPersistentDataSystem::IncrementValue(EPersistentDatabase db, FName name, AQPlayerController* player)
{
    // A stored 4 becomes 5, and the new value is returned.
    return AddToValue(db, name, 1.0f, player);
}
