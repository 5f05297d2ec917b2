/*
 * Holds one player's progression, class, team and social state, replicates it and mirrors much of
 * it into the character profile kept by the owning controller. A loaded profile enters through
 * HandleCharacterNewProfile; later grants change the members first and the profile after them.
 * Experience leads to levels and levels to skill points: GiveXP calls GiveLevels, which goes
 * through SetLevel and then GiveSkillPoints. The OnRep handlers bring received values into the
 * profile and tell listeners, and several setters call them or broadcast by hand on the server.
 * Until ListenToCharacterProfile has set the owning controller, GetMirrorProfile gives null and
 * the writes through it are skipped.
 */
#include "CoreGame/QPlayerReplicationInfo.h"

#include "AI/Pawns/QPawnAI.h"
#include "Components/QActorLevelComponentPerPlayer.h"
#include "Components/QActorLevelComponentStatic.h"
#include "Components/QPlayerCharacterPersistenceComponent.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "DataTable/QDataTable.h"
#include "DataTables/QPlayerLevelXPThresholds.h"
#include "Engine/World.h"
#include "GUI/HUD/QHUD.h"
#include "Net/UnrealNetwork.h"
#include "Net/RemoteCallRefusal.h"
#include "Net/RemoteFunction.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "SaveGame/QPlayerCharacterSaveData.h"
#include "Statistics/Achievements/QAchievementsSystem.h"
#include "Vehicle/QVehicle.h"

#include <cmath>

IMPLEMENT_CLASS(AQPlayerReplicationInfo, "/Script/RKGame", CLASS_None)

FOnPlayerLevelUpStatic AQPlayerReplicationInfo::OnPlayerLevelUpStatic;
// The static delegates are shared by all player states, so each broadcast passes the state
// concerned as its first argument.
FOnPlayerXPChanged AQPlayerReplicationInfo::OnPlayerXPChanged;
FOnPlayerSerumPointsChanged AQPlayerReplicationInfo::OnPlayerSerumPointsChanged;
FOnPlayerSerumSkillPointsChanged AQPlayerReplicationInfo::OnPlayerSerumSkillPointsChanged;
FOnPlayerSkillPointsEarned AQPlayerReplicationInfo::OnPlayerSkillPointsEarned;
FOnCustomWayPointChanged AQPlayerReplicationInfo::OnCustomWayPointChanged;
FOnCustomCommActionChanged AQPlayerReplicationInfo::OnCustomCommActionChanged;
FPriDestroyedSignature AQPlayerReplicationInfo::PriDestroyedSignature;

namespace
{
const FName HeroAchievement("Hero");
const FName SuperHeroAchievement("SuperHero");

// The int32 of a scaled amount, held inside the range (a float beyond it has no int32).
int32 ToInt32(double value)
{
    // NaN fails both comparisons below and would reach the cast, whose result is then undefined.
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT32_MAX)) return INT32_MAX;
    if (value <= static_cast<double>(INT32_MIN)) return INT32_MIN;
    // The cast drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<int32>(value);
}

// Rounded to the nearest integer, halves up.
int32 RoundHalfUp(float value)
{
    // 2.5 gives 3 and -2.5 gives -2, whereas std::round would give -3 for the second.
    return ToInt32(std::floor(static_cast<double>(value) + 0.5));
}

AQGameReplicationInfo* GameStateOf(const AActor* actor)
{
    // Null comes back for a null actor, an actor without a world, and a game state that is absent
    // or of another class. Callers choose their own fallback, such as a maximum level of 1 or a
    // serum cap of 0.
    UWorld* world = actor ? actor->GetWorld() : nullptr;
    return world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
}
}

AQPlayerReplicationInfo::AQPlayerReplicationInfo(const FObjectInitializer& init) : Super(init) {}

void AQPlayerReplicationInfo::DeclareReflection(FClassBuilder& c)
{
    // Each handler named in a RepNotify is registered under the same name further down; the two
    // strings have to stay equal. A property marked CPF_Net also needs its entry in
    // GetLifetimeReplicatedProps.
    c.Property("m_xp", &AQPlayerReplicationInfo::m_xp, CPF_Net).RepNotify("OnRep_XP");
    c.Property("m_serumPoints", &AQPlayerReplicationInfo::m_serumPoints, CPF_Net).RepNotify("OnRep_SerumPoints");
    c.Property("m_serumSkillPoints", &AQPlayerReplicationInfo::m_serumSkillPoints, CPF_Net).RepNotify("OnRep_SerumSkillPoints");
    c.Property("m_availableSkillPoints", &AQPlayerReplicationInfo::m_availableSkillPoints, CPF_Net).RepNotify("OnRep_AvailableSkillPoints");
    c.Property("m_skillPointsTotal", &AQPlayerReplicationInfo::m_skillPointsTotal, CPF_Net).RepNotify("OnRep_SkillPointsTotal");
    c.Property("m_selectedClassName", &AQPlayerReplicationInfo::m_selectedClassName, CPF_Net).RepNotify("OnRep_Class");
    c.Property("m_classSkillsAdded", &AQPlayerReplicationInfo::m_classSkillsAdded, CPF_Net).RepNotify("OnRep_ClassSkillsAdded");
    c.Property("m_commAction", &AQPlayerReplicationInfo::m_commAction, CPF_Net).RepNotify("OnRep_CommAction");
    // This one is open to the editor and to Blueprint but is not replicated.
    c.Property("m_rvVehicle", &AQPlayerReplicationInfo::m_rvVehicle, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_level", &AQPlayerReplicationInfo::m_level, CPF_Net).RepNotify("OnRep_Level");
    c.Property("m_customWayPoint", &AQPlayerReplicationInfo::m_customWayPoint, CPF_Net).RepNotify("OnRep_WayPoint");
    c.Property("m_teamIndex", &AQPlayerReplicationInfo::m_teamIndex, CPF_Net).RepNotify("OnRep_Team");
    // The hostile state, player state, colour index and collectibles have no notify, so nothing in
    // this class reacts when they arrive on a client.
    c.Property("m_hostileState", &AQPlayerReplicationInfo::m_hostileState, CPF_Net | CPF_Transient);
    c.Property("m_playerState", &AQPlayerReplicationInfo::m_playerState, CPF_Net);
    c.Property("m_playerColorIndex", &AQPlayerReplicationInfo::m_playerColorIndex, CPF_Net);
    c.Property("m_foundCollectibles", &AQPlayerReplicationInfo::m_foundCollectibles, CPF_Net | CPF_Transient);
    c.Function("OnRep_XP", &AQPlayerReplicationInfo::OnRep_XP);
    c.Function("OnRep_SerumPoints", &AQPlayerReplicationInfo::OnRep_SerumPoints);
    c.Function("OnRep_SerumSkillPoints", &AQPlayerReplicationInfo::OnRep_SerumSkillPoints);
    c.Function("OnRep_AvailableSkillPoints", &AQPlayerReplicationInfo::OnRep_AvailableSkillPoints);
    c.Function("OnRep_SkillPointsTotal", &AQPlayerReplicationInfo::OnRep_SkillPointsTotal);
    c.Function("OnRep_Class", &AQPlayerReplicationInfo::OnRep_Class);
    c.Function("OnRep_ClassSkillsAdded", &AQPlayerReplicationInfo::OnRep_ClassSkillsAdded);
    c.Function("OnRep_CommAction", &AQPlayerReplicationInfo::OnRep_CommAction);
    c.Function("OnRep_Level", &AQPlayerReplicationInfo::OnRep_Level);
    c.Function("OnRep_WayPoint", &AQPlayerReplicationInfo::OnRep_WayPoint);
    c.Function("OnRep_Team", &AQPlayerReplicationInfo::OnRep_Team);
    // Registered because ListenToCharacterProfile binds it to a dynamic delegate, which calls its
    // target by function name.
    c.Function("HandleCharacterNewProfile", &AQPlayerReplicationInfo::HandleCharacterNewProfile);
    c.Function("GiveXP", &AQPlayerReplicationInfo::GiveXP, FUNC_BlueprintCallable | FUNC_BlueprintAuthorityOnly);
    c.Function("GiveLevels", &AQPlayerReplicationInfo::GiveLevels, FUNC_BlueprintCallable);
    c.Function("GiveSkillPoints", &AQPlayerReplicationInfo::GiveSkillPoints, FUNC_BlueprintCallable);
    c.Function("UseSkillPoints", &AQPlayerReplicationInfo::UseSkillPoints, FUNC_BlueprintCallable);
    c.Function("ResetSkillPoints", &AQPlayerReplicationInfo::ResetSkillPoints, FUNC_BlueprintCallable | FUNC_BlueprintAuthorityOnly);
    c.Function("GiveSerumPoints", &AQPlayerReplicationInfo::GiveSerumPoints, FUNC_BlueprintCallable | FUNC_BlueprintAuthorityOnly);
    c.Function("ResetSerumPoints", &AQPlayerReplicationInfo::ResetSerumPoints, FUNC_BlueprintCallable | FUNC_BlueprintAuthorityOnly);
    c.Function("GiveSerumSkillPoints", &AQPlayerReplicationInfo::GiveSerumSkillPoints, FUNC_BlueprintCallable | FUNC_BlueprintAuthorityOnly);
    c.Function("GetLevel", &AQPlayerReplicationInfo::GetLevel, FUNC_BlueprintCallable);
    c.Function("GetXP", &AQPlayerReplicationInfo::GetXP, FUNC_BlueprintCallable);
    c.Function("GetXPRequiredForLevel", &AQPlayerReplicationInfo::GetXPRequiredForLevel, FUNC_BlueprintCallable);
}

void AQPlayerReplicationInfo::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    // Experience, points and added skills go to the owning client only, while class, level, team
    // and waypoint go to everyone. On a client, another player's m_xp therefore does not follow
    // the server's value.
    DOREPLIFETIME_CONDITION(AQPlayerReplicationInfo, m_xp, COND_OwnerOnly);
    DOREPLIFETIME_CONDITION(AQPlayerReplicationInfo, m_serumPoints, COND_OwnerOnly);
    DOREPLIFETIME_CONDITION(AQPlayerReplicationInfo, m_serumSkillPoints, COND_OwnerOnly);
    DOREPLIFETIME_CONDITION(AQPlayerReplicationInfo, m_availableSkillPoints, COND_OwnerOnly);
    DOREPLIFETIME_CONDITION(AQPlayerReplicationInfo, m_skillPointsTotal, COND_OwnerOnly);
    DOREPLIFETIME(AQPlayerReplicationInfo, m_selectedClassName);
    DOREPLIFETIME_CONDITION(AQPlayerReplicationInfo, m_classSkillsAdded, COND_OwnerOnly);
    DOREPLIFETIME(AQPlayerReplicationInfo, m_commAction);
    DOREPLIFETIME(AQPlayerReplicationInfo, m_level);
    DOREPLIFETIME(AQPlayerReplicationInfo, m_customWayPoint);
    DOREPLIFETIME(AQPlayerReplicationInfo, m_teamIndex);
    DOREPLIFETIME(AQPlayerReplicationInfo, m_hostileState);
    DOREPLIFETIME(AQPlayerReplicationInfo, m_playerState);
    DOREPLIFETIME(AQPlayerReplicationInfo, m_playerColorIndex);
    DOREPLIFETIME(AQPlayerReplicationInfo, m_foundCollectibles);
}

// ---------------------------------------------------------------------------------------------
// lifecycle

void AQPlayerReplicationInfo::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    // Clients do not pick a colour; theirs arrives by replication.
    if (IsNetMode(NM_Client)) return;
    AQGameReplicationInfo* gameState = GameStateOf(this);
    if (!gameState) return;
    // the lowest index nobody holds: rescan after each taken value
    int32 color = 0;
    // With 0, 1 and 3 held, the result is 2. One pass would not do, because PlayerArray is not
    // sorted by colour: with holders in the order 1, 0 it would skip the holder of 1, step from 0
    // to 1 and stop on a taken value.
    for (bool bTaken = true; bTaken;)
    {
        bTaken = false;
        for (APlayerState* entry : gameState->PlayerArray)
        {
            const AQPlayerReplicationInfo* other = Cast<AQPlayerReplicationInfo>(entry);
            // This object may already be in the array, and its own starting index must not count
            // as taken.
            if (other && other != this && other->m_playerColorIndex == color)
            {
                ++color;
                bTaken = true;
                break;
            }
        }
    }
    m_playerColorIndex = color;
}

void AQPlayerReplicationInfo::Destroyed()
{
    Super::Destroyed();
    // Listeners hear of it after the base class has done its part, so the pointer they get is to
    // an actor already being destroyed and is not one to keep.
    PriDestroyedSignature.Broadcast(this);
}

void AQPlayerReplicationInfo::OnRep_PlayerName()
{
    Super::OnRep_PlayerName();
    AQPlayerController* controller = GetQPlayerController();
    // An empty name must not wipe the stored character name, and without a controller or its
    // persistence component there is no profile to write to.
    if (PlayerName.IsEmpty() || !controller || !controller->m_characterPersistenceComp) return;
    // GetCharacterProfileData is asked for only once the profile is initialized, a condition the
    // other methods here keep as well.
    if (!controller->m_characterPersistenceComp->IsAutoSaveAllowed() || !controller->IsProfileInitialized()) return;
    controller->GetCharacterProfileData(false).m_characterName = PlayerName;
}

void AQPlayerReplicationInfo::CopyProperties(APlayerState* playerState)
{
    // Pushes this state into another one; OverrideWith pulls in the opposite direction with the
    // same list of fields, so a field added to one belongs in the other. The colour index and the
    // comm action are not carried over, and the receiver keeps its own.
    Super::CopyProperties(playerState);
    if (AQPlayerReplicationInfo* other = Cast<AQPlayerReplicationInfo>(playerState))
    {
        other->m_xp = m_xp;
        other->m_serumPoints = m_serumPoints;
        other->m_serumSkillPoints = m_serumSkillPoints;
        other->m_availableSkillPoints = m_availableSkillPoints;
        other->m_skillPointsTotal = m_skillPointsTotal;
        other->m_selectedClassName = m_selectedClassName;
        other->m_classSkillsAdded = m_classSkillsAdded;
        // The assignment replaces the items wholesale; marking the array dirty tells delta
        // replication to look at it again.
        other->m_classSkillsAdded.MarkArrayDirty();
        // SetLevel instead of an assignment, so that the level is held to the receiver's maximum
        // and its linked pawn and controller, where present, follow.
        other->SetLevel(m_level);
        other->m_customWayPoint = m_customWayPoint;
        other->m_teamIndex = m_teamIndex;
        other->m_previousTeamIndex = m_previousTeamIndex;
        other->m_hostileState = m_hostileState;
        other->m_playerState = m_playerState;
        other->m_foundCollectibles = m_foundCollectibles;
        // A receiver with a controller keeps it. Otherwise this comes last: when the profile is
        // already initialized, ListenToCharacterProfile applies it at once, and its values replace
        // those copied above.
        if (!other->m_owningController.IsValid() && m_owningController.IsValid()) other->ListenToCharacterProfile(m_owningController.Get());
    }
}

void AQPlayerReplicationInfo::OverrideWith(APlayerState* playerState)
{
    // The base class takes its part for any player state; the fields below are taken only from
    // another AQPlayerReplicationInfo.
    Super::OverrideWith(playerState);
    if (AQPlayerReplicationInfo* other = Cast<AQPlayerReplicationInfo>(playerState))
    {
        m_xp = other->m_xp;
        m_serumPoints = other->m_serumPoints;
        m_serumSkillPoints = other->m_serumSkillPoints;
        m_availableSkillPoints = other->m_availableSkillPoints;
        m_skillPointsTotal = other->m_skillPointsTotal;
        m_selectedClassName = other->m_selectedClassName;
        m_classSkillsAdded = other->m_classSkillsAdded;
        m_classSkillsAdded.MarkArrayDirty();
        SetLevel(other->m_level);
        m_customWayPoint = other->m_customWayPoint;
        m_teamIndex = other->m_teamIndex;
        m_previousTeamIndex = other->m_previousTeamIndex;
        m_hostileState = other->m_hostileState;
        m_playerState = other->m_playerState;
        m_foundCollectibles = other->m_foundCollectibles;
        // As in CopyProperties, taking over the controller can apply its profile immediately, so
        // it follows the plain copies.
        if (!m_owningController.IsValid() && other->m_owningController.IsValid()) ListenToCharacterProfile(other->m_owningController.Get());
    }
}

// ---------------------------------------------------------------------------------------------
// owners and profile

AQPawn* AQPlayerReplicationInfo::GetQPawn() const
{
    // Returns the linked pawn even when it is dead, unlike GetQPawnPlayer.
    return m_linkedPawn.Get();
}

AQPlayerController* AQPlayerReplicationInfo::GetQPlayerController() const
{
    return m_owningController.Get();
}

AQPawnPlayer* AQPlayerReplicationInfo::GetQPawnPlayer() const
{
    AQPawnPlayer* pawn = m_linkedPawn.Get();
    // A living linked pawn wins. With a dead or missing one the controller is asked instead, and
    // its answer is passed on without another IsDead test, so callers must be ready for null and
    // should not assume that the pawn is the linked one.
    if (pawn && !pawn->IsDead()) return pawn;
    AQPlayerController* controller = m_owningController.Get();
    return controller ? controller->GetQPawnPlayer() : nullptr;
}

void AQPlayerReplicationInfo::SetLinkedPawn(AQPawnPlayer* pawn)
{
    m_linkedPawn = pawn;
}

FQPlayerCharacterSaveData* AQPlayerReplicationInfo::GetMirrorProfile() const
{
    AQPlayerController* controller = GetQPlayerController();
    // The null result lets callers write a mirrored value behind a single if. The pointer leads
    // into the controller's own data, so use it at once and do not store it.
    return controller && controller->IsProfileInitialized() ? &controller->GetCharacterProfileData(true) : nullptr;
}

void AQPlayerReplicationInfo::ListenToCharacterProfile(AQPlayerController* controller)
{
    // The controller is stored first because HandleCharacterNewProfile reads it to request a pawn
    // reset and to tell local from remote players.
    m_owningController = controller;
    checkf(controller && controller->m_characterPersistenceComp, "controller && controller->m_characterPersistenceComp");
    // A profile that is already there is applied directly; the event covers later loads. The
    // unique binding keeps repeated calls from handling one load twice.
    if (controller->IsProfileInitialized()) HandleCharacterNewProfile(controller->GetCharacterProfileData(false));
    controller->m_characterPersistenceComp->OnCharacterProfileLoaded.AddUniqueDynamic(this, &AQPlayerReplicationInfo::HandleCharacterNewProfile);
}

bool AQPlayerReplicationInfo::HasFoundCollectible(FName collectibleId) const
{
    // None never counts as found, whatever the list holds.
    return !collectibleId.IsNone() && m_foundCollectibles.ContainsByPredicate([collectibleId](const FQCollectible& each) { return each.m_uniqueId == collectibleId; });
}

void AQPlayerReplicationInfo::AddFoundCollectible(FName collectibleId)
{
    // The lookup keeps the ids unique: a profile naming the same collectible twice yields one
    // entry, and a repeated find forces no network update.
    if (!HasAuthority() || collectibleId.IsNone() || HasFoundCollectible(collectibleId)) return;
    FQCollectible& found = m_foundCollectibles.Emplace_GetRef();
    found.m_uniqueId = collectibleId;
    // a player state sends once a second; a find is rare and the journals show it at once
    ForceNetUpdate();
}

void AQPlayerReplicationInfo::HandleCharacterNewProfile(FQPlayerCharacterSaveData& newProfile)
{
    // These values are assigned directly instead of through the setters, which would broadcast
    // each one and write it back into the mirror profile while the new profile is still being
    // read.
    m_selectedClassName = newProfile.m_selectedClassName;
    m_xp = newProfile.m_xp;
    m_serumPoints = newProfile.m_serumPoints;
    m_serumSkillPoints = newProfile.m_serumSkillPoints;
    m_availableSkillPoints = newProfile.m_availableSkillPoints;
    m_skillPointsTotal = newProfile.m_skillPointsTotal;
    m_classSkillsAdded.Reset(newProfile.m_classSkillsAdded.Num());
    for (const FName& skill : newProfile.m_classSkillsAdded) m_classSkillsAdded.Add(skill);
    if (HasAuthority())
    {
        // Rebuilt with authority only. AddFoundCollectible does nothing without it, so a client
        // that cleared the list here would lose the replicated entries and put nothing back.
        m_foundCollectibles.Reset();
        for (const FName& id : newProfile.m_collectibles) AddFoundCollectible(id);
    }
    // A loaded level goes through SetLevel and not GiveLevels, because its skill points were
    // already taken from the profile above and must not be granted again.
    if (newProfile.m_level != m_level)
    {
        if (AQPlayerController* controller = m_owningController.Get()) controller->RequestPawnDataReset();
        SetLevel(newProfile.m_level);
    }
    // a local player's own character choice may rename it; a remote player's profile never does
    const AQPlayerController* controller = m_owningController.Get();
    // Without a controller the player does not count as remote, so a name in the profile is then
    // accepted.
    const bool bRemotePlayer = controller && !controller->IsLocalController();
    // The comparison respects case: a player who joined as Scout with a profile saying scout keeps
    // Scout, and the caller's profile is changed to match. An empty profile name is filled in the
    // same way but without the warning.
    if (m_identityFixed && HasAuthority() && bRemotePlayer && !newProfile.m_characterName.Equals(PlayerName, ESearchCase::CaseSensitive))
    {
        // the name was decided at the join; the profile follows the player, never the other way round
        if (!newProfile.m_characterName.IsEmpty())
            UE_LOG(LogQCharacterProfile, Warning, "AQPlayerReplicationInfo::HandleCharacterNewProfile: %s keeps its name; the profile's name %s is refused",
                   *PlayerName, *newProfile.m_characterName);
        newProfile.m_characterName = PlayerName;
    }
    else if (!newProfile.m_characterName.IsEmpty())
    {
        // Reached by local players, by states whose identity is not fixed yet, on clients, and
        // when both names already agree.
        SetPlayerName(newProfile.m_characterName);
    }
    ForceNetUpdate();
}

void AQPlayerReplicationInfo::SetUniqueId(const TSharedPtr<const FUniqueNetId>& inUniqueId)
{
    // Setting the same id again still reaches the base class. A null id differs from a valid one,
    // so it is refused too and shows as None in the log.
    if (m_identityFixed && FUniqueNetIdRepl(inUniqueId) != UniqueId)
    {
        UE_LOG(LogQCharacterProfile, Warning, "AQPlayerReplicationInfo::SetUniqueId: %s keeps the unique id %s it joined with; %s refused", *PlayerName,
               *UniqueId.ToString(), inUniqueId ? *inUniqueId->ToString() : "None");
        return;
    }
    Super::SetUniqueId(inUniqueId);
}

// ---------------------------------------------------------------------------------------------
// experience and levels

int32 AQPlayerReplicationInfo::GetMaximumLevel() const
{
    const AQGameReplicationInfo* gameState = GameStateOf(this);
    // While there is no game state the cap is 1: GiveLevels then grants nothing to a level 1
    // player, and SetLevel holds any level to 1.
    return gameState ? gameState->m_maximumLevel : 1;
}

int32 AQPlayerReplicationInfo::GiveXP(int32 XP, bool scaleToPlayerLevel, int32 scaleToLevel)
{
    // ensure only reports; a call without authority still runs on.
    ensure(HasAuthority());
    if (XP < 1) return 0;
    const AQGameReplicationInfo* gameState = GameStateOf(this);
    int32 amount = XP;
    if (scaleToPlayerLevel)
    {
        float scaled = static_cast<float>(XP);
        const int32 level = GetLevel();
        // Each level above the first adds the same share: 100 XP at level 5 with a factor of 0.25
        // becomes 100 + 4 * 100 * 0.25 = 200. Level 0 or a missing game state leaves the amount
        // unscaled.
        if (gameState && level != 0) scaled = XP + static_cast<float>(level - 1) * XP * gameState->m_xpLevelScalingFactor;
        amount = RoundHalfUp(scaled);
    }
    else if (scaleToLevel != 0 && gameState)
    {
        // Used only when scaleToPlayerLevel is off, and it truncates where the branch above
        // rounds: 5 XP for level 2 with a factor of 0.5 is 7.5, giving 7 here and 8 there.
        amount = ToInt32(XP + static_cast<float>(scaleToLevel - 1) * XP * gameState->m_xpLevelScalingFactor);
    }
    if (amount < 0) amount = 0;  // a negative scaling factor or level takes no XP away
    // saturating: XP that no longer fits stays at the largest value
    amount = static_cast<int32>(FMath::Min<int64>(amount, static_cast<int64>(INT32_MAX) - m_xp));
    // The amount has been cut to the room left: with m_xp 10 below INT32_MAX, a grant of 50 adds
    // 10, and 10 is what the caller gets back.
    m_xp += amount;

    if (GetXPMissingForNextLevel() <= 0)
    {
        // Levels are granted one by one because each has its own threshold, read again after every
        // step. If the next thresholds are 100, 250 and 400, a total of 300 XP grants two levels
        // and stops with 100 missing. The loop condition ends it at the maximum level.
        while (m_level < GetMaximumLevel())
        {
            GiveLevels(1);
            if (GetXPMissingForNextLevel() > 0) break;
        }
    }
    AQPlayerController* controller = GetQPlayerController();
    if (controller && controller->IsProfileInitialized())
    {
        // Replication does not call the notify on the side that sets the value, so OnRep_XP is
        // called by hand. Without an initialized profile there is neither a write nor a broadcast
        // here.
        controller->GetCharacterProfileData(false).m_xp = m_xp;
        OnRep_XP();
    }
    return amount;
}

int32 AQPlayerReplicationInfo::GiveLevels(int32 n)
{
    // The request is cut to the levels left: 5 asked at level 48 of 50 grants 2. At the cap, or
    // for a zero or negative n, the answer is 0; otherwise it is the new level, not the number
    // granted.
    const int32 granted = FMath::Min(n, GetMaximumLevel() - m_level);
    if (granted <= 0) return 0;
    const int32 oldLevel = m_level;
    // OnRep_Level runs inside SetLevel before the points are granted: the level-up is announced below
    const bool bWasGiving = m_isGivingLevels;
    m_isGivingLevels = true;
    SetLevel(m_level + granted);
    // The former value is put back instead of false, so a nested call does not clear the flag for
    // the outer one.
    m_isGivingLevels = bWasGiving;
    // Measured from m_level after the call, since SetLevel's own clamp has the last word. One
    // skill point is asked for per level gained.
    const int32 gained = m_level - oldLevel;
    if (gained > 0)
    {
        GiveSkillPoints(gained);
        // Broadcast after GiveSkillPoints, so listeners receive a balance that includes the new
        // points.
        OnPlayerLevelUp.Broadcast(m_level, m_availableSkillPoints);
    }
    AQPlayerController* controller = GetQPlayerController();
    // For a local player this can be the second run within one grant, as OnRep_Level, called from
    // SetLevel, also ends in RunLevelAchievements.
    if (controller && controller->IsLocalController()) RunLevelAchievements(controller);
    return m_level;
}

int32 AQPlayerReplicationInfo::GetLevel() const
{
    AQPlayerController* controller = GetQPlayerController();
    // An initialized profile outranks m_level. Code that changes the level must therefore update
    // the profile before anything that reads GetLevel.
    return controller && controller->IsProfileInitialized() ? controller->GetCharacterProfileData(false).m_level : m_level;
}

int32 AQPlayerReplicationInfo::GetXPRequiredForLevel(int32 level) const
{
    AQPlayerController* controller = GetQPlayerController();
    // The threshold table hangs on the controller, so a state without one cannot look anything up,
    // even for a valid level.
    if (!controller)
    {
        UE_LOG(LogQClass, Warning, "AQPlayerReplicationInfo::GetXPRequiredForCurrentLevel() : Cannot find local player controller.");
        return UnknownXPThreshold;
    }
    UQDataTable* table = controller->m_playerLevelXPThresholdsDataTableToLookUp;
    // Levels count from 1 and the lookup from 0: level 5 asks for 4.
    const FQPlayerLevelXPThresholds* row = table ? table->FindRowOverride<FQPlayerLevelXPThresholds>(level - 1, false) : nullptr;
    if (!row)
    {
        UE_LOG(LogQClass, Warning, "AQPlayerReplicationInfo::GetXPRequiredForCurrentLevel() : Cannot find XP threshold for level %d", level);
        return UnknownXPThreshold;
    }
    return row->m_requiredXP;
}

int32 AQPlayerReplicationInfo::GetXPMissingForNextLevel() const
{
    // 64-bit: an unknown threshold minus a negative XP must not wrap
    const int64 missing = static_cast<int64>(GetXPRequiredForNextLevel()) - m_xp;
    // Zero or a negative result means the threshold is reached or passed, which is how GiveXP
    // reads it.
    return static_cast<int32>(FMath::Clamp<int64>(missing, INT32_MIN, INT32_MAX));
}

void AQPlayerReplicationInfo::SetLevel(int32 level)
{
    const int32 cap = GetMaximumLevel();
    const uint32 asUnsigned = static_cast<uint32>(level);
    // Zero becomes 1. The comparison is unsigned, so a negative level lies above a positive cap:
    // with a cap of 50, both 60 and -1 (seen as 4294967295) become 50.
    const int32 clamped = asUnsigned == 0 ? 1 : (asUnsigned > static_cast<uint32>(cap) ? cap : static_cast<int32>(asUnsigned));
    const int32 oldLevel = m_level;
    // Stored before anything else is told, because OnRep_Level works from m_level.
    m_level = clamped;

    AQPawnPlayer* pawn = m_linkedPawn.Get();
    if (UQActorLevelComponentStatic* pawnLevel = pawn ? pawn->FindComponentByClass<UQActorLevelComponentStatic>() : nullptr) pawnLevel->SetActorLevel(level);

    AQPlayerController* controller = GetQPlayerController();
    // Without a controller only the member and the linked pawn are updated; no event is sent and
    // no AI level is refreshed.
    if (!controller) return;
    if (m_level != oldLevel)
    {
        // OnRep_Level compares the profile's level with m_level to see whether there is news. The
        // profile write therefore stays behind it; done first, it could leave no difference to
        // find and the level-up would go unannounced.
        OnRep_Level();
        if (controller->IsProfileInitialized()) controller->GetCharacterProfileData(false).m_level = m_level;
    }
    // The AI levels made for this player follow his new level, also the ones computed before; after
    // the profile took the level, since GetLevel reads it from there.
    if (UWorld* world = GetWorld())
    {
        // This also runs when the level stayed the same. Pawns that are not AI, or that lack the
        // per-player component, are passed over.
        for (APawn* worldPawn : world->GetPawns())
        {
            AQPawnAI* ai = Cast<AQPawnAI>(worldPawn);
            if (UQActorLevelComponentPerPlayer* aiLevels = ai ? ai->FindComponentByClass<UQActorLevelComponentPerPlayer>() : nullptr)
                aiLevels->RefreshLevelForPlayer(controller);
        }
    }
}

void AQPlayerReplicationInfo::OnRep_Level()
{
    AQPawnPlayer* pawn = m_linkedPawn.Get();
    if (UQActorLevelComponentStatic* pawnLevel = pawn ? pawn->FindComponentByClass<UQActorLevelComponentStatic>() : nullptr) pawnLevel->SetActorLevel(m_level);
    // The actor's owner is used here and not m_owningController, so the handler does not depend on
    // ListenToCharacterProfile having run.
    AQPlayerController* controller = Cast<AQPlayerController>(GetOwner());
    if (!controller || !controller->IsProfileInitialized()) return;
    FQPlayerCharacterSaveData& profile = controller->GetCharacterProfileData(true);
    // The profile serves as the record of the last level announced: when it already matches, there
    // are no events and no achievements.
    if (profile.m_level == m_level) return;
    profile.m_level = m_level;
    OnPlayerLevelUpStatic.Broadcast(this, m_level, m_availableSkillPoints);
    // GiveLevels sets the flag because it sends this event itself once the points are granted;
    // sending it here as well would announce the level twice, first with the old balance. The
    // static event above is sent either way and, during a grant, carries the balance from before
    // the new points.
    if (!m_isGivingLevels) OnPlayerLevelUp.Broadcast(m_level, m_availableSkillPoints);
    RunLevelAchievements(controller);
}

void AQPlayerReplicationInfo::RunLevelAchievements(AQPlayerController* controller) const
{
    AQGameReplicationInfo* gameState = GameStateOf(this);
    UQAchievementsSystem* achievements = gameState ? gameState->GetAchievementSystem() : nullptr;
    if (!achievements || !controller) return;
    // At or above, so a grant that jumps past HeroAchievementLevel still unlocks it.
    if (m_level >= HeroAchievementLevel) achievements->UnlockAchievement(controller, HeroAchievement);
    // Equality is enough, since SetLevel never leaves the level above this maximum.
    if (m_level == GetMaximumLevel()) achievements->UnlockAchievement(controller, SuperHeroAchievement);
}

// ---------------------------------------------------------------------------------------------
// class and class skills

void AQPlayerReplicationInfo::SetSelectedClassName(FName className)
{
    // Choosing the current class again returns before the forced update.
    if (!HasAuthority() || className == m_selectedClassName) return;
    m_selectedClassName = className;
    ForceNetUpdate();
}

void AQPlayerReplicationInfo::AddClassSkillName(FName skill)
{
    // Each skill is held once. Unlike a class change, adding or removing a skill forces no update
    // and waits for the regular one.
    if (!HasAuthority() || m_classSkillsAdded.Contains(skill)) return;
    m_classSkillsAdded.Add(skill);
}

void AQPlayerReplicationInfo::RemoveClassSkillName(FName skill)
{
    if (!HasAuthority()) return;
    m_classSkillsAdded.Remove(skill);
}

// ---------------------------------------------------------------------------------------------
// skill points

int32 AQPlayerReplicationInfo::GiveSkillPoints(int32 n)
{
    // The event demo grants no skill points, so levels gained there leave both balances alone. The
    // result is the new available balance, not the number of points added.
    if (AQGameReplicationInfo::GetDemoType(this) == FQDemoType::EventDemo || n <= 0) return 0;
    SetAvailableSkillPoints(m_availableSkillPoints + n);
    SetSkillPointsTotal(m_skillPointsTotal + n);
    return m_availableSkillPoints;
}

void AQPlayerReplicationInfo::SetAvailableSkillPoints(int32 points)
{
    // An unchanged balance ends here, without a profile write or an event.
    if (points == m_availableSkillPoints) return;
    m_availableSkillPoints = points;
    if (FQPlayerCharacterSaveData* profile = GetMirrorProfile()) profile->m_availableSkillPoints = m_availableSkillPoints;
    // Called by hand so that listeners on the server hear of the change too; on the owning client
    // replication calls it.
    OnRep_AvailableSkillPoints();
}

void AQPlayerReplicationInfo::SetSkillPointsTotal(int32 points)
{
    // The total changes without an event. Spending never lowers it, which is what lets
    // ResetSkillPoints give everything back.
    if (points == m_skillPointsTotal) return;
    m_skillPointsTotal = points;
    if (FQPlayerCharacterSaveData* profile = GetMirrorProfile()) profile->m_skillPointsTotal = m_skillPointsTotal;
}

void AQPlayerReplicationInfo::UseSkillPoints(int32 SkillPoints)
{
    // The request goes to the server whoever calls it; the owning client sees its new balance when
    // m_availableSkillPoints replicates back.
    UseSkillPointsServer(SkillPoints);
}

bool AQPlayerReplicationInfo::UseSkillPointsServer_Validate(int32 skillPoints)
{
    // a sound client never spends a negative amount
    return skillPoints >= 0;
}

void AQPlayerReplicationInfo::UseSkillPointsServer_Implementation(int32 skillPoints)
{
    // Zero passes the validation and ends here without effect.
    if (skillPoints <= 0) return;
    // Spending more than is there empties the balance: 5 asked with 3 available leaves 0, not -2.
    SetAvailableSkillPoints(skillPoints > m_availableSkillPoints ? 0 : m_availableSkillPoints - skillPoints);
}

void AQPlayerReplicationInfo::ResetSkillPoints()
{
    if (!HasAuthority())
    {
        UE_LOG(LogQCharacterProfile, Warning, "AQPlayerReplicationInfo::ResetSkillPoints: not called on server");
        return;
    }
    SetAvailableSkillPoints(m_skillPointsTotal);
}

// ---------------------------------------------------------------------------------------------
// serum points

int32 AQPlayerReplicationInfo::GiveSerumPoints(int32 serumPoints)
{
    ensure(HasAuthority());
    if (serumPoints <= 0) return 0;
    const AQGameReplicationInfo* gameState = GameStateOf(this);
    // Without a game state the cap is 0, so nothing is given.
    const int32 cap = gameState ? gameState->m_maximumSerumPoints : 0;
    // A balance already above the cap is left as it is; the clamp below would lower it and make
    // the returned amount negative.
    if (m_serumPoints >= cap) return 0;
    // The sum is formed in 64 bits so that it cannot overflow before the clamp. With 95 held, a
    // cap of 100 and 20 offered, the new value is 100 and the caller gets 5 back.
    const int32 newValue = static_cast<int32>(FMath::Clamp<int64>(static_cast<int64>(m_serumPoints) + serumPoints, 0, cap));
    if (newValue == m_serumPoints) return 0;
    const int32 given = newValue - m_serumPoints;
    m_serumPoints = newValue;
    if (FQPlayerCharacterSaveData* profile = GetMirrorProfile()) profile->m_serumPoints = m_serumPoints;
    OnPlayerSerumPointsChanged.Broadcast(this, m_serumPoints);
    // what the cap let through, not what was asked
    return given;
}

void AQPlayerReplicationInfo::ResetSerumPoints()
{
    ensure(HasAuthority());
    m_serumPoints = 0;
    if (FQPlayerCharacterSaveData* profile = GetMirrorProfile()) profile->m_serumPoints = 0;
    // Sent even when the balance was already 0.
    OnPlayerSerumPointsChanged.Broadcast(this, 0);
}

void AQPlayerReplicationInfo::GiveSerumSkillPoints(int32 serumSkillPoints)
{
    // A client's call is sent on to the server and changes nothing locally; the new balance comes
    // back by replication.
    if (!HasAuthority())
    {
        ServerGiveSerumSkillPoints(serumSkillPoints);
        return;
    }
    if (serumSkillPoints == 0) return;
    const int64 sum = static_cast<int64>(m_serumSkillPoints) + serumSkillPoints;
    // A sum out of range refuses the whole request instead of clamping it: spending 3 (an amount
    // of -3) with 2 held leaves 2.
    if (sum < 0 || sum > INT32_MAX) return;
    m_serumSkillPoints = static_cast<int32>(sum);
    if (FQPlayerCharacterSaveData* profile = GetMirrorProfile()) profile->m_serumSkillPoints = m_serumSkillPoints;
    OnPlayerSerumSkillPointsChanged.Broadcast(this, m_serumSkillPoints);
}

bool AQPlayerReplicationInfo::ServerGiveSerumSkillPoints_Validate(int32 serumSkillPoints)
{
    // Every amount passes here because the sign is judged in the implementation, where a positive
    // request can be refused and logged on its own.
    return true;
}

void AQPlayerReplicationInfo::ServerGiveSerumSkillPoints_Implementation(int32 serumSkillPoints)
{
    // Serum skill points are granted by the server's own rules; a client may only spend his.
    if (serumSkillPoints > 0)
    {
        UE::Net::RefuseRemoteCall(this, "ServerGiveSerumSkillPoints",
                                  FString::Printf("refused %d serum skill points asked by the client of %s; a client may only spend its own", serumSkillPoints,
                                                  *GetName()),
                                  &LogQCharacterProfile);
        return;
    }
    // On the server the authority test holds, so this takes the direct path and does not send the
    // call again. Only zero and negative amounts get this far.
    GiveSerumSkillPoints(serumSkillPoints);
}

// ---------------------------------------------------------------------------------------------
// team and social state

void AQPlayerReplicationInfo::SetTeamIndex(QE_TeamIndex teamIndex)
{
    UE_LOG(LogQTeamGame, Log, "AQPlayerReplicationInfo::SetTeamIndex()  team Index: %d", static_cast<int32>(teamIndex));
    ForceNetUpdate();
    m_teamIndex = teamIndex;
    AQPawnPlayer* pawn = m_linkedPawn.Get();
    // The pawn is refreshed after the new index is stored, so it can read the new team. Clients do
    // their refresh in OnRep_Team.
    if (HasAuthority() && pawn) pawn->RefreshTeam();
}

void AQPlayerReplicationInfo::OnRep_Team()
{
    if (!IsNetMode(NM_Client)) return;
    if (AQPawnPlayer* pawn = m_linkedPawn.Get()) pawn->RefreshTeam();
    UWorld* world = GetWorld();
    AQPlayerController* first = world ? Cast<AQPlayerController>(world->GetFirstPlayerController()) : nullptr;
    // The HUD belongs to the first local player, who is told about this player's change even when
    // the state is somebody else's.
    if (AQHUD* hud = first ? Cast<AQHUD>(first->GetHUD()) : nullptr) hud->OnPlayerTeamChanged(this, m_previousTeamIndex, m_teamIndex);
    // Moved on last, since the HUD call needs both the old and the new index. The previous index
    // is not replicated; each client keeps its own.
    m_previousTeamIndex = m_teamIndex;
}

void AQPlayerReplicationInfo::SetHostileState(EQHostileState hostileState)
{
    // A client's call is dropped without a message; ServerSetHostileState is the route for a
    // client.
    if (!HasAuthority()) return;
    m_hostileState = hostileState;
}

void AQPlayerReplicationInfo::SetPlayerState(EQPlayerState playerState)
{
    if (!HasAuthority()) return;
    m_playerState = playerState;
}

void AQPlayerReplicationInfo::SetPlayerColorIndex(int32 index)
{
    if (!HasAuthority()) return;
    m_playerColorIndex = index;
}

void AQPlayerReplicationInfo::SetCommAction(EQPlayerAudioCommands commAction)
{
    ServerSetCommAction(commAction);
}

bool AQPlayerReplicationInfo::ServerSetCommAction_Validate(EQPlayerAudioCommands commAction)
{
    // The count that closes the enumeration is not a command itself and is refused along with
    // anything above it.
    return commAction < QPAC_NumberOfCommands;
}

void AQPlayerReplicationInfo::ServerSetCommAction_Implementation(EQPlayerAudioCommands commAction)
{
    m_commAction = commAction;
    // Broadcast by hand for listeners on the server; clients get the same event from
    // OnRep_CommAction.
    OnCustomCommActionChanged.Broadcast(this);
}

bool AQPlayerReplicationInfo::ServerSetHostileState_Validate(EQHostileState hostileState)
{
    return hostileState < QHS_MAX;
}

void AQPlayerReplicationInfo::ServerSetHostileState_Implementation(EQHostileState hostileState)
{
    m_hostileState = hostileState;
}

bool AQPlayerReplicationInfo::SetCustomWaypointServer_Validate(float x, float y)
{
    // An infinite or NaN coordinate would be stored and sent to all clients. NaN also never equals
    // itself, so the struct's comparison would report a difference even between identical copies.
    return std::isfinite(x) && std::isfinite(y);
}

void AQPlayerReplicationInfo::SetCustomWaypointServer_Implementation(float x, float y)
{
    // The hostile state and colour are copied at this moment, so later changes to the player do
    // not alter a waypoint already set. The values follow the order of the struct's members, which
    // ties this line to that declaration.
    m_customWayPoint = {x, y, true, m_hostileState, static_cast<int16>(m_playerColorIndex)};
    OnCustomWayPointChanged.Broadcast(this);
}

bool AQPlayerReplicationInfo::RemoveCustomWaypointServer_Validate()
{
    return true;
}

void AQPlayerReplicationInfo::RemoveCustomWaypointServer_Implementation()
{
    // Removal is replicated as an ordinary value. The used flag tells it apart, because 0, 0 can
    // also be a real position; the colour becomes -1, which PostInitializeComponents never hands
    // out.
    m_customWayPoint = {0.0f, 0.0f, false, m_hostileState, static_cast<int16>(-1)};
    OnCustomWayPointChanged.Broadcast(this);
}

// ---------------------------------------------------------------------------------------------
// replication handlers

void AQPlayerReplicationInfo::OnRep_XP()
{
    // The profile is written before the broadcast, so a listener that reads the profile finds the
    // new value. GiveXP calls this directly on the server.
    if (FQPlayerCharacterSaveData* profile = GetMirrorProfile()) profile->m_xp = m_xp;
    OnPlayerXPChanged.Broadcast(this, m_xp);
}

void AQPlayerReplicationInfo::OnRep_SerumPoints()
{
    if (FQPlayerCharacterSaveData* profile = GetMirrorProfile()) profile->m_serumPoints = m_serumPoints;
    OnPlayerSerumPointsChanged.Broadcast(this, m_serumPoints);
}

void AQPlayerReplicationInfo::OnRep_SerumSkillPoints()
{
    if (FQPlayerCharacterSaveData* profile = GetMirrorProfile()) profile->m_serumSkillPoints = m_serumSkillPoints;
    OnPlayerSerumSkillPointsChanged.Broadcast(this, m_serumSkillPoints);
}

void AQPlayerReplicationInfo::OnRep_AvailableSkillPoints()
{
    if (FQPlayerCharacterSaveData* profile = GetMirrorProfile()) profile->m_availableSkillPoints = m_availableSkillPoints;
    // Despite the delegate's name this also fires when points are spent or reset, so listeners
    // must take the number as the new balance and not as a gain.
    OnPlayerSkillPointsEarned.Broadcast(this, m_availableSkillPoints);
}

void AQPlayerReplicationInfo::OnRep_SkillPointsTotal()
{
    if (FQPlayerCharacterSaveData* profile = GetMirrorProfile()) profile->m_skillPointsTotal = m_skillPointsTotal;
}

void AQPlayerReplicationInfo::OnRep_Class()
{
    // Only the profile follows here; a class change sends no event from this class.
    if (FQPlayerCharacterSaveData* profile = GetMirrorProfile()) profile->m_selectedClassName = m_selectedClassName;
}

void AQPlayerReplicationInfo::OnRep_ClassSkillsAdded()
{
    AQPlayerController* controller = GetQPlayerController();
    if (!controller || !controller->IsProfileInitialized()) return;
    FQPlayerCharacterSaveData& profile = controller->GetCharacterProfileData(false);
    bool bAppended = false;
    // Names are merged, not mirrored: those the profile lacks are appended, and those it has
    // beyond the replicated list stay.
    for (const FQReplicatedName& item : m_classSkillsAdded.Items)
    {
        if (profile.m_classSkillsAdded.Contains(item.m_name)) continue;
        profile.m_classSkillsAdded.Add(item.m_name);
        bAppended = true;
    }
    // Saved only when a name was really added, so a repeated update with known skills causes no
    // save.
    if (bAppended) controller->SaveProfile();
}

void AQPlayerReplicationInfo::OnRep_CommAction()
{
    OnCustomCommActionChanged.Broadcast(this);
}

void AQPlayerReplicationInfo::OnRep_WayPoint()
{
    OnCustomWayPointChanged.Broadcast(this);
}
