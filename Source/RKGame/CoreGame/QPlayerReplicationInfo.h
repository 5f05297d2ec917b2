// AQPlayerReplicationInfo: the player state of every connected player. It carries the player's
// progression (experience, level, skill points, serum points and serum skill points), the chosen
// class and the class skills added so far, the team, the hostile and thief states, a colour index, a
// custom map waypoint and the last communication action.
//
// The server is the authority for every value, and mirrors each progression change at once into the
// character save data of the owning controller's persistence component, so the profile written back
// to the client always matches. Progression values reach only the owning client; level, class, team
// and the social state reach everyone. The replication handlers update the client's copy of the
// profile and fire class-wide delegates for the HUD, statistics, quests and voice events.
//
// Client requests (the Server... calls) are checked: enumerations in range, finite coordinates, and
// no progression a client grants itself.
#pragma once

#include "Actor/QCollectible.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "CoreTypes/QFastNameArray.h"
#include "CoreGame/QPlayerCustomWayPoint.h"
#include "CoreGame/QPlayerStateEnums.h"
#include "CoreTypes/QTeamIndex.h"
#include "GameFramework/PlayerState.h"
#include "Net/RemoteCall.h"

class AQPawn;
class AQPawnPlayer;
class AQPlayerController;
class AQPlayerReplicationInfo;
class AQVehicle;
struct FQPlayerCharacterSaveData;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FOnPlayerLevelUp, int32, newLevel, int32, numUnspentSkillpoints);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(FOnPlayerLevelUpStatic, AQPlayerReplicationInfo*, pri, int32, newLevel, int32, numUnspentSkillpoints);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FOnPlayerXPChanged, AQPlayerReplicationInfo*, pri, int32, xp);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FOnPlayerSerumPointsChanged, AQPlayerReplicationInfo*, pri, int32, serumPoints);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FOnPlayerSerumSkillPointsChanged, AQPlayerReplicationInfo*, pri, int32, serumSkillPoints);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FOnPlayerSkillPointsEarned, AQPlayerReplicationInfo*, pri, int32, availableSkillPoints);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnCustomWayPointChanged, AQPlayerReplicationInfo*, pri);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnCustomCommActionChanged, AQPlayerReplicationInfo*, pri);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FPriDestroyedSignature, AQPlayerReplicationInfo*, pri);

class AQPlayerReplicationInfo : public APlayerState
{
    DECLARE_CLASS(AQPlayerReplicationInfo, APlayerState)

public:
    explicit AQPlayerReplicationInfo(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;
    // Server: takes the lowest colour index no other player holds.
    void PostInitializeComponents() override;
    void Destroyed() override;
    void OnRep_PlayerName() override;
    void CopyProperties(APlayerState* playerState) override;
    void OverrideWith(APlayerState* playerState) override;

    // ---- owners ----------------------------------------------------------------------------
    AQPawn* GetQPawn() const override;
    AQPlayerController* GetQPlayerController() const override;
    AQPawnPlayer* GetQPawnPlayer() const override;
    void SetLinkedPawn(AQPawnPlayer* pawn);
    // Binds this state to the controller's character profile (which it must have) and takes the
    // profile's values over when it is loaded already.
    void ListenToCharacterProfile(AQPlayerController* controller);
    // Takes class, XP, points, class skills, level and name over from a freshly loaded profile. Once
    // the identity is fixed, a profile naming another character renames nobody: it takes the
    // player's name instead.
    void HandleCharacterNewProfile(FQPlayerCharacterSaveData& newProfile);

    // ---- identity --------------------------------------------------------------------------
    // Server, at the end of the join: from now on the player's name and unique id are the ones it
    // joined with; no later profile or call changes them.
    void FixIdentity() { m_identityFixed = true; }
    bool IsIdentityFixed() const { return m_identityFixed; }
    // Refused (logged, nothing changes) once the identity is fixed and the id differs.
    void SetUniqueId(const TSharedPtr<const FUniqueNetId>& inUniqueId) override;

    // ---- experience and levels -------------------------------------------------------------
    // Server: adds XP (below 1 adds nothing), scaled by the player's level (rounded) or by scaleToLevel
    // (truncated), then raises levels one at a time while the XP suffices. Returns the XP added.
    virtual int32 GiveXP(int32 XP, bool scaleToPlayerLevel, int32 scaleToLevel);
    // Raises the level by up to n (not past the cap), one skill point per level; returns the new
    // level, 0 when nothing was granted.
    virtual int32 GiveLevels(int32 n);
    // The profile's level when the profile is there, else the replicated one.
    virtual int32 GetLevel() const;
    virtual int32 GetNextLevel() const { return m_level + 1; }
    virtual int32 GetXP() const { return m_xp; }
    // Cumulative XP to hold the level, from the controller's threshold table; INT32_MAX when unknown.
    virtual int32 GetXPRequiredForLevel(int32 level) const;
    virtual int32 GetXPRequiredForCurrentLevel() const { return GetXPRequiredForLevel(m_level); }
    virtual int32 GetXPRequiredForNextLevel() const { return GetXPRequiredForLevel(m_level + 1); }
    virtual int32 GetXPMissingForNextLevel() const;
    // Server: the level clamped to 1..cap; pushes it to the linked pawn and the AI's level for this player.
    void SetLevel(int32 level);
    // The level cap of the world's game state (1 without one).
    int32 GetMaximumLevel() const;

    // ---- skill points ----------------------------------------------------------------------
    // Adds n available and total points (nothing in an event demo or for n <= 0); returns the available points.
    virtual int32 GiveSkillPoints(int32 n);
    virtual int32 GetSkillPointsTotal() const { return m_skillPointsTotal; }
    virtual int32 GetAvailableSkillPoints() const { return m_availableSkillPoints; }
    // Spends points on the server (sent from a client).
    virtual void UseSkillPoints(int32 SkillPoints);
    // Server: every point spent comes back.
    virtual void ResetSkillPoints();
    void SetAvailableSkillPoints(int32 points);
    void SetSkillPointsTotal(int32 points);

    // ---- serum points ----------------------------------------------------------------------
    // Server: adds up to the game state's cap; returns the points actually added.
    virtual int32 GiveSerumPoints(int32 serumPoints);
    virtual void ResetSerumPoints();
    // Server: adds (or, negative, spends) serum skill points; never below 0. A client's call goes to
    // the server, which lets a client only spend.
    virtual void GiveSerumSkillPoints(int32 serumSkillPoints);
    virtual int32 GetSerumPoints() const { return m_serumPoints; }
    virtual int32 GetSerumSkillPoints() const { return m_serumSkillPoints; }

    // ---- team and social state -------------------------------------------------------------
    QE_TeamIndex GetTeamIndex() const { return m_teamIndex; }
    void SetTeamIndex(QE_TeamIndex teamIndex);
    EQHostileState GetHostileState() const { return m_hostileState; }
    void SetHostileState(EQHostileState hostileState);
    EQPlayerState GetPlayerState() const { return m_playerState; }
    void SetPlayerState(EQPlayerState playerState);
    int32 GetPlayerColorIndex() const { return m_playerColorIndex; }
    void SetPlayerColorIndex(int32 index);
    virtual void SetCommAction(EQPlayerAudioCommands commAction);
    EQPlayerAudioCommands GetCommAction() const { return m_commAction; }
    void SetCustomWaypoint(float x, float y) { SetCustomWaypointServer(x, y); }
    void RemoveCustomWaypoint() { RemoveCustomWaypointServer(); }
    const FQPlayerCustomWayPoint& GetCustomWayPoint() const { return m_customWayPoint; }
    virtual FString GetPlayerName() const { return PlayerName; }
    FName GetSelectedClassName() const { return m_selectedClassName; }
    const FQFastNameArray& GetClassSkillsAdded() const { return m_classSkillsAdded; }
    // Server: the character class component mirrors the applied class and its class skills here
    // (a skill is listed once).
    void SetSelectedClassName(FName className);
    void AddClassSkillName(FName skill);
    void RemoveClassSkillName(FName skill);

    // ---- collectibles ----------------------------------------------------------------------
    // The player's found collectibles as every machine sees them (the achievement component on his
    // controller keeps the owner's list): the profile's on load, each new find appended on the server.
    const TArray<FQCollectible>& GetFoundCollectibles() const { return m_foundCollectibles; }
    bool HasFoundCollectible(FName collectibleId) const;
    // Server: appends the id once.
    void AddFoundCollectible(FName collectibleId);

    // ---- server calls ----------------------------------------------------------------------
    DECLARE_SERVER_RPC(UseSkillPointsServer, Reliable, WithValidation, int32, skillPoints)
    DECLARE_SERVER_RPC(ServerGiveSerumSkillPoints, Reliable, WithValidation, int32, serumSkillPoints)
    DECLARE_SERVER_RPC(ServerSetCommAction, Reliable, WithValidation, EQPlayerAudioCommands, commAction)
    DECLARE_SERVER_RPC(ServerSetHostileState, Reliable, WithValidation, EQHostileState, hostileState)
    DECLARE_SERVER_RPC(SetCustomWaypointServer, Reliable, WithValidation, float, x, float, y)
    DECLARE_SERVER_RPC(RemoveCustomWaypointServer, Reliable, WithValidation)

    // ---- replication handlers --------------------------------------------------------------
    void OnRep_XP();
    void OnRep_SerumPoints();
    void OnRep_SerumSkillPoints();
    void OnRep_AvailableSkillPoints();
    void OnRep_SkillPointsTotal();
    void OnRep_Class();
    void OnRep_ClassSkillsAdded();
    void OnRep_CommAction();
    void OnRep_Level();
    void OnRep_WayPoint();
    void OnRep_Team();

    // ---- delegates -------------------------------------------------------------------------
    FOnPlayerLevelUp OnPlayerLevelUp;  // once per level gained, with the points after the grant
    static FOnPlayerLevelUpStatic OnPlayerLevelUpStatic;
    static FOnPlayerXPChanged OnPlayerXPChanged;
    static FOnPlayerSerumPointsChanged OnPlayerSerumPointsChanged;
    static FOnPlayerSerumSkillPointsChanged OnPlayerSerumSkillPointsChanged;
    static FOnPlayerSkillPointsEarned OnPlayerSkillPointsEarned;
    static FOnCustomWayPointChanged OnCustomWayPointChanged;
    static FOnCustomCommActionChanged OnCustomCommActionChanged;
    static FPriDestroyedSignature PriDestroyedSignature;

    static constexpr int32 UnknownXPThreshold = 2147483647;
    static constexpr int32 HeroAchievementLevel = 10;

    AQVehicle* m_rvVehicle = nullptr;

protected:
    // The owning controller's profile data when it is initialised, else null.
    FQPlayerCharacterSaveData* GetMirrorProfile() const;
    void RunLevelAchievements(AQPlayerController* controller) const;

    int32 m_xp = 0;
    int32 m_serumPoints = 0;
    int32 m_serumSkillPoints = 0;
    int32 m_availableSkillPoints = 0;
    int32 m_skillPointsTotal = 0;
    FName m_selectedClassName;
    FQFastNameArray m_classSkillsAdded;
    EQPlayerAudioCommands m_commAction = QPAC_MakeNoise;
    TWeakObjectPtr<AQPawnPlayer> m_linkedPawn;
    TWeakObjectPtr<AQPlayerController> m_owningController;
    bool m_identityFixed = false;  // server: set at the end of the join
    int32 m_level = 1;
    FQPlayerCustomWayPoint m_customWayPoint;
    QE_TeamIndex m_teamIndex = QTI_NoTeam;
    QE_TeamIndex m_previousTeamIndex = QTI_NoTeam;
    EQHostileState m_hostileState = QHS_Neutral;
    EQPlayerState m_playerState = EQPlayerState::QPS_Normal;
    int32 m_playerColorIndex = -1;
    TArray<FQCollectible> m_foundCollectibles;  // replicated to everyone
    // set while GiveLevels raises the level, which fires OnPlayerLevelUp itself once the points are granted
    bool m_isGivingLevels = false;
};
