// AQGameInfo: the server's game mode, the road by which a map starts and a player is admitted. On a
// map it refreshes the text data tables, spawns the AI world and the spawn director, and sets up the
// game state's statistics systems and its one-second statistics timer. On a join it refuses
// connections by two rules (ForceRejectConnection, an allocating join to a taken server), keeps the
// profile that came with the join request for the player's login, names the player after the profile
// and puts him into a team. It also filters damage through the game state's faction rule.
//
// Received profiles are kept by unique net id until the player logs out; those of joins that never
// became players are dropped once their connection is gone, so they cannot pile up.
#pragma once

#include "CoreTypes/QTeamIndex.h"
#include "CoreUObject/SoftObjectPtr.h"
#include "Engine/EngineTypes.h"
#include "Engine/TimerManager.h"
#include "GameFramework/QAkAudioEngineGameMode.h"
#include "GameFramework/OnlineReplStructs.h"

class AQAISpawnDirector;
class AQAIWorld;
class AQTeamInfo;
class UQDataTable;
class UQCharacterProfileSaveGame;
class UQQuestDynamicSelectionManagerComponent;
struct FDamageEvent;

class AQGameInfo : public AQAkAudioEngineGameMode
{
    DECLARE_CLASS(AQGameInfo, AQAkAudioEngineGameMode)

public:
    explicit AQGameInfo(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    void AddReferencedObjects(FReferenceCollector& collector) override;

    // ---- map start -------------------------------------------------------------------------
    // Also hands the game singleton m_characterDataTablePtr when it has no character table of its own.
    void InitGame(const FString& mapName, const FString& options, FString& errorMessage) override;
    // Takes back the character table InitGame handed the singleton, unless another has been set since.
    void EndPlay(EEndPlayReason::Type reason) override;
    // The game state first (inherited), then the teams.
    void PreInitializeComponents() override;
    void InitGameState() override;
    UClass* GetGameSessionClass() const override;

    // ---- joining ---------------------------------------------------------------------------
    void PreLogin(const FString& options, const FString& address, const TSharedPtr<const FUniqueNetId>& uniqueId, FString& errorMessage) override;
    // The engine's Join handling hands the join request's profile here: SetPlayerProfile.
    void ReceiveJoinProfileBlob(const TSharedPtr<const FUniqueNetId>& uniqueId, const FQGenericBlob& blob) override;
    // Reads the join request's profile into a new character profile kept for the player's login.
    void SetPlayerProfile(const TSharedPtr<const FUniqueNetId>& uniqueId, const FQGenericBlob& blob) override;
    FString InitNewPlayer(APlayerController* newPlayerController, const TSharedPtr<const FUniqueNetId>& uniqueId, const FString& options,
                          const FString& portal = FString()) override;
    void Logout(AController* exiting) override;
    // The profile kept for the id, or null.
    UQCharacterProfileSaveGame* FindReceivedProfile(const TSharedPtr<const FUniqueNetId>& uniqueId) const;
    int32 GetNumReceivedProfiles() const { return m_receivedProfiles.Num(); }

    // ---- spawning players ------------------------------------------------------------------
    AActor* ChoosePlayerStart(AController* player) override;
    bool ShouldSpawnAtStartSpot(AController* player) override;
    void InitStartSpot(AActor* startSpot, AController* newPlayer) override;
    void RestartPlayer(AController* newPlayer) override;

    // ---- teams -----------------------------------------------------------------------------
    // The first empty player team; team 0 (logged) when there is none.
    QE_TeamIndex FindAvailablePlayerTeam() const;
    virtual void FindSmallestPlayerTeam(AController* controller);
    virtual void AddPlayerToTeam(int32 teamIndex, AController* controller);
    virtual void RemovePlayerFromTeam(AController* controller);
    AQTeamInfo* GetTeam(int32 teamIndex) const;

    // ---- game rules ------------------------------------------------------------------------
    // Script event after a player's pawn (re)started.
    virtual void OnRestartPlayer(AController* ctrl, APawn* pawn) {}
    virtual void Killed(AController* killer, AController* killedPlayer, APawn* killedPawn, const UDamageType* damageType) {}
    // Whether the pawn is kept from dying now (a health component's die step asks); never here.
    virtual bool PreventDeath(APawn* killedPawn, AController* killer, const UDamageType* damageType, AActor* damageCauser) { return false; }
    // The damage to apply: 0 when the game state's faction rule refuses it.
    virtual float FilterDamageByFaction(float damage, AActor* damagedActor, const FDamageEvent& damageEvent, AController* eventInstigator,
                                        AActor* damageCauser);
    // Team actors; none here, the co-op game mode makes them.
    virtual void CreateTeam() {}

    // ---- cheats ----------------------------------------------------------------------------
    // The engine's rule (standalone, or the server-wide bAllowCheats / -EnableCheats, both off by
    // default), or a player who logged in with the administrator password m_adminPassword (option
    // "AdminPassword", compared at login; off while the password is empty) and, when m_cheatPlayerIds
    // names any, whose unique net id it names. The id is the client's own claim and grants nothing by
    // itself. InitNewPlayer gives such a player his cheat manager once he has joined.
    bool AllowCheats(APlayerController* p) override;
    // Whether m_cheatPlayerIds names the player's unique net id (case ignored); false without one.
    bool IsNamedCheatPlayer(const APlayerController* p) const;
    // Whether the player gave the administrator password at login.
    bool IsAdminPlayer(const APlayerController* p) const;
    TArray<FString> m_cheatPlayerIds;  // config: the unique net ids of the players allowed cheats; none by default
    FString m_adminPassword;           // config: the administrator password; empty (off) by default
    TArray<TWeakObjectPtr<const APlayerController>> m_adminPlayers;  // who logged in with it

    // ---- members ---------------------------------------------------------------------------
    bool m_isPlayersFriendlyFireAllowed = false;
    AQAISpawnDirector* m_spawnDirector = nullptr;
    TSubclassOf<AQAISpawnDirector> m_spawnDirectorBlueprint;
    AQAIWorld* m_aiWorld = nullptr;
    TSubclassOf<AQAIWorld> m_aiWorldBlueprint;
    TSubclassOf<AActor> m_playerInventoryBlueprint;  // class becomes AQInventory once the inventory has it
    // edit: the character table (rows FQS_CharacterDataTableRow) of the map's AI, for a game whose
    // configuration names none; it lasts as long as the game
    FStringAssetReference m_characterDataTablePtr;
    TArray<AQTeamInfo*> m_teams;                      // by team index
    UQQuestDynamicSelectionManagerComponent* m_questSelectionManager = nullptr;

protected:
    UQDataTable* m_installedCharacterTable = nullptr;  // transient: what InitGame handed the singleton
    // Whether the player has a stored location on this map and a live parking-lot manager picks his start.
    bool UsesParkingLotStart(AController* player) const;
    // Drops the kept profiles of ids that are neither connected nor playing any more.
    void PruneReceivedProfiles();
    void OnProfileReceived(bool bSuccess, const FUniqueNetIdRepl& uniqueId, UQCharacterProfileSaveGame* profile);
    // A profile whose read ended after its player logged in goes to that player now.
    void HandOverReceivedProfile(const FUniqueNetIdRepl& uniqueId, UQCharacterProfileSaveGame* profile);

    // Not reflected: the collector learns of the profiles through AddReferencedObjects.
    TMap<FUniqueNetIdRepl, UQCharacterProfileSaveGame*> m_receivedProfiles;
    FTimerHandle m_serverStatisticsTimer;
};
