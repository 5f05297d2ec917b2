/*
 * Keeps one player's found collectibles and challenge progress on his controller, takes them from
 * the character profile, replicates them and merges changes back into the profile. Achievements
 * are not stored here: queries and unlocks are passed to UQAchievementsSystem, and
 * MarkAchievementUnlocked just announces. A find made on a client travels through
 * ServerAddCollectible, whose checks lead into the same UnlockCollectible, now with authority. The
 * replicated lists then reach the client's own profile through the two OnRep handlers. Between
 * profile loads collectibles are added and progress rises; a load replaces both lists.
 */
#include "Statistics/Achievements/QPlayerAchievementComponent.h"

#include "Actor/QCollectibleActor.h"
#include "Components/QPlayerCharacterPersistenceComponent.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "CoreGame/QWorldSettings.h"
#include "DataTables/QCollectiblesDataTableRow.h"
#include "Engine/World.h"
#include "GUI/HUD/QUiTypes.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "Net/RemoteCallRefusal.h"
#include "Net/RemoteFunction.h"
#include "Net/UnrealNetwork.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "SaveGame/QPlayerCharacterSaveData.h"
#include "Statistics/Achievements/QAchievementsSystem.h"
#include "Statistics/Challenges/QChallengesSystem.h"

IMPLEMENT_CLASS(UQPlayerAchievementComponent, "/Script/RKGame", CLASS_None)

FQOnAchievementUnlockedAnyPlayer UQPlayerAchievementComponent::OnAchievementUnlockedAnyPlayer;
// Both delegates are static, so one pair serves the components of all players; the component
// passed first in a broadcast tells whose change it is.
FQOnChallengeProgressChangedAnyPlayer UQPlayerAchievementComponent::OnChallengeProgressChangedAnyPlayer;

namespace QPlayerAchievementComponentImpl
{
// Without a context, a world or a game state of this class the answer is false, so callers then go
// on as in a normal run.
bool IsDemoRun(const UObject* context)
{
    UWorld* world = context ? context->GetWorld() : nullptr;
    const AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    return gameState && gameState->GetDemoType() != FQDemoType::NoDemo;
}
}  // namespace QPlayerAchievementComponentImpl

UQPlayerAchievementComponent::UQPlayerAchievementComponent(const FObjectInitializer& init) : Super(init)
{
    // the owning client's finds travel through it
    bReplicates = true;
    // The engine calls InitializeComponent only with this flag set; without it neither the profile
    // would be loaded nor the delegate bound.
    bWantsInitializeComponent = true;
}

void UQPlayerAchievementComponent::DeclareReflection(FClassBuilder& c)
{
    // The notify handlers are given by name as text, so renaming one means changing it here and in
    // its c.Function line below.
    c.Property("m_collectibles", &UQPlayerAchievementComponent::m_collectibles, CPF_Net | CPF_SaveGame).RepNotify("OnRep_Collectibles");
    c.Property("m_challenges", &UQPlayerAchievementComponent::m_challenges, CPF_Net).RepNotify("OnRep_Challenges");
    // Both limits come from config and take effect in the server's handling of reported finds, not
    // in UnlockCollectible itself.
    c.Property("m_maxCollectibleReach", &UQPlayerAchievementComponent::m_maxCollectibleReach, CPF_Config);
    c.Property("m_maxCollectibleCallsPerSecond", &UQPlayerAchievementComponent::m_maxCollectibleCallsPerSecond, CPF_Config);
    c.Function("GetUnlockedCollectiblesNumber", &UQPlayerAchievementComponent::GetUnlockedCollectiblesNumber, FUNC_BlueprintCallable);
    c.Function("IsAchievementUnlocked", &UQPlayerAchievementComponent::IsAchievementUnlocked, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("IsCollectibleUnlocked", &UQPlayerAchievementComponent::IsCollectibleUnlocked, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("IsCollectibleUnlockedById", &UQPlayerAchievementComponent::IsCollectibleUnlockedById, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("UnlockAchievement", &UQPlayerAchievementComponent::UnlockAchievement, FUNC_BlueprintCallable | FUNC_BlueprintAuthorityOnly);
    c.Function("UnlockCollectible", &UQPlayerAchievementComponent::UnlockCollectible, FUNC_BlueprintCallable | FUNC_BlueprintAuthorityOnly);
    c.Function("UnlockCollectibleById", &UQPlayerAchievementComponent::UnlockCollectibleById, FUNC_BlueprintCallable | FUNC_BlueprintAuthorityOnly);
    c.Function("OnAchievementUnlocked", &UQPlayerAchievementComponent::OnAchievementUnlocked, FUNC_BlueprintEvent | FUNC_BlueprintAuthorityOnly);
    c.Function("OnCollectibleUnlocked", &UQPlayerAchievementComponent::OnCollectibleUnlocked, FUNC_BlueprintEvent | FUNC_BlueprintAuthorityOnly);
    // Must stay registered although no script calls it: AddUniqueDynamic in InitializeComponent
    // binds by reflected function.
    c.Function("OnCharacterProfileLoaded", &UQPlayerAchievementComponent::OnCharacterProfileLoaded);
    c.Function("OnRep_Challenges", &UQPlayerAchievementComponent::OnRep_Challenges);
    c.Function("OnRep_Collectibles", &UQPlayerAchievementComponent::OnRep_Collectibles);
}

void UQPlayerAchievementComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    // The base call adds the inherited properties; without it they would stop replicating.
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    DOREPLIFETIME(UQPlayerAchievementComponent, m_collectibles);
    DOREPLIFETIME(UQPlayerAchievementComponent, m_challenges);
}

void UQPlayerAchievementComponent::OnRegister()
{
    Super::OnRegister();
    SetIsReplicated(true);
}

void UQPlayerAchievementComponent::InitializeComponent()
{
    Super::InitializeComponent();
    AQPlayerController* controller = GetQPlayerController();
    checkf(controller, "UQPlayerAchievementComponent belongs on a player controller");
    // The profile may be there before this component initialises, and the delegate bound below
    // would not report that load again. So an existing profile is read now and later ones arrive
    // through the delegate.
    if (controller->IsProfileInitialized()) LoadFromProfile(controller->GetCharacterProfileData(false));
    UQPlayerCharacterPersistenceComponent* persistance = controller->m_characterPersistenceComp;
    checkf(persistance, "persistanceComp");
    // The unique form keeps a repeated initialisation from binding twice and loading the profile
    // twice per event.
    persistance->OnCharacterProfileLoaded.AddUniqueDynamic(this, &UQPlayerAchievementComponent::OnCharacterProfileLoaded);
}

// Null when the owner is missing or not an AQPlayerController, so most callers test the result
// before using it.
AQPlayerController* UQPlayerAchievementComponent::GetQPlayerController() const
{
    return Cast<AQPlayerController>(GetOwner());
}

void UQPlayerAchievementComponent::OnCharacterProfileLoaded(FQPlayerCharacterSaveData& newProfile)
{
    LoadFromProfile(newProfile);
}

// Replaces both lists instead of merging: whatever was gathered before the load and is not in the
// profile is gone afterwards. No unlock event, reward or progress broadcast is raised for loaded
// entries.
void UQPlayerAchievementComponent::LoadFromProfile(const FQPlayerCharacterSaveData& profile)
{
    m_collectibles.Empty();
    for (const FName& id : profile.m_collectibles)
    {
        FQCollectible collectible;
        collectible.m_uniqueId = id;
        m_collectibles.Add(collectible);
    }
    m_challenges = profile.m_challenges;
}

// ---------------------------------------------------------------------------------------------
// achievements

bool UQPlayerAchievementComponent::IsAchievementUnlocked(FName achievementId) const
{
    // Demo runs and the unset id are answered here, before the system is asked.
    if (QPlayerAchievementComponentImpl::IsDemoRun(this) || achievementId.IsNone()) return false;
    return UQAchievementsSystem::IsAchievementUnlocked(GetQPlayerController(), achievementId);
}

// True means that the request was handed to the achievements system, not that the achievement is
// now unlocked; the system's own result is not passed on. The unlock itself is carried out there.
bool UQPlayerAchievementComponent::UnlockAchievement(FName achievementId)
{
    AActor* owner = GetOwner();
    if (!owner || !owner->HasAuthority())
    {
        UE_LOG(LogQAchievements, Warning, "UQPlayerAchievementComponent::UnlockAchievement called on client. Ignoring...");
        return false;
    }
    AQPlayerController* controller = GetQPlayerController();
    if (!controller)
    {
        UE_LOG(LogQAchievements, Error, "UQPlayerAchievementComponent::UnlockAchievement. Component does not belong to a player controller.");
        return false;
    }
    // The system has no instance in a demo run, so such a call also ends here with false.
    if (!UQAchievementsSystem::GetInstance(controller))
    {
        UE_LOG(LogQAchievements, Error, "UQPlayerAchievementComponent::UnlockAchievement. Unable to retrieve achievement system instance.");
        return false;
    }
    UQAchievementsSystem::UnlockAchievement(controller, achievementId);
    return true;
}

// Stores nothing and does not look for an earlier unlock, so a second call with the same id
// announces it a second time. The caller has to make sure the unlock is new.
bool UQPlayerAchievementComponent::MarkAchievementUnlocked(FName achievementId)
{
    if (QPlayerAchievementComponentImpl::IsDemoRun(this)) return false;
    if (achievementId.IsNone())
    {
        UE_LOG(LogQAchievements, Warning, "UQPlayerAchievementComponent::MarkAchievementUnlocked. Missing achievement ID.");
        return false;
    }
    if (!GetQPlayerController())
    {
        UE_LOG(LogQAchievements, Error, "UQPlayerAchievementComponent::MarkAchievementUnlocked. Component does not belong to a player.");
        return false;
    }
    // The component's own script event runs first, the listeners for any player after it.
    OnAchievementUnlocked(achievementId);
    OnAchievementUnlockedAnyPlayer.Broadcast(this, achievementId);
    return true;
}

// ---------------------------------------------------------------------------------------------
// collectibles

bool UQPlayerAchievementComponent::IsCollectibleUnlockedById(FName collectibleId) const
{
    // The unset id is turned away before the search, so an entry without an id cannot count as a
    // match.
    if (collectibleId.IsNone()) return false;
    for (const FQCollectible& collectible : m_collectibles)
    {
        if (collectible.m_uniqueId == collectibleId) return true;
    }
    return false;
}

bool UQPlayerAchievementComponent::UnlockCollectibleById(FName collectibleId)
{
    FQCollectible collectible;
    collectible.m_uniqueId = collectibleId;
    return UnlockCollectible(collectible);
}

// True covers three outcomes: the find was added, it was there already, or it was sent to the
// server. On a client it therefore does not prove that the server accepted the find.
bool UQPlayerAchievementComponent::UnlockCollectible(const FQCollectible& collectible)
{
    const FName id = collectible.m_uniqueId;
    if (id.IsNone())
    {
        UE_LOG(LogQAchievements, Warning, "UQPlayerAchievementComponent::UnlockCollectible. Invalid collectible.");
        return false;
    }
    // Leaving here keeps a repeated find from paying its reward, showing its message and raising
    // its event again.
    if (IsCollectibleUnlockedById(id))
    {
        UE_LOG(LogQAchievements, Warning, "UQPlayerAchievementComponent::UnlockCollectible. Collectible already unlocked: %s", *id.ToString());
        return true;
    }
    AQPlayerController* controller = GetQPlayerController();
    if (!controller)
    {
        UE_LOG(LogQAchievements, Error, "UQPlayerAchievementComponent::UnlockCollectible. Component does not belong to a player.");
        return false;
    }
    if (!controller->HasAuthority())
    {
        // The client does not touch its own list; the entry comes back by replication once the
        // server has accepted it, and OnRep_Collectibles then saves it.
        ServerAddCollectible(id);
        return true;
    }
    // Added before the reward is drawn, because the bonus test below counts this find too.
    m_collectibles.Add(collectible);
    // everyone else sees the player's finds on his player state
    if (AQPlayerReplicationInfo* state = Cast<AQPlayerReplicationInfo>(controller->PlayerState)) state->AddFoundCollectible(id);

    // The row may be missing. The find is still kept, announced to scripts and saved, but it pays
    // nothing and shows no message.
    const FQCollectiblesDataTableRow* row = collectible.FindRow(this);
    if (AQPawnPlayer* pawn = controller->GetQPawnPlayer())
    {
        int32 asp = row ? FQCollectible::DrawReward(row->m_aspmin, row->m_aspmax) : 0;
        int32 xp = row ? FQCollectible::DrawReward(row->m_xpmin, row->m_xpmax) : 0;
        // Pays both amounts or neither: a draw of 5 asp and 0 xp gives nothing.
        if (asp > 0 && xp > 0)
        {
            // Every tenth find in the list, those loaded from the profile included, pays tenfold
            // for certain; any other has a chance of one in ten, as RandRange includes both ends.
            // With 19 finds stored, the next makes 20, and a draw of 3 asp and 40 xp becomes 30
            // and 400.
            if (m_collectibles.Num() % 10 == 0 || FMath::RandRange(0, 9) == 9)
            {
                asp *= 10;
                xp *= 10;
            }
            pawn->GiveAsp(asp);
            const USceneComponent* root = pawn->GetRootComponent();
            controller->GiveXPAtLocation(xp, false, root ? root->GetComponentLocation() : FVector::ZeroVector, 0);
        }
    }
    if (row)
    {
        UQKismetFunctionLibrary::ShowToasterMessage(this, 5.0f, FString("Collectible Unlocked"), row->m_title.ToString(), FString(), EQToasterMessageType::ETMT_Journal,
                                                    EQUiToasterMessageImages::None, NAME_None, controller);
    }
    OnCollectibleUnlocked(collectible);

    checkf(controller->m_characterPersistenceComp, "pCtrl->m_characterPersistenceComp");
    if (controller->IsProfileInitialized())
    {
        // The profile is asked for with true where this code writes to it and with false where it
        // just reads.
        FQPlayerCharacterSaveData& saveData = controller->GetCharacterProfileData(true);
        if (!saveData.m_collectibles.Contains(id)) saveData.m_collectibles.Add(id);
    }
    else
    {
        // The find now exists in the replicated list and on the player state, but the next profile
        // load replaces the list.
        UE_LOG(LogQAchievements, Warning, "UQPlayerAchievementComponent::UnlockCollectible. %s holds no character profile yet; %s is not saved.",
               *controller->GetName(), *id.ToString());
    }
    return true;
}

// UnlockCollectible turns the unset id away before it calls the server, so the regular path does
// not fail here.
bool UQPlayerAchievementComponent::ServerAddCollectible_Validate(FName collectibleId)
{
    return !collectibleId.IsNone();
}

void UQPlayerAchievementComponent::ServerAddCollectible_Implementation(FName collectibleId)
{
    AQPlayerController* controller = GetQPlayerController();
    if (!controller) return;
    // The budget is charged first, so reports beyond the rate cost neither a table lookup nor a
    // search through the level's actors. Repeated reports of a known find use it up too.
    if (!controller->TakeCallBudget(m_collectibleCallBudget, m_maxCollectibleCallsPerSecond))
    {
        UE::Net::RefuseRemoteCall(this, "ServerAddCollectible",
                                  FString::Printf("UQPlayerAchievementComponent::ServerAddCollectible: %s reported collectibles more often than %.1f a second",
                                                  *controller->GetName(), m_maxCollectibleCallsPerSecond),
                                  &LogQAchievements);
        return;
    }
    // Until this lookup succeeds the id is free text from the client, which is why the message
    // below cuts it. Past this point it names a table row and is logged whole.
    if (!FQCollectiblesDataTableRow::GetByName(AQWorldSettings::GetLevelCollectiblesDataTable(this), collectibleId))
    {
        UE::Net::RefuseRemoteCall(this, "ServerAddCollectible",
                                  FString::Printf("UQPlayerAchievementComponent::ServerAddCollectible: %s reported %s, which the collectibles table does not have",
                                                  *controller->GetName(), *UE::Net::CutClientTextForLog(collectibleId.ToString())),
                                  &LogQAchievements);
        return;
    }
    // found twice: the latency of the first report, not the client's fault
    if (IsCollectibleUnlockedById(collectibleId)) return;
    const AQPawnPlayer* pawn = controller->GetQPawnPlayer();
    if (!pawn)
    {
        // the pawn can die or respawn while an honest report is in flight
        UE::Net::RefuseRemoteCallUncounted(this, "ServerAddCollectible",
                                           FString::Printf("UQPlayerAchievementComponent::ServerAddCollectible: %s reported %s without a pawn",
                                                           *controller->GetName(), *collectibleId.ToString()),
                                           &LogQAchievements);
        return;
    }
    // The distance is measured from the server's own pawn position; the client sends nothing but
    // the id.
    if (!FindCollectibleActorInReach(collectibleId, pawn->GetActorLocation()))
    {
        UE::Net::RefuseRemoteCall(this, "ServerAddCollectible",
                                  FString::Printf("UQPlayerAchievementComponent::ServerAddCollectible: %s reported %s without a pawn within %.0f of it",
                                                  *controller->GetName(), *collectibleId.ToString(), m_maxCollectibleReach),
                                  &LogQAchievements);
        return;
    }
    // The controller has authority here, so this call takes the adding branch and does not send
    // another remote call.
    UnlockCollectibleById(collectibleId);
}

void UQPlayerAchievementComponent::OnRep_Collectibles()
{
    // the owner's machine keeps the profile the next join brings: the server's finds go into it
    AQPlayerController* controller = GetQPlayerController();
    // Without a profile there is nothing to merge into; the replicated list itself stays as it
    // arrived.
    if (!controller || !controller->IsProfileInitialized()) return;
    const TArray<FName>& saved = controller->GetCharacterProfileData(false).m_collectibles;
    bool bMissing = false;
    for (const FQCollectible& collectible : m_collectibles) bMissing = bMissing || (!collectible.m_uniqueId.IsNone() && !saved.Contains(collectible.m_uniqueId));
    // The first pass only reads, so the profile is opened for writing just when an id is missing.
    // With A and B saved and A, B and C replicated, the second pass adds C; ids found only in the
    // profile stay.
    if (!bMissing) return;
    TArray<FName>& saveData = controller->GetCharacterProfileData(true).m_collectibles;
    for (const FQCollectible& collectible : m_collectibles)
    {
        if (!collectible.m_uniqueId.IsNone() && !saveData.Contains(collectible.m_uniqueId)) saveData.Add(collectible.m_uniqueId);
    }
}

const AActor* UQPlayerAchievementComponent::FindCollectibleActorInReach(FName collectibleId, const FVector& location) const
{
    UWorld* world = GetWorld();
    if (!world) return nullptr;
    TArray<AQCollectibleActor*> actors;
    world->GetActorsOfClass(actors);
    // A negative or non-finite setting becomes 0, which leaves only a pawn at exactly the actor's
    // location in reach. Without this, squaring would turn -50 into a reach of 50.
    const float reach = FMath::IsFinite(m_maxCollectibleReach) ? FMath::Max(0.0f, m_maxCollectibleReach) : 0.0f;
    for (const AQCollectibleActor* actor : actors)
    {
        // Compares squares to spare the root, with the limit included: at a reach of 300, a
        // distance of 300 still passes. Several actors may carry the same id; the first in reach
        // is enough.
        if (actor && !actor->IsPendingKillPending() && actor->m_uniqueId == collectibleId && FVector::DistSquared(actor->GetActorLocation(), location) <= reach * reach)
            return actor;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// challenges

bool UQPlayerAchievementComponent::UpdateChallengeProgress(const FQChallenge& challenge)
{
    if (QPlayerAchievementComponentImpl::IsDemoRun(this)) return false;
    if (!GetQPlayerController())
    {
        UE_LOG(LogQAchievements, Error, "UQPlayerAchievementComponent::UpdateChallengeProgress. Component does not belong to a player.");
        return false;
    }
    // Points into m_challenges, so it must not be used after an Add, which can move the entries.
    FQChallenge* stored = nullptr;
    for (FQChallenge& entry : m_challenges)
    {
        if (entry.m_uniqueId == challenge.m_uniqueId) stored = &entry;
    }
    // Progress does not fall: with 7 stored, a report of 5 leaves 7 and a report of 9 gives 9. A
    // new entry starts at 0 or above, so -3 is stored as 0.
    if (stored) stored->m_progress = FMath::Max(stored->m_progress, challenge.m_progress);
    else m_challenges.Add(FQChallenge{challenge.m_uniqueId, FMath::Max(0, challenge.m_progress)});
    // Has to follow the update, since it reads the value back from the list by id.
    StoreChallengeProgress(challenge.m_uniqueId);
    return true;
}

// Copies one entry of m_challenges into the profile. The broadcast at the end goes out even when
// there is no profile or the value is unchanged.
void UQPlayerAchievementComponent::StoreChallengeProgress(FName challengeId)
{
    AQPlayerController* controller = GetQPlayerController();
    const FQChallenge* stored = nullptr;
    for (const FQChallenge& challenge : m_challenges)
    {
        if (challenge.m_uniqueId == challengeId) stored = &challenge;
    }
    if (controller && stored)
    {
        checkf(controller->m_characterPersistenceComp, "pCtrl->m_characterPersistenceComp");
        if (controller->IsProfileInitialized())
        {
            TArray<FQChallenge>& saved = controller->GetCharacterProfileData(true).m_challenges;
            FQChallenge* entry = nullptr;
            for (FQChallenge& challenge : saved)
            {
                if (challenge.m_uniqueId == challengeId) entry = &challenge;
            }
            // The higher value wins here as well: 12 in the profile against 8 in the list stays
            // 12, so an older list cannot lower saved progress.
            if (entry) entry->m_progress = FMath::Max(entry->m_progress, stored->m_progress);
            else saved.Add(FQChallenge{challengeId, FMath::Max(0, stored->m_progress)});
        }
    }
    // Listeners get the id alone and can read the value with GetChallengeProgress, which already
    // returns the updated entry.
    OnChallengeProgressChangedAnyPlayer.Broadcast(this, challengeId);
}

// An unknown id and a challenge without progress both give 0.
int32 UQPlayerAchievementComponent::GetChallengeProgress(FName challengeId) const
{
    const FQChallenge* record = m_challenges.FindByPredicate([challengeId](const FQChallenge& each) { return each.m_uniqueId == challengeId; });
    return record ? record->m_progress : 0;
}

// Goes through the whole list on each notification, so listeners also hear of challenges whose
// progress did not change.
void UQPlayerAchievementComponent::OnRep_Challenges()
{
    // the save data follows the replicated list, and this machine's challenges show the same progress
    for (const FQChallenge& challenge : m_challenges) StoreChallengeProgress(challenge.m_uniqueId);
    // Passes the whole list on after the profile has been updated; with no challenges system this
    // step is skipped and the saved progress stands.
    if (UQChallengesSystem* system = UQChallengesSystem::GetInstance(this)) system->ApplyChallengeRecords(GetQPlayerController(), m_challenges);
}
