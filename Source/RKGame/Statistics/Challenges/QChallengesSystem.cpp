/*
 * Tracks how far each player has come in the map's challenges and turns reached levels into a
 * damage multiplier. Initialize builds the entries from a data table and has to run before records
 * are applied, since records are matched against the entries present. On the server a kill goes
 * from PawnKilled through BuildDamageEventParams to the entries, and changed progress goes on to
 * the player's achievement component. Damage queries read the per-player tables in
 * m_playerStatBoosts instead, which ApplyStatBoost fills. The static entry points find the system
 * through the player's world and work on the same entries and tables.
 */
#include "Statistics/Challenges/QChallengesSystem.h"

#include "AI/Pawns/QPawnAI.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "DataTable/QDataTable.h"
#include "DataTables/QChallengesDataTableRow.h"
#include "Engine/World.h"
#include "GUI/HUD/QHUD.h"
#include "Engine/GameInstance.h"
#include "GameFramework/LocalPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "SaveGame/QPlayerCharacterSaveData.h"
#include "Statistics/Achievements/QPlayerAchievementComponent.h"
#include "Weapons/QWeapon.h"

#include <cmath>

IMPLEMENT_CLASS(UQChallengesSystem, "/Script/RKGame", CLASS_None)

namespace QChallengesSystemDetail
{
// Lets the log lines below take a null player, which prints as "None".
FString PlayerName(const AQPlayerController* player) { return player ? player->GetName() : FString("None"); }

// The class's name without the generated-class suffix of a script class.
FString ClassNameWithoutSuffix(const UClass* cls)
{
    // A script class WP_Rifle_C gives WP_Rifle, while a native class whose own name ends in _C
    // keeps it. BuildDamageEventParams puts the result into the event, where it serves as the key
    // for boost lookups, so a changed spelling here would miss the stored boosts.
    FString name = cls->GetName();
    if (!cls->IsNative() && name.EndsWith("_C", ESearchCase::IgnoreCase)) name = name.Left(name.Len() - 2);
    return name;
}
}

void UQChallengesSystem::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_crossCheckDamageBoost", &UQChallengesSystem::m_crossCheckDamageBoost, CPF_Config);
}

UQChallengesSystem* UQChallengesSystem::GetInstance(const UObject* worldContextObject)
{
    // Only a missing world is logged. A demo or a game state of another class gives null silently,
    // so callers have to test the result.
    const UWorld* world = worldContextObject ? worldContextObject->GetWorld() : nullptr;
    if (!world)
    {
        UE_LOG(LogQChallenges, Error, "UQChallengesSystem::GetInstance. Unable to initialize challenges system. Missing world for context item: %s",
               worldContextObject ? *worldContextObject->GetName() : "None");
        return nullptr;
    }
    const AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(world->GetGameState());
    if (!gameState || gameState->GetDemoType() != FQDemoType::NoDemo) return nullptr;
    return gameState->GetChallengeSystem();
}

// ---------------------------------------------------------------------------------------------
// building

TSharedPtr<QChallenge> UQChallengesSystem::Create(FName rowName, const FQChallengesDataTableRow& row)
{
    // Lower case makes the match independent of the table's capitals: "Weapon Type" becomes
    // "weapon type" and fits. Spaces still count, so "WeaponType" is unknown and yields null,
    // which Initialize skips.
    const FString type = row.m_type.ToLower();
    if (type == "enemy") return MakeShared<QChallenge_Enemy>(rowName, row);
    if (type == "weapon") return MakeShared<QChallenge_Weapon>(rowName, row);
    if (type == "weapon type") return MakeShared<QChallenge_WeaponType>(rowName, row);
    if (type == "damage type") return MakeShared<QChallenge_DamageType>(rowName, row);
    if (type == "rpg damage type") return MakeShared<QChallenge_RpgDamageType>(rowName, row);
    if (type == "group") return MakeShared<QChallenge_Group>(rowName, row);
    UE_LOG(LogQChallenges, Warning, "UQChallengesSystem::Create. Unable to initialize challenge entry. Unknown challenge type %s.", *type);
    return nullptr;
}

void UQChallengesSystem::Initialize(const FQChallengeData& setting, bool bServer)
{
    // The setting is stored and the count raised even if the table is null or refused below, so
    // the count tells how often this overload was called, not how many builds succeeded. Calling
    // the table overload directly leaves both alone.
    m_setting = setting;
    ++m_initializeCount;
    Initialize(setting.m_challengesDataTable, bServer);
}

void UQChallengesSystem::Initialize(UQDataTable* table, bool bServer)
{
    // Set ahead of the early returns, so IsServer reflects the caller's role even when no entry is
    // built.
    m_isAuthority = bServer;
    // Unlike in GetInstance, a missing game state does not stop the work here; only a game state
    // that reports a demo, or a null table, does.
    const AQGameReplicationInfo* gameState = GetWorld() ? Cast<AQGameReplicationInfo>(GetWorld()->GetGameState()) : nullptr;
    if ((gameState && gameState->GetDemoType() != FQDemoType::NoDemo) || !table) return;
    // Rows are read as FQChallengesDataTableRow below, so a table of an unrelated struct is
    // refused as a whole. A derived struct passes, and so does a table that reports no struct.
    const UScriptStruct* rowStruct = table->GetRowStruct();
    if (rowStruct && !rowStruct->IsChildOf(FQChallengesDataTableRow::StaticStruct()))
    {
        UE_LOG(LogQChallenges, Warning,
               "UQChallengesSystem::Initialize. Unable to initialize challenges system. Challenges data table is of a wrong row type (Expect FQChallengesDataTableRow).");
        return;
    }
    // Without this removal a second Initialize would leave two bindings, and BeginDestroy would
    // know the handle of the newer one only.
    if (m_playerDestroyedHandle.IsValid()) AQPlayerController::OnPlayerControllerDestroyed.Remove(m_playerDestroyedHandle);
    m_playerDestroyedHandle = AQPlayerController::OnPlayerControllerDestroyed.AddUObject(this, &UQChallengesSystem::OnPlayerDestroyed);

    for (const FName& rowName : table->GetRowNames())
    {
        // A row that is missing or has an unknown type costs just its own challenge; the rest of
        // the table is still built.
        const FQChallengesDataTableRow* row = table->FindRowOverride<FQChallengesDataTableRow>(rowName, "UQChallengesSystem::Initialize");
        if (!row)
        {
            UE_LOG(LogQChallenges, Warning, "UQChallengesSystem::Initialize. Unable to find challenge row with id %s.", *rowName.ToString());
            continue;
        }
        TSharedPtr<QChallenge> entry = Create(rowName, *row);
        if (!entry) continue;
        // The group list gets a raw pointer to an object that m_challengeEntries owns. Growing
        // that array moves the shared pointers and not the challenges, so the pointer holds for as
        // long as the entry is kept.
        if (entry->GetType() == QChallenge::Group) m_groupChallengeEntries.Add(entry.Get());
        m_challengeEntries.Add(entry);
    }
    UE_LOG(LogQChallenges, Display, "UQChallengesSystem::Initialize: %d challenges from %s (%s)", m_challengeEntries.Num(), *table->GetPathName(),
           bServer ? "server" : "client");

    // a listen server's or client's own players bring their records with their achievement component
    const UWorld* world = GetWorld();
    const UGameInstance* gameInstance = world ? world->GetGameInstance() : nullptr;
    if (!gameInstance) return;
    // This must follow the loop above, because ApplyChallengeRecords walks the entries and would
    // restore nothing while there are none. Controllers without records are left out: applying an
    // empty list would remove the player from every entry.
    for (const ULocalPlayer* localPlayer : gameInstance->GetLocalPlayers())
    {
        AQPlayerController* controller = localPlayer ? Cast<AQPlayerController>(localPlayer->PlayerController) : nullptr;
        const UQPlayerAchievementComponent* achievements = controller ? controller->m_achievementsComponent : nullptr;
        if (achievements && achievements->GetChallengeRecords().Num() > 0) ApplyChallengeRecords(controller, achievements->GetChallengeRecords());
    }
}

QChallenge* UQChallengesSystem::GetChallenge(FName id) const
{
    // A linear search in build order; if an id occurs twice, the entry built first is the one
    // returned.
    for (const TSharedPtr<QChallenge>& entry : m_challengeEntries)
        if (entry && entry->GetId() == id) return entry.Get();
    return nullptr;
}

void UQChallengesSystem::BeginDestroy()
{
    Super::BeginDestroy();
    // The delegate belongs to the controller class and outlives this object, so the binding is
    // taken back here. Resetting the handle makes a repeated removal impossible.
    if (m_playerDestroyedHandle.IsValid())
    {
        AQPlayerController::OnPlayerControllerDestroyed.Remove(m_playerDestroyedHandle);
        m_playerDestroyedHandle.Reset();
    }
}

// ---------------------------------------------------------------------------------------------
// kills and hits

void UQChallengesSystem::BuildDamageEventParams(DamageEventParams& r_params, const AQPawn* victim, const UDamageType* damageType, const AActor* damageCauser)
{
    // Only an AI pawn fills the enemy fields; for any other victim they keep the defaults of
    // DamageEventParams. The same holds for each field below whose source is null, so a partly
    // filled event is normal.
    if (const AQPawnAI* ai = Cast<AQPawnAI>(victim))
    {
        r_params.m_enemyType = ai->GetEnemyType();
        r_params.m_characterAttribute = ai->m_characterAttribute;
    }
    if (damageCauser)
    {
        // The causer may be the weapon itself or something the weapon owns, such as a projectile,
        // hence the second try with the owner.
        const AQWeapon* weapon = Cast<AQWeapon>(damageCauser);
        if (!weapon) weapon = Cast<AQWeapon>(damageCauser->GetOwner());
        if (weapon)
        {
            r_params.m_weapon = FName(*weapon->GetBlueprintName());
            r_params.m_weaponType = weapon->m_weaponType;
            r_params.m_rpgDamageType = weapon->m_cachedRPGDamageType;
        }
        else
        {
            // With no weapon actor to ask, the class name stands in, but only with a WP_ or PU_
            // prefix. Weapon type and RPG damage type stay at their defaults in this case, so
            // boosts by those two do not apply.
            const FString className = damageCauser->GetClass()->GetName();
            if (className.StartsWith("WP_", ESearchCase::IgnoreCase) || className.StartsWith("PU_", ESearchCase::IgnoreCase))
                r_params.m_weapon = FName(*QChallengesSystemDetail::ClassNameWithoutSuffix(damageCauser->GetClass()));
        }
    }
    if (damageType) r_params.m_damageType = FName(*QChallengesSystemDetail::ClassNameWithoutSuffix(damageType->GetClass()));
}

void UQChallengesSystem::PawnKilled(AController* killer, AQPawn* victim, const UDamageType* damageType, AActor* damageCauser)
{
    AQPlayerController* player = Cast<AQPlayerController>(killer);
    // Kills by AI, kills of players and calls on a client end here, before any event is built.
    if (!m_isAuthority || !player || !Cast<AQPawnAI>(victim)) return;
    DamageEventParams params;
    BuildDamageEventParams(params, victim, damageType, damageCauser);
    for (int32 i = 0; i < m_challengeEntries.Num(); ++i)
    {
        // an entry's unlock may grant, but never adds or removes entries
        const TSharedPtr<QChallenge> entry = m_challengeEntries[i];
        // The component is told only about entries whose progress changed. One kill can advance
        // several entries, for instance a weapon challenge and an enemy challenge at once.
        if (entry && entry->AdvanceProgress(player, params)) NotifyProgressChanged(player, *entry);
    }
}

float UQChallengesSystem::ComputeDamageBoost(const AQPlayerController* player, const DamageEventParams& damageEvent) const
{
    float boost = 0.0f;
    for (const TSharedPtr<QChallenge>& entry : m_challengeEntries)
    {
        if (!entry) continue;
        // Levels add up rather than replace each other: with levels worth 5 and 10 both reached, a
        // matching hit gets 15 from this entry. ApplyStatBoost sums in the same way, which is what
        // makes the two results comparable.
        for (int32 j = 0; j < entry->GetNumLevels(); ++j)
        {
            if (!entry->IsLevelReached(player, j) || !entry->Matches(damageEvent, true)) continue;
            boost += entry->GetLevelBoost(j);
            UE_LOG(LogQChallenges, Verbose, "Damage boost: %f for %s [lvl %d] for player: %s", entry->GetLevelBoost(j), *entry->GetId().ToString(), j,
                   *QChallengesSystemDetail::PlayerName(player));
        }
    }
    UE_LOG(LogQChallenges, Verbose, "Total damage boost: %f (%s) for player: %s", boost, *damageEvent.ToString(), *QChallengesSystemDetail::PlayerName(player));
    return boost;
}

float UQChallengesSystem::GetDamageBoost(AQPlayerController* instigator, AQPawn* victim, const UDamageType* damageType, AActor* damageCauser) const
{
    if (!Cast<AQPawnAI>(victim)) return 1.0f;
    // Tables are made on the server alone, so on a client the lookup fails and the factor is 1.
    // The pointer refers into the map and must not be kept past a change to it.
    const FQStatBoost* table = m_playerStatBoosts.Find(instigator);
    if (!table) return 1.0f;
    DamageEventParams params;
    BuildDamageEventParams(params, victim, damageType, damageCauser);
    const float accumulated = table->GetBoost(params);
    if (m_crossCheckDamageBoost)
    {
        const float computed = ComputeDamageBoost(instigator, params);
        // The two sums add the same boosts in different order, so float rounding can set them
        // slightly apart; the tolerance keeps that from being logged. A real mismatch is only
        // reported, and the accumulated value is still used.
        if (std::fabs(accumulated - computed) >= 0.0001f)
            UE_LOG(LogQChallenges, Error, "Accumulated damage boost (%f) doesn't match computed damage boost (%f) for player: %s", accumulated, computed,
                   *QChallengesSystemDetail::PlayerName(instigator));
    }
    // Boosts are percentages: an accumulated 15 gives a factor of 1.15, and 0 gives exactly 1.
    return 1.0f + accumulated * 0.01f;
}

// ---------------------------------------------------------------------------------------------
// progress

void UQChallengesSystem::ApplyChallengeRecords(AQPlayerController* player, const TArray<FQChallenge>& records)
{
    if (!player) return;
    // The table is emptied first because the loop below adds to it. Applying the same records
    // twice would otherwise double every boost.
    if (m_isAuthority) m_playerStatBoosts.FindOrAdd(player).Reset();
    for (const TSharedPtr<QChallenge>& entry : m_challengeEntries)
    {
        if (!entry) continue;
        const FQChallenge* record = records.FindByPredicate([&entry](const FQChallenge& each) { return each.m_uniqueId == entry->GetId(); });
        if (!record)
        {
            // A missing record means no progress, so anything left from an earlier profile is
            // dropped instead of being carried into the new one.
            entry->RemovePlayer(player);
            continue;
        }
        // the records are the client's profile: no progress below nothing or past the last level
        const int32 progress = FMath::Clamp(record->m_progress, 0, entry->GetMaxAmount());
        // With a last amount of 50, a record of 70 becomes 50 and one of -3 becomes 0, each with a
        // warning; values within the range pass unchanged.
        if (progress != record->m_progress)
            UE_LOG(LogQChallenges, Warning, "UQChallengesSystem::ApplyChallengeRecords. Progress %d of %s clamped to %d for player: %s", record->m_progress,
                   *entry->GetId().ToString(), progress, *player->GetName());
        // Progress has to be in place before the level loop, since IsLevelReached is asked about
        // it there. Boosts are added directly, without going through Unlock, so restoring a
        // profile hands out no rewards again.
        entry->SetProgress(player, progress);
        if (!m_isAuthority) continue;
        for (int32 j = 0; j < entry->GetNumLevels(); ++j)
            if (entry->IsLevelReached(player, j)) ApplyStatBoost(player, *entry, j);
    }
}

void UQChallengesSystem::RebuildStatBoosts(AQPlayerController* player)
{
    if (!m_isAuthority || !player) return;
    // Starts from zero and adds each reached level once. A player with nothing reached keeps an
    // empty table, which still yields a factor of 1.
    m_playerStatBoosts.FindOrAdd(player).Reset();
    for (const TSharedPtr<QChallenge>& entry : m_challengeEntries)
    {
        if (!entry) continue;
        for (int32 j = 0; j < entry->GetNumLevels(); ++j)
            if (entry->IsLevelReached(player, j)) ApplyStatBoost(player, *entry, j);
    }
}

void UQChallengesSystem::ApplyStatBoost(AQPlayerController* player, const QChallenge& challenge, int32 levelIndex)
{
    if (!m_isAuthority || !player) return;
    // Adds to what is there and does not remember which levels were counted, so callers must apply
    // each level once per table. The table is created even when the boost turns out to be zero.
    FQStatBoost& table = m_playerStatBoosts.FindOrAdd(player);
    const float boost = challenge.GetLevelBoost(levelIndex);
    if (boost == 0.0f) return;
    challenge.AddBoost(table, boost);
    UE_LOG(LogQChallenges, Verbose, "Stat boost applied: %s (%s), amount: %f for player: %s", *challenge.GetName().ToString(),
           *challenge.GetLevelDetails(levelIndex).ToString(), boost, *player->GetName());
}

void UQChallengesSystem::CheckGroupChallenges(AQPlayerController* player, const QChallenge& challenge, int32 levelIndex)
{
    // A group number of 0 or less marks a challenge that belongs to no group, so there is nothing
    // to update.
    if (!player || challenge.GetGroup() <= 0) return;
    for (int32 i = 0; i < m_groupChallengeEntries.Num(); ++i)
    {
        // The cast is unchecked and relies on Initialize, which adds only entries whose type is
        // Group to this list.
        QChallenge_Group* group = static_cast<QChallenge_Group*>(m_groupChallengeEntries[i]);
        if (group && group->UpdateGroupProgress(player, challenge, levelIndex)) NotifyProgressChanged(player, *group);
    }
}

void UQChallengesSystem::NotifyProgressChanged(AQPlayerController* player, const QChallenge& challenge)
{
    if (!player) return;
    // The progress is read from the entry at this moment, so callers must change the entry first
    // and notify afterwards.
    if (UQPlayerAchievementComponent* achievements = player->m_achievementsComponent) achievements->UpdateChallengeProgress(challenge.GetId(), challenge.GetProgress(player));
}

void UQChallengesSystem::ResetAllForPlayer(AQPlayerController* player)
{
    for (const TSharedPtr<QChallenge>& entry : m_challengeEntries)
        if (entry) entry->RemovePlayer(player);
    // Removing the table, not just clearing it, also drops the controller pointer used as its key.
    // GetDamageBoost then finds nothing and answers 1.
    m_playerStatBoosts.Remove(player);
}

// ---------------------------------------------------------------------------------------------
// script entry points

bool UQChallengesSystem::IsChallengeCompleted(AQPlayerController* player, FName id, int32 level)
{
    if (!player)
    {
        UE_LOG(LogQChallenges, Warning, "UQChallengesSystem::IsChallengeCompleted. Missing player.");
        return false;
    }
    if (id.IsNone())
    {
        UE_LOG(LogQChallenges, Warning, "UQChallengesSystem::IsChallengeCompleted. Missing challenge id.");
        return false;
    }
    // A missing system and an unknown id end in the same warning and the same false, so during a
    // demo every id counts as unknown.
    const UQChallengesSystem* system = GetInstance(player);
    const QChallenge* entry = system ? system->GetChallenge(id) : nullptr;
    if (!entry)
    {
        UE_LOG(LogQChallenges, Warning, "UQChallengesSystem::IsChallengeUnlocked. Unknown challenge: %s", *id.ToString());
        return false;
    }
    // Levels are indices from 0, as in the loops over GetNumLevels, so 0 asks for the first level.
    return entry->IsLevelReached(player, level);
}

bool UQChallengesSystem::UnlockChallenge(AQPlayerController* player, FName id, int32 level)
{
    if (!player)
    {
        UE_LOG(LogQChallenges, Warning, "UQChallengesSystem::UnlockChallenge. Missing player.");
        return false;
    }
    if (id.IsNone())
    {
        UE_LOG(LogQChallenges, Warning, "UQChallengesSystem::UnlockChallenge. Missing challenge id.");
        return false;
    }
    UQChallengesSystem* system = GetInstance(player);
    QChallenge* entry = system ? system->GetChallenge(id) : nullptr;
    if (!entry)
    {
        UE_LOG(LogQChallenges, Warning, "UQChallengesSystem::UnlockChallenge. Unknown challenge: %s", *id.ToString());
        return false;
    }
    // This test keeps a repeated call from running the level's consequences a second time; false
    // therefore means either bad input or a level already held.
    if (entry->IsLevelReached(player, level)) return false;
    entry->Unlock(player, level, true);
    system->NotifyProgressChanged(player, *entry);
    return true;
}

bool UQChallengesSystem::ResetChallenge(AQPlayerController* player, FName id)
{
    if (!player)
    {
        UE_LOG(LogQChallenges, Warning, "UQChallengesSystem::ResetChallenge. Missing player.");
        return false;
    }
    if (id.IsNone())
    {
        UE_LOG(LogQChallenges, Warning, "UQChallengesSystem::ResetChallenge. Missing challenge id.");
        return false;
    }
    UQChallengesSystem* system = GetInstance(player);
    QChallenge* entry = system ? system->GetChallenge(id) : nullptr;
    if (!entry)
    {
        UE_LOG(LogQChallenges, Warning, "UQChallengesSystem::ResetChallenge. Unknown challenge: %s", *id.ToString());
        return false;
    }
    // The order matters: the entry must forget the player before the rebuild, or its levels would
    // be counted again, and the notification then reads the progress that is left.
    entry->RemovePlayer(player);
    // a reset challenge takes its boost along: the table is made anew from what remains
    system->RebuildStatBoosts(player);
    system->NotifyProgressChanged(player, *entry);
    return true;
}

void UQChallengesSystem::ResetAllChallenges(AQPlayerController* player)
{
    if (!player)
    {
        UE_LOG(LogQChallenges, Warning, "UQChallengesSystem::ResetAllChallenges. Missing player.");
        return;
    }
    UQChallengesSystem* system = GetInstance(player);
    if (!system)
    {
        UE_LOG(LogQChallenges, Warning, "UQChallengesSystem::ResetAllChallenges. Unable to retrieve challenge system for given player.");
        return;
    }
    system->ResetAllForPlayer(player);
}

// ---------------------------------------------------------------------------------------------
// events and the client

void UQChallengesSystem::OnCharacterNewProfile(const FQPlayerCharacterSaveData& newProfile, AQPlayerController* forController)
{
    if (!forController) return;
    // The profile's records replace the player's current state: challenges absent from them lose
    // their progress here.
    ApplyChallengeRecords(forController, newProfile.m_challenges);
}

void UQChallengesSystem::OnPlayerDestroyed(AQPlayerController* controller)
{
    if (!controller) return;
    // The event reaches every system bound to it, whichever world it runs in. If no system can be
    // found for the controller, the cleanup still runs, so no entry or table keeps a pointer to a
    // destroyed player.
    if (UQChallengesSystem* system = GetInstance(controller); system && system != this) return;  // another world's player
    ResetAllForPlayer(controller);
}

void UQChallengesSystem::ShowChallengeCompletedMessage(AQPlayerController* controller, FName challengeId, int32 challengeLevel) const
{
    // Each step yields null if the one before it failed, so the single test of the HUD also covers
    // a null controller and an unknown challenge.
    const QChallenge* entry = controller ? GetChallenge(challengeId) : nullptr;
    AQHUD* hud = entry ? controller->GetQHUD() : nullptr;
    if (!hud) return;
    hud->ShowHUDMessage(ChallengeCompletedMessageSeconds, "Challenge Completed",
                        entry->GetName().ToString() + "\n" + entry->GetLevelDetails(challengeLevel).ToString());
}
