/*
 * Sets up a match, admits its players and chooses where they spawn. InitGame installs the
 * character table and spawns the AI world before the spawn director that refers to it;
 * InitGameState then passes the map's settings to the game state. A joining player's profile is
 * stored by id while it is read: InitNewPlayer takes it if the read is finished, otherwise
 * OnProfileReceived delivers it later. Both sides test m_profileInitialized, so a profile in use
 * isn't replaced. Spawning asks UsesParkingLotStart in two places, which have to agree. Logout and
 * the pruning before each new profile drop entries no longer needed.
 */
#include "CoreGame/QGameInfo.h"

#include "AI/Spawning/QAISpawnDirector.h"
#include "AI/World/QAIWorld.h"
#include "AI/World/QAIWorldZone.h"
#include "Actor/QLevelScriptActor.h"
#include "Actor/QParkingLotManager.h"
#include "Actor/QPlayerRespawnLocation.h"
#include "Camera/QPlayerCamera.h"
#include "Components/QPlayerCharacterPersistenceComponent.h"
#include "Core/Misc/CommandLine.h"
#include "Core/Misc/Parse.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "CoreGame/QPlayerStart.h"
#include "CoreGame/QRKGameSingleton.h"
#include "CoreGame/QSessionTotalsComponent.h"
#include "CoreGame/QTeamInfo.h"
#include "CoreGame/QTeamInfoPlayer.h"
#include "CoreGame/QWorldSettings.h"
#include "DataTable/QDataTable.h"
#include "DataTable/QDataTableManager.h"
#include "Engine/Engine.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "GUI/HUD/QHUD.h"
#include "GameFramework/GameplayStatics.h"
#include "GameFramework/PlayerState.h"
#include "Loot/QLootManager.h"
#include "Net/NetConnection.h"
#include "Net/NetDriver.h"
#include "Net/QGenericBlob.h"
#include "Online/QGameSession.h"
#include "Pawn/QPawn.h"
#include "Profile/QRKProfileManager.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestDynamicSelectionManagerComponent.h"
#include "RKGameModule.h"
#include "SaveGame/QCharacterProfileSaveGame.h"

IMPLEMENT_CLASS(AQGameInfo, "/Script/RKGame", CLASS_Config)

namespace
{
constexpr float ServerStatisticsPeriod = 1.0f;  // seconds
constexpr float InitGameMessageSeconds = 15.0f;

void ReportInitGameError(const char* text)
{
    // The text goes through "%s", so a percent sign in it isn't read as a format. On the screen,
    // the key -1 adds a new message instead of replacing an earlier one.
    UE_LOG(LogQAI, Error, "%s", text);
    if (GEngine) GEngine->AddOnScreenDebugMessage(-1, InitGameMessageSeconds, FColor::Red, FString(text));
}
}

AQGameInfo::AQGameInfo(const FObjectInitializer& init) : Super(init)
{
    // The base class creates the HUD, controller and player state from these classes. A
    // replacement controller class has to derive from AQPlayerController, because InitNewPlayer
    // and ChoosePlayerStart check for it.
    HUDClass = AQHUD::StaticClass();
    PlayerControllerClass = AQPlayerController::StaticClass();
    PlayerStateClass = AQPlayerReplicationInfo::StaticClass();
    m_questSelectionManager = CreateDefaultSubobject<UQQuestDynamicSelectionManagerComponent>("QuestDynamicSelectionManager");
}

void AQGameInfo::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_isPlayersFriendlyFireAllowed", &AQGameInfo::m_isPlayersFriendlyFireAllowed, CPF_Transient);
    c.Property("m_spawnDirector", &AQGameInfo::m_spawnDirector, CPF_Transient);
    c.Property("m_spawnDirectorBlueprint", &AQGameInfo::m_spawnDirectorBlueprint, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_aiWorld", &AQGameInfo::m_aiWorld, CPF_Transient);
    c.Property("m_aiWorldBlueprint", &AQGameInfo::m_aiWorldBlueprint, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_playerInventoryBlueprint", &AQGameInfo::m_playerInventoryBlueprint, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_characterDataTablePtr", &AQGameInfo::m_characterDataTablePtr, CPF_Edit);
    c.Property("m_installedCharacterTable", &AQGameInfo::m_installedCharacterTable, CPF_Transient);
    c.Property("m_teams", &AQGameInfo::m_teams, CPF_Transient);
    c.Property("m_questSelectionManager", &AQGameInfo::m_questSelectionManager, CPF_Edit | CPF_InstancedReference);
    c.Function("FindAvailablePlayerTeam", &AQGameInfo::FindAvailablePlayerTeam);
    c.Property("m_cheatPlayerIds", &AQGameInfo::m_cheatPlayerIds, CPF_Config);
    c.Property("m_adminPassword", &AQGameInfo::m_adminPassword, CPF_Config);
}

void AQGameInfo::AddReferencedObjects(FReferenceCollector& collector)
{
    Super::AddReferencedObjects(collector);
    // m_receivedProfiles isn't a declared property, so the garbage collector learns of its save
    // games only here. Without this a profile could be collected while it is being read or is
    // waiting for its player to log in.
    for (auto& entry : m_receivedProfiles) collector.AddReferencedObject(entry.Value, this);
}

// ---------------------------------------------------------------------------------------------
// map start

void AQGameInfo::InitGame(const FString& mapName, const FString& options, FString& errorMessage)
{
    UQDataTableManager::GetInstance()->ScanManagedDirectories();
    UQRKGameSingleton* singleton = UQRKGameSingleton::Get();
    // A table the singleton already holds is kept. One loaded here is also remembered in
    // m_installedCharacterTable, by which EndPlay knows that it has to take it out again. A failed
    // load is logged and the map starts without it.
    if (singleton && !singleton->GetCharacterDataTable() && m_characterDataTablePtr.IsValid())
    {
        if (UQDataTable* table = Cast<UQDataTable>(m_characterDataTablePtr.TryLoad()))
        {
            singleton->SetCharacterDataTable(table);
            m_installedCharacterTable = table;
        }
        else
            UE_LOG(LogQAI, Error, "AQGameInfo::InitGame - no character table at %s", *m_characterDataTablePtr.ToString());
    }
    Super::InitGame(mapName, options, errorMessage);
    if (m_cheatPlayerIds.Num() > 0)
        UE_LOG(LogQPlayerController, Warning,
               "AQGameInfo::InitGame: m_cheatPlayerIds names %d players; these ids are the clients' own claim and grant cheats only with the "
               "administrator password (m_adminPassword%s)",
               m_cheatPlayerIds.Num(), m_adminPassword.IsEmpty() ? ", not set: they grant nothing" : "");
    UWorld* world = GetWorld();
    // With PIEVIACONSOLE the base setup above has run, but the session totals, the AI world and
    // the spawn director are left out.
    if (!world || FParse::Param(FCommandLine::Get(), "PIEVIACONSOLE")) return;
    // Looked up first, so a component that is already there isn't joined by a second one.
    if (!FindComponentByClass<UQSessionTotalsComponent>())
        NewObject<UQSessionTotalsComponent>(this, UQSessionTotalsComponent::StaticClass(), FName("SessionTotals"))->RegisterComponent();

    // A blueprint that is unset or of another class skips this block without a message; only a
    // failed spawn is reported. The return then skips the spawn director too, so none is created
    // without the AI world it was meant to use.
    if (!m_aiWorld && m_aiWorldBlueprint.Get() && m_aiWorldBlueprint.Get()->IsChildOf(AQAIWorld::StaticClass()))
    {
        m_aiWorld = Cast<AQAIWorld>(world->SpawnActor(m_aiWorldBlueprint.Get()));
        if (!m_aiWorld)
        {
            ReportInitGameError("AQGameInfo::InitGame - Can't create AI World Director. No AI World class set in current QGameInfo.");
            return;
        }
        UE_LOG(LogQAI, Display, "AQGameInfo::InitGame - AI World spawned successfully");
        // the navigation meshes register themselves as they initialise
        m_aiWorld->SetAIWorldZone(world->SpawnActor<AQAIWorldZone>());
    }

    if (!m_spawnDirector && m_spawnDirectorBlueprint.Get() && m_spawnDirectorBlueprint.Get()->IsChildOf(AQAISpawnDirector::StaticClass()))
    {
        m_spawnDirector = Cast<AQAISpawnDirector>(world->SpawnActor(m_spawnDirectorBlueprint.Get()));
        if (!m_spawnDirector)
        {
            ReportInitGameError("AQGameInfo::InitGame - Can't create Spwan Director. No Spawn Director class set in current QGameInfo.");
            return;
        }
        // The director gets its links right after the spawn, which is why the AI world comes
        // first. Where no AI world class is configured, m_AIWorld is set to null here.
        m_spawnDirector->m_world = world;
        m_spawnDirector->m_AIWorld = m_aiWorld;
        UE_LOG(LogQAI, Display, "AQGameInfo::InitGame - Spawn Director spawned successfully");
    }
}

void AQGameInfo::PreInitializeComponents()
{
    Super::PreInitializeComponents();
    // after the game state, before any player can join
    CreateTeam();
}

void AQGameInfo::EndPlay(EEndPlayReason::Type reason)
{
    // the singleton outlives the map: a table of this game must not serve the next one
    UQRKGameSingleton* singleton = UQRKGameSingleton::Get();
    // The comparison spares a table that something else has installed since InitGame; only this
    // game's own table is taken out.
    if (singleton && m_installedCharacterTable && singleton->GetCharacterDataTable() == m_installedCharacterTable) singleton->SetCharacterDataTable(nullptr);
    m_installedCharacterTable = nullptr;
    Super::EndPlay(reason);
}

void AQGameInfo::InitGameState()
{
    Super::InitGameState();
    AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(GameState);
    // With a game state of another type nothing below is set up, the statistics timer included.
    if (!gameState) return;
    // Copied once at the start; this method doesn't carry over a later change of the game mode's
    // flag.
    gameState->m_isPlayersFriendlyFireAllowed = m_isPlayersFriendlyFireAllowed;

    UWorld* world = GetWorld();
    if (AQWorldSettings* settings = world ? Cast<AQWorldSettings>(world->GetWorldSettings(false, false)) : nullptr)
    {
        if (gameState->GetDemoType() == FQDemoType::NoDemo)
        {
            if (settings->m_achievementSystemData.HasTable())
                gameState->InitializeAchievementSystem(settings->m_achievementSystemData);
            else
                UE_LOG(LogQStatistics, Warning,
                       "AQGameInfo::InitGameState. Unable to initialize achievements system. Achievements data table is not set within the world settings.");
            if (settings->m_challengeSystemData.HasTable())
                gameState->InitializeChallengeSystem(settings->m_challengeSystemData);
            else
                UE_LOG(LogQStatistics, Warning,
                       "AQGameInfo::InitGameState. Unable to initialize challenge system. Challenges data table is not set within the world settings.");
        }
        // This stands outside the demo test, so demo runs get their rewards tables as well.
        // Without a table the game state keeps the data it had.
        if (settings->m_rewardsSystemData.HasTable())
            gameState->m_rewardsSystemData = settings->m_rewardsSystemData;
        else
            UE_LOG(LogQStatistics, Warning,
                   "AQGameInfo::InitGameState. Unable to initialize rewards system. Rewards data tables are not set within the world settings.");
    }

    if (world && !world->IsNetMode(NM_Client))
    {
        // The timer belongs to the world and repeats every second. Both the binding and the
        // captured pointer are weak, so it neither keeps the game state alive nor calls into a
        // destroyed one.
        TWeakObjectPtr<AQGameReplicationInfo> weakGameState(gameState);
        world->GetTimerManager().SetTimer(
            m_serverStatisticsTimer, FTimerDelegate::CreateWeakLambda(gameState, [weakGameState]() {
                if (AQGameReplicationInfo* state = weakGameState.Get()) state->UpdateServerStatistics();
            }),
            ServerStatisticsPeriod, true);
    }
}

UClass* AQGameInfo::GetGameSessionClass() const
{
    return AQGameSession::StaticClass();
}

// ---------------------------------------------------------------------------------------------
// joining

void AQGameInfo::PreLogin(const FString& options, const FString& address, const TSharedPtr<const FUniqueNetId>& uniqueId, FString& errorMessage)
{
    Super::PreLogin(options, address, uniqueId, errorMessage);
    // A message that isn't empty refuses the login. Returning here keeps the base class's reason
    // from being overwritten by one of the later tests.
    if (!errorMessage.IsEmpty()) return;
    if (FParse::Param(FCommandLine::Get(), "ForceRejectConnection"))
    {
        errorMessage = "ForceRejectConnection";
        return;
    }
    // A join with bAllocate passes while there is one connection and is refused from the second
    // on. Without a net driver there is nothing to count and the test is skipped.
    UWorld* world = GetWorld();
    UNetDriver* driver = world ? world->GetNetDriver() : nullptr;
    // the joining client's own connection is one of them
    if (UGameplayStatics::HasOption(options, "bAllocate") && driver && driver->ClientConnections.Num() > 1) errorMessage = "AlreadyAllocated";
}

void AQGameInfo::ReceiveJoinProfileBlob(const TSharedPtr<const FUniqueNetId>& uniqueId, const FQGenericBlob& blob)
{
    SetPlayerProfile(uniqueId, blob);
}

void AQGameInfo::SetPlayerProfile(const TSharedPtr<const FUniqueNetId>& uniqueId, const FQGenericBlob& blob)
{
    // Clearing out before adding keeps the profiles of clients that sent one but never finished
    // joining from piling up.
    PruneReceivedProfiles();
    UQCharacterProfileSaveGame* profile = NewObject<UQCharacterProfileSaveGame>(this);
    const FUniqueNetIdRepl key(uniqueId);
    // Stored before the read starts, so that a login during the read finds the entry and the
    // result can be matched to it. A second profile under the same id replaces the first; the
    // older read then no longer matches the stored pointer and its result is dropped.
    m_receivedProfiles.Add(key, profile);
    // a blob whose tags the reader cleared (foreign or damaged) is a failed read, never a profile
    if (!blob.IsValid())
    {
        OnProfileReceived(false, key, profile);
        return;
    }
    TWeakObjectPtr<AQGameInfo> weakThis(this);
    // The read may end after this game mode is gone, so the callback holds it weakly and then does
    // nothing. The key is captured by value, because the caller's id may no longer exist by then.
    profile->SerializeFromBlob(blob, [weakThis, key](bool bSuccess, UQSaveGame* saveGame) {
        if (AQGameInfo* gameMode = weakThis.Get()) gameMode->OnProfileReceived(bSuccess, key, Cast<UQCharacterProfileSaveGame>(saveGame));
    });
}

void AQGameInfo::OnProfileReceived(bool bSuccess, const FUniqueNetIdRepl& uniqueId, UQCharacterProfileSaveGame* profile)
{
    if (bSuccess)
    {
        HandOverReceivedProfile(uniqueId, profile);
        return;
    }
    UE_LOG(LogQCharacterProfile, Error, "AQGameInfo::SetPlayerProfile: Error receiving profile for player %s", *uniqueId.ToString());
    // An unreadable profile is not handed on: the player counts as one without a received profile
    // (a fresh character or, while the local profiles are not loaded, none until the client sends one).
    UQCharacterProfileSaveGame** kept = m_receivedProfiles.Find(uniqueId);
    // The pointer is compared as well as the id: if a newer profile has taken the entry, the
    // failure of the older read must not remove it.
    if (kept && *kept == profile) m_receivedProfiles.Remove(uniqueId);
}

void AQGameInfo::HandOverReceivedProfile(const FUniqueNetIdRepl& uniqueId, UQCharacterProfileSaveGame* profile)
{
    UWorld* world = GetWorld();
    UQCharacterProfileSaveGame** kept = m_receivedProfiles.Find(uniqueId);
    // Only the profile still stored under this id goes further; one that was replaced, pruned or
    // removed at logout while it was being read ends here.
    if (!world || !profile || !kept || *kept != profile) return;
    // a read that ended after the player logged in: he has waited without a profile until now
    for (APlayerController* playerController : world->GetPlayerControllers())
    {
        AQPlayerController* controller = Cast<AQPlayerController>(playerController);
        UQPlayerCharacterPersistenceComponent* persistence = controller ? controller->m_characterPersistenceComp : nullptr;
        // A controller that already has a profile keeps it. If the read ends before the login, no
        // player state carries the id yet, so the loop changes nothing and InitNewPlayer finds the
        // finished profile in the map.
        if (!persistence || persistence->m_profileInitialized || !controller->PlayerState || !(controller->PlayerState->UniqueId == uniqueId)) continue;
        // The name the player already carries in the game replaces the one in the profile, before
        // the component receives it.
        profile->m_saveData.m_characterName = controller->PlayerState->PlayerName;
        persistence->SetCharacterProfile(profile);
    }
}

UQCharacterProfileSaveGame* AQGameInfo::FindReceivedProfile(const TSharedPtr<const FUniqueNetId>& uniqueId) const
{
    UQCharacterProfileSaveGame* const* kept = m_receivedProfiles.Find(FUniqueNetIdRepl(uniqueId));
    // The result may still be loading; the caller has to ask GetNumDeferredReads before using it
    // as complete.
    return kept ? *kept : nullptr;
}

void AQGameInfo::PruneReceivedProfiles()
{
    if (m_receivedProfiles.Num() == 0) return;
    // An id counts as live if a connection or a player state carries it. The connections cover
    // clients that have sent a profile but have no player state yet. With no driver and no game
    // state the set stays empty and all entries are dropped.
    TSet<FUniqueNetIdRepl> live;
    UWorld* world = GetWorld();
    if (UNetDriver* driver = world ? world->GetNetDriver() : nullptr)
    {
        for (UNetConnection* connection : driver->ClientConnections)
        {
            if (connection) live.Add(connection->PlayerId);
        }
    }
    if (GameState)
    {
        for (APlayerState* playerState : GameState->PlayerArray)
        {
            if (playerState) live.Add(playerState->UniqueId);
        }
    }
    // The ids are collected first and removed afterwards, because removing from the map inside the
    // loop would disturb the iteration.
    TArray<FUniqueNetIdRepl> stale;
    for (const auto& entry : m_receivedProfiles)
    {
        if (!live.Contains(entry.Key)) stale.Add(entry.Key);
    }
    for (const FUniqueNetIdRepl& id : stale) m_receivedProfiles.Remove(id);
}

FString AQGameInfo::InitNewPlayer(APlayerController* newPlayerController, const TSharedPtr<const FUniqueNetId>& uniqueId, const FString& options,
                                  const FString& portal)
{
    // These checks state what the login must already have made: a controller of this game's type
    // with its player state and its persistence component. The code below uses them without
    // testing again.
    check(newPlayerController);
    check(newPlayerController->PlayerState);
    AQPlayerController* controller = Cast<AQPlayerController>(newPlayerController);
    check(controller);
    UQPlayerCharacterPersistenceComponent* persistence = controller->m_characterPersistenceComp;
    check(persistence);

    // a received profile whose classes still load is handed over when its read ends (OnProfileReceived)
    const UQCharacterProfileSaveGame* pending = nullptr;
    // There are three outcomes: a fully read profile is set at once, one still loading is kept as
    // pending, and with none received a fresh one is made. A component that already has its
    // profile skips all of this.
    if (!persistence->m_profileInitialized)
    {
        if (UQCharacterProfileSaveGame* received = FindReceivedProfile(uniqueId))
        {
            if (received->GetNumDeferredReads() == 0) persistence->SetCharacterProfile(received);
            else pending = received;
        }
        else
        {
            UQRKGameSingleton* singleton = UQRKGameSingleton::Get();
            UQRKProfileManager* profileManager = singleton ? singleton->GetProfileManager() : nullptr;
            // A missing manager counts as loaded, so the player gets a fresh profile instead of
            // waiting for local data that nothing would deliver.
            if (!profileManager || profileManager->IsProfileDataLoaded())
            {
                UE_LOG(LogQCharacterProfile, Error, "AQGameInfo::InitNewPlayer: no profile for new player!");
                persistence->ResetProfile(UQCharacterProfileSaveGame::StaticClass());
            }
        }
    }
    // An empty name, from a fresh profile or from a pending one whose name hasn't been read,
    // leaves the name given by the base login in place.
    FString characterName;
    if (persistence->m_profileInitialized) characterName = persistence->GetCurrentProfileData()->m_saveData.m_characterName;
    else if (pending) characterName = pending->m_saveData.m_characterName;

    // The error is kept and returned at the end. The steps in between run even when there is one;
    // only the session count depends on it.
    const FString errorMessage = Super::InitNewPlayer(newPlayerController, uniqueId, options, portal);
    if (!characterName.IsEmpty() && newPlayerController->PlayerState)
    {
        ChangeName(newPlayerController, characterName, true);
        // the profile comes from the client: it takes the name the player was given, never the reverse
        if (persistence->m_profileInitialized)
        {
            persistence->GetCurrentProfileData()->m_saveData.m_characterName = newPlayerController->PlayerState->PlayerName;
        }
    }
    // AddPlayerToTeam requires that the player has no team yet, so this has to stay the first team
    // assignment of the login.
    AddPlayerToTeam(FindAvailablePlayerTeam(), newPlayerController);
    if (AQPlayerReplicationInfo* playerState = Cast<AQPlayerReplicationInfo>(newPlayerController->PlayerState)) playerState->FixIdentity();
    // the administrator password, compared here and never kept from the client
    m_adminPlayers.RemoveAll([newPlayerController](const TWeakObjectPtr<const APlayerController>& p) { return !p.IsValid() || p.Get() == newPlayerController; });
    // An earlier grant for this controller has been removed just above, so each login has to give
    // the password again.
    if (UGameplayStatics::HasOption(options, "AdminPassword"))
    {
        const FString given = UGameplayStatics::ParseOption(options, "AdminPassword");
        // The empty test comes first: with no password configured, an empty one from the client
        // would otherwise compare equal and make him an administrator.
        if (!m_adminPassword.IsEmpty() && given.Equals(m_adminPassword, ESearchCase::CaseSensitive))
            m_adminPlayers.Add(newPlayerController);
        else
            UE_LOG(LogQPlayerController, Warning, "AQGameInfo::InitNewPlayer: player %s gave an administrator password %s; no cheats",
                   *newPlayerController->PlayerState->PlayerName, m_adminPassword.IsEmpty() ? "while none is set" : "that is wrong");
    }
    // the login made the controller before its id was known: a player the configuration allows gets his cheats now
    newPlayerController->AddCheats();
    // A refused login isn't counted. A player without a valid id is passed on with an empty
    // string.
    if (errorMessage.IsEmpty()) UQSessionTotalsComponent::CountPlayer(this, uniqueId.IsValid() ? uniqueId->ToString() : FString());
    return errorMessage;
}

void AQGameInfo::Logout(AController* exiting)
{
    Super::Logout(exiting);
    AQPlayerController* controller = Cast<AQPlayerController>(exiting);
    if (!controller) return;
    // before the engine destroys the pawn he controls, which for a driver is the vehicle
    controller->LeaveVehicleOnExit();
    if (UQLootManager* lootManager = UQLootManager::GetInstance(this)) lootManager->Logout(controller);
    if (controller->PlayerState)
    {
        // Dropped by id, so a later join of the same player begins with the profile he sends then.
        m_receivedProfiles.Remove(controller->PlayerState->UniqueId);
        return;
    }
    // closed before his player state existed: his connection still says who he was
    const UNetConnection* connection = Cast<UNetConnection>(controller->Player);
    UE_LOG(LogQPlayerController, Warning, "AQGameInfo::Logout: %s left before he had a player state", *controller->GetName());
    if (connection) m_receivedProfiles.Remove(connection->PlayerId);
}

// ---------------------------------------------------------------------------------------------
// spawning players

bool AQGameInfo::UsesParkingLotStart(AController* player) const
{
    UWorld* world = GetWorld();
    AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    AQPlayerController* controller = Cast<AQPlayerController>(player);
    // This needs both a parking lot manager and a last location for the player. A location within
    // 0.0001 of zero counts as none, so such a player goes to an ordinary start.
    return gameState && controller && gameState->m_parkingLotManager.IsValid() && !controller->GetLastPlayerLocation().IsNearlyZero(0.0001f);
}

AActor* AQGameInfo::ChoosePlayerStart(AController* player)
{
    AQPlayerController* controller = Cast<AQPlayerController>(player);
    check(controller);
    UWorld* world = GetWorld();
    UClass* pawnClass = GetDefaultPawnClassForController(player);
    // No pawn exists yet, so the class default object stands in for its size in the collision
    // tests. Without one, the first suitable start is taken untested.
    APawn* testBody = pawnClass ? Cast<APawn>(pawnClass->GetDefaultObject()) : nullptr;

    if (UsesParkingLotStart(player))
    {
        // The world and the game state aren't tested again, since UsesParkingLotStart returns true
        // only when both exist.
        AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(world->GetGameState());
        TArray<AActor*> starts;
        gameState->m_parkingLotManager->GetPlayerStarts(controller, starts);
        if (starts.Num() == 0)
        {
            UE_LOG(LogQTeamGame, Error, "AQGameInfo::ChoosePlayerStart: parking lot manager didn't give any player starts for player %s", *player->GetName());
            return Super::ChoosePlayerStart(player);
        }
        for (AActor* start : starts)
        {
            if (!start) continue;
            // The manager's order counts as preference: the first start where the body hits no
            // blocking geometry wins.
            if (!testBody || !world->EncroachingBlockingGeometry(testBody, start->GetActorLocation(), start->GetActorRotation())) return start;
        }
        UE_LOG(LogQTeamGame, Error, "AQGameInfo::ChoosePlayerStart: no valid player starts found for player %s; attempting to use first start",
               *player->GetName());
        // With all starts blocked, a blocked one still beats none. If the first entry is null, the
        // base class chooses.
        return starts[0] ? starts[0] : Super::ChoosePlayerStart(player);
    }

    TArray<AQPlayerStart*> starts;
    // Without a world the list stays empty, so the loop that uses the world is never entered and
    // the base class decides.
    if (world) world->GetActorsOfClass(starts);
    const QE_TeamIndex team = controller->GetTeamIndex();
    for (AQPlayerStart* start : starts)
    {
        if (!start || !start->m_vehiclePlayerStart) continue;
        // A start marked QTI_TeamPlayers fits any team; one with another index fits only that
        // team. The first that fits and has room is used.
        if (start->m_teamIndex != QTI_TeamPlayers && start->m_teamIndex != team) continue;
        // FindTeleportSpot may shift this copy. Only its answer is used here, whether the body
        // fits near the start; the adjusted position is dropped.
        FVector location = start->GetActorLocation();
        if (!testBody || world->FindTeleportSpot(testBody, location, start->GetActorRotation())) return start;
    }
    return Super::ChoosePlayerStart(player);
}

bool AQGameInfo::ShouldSpawnAtStartSpot(AController* player)
{
    if (!Super::ShouldSpawnAtStartSpot(player)) return false;
    if (!GetWorld()) return true;
    // False keeps the base class from reusing the remembered start spot, so a player with a
    // parking lot start gets a new choice from ChoosePlayerStart at each restart.
    return !UsesParkingLotStart(player);
}

void AQGameInfo::InitStartSpot(AActor* startSpot, AController* newPlayer)
{
    Super::InitStartSpot(startSpot, newPlayer);
    // Only the two start types are remembered. Any other actor sets the field to null, so a start
    // from an earlier spawn doesn't stay behind.
    if (AQPlayerController* controller = Cast<AQPlayerController>(newPlayer))
        controller->m_pawnPlayerStart = Cast<AQPlayerStart>(startSpot) || Cast<AQPlayerRespawnLocation>(startSpot) ? startSpot : nullptr;
}

void AQGameInfo::RestartPlayer(AController* newPlayer)
{
    Super::RestartPlayer(newPlayer);
    AQPlayerController* controller = Cast<AQPlayerController>(newPlayer);
    AQPawn* pawn = controller ? Cast<AQPawn>(controller->GetPawn()) : nullptr;
    // The base call spawns the pawn. If it gave none, or one of another type, the level script,
    // the camera and the controller aren't told of a restart.
    if (!pawn) return;
    OnRestartPlayer(controller, pawn);
    UWorld* world = GetWorld();
    ULevel* persistentLevel = world ? world->PersistentLevel : nullptr;
    if (AQLevelScriptActor* levelScript = persistentLevel ? Cast<AQLevelScriptActor>(persistentLevel->GetLevelScriptActor()) : nullptr)
        levelScript->OnPlayerSpawned(controller, pawn);
    // The camera is updated once with no time passing, after the level script has run and before
    // the controller learns of the restart.
    if (AQPlayerCamera* camera = Cast<AQPlayerCamera>(controller->PlayerCameraManager)) camera->UpdateCamera(0.0f);
    controller->OnPawnRestarted();
}

// ---------------------------------------------------------------------------------------------
// teams

QE_TeamIndex AQGameInfo::FindAvailablePlayerTeam() const
{
    // The position in m_teams is the team index. The first player team without members is taken,
    // which gives each player his own team while there are enough: sizes 1, 0, 0 give index 1.
    // When none is free the result is Team0 even if no such actor exists, a case AddPlayerToTeam
    // handles.
    for (int32 index = 0; index < m_teams.Num(); ++index)
    {
        const AQTeamInfo* team = m_teams[index];
        if (team && team->IsPlayerTeam() && team->m_size == 0) return static_cast<QE_TeamIndex>(index);
    }
    UE_LOG(LogQTeamGame, Error, "Failed to find empty player team. Assigning to Team0 by default");
    return QTI_Team0;
}

void AQGameInfo::FindSmallestPlayerTeam(AController* controller)
{
    int32 best = INDEX_NONE;
    for (int32 index = 0; index < m_teams.Num(); ++index)
    {
        const AQTeamInfo* team = m_teams[index];
        // The strict comparison keeps the lowest index on a tie: sizes 2, 1, 1 give index 1.
        if (team && team->IsPlayerTeam() && (best == INDEX_NONE || team->m_size < m_teams[best]->m_size)) best = index;
    }
    if (best == INDEX_NONE)
    {
        UE_LOG(LogQTeamGame, Error, "Failed to find smallest player team");
        return;
    }
    // The method doesn't just find the team, it also joins it, so the controller must not be in a
    // team yet.
    AddPlayerToTeam(best, controller);
}

void AQGameInfo::AddPlayerToTeam(int32 teamIndex, AController* controller)
{
    check(teamIndex != QTI_NoTeam);
    AQTeamInfo* team = GetTeam(teamIndex);
    // A game mode without team actors (this class makes none) admits players without a team
    // instead of failing every join.
    if (!team)
    {
        UE_LOG(LogQTeamGame, Warning, "AQGameInfo::AddPlayerToTeam: no team actor %d; %s stays without a team", teamIndex,
               controller ? *controller->GetName() : "NULL");
        return;
    }
    check(Cast<AQTeamInfoPlayer>(team));
    AQPlayerReplicationInfo* playerState = controller ? Cast<AQPlayerReplicationInfo>(controller->PlayerState) : nullptr;
    // A player changes teams by leaving the old one through RemovePlayerFromTeam first. The check
    // after AddPlayer confirms that the team has set the index in his player state.
    check(playerState && playerState->GetTeamIndex() == QTI_NoTeam);
    team->AddPlayer(controller);
    check(playerState->GetTeamIndex() != QTI_NoTeam);
}

void AQGameInfo::RemovePlayerFromTeam(AController* controller)
{
    AQPlayerReplicationInfo* playerState = controller ? Cast<AQPlayerReplicationInfo>(controller->PlayerState) : nullptr;
    // Leaving is stricter than joining. A player admitted without a team must not be passed in,
    // and an index without a team actor behind it fails the check below instead of being logged.
    check(playerState && playerState->GetTeamIndex() != QTI_NoTeam);
    AQTeamInfo* team = GetTeam(playerState->GetTeamIndex());
    check(Cast<AQTeamInfoPlayer>(team));
    team->RemovePlayer(controller);
    check(playerState->GetTeamIndex() == QTI_NoTeam);
}

AQTeamInfo* AQGameInfo::GetTeam(int32 teamIndex) const
{
    // Any index outside the array gives null, as does an empty entry, so callers test only the
    // pointer.
    return m_teams.IsValidIndex(teamIndex) ? m_teams[teamIndex] : nullptr;
}

// ---------------------------------------------------------------------------------------------
// game rules

float AQGameInfo::FilterDamageByFaction(float damage, AActor* damagedActor, const FDamageEvent& damageEvent, AController* eventInstigator,
                                        AActor* damageCauser)
{
    UWorld* world = GetWorld();
    AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    check(gameState);
    AQPawn* pawn = Cast<AQPawn>(damagedActor);
    // The rule is all or nothing: 40 points of damage stay 40 or become 0. Actors that aren't an
    // AQPawn take the damage unfiltered.
    if (pawn && !gameState->CanDealDamage(pawn, eventInstigator)) return 0.0f;
    return damage;
}

// ---------------------------------------------------------------------------------------------
// cheats

bool AQGameInfo::AllowCheats(APlayerController* p)
{
    if (Super::AllowCheats(p)) return true;
    // An id in the list is not enough without the password. With an empty list the password alone
    // suffices; otherwise the list narrows the administrators to the players it names.
    return IsAdminPlayer(p) && (m_cheatPlayerIds.Num() == 0 || IsNamedCheatPlayer(p));
}

bool AQGameInfo::IsAdminPlayer(const APlayerController* p) const
{
    if (!p || m_adminPassword.IsEmpty()) return false;
    for (const TWeakObjectPtr<const APlayerController>& admin : m_adminPlayers)
        if (admin.Get() == p) return true;
    return false;
}

bool AQGameInfo::IsNamedCheatPlayer(const APlayerController* p) const
{
    const APlayerState* playerState = p ? p->PlayerState : nullptr;
    // During the login the id may not be set yet; such a player matches no entry.
    if (!playerState || !playerState->UniqueId.IsValid()) return false;
    const FString id = playerState->UniqueId.ToString();
    for (const FString& named : m_cheatPlayerIds)
    {
        // Ids are compared as text without regard to case. An empty entry in the configuration is
        // skipped and names nobody.
        if (!named.IsEmpty() && named.Equals(id, ESearchCase::IgnoreCase)) return true;
    }
    return false;
}
