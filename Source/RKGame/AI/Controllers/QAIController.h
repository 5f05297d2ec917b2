// AQAIController: the AI controller, server only. It possesses an AI pawn and sets it up (team by
// enemy type, character row, idle stance, no special action), keeps the character row (the co-op
// game mode reads a kill's experience from it), the perception values of the current special
// action, the roaming area and the reset check, answers focus queries and switches its costly
// components off by level of detail while its AI has nothing to do. Controllers of pooled AI pawns
// are pooled with them.
#pragma once

#include "Actor/QInterface_PooledActor.h"
#include "GameFramework/AIController.h"
#include "CoreTypes/QAILODLevel.h"
#include "CoreTypes/QAISpecialAction.h"
#include "AI/Pawns/QAIStance.h"
#include "AI/Pawns/QS_CharacterDataTableRow.h"

class AQPawnAI;
class AVolume;
struct FQS_AIResetData;
class UQAIBehaviorComponent;
class UQAIDodgeComponent;
class UQAIFleeOrMeleeComponent;
class UQAIPathFinderComponent;
class UQAISpawnInfo;
class UQAIPathFollowerComponent;
class UQInteractionSensorAIComponent;
class UQAITargetListComponent;
class UQAISensorHearingComponent;
class UQAISensorNearbyEnemiesComponent;
class UQAISensorVisionComponent;

class AQAIController : public AAIController, public IQInterface_PooledActor
{
    DECLARE_CLASS(AQAIController, AAIController)

public:
    explicit AQAIController(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The controlled character's row; null until one is set. Setting it hands it to the components
    // that read it (the interaction sensor).
    const FQS_CharacterDataTableRow* GetCharacterData() const { return m_hasCharacterData ? &m_characterData : nullptr; }
    void SetCharacterData(const FQS_CharacterDataTableRow& row);

    // ---- possession --------------------------------------------------------------------------
    // Joins the AI world's list of agents (when there is an AI world) and sets the AI pawn up: team
    // (raiders for human enemy types, else zombies), character row, idle stance, no special action,
    // component activation. The pawn must be an AQPawnAI.
    void Possess(APawn* inPawn) override;
    // Leaves the AI world's list first; the stance goes to "none set" and the character row is forgotten.
    void UnPossess() override;
    // A pawn taken from the actor pool goes back to it with its controller: the controller only lets go
    // and goes inactive. Any other pawn's controller goes the engine's way (destroyed without a player).
    void PawnPendingDestroy(APawn* inPawn) override;
    // The possessed pawn as an AI pawn; null without one.
    AQPawnAI* GetPawnAI() const;
    QE_AISpecialAction GetSpecialAction() const;
    QE_AIStance GetStance() const;
    // True while the controller has a pawn and its spawn info names a human enemy type (assaulter,
    // flanker, savage); false without spawn info, whatever the pawn's own type.
    bool IsHumanType() const;
    // ---- spawn info: what the AI world spawned the pawn as --------------------------------------
    void SetSpawnInfo(UQAISpawnInfo* spawnInfo) { m_spawnInfo = spawnInfo; }
    UQAISpawnInfo* GetSpawnInfo() const { return m_spawnInfo; }
    UQAISpawnInfo* m_spawnInfo = nullptr;  // enemy type and generic behaviour; set by the AI world
    // ---- end of spawn info ----

    // ---- special action: what the sensors perceive with while it runs ----------------------
    // Stores the action on the pawn and takes its perception values from the character row; each of
    // the three arguments that is not -1 replaces its value. Nothing without pawn.
    void SetSpecialAction(QE_AISpecialAction specialAction, float visionRange, float visionAngle, float hearingMult);
    float GetSpecialActionHearingMultiplier() const { return m_specialActionHearingMultiplier; }
    float GetSpecialActionVisionRange() const { return m_specialActionVisionRange; }
    float GetSpecialActionVisionAngle() const { return m_specialActionVisionAngle; }

    // ---- interaction ---------------------------------------------------------------------------
    // The sensor the AI behaviour asks for the interaction around the pawn ("InteractionSensorAIComponent").
    UQInteractionSensorAIComponent* m_interactionSensor = nullptr;

    // ---- turning into a zombie: what the turn-to-zombie trait asks of the controller ---------
    // Takes the controlled AI pawn's current character row as its own (nothing without one), gives the
    // active weapon its raise delay and hands the row to every component of the controller that takes
    // character data (IQInterface_CharacterData).
    void UpdateCharacterData();
    // The controller's behaviour component ("BehaviorComponent").
    UQAIBehaviorComponent* GetBehaviorComponent() const { return m_behaviorComponent; }
    // Projects the location onto the world's navigation (CanProjectToNavMesh) and keeps the projected
    // point, or the location itself when there is no navigation or no point of it nearby.
    // Logs an error when it can not be projected; the reset check is off until a location can be.
    void SetRoamingLocation(const FVector& location);
    // The alert's override while it lasts, else the roaming location.
    FVector GetRoamingLocation() const;
    // The roaming location itself, whatever an alert overrides (where a reset walks back to).
    const FVector& GetBaseRoamingLocation() const { return m_roamingLocation; }
    bool IsRoamingLocationOnNavMesh() const { return m_isRoamingLocationOnNavMesh; }
    // Negative radii are ignored.
    void SetRoamingRadius(float radius);
    float GetRoamingRadius() const { return m_roamingRadius; }
    // The alert's radius while its override lasts, else the roaming radius.
    float GetRangeByTimeSinceEvent() const;
    // Whether the alert's roaming centre and radius still apply.
    bool IsRoamingOverrideActive() const;
    // A temporary roaming centre after an alert, with the row's radius and a random duration between
    // the row's bounds; a zero position changes nothing (ensure).
    void SetRoamingOverride(const FVector& position);
    // Whether the AI strayed beyond the row's reset range from its roaming location; true at most once
    // per the row's retrigger delay. False without pawn, world or row, and for a row without reset
    // range (then the pawn and world are not looked at).
    bool ShouldReset();

    // ---- behaviour -----------------------------------------------------------------------------
    // Runs the pawn's behaviour trees every frame.
    UQAIBehaviorComponent* m_behaviorComponent = nullptr;
    // Forgets the focus of every priority.
    void ClearAllFocus();

    // ---- the current target and path problems -----------------------------------------------
    // The actor the pawn's behaviour attacks (its m_currentAttackTarget); null without behaviour
    // component or pawn.
    AActor* GetCurrentTargetActor() const;
    // The seconds since the path follower's last failed search: false without a follower or before
    // its first failure. The pawn's HUD text reads it.
    virtual bool GetSecondsSinceLastPathProblem(float& outSeconds) const;

    // ---- level of detail -------------------------------------------------------------------
    // The level the pawn's level of detail asks for; a disabled AI finds no paths and runs no behaviour
    // once it has nothing to do. Recomputes the component activation.
    void SetLODLevel(QE_AILODLevel level);
    QE_AILODLevel GetLODLevel() const { return m_lodLevel; }
    bool IsAIActive() const { return m_lodLevel == QAILOD_Active; }
    // Switches the path finder, the interaction sensor and the behaviour component on, or off when
    // the level is disabled and the AI has no valid target in its target list and its path follower
    // is not moving straight at a goal. The pawn's m_isLODDisabled shows it while debug texts are
    // asked for.
    void UpdateComponentActivation();

    // ---- pooling: the actor pool hands the controller out disabled, its pawn enables it -------
    void OnTakenFromPool() override {}
    void PrepareAndReleaseActorToPool() override { UnPossess(); }
    bool ShouldEnableWhenTakenFromPool() const override { return false; }

    // ---- navigation and aim ------------------------------------------------------------------
    // The first path finder, interaction sensor and behaviour component among the controller's
    // components become the ones it uses.
    void PostInitializeComponents() override;
    // Projects point onto the main navigation data of worldContext's world with its default extent and
    // filter: true and outProjected on success; false without world, navigation system or data.
    static bool CanProjectToNavMesh(const UObject* worldContext, const FVector& point, FVector& outProjected);
    // Whether the path follower's current path point lies ahead of the pawn as seen toward
    // interactionLocation; false without follower, pawn or current path point.
    bool IsNavTargetCorrectDirection(const FVector& interactionLocation) const;
    // The rule behind it: the directions from 'from' to pathPoint and to interactionLocation agree
    // (their unit vectors' dot product is above 0).
    static bool IsPathPointTowards(const FVector& from, const FVector& pathPoint, const FVector& interactionLocation);
    // Turns the control rotation toward the focal point (or, with m_focusLookAtOnly, along the
    // velocity), yaw in [0, 360). Root-motion rotation and the turn into a zombie drop the move focus
    // instead; a scripted rotation is left alone. The pawn's own rotation follows the control rotation:
    // it is not turned here. The AI's speed factors reach its movement through the movement's speed
    // scale, so nothing of speed is set here.
    void UpdateControlRotation(float deltaTime, bool bUpdatePawn = true) override;
    // The first path finder among the controller's components (looked up once it is there); null
    // without one.
    UQAIPathFinderComponent* GetPathFinderComponent() const;
    // The first target list among the controller's components (looked up once it is there); null
    // without one.
    UQAITargetListComponent* GetTargetListComponent() const;
    // Whether one of the target list's slots holds a valid target; false without a target list.
    bool HasValidTarget() const;
    // The first path follower among the controller's components; null without one.
    UQAIPathFollowerComponent* GetPathFollowerComponent() const;
    // The first dodge and flee-or-melee components among the controller's components (looked up once
    // they are there); null without one.
    UQAIDodgeComponent* GetDodgeComponent() const;
    UQAIFleeOrMeleeComponent* GetFleeOrMeleeComponent() const;
    // The point of targetActor [opt] the pawn aims at: its root location (zero without a root). Nothing
    // is written without a target or without a pawn.
    void GetFocusLocationFrom(const AActor* targetActor, FVector& outFocusLocation) const;
    // The focus actor's focus location (GetFocusLocationFrom) when there is one, else the engine's point.
    FVector GetFocalPoint() const override;

    // ---- perception: the sensors that fill the target list --------------------------------------
    // The controller's own ("SensorVision", "SensorHearing", "SensorNearbyEnemies") unless its
    // content brings others; the AI world's zone lists vision and hearing while the controller
    // possesses a pawn. The level of detail leaves them on.
    UQAISensorVisionComponent* m_sensorVisionComponent = nullptr;
    UQAISensorHearingComponent* m_sensorHearingComponent = nullptr;
    UQAISensorNearbyEnemiesComponent* m_sensorNearbyEnemiesComponent = nullptr;
    // The row's vision range, the special action's while one runs, times the row's combat modifier
    // in combat; 0 without row.
    float GetVisionRange() const;

    // ---- debug data of a watched AI (QAIControllerDebug.cpp) ------------------------------------
    // The reset check as the debug view shows it; without row, pawn or world both flags false, the
    // floats the lowest float, no roaming location, no text.
    FQS_AIResetData GetResetDebugData() const;
    // The focus of the highest priority that has one: its actor's root location (isActor true) or its
    // focal point. Without any: zero, false, 255.
    void GetFocusDebugInfo(FVector& outLocation, bool& outIsActor, uint8& outPriority) const;

    // ---- reflected settings --------------------------------------------------------------------
    FVector m_roamingLocNavMeshSearchExtent = FVector::ZeroVector;  // for scripts
    float m_respawnRadius = -1.0f;                                 // for scripts
    AVolume* m_respawnVisibilityVolume = nullptr;                  // for scripts
    bool m_focusLookAtOnly = false;

private:
    mutable TWeakObjectPtr<UQAIPathFinderComponent> m_pathFinderComponent;  // one of the controller's components
    mutable TWeakObjectPtr<UQAITargetListComponent> m_targetListComponent;  // one of the controller's components
    mutable TWeakObjectPtr<UQAIPathFollowerComponent> m_pathFollowerComponent;
    mutable TWeakObjectPtr<UQAIDodgeComponent> m_dodgeComponent;
    mutable int64 m_componentsSerialWithoutDodge = -1;  // GetComponentsSerial when the last search found none; -1: search
    mutable TWeakObjectPtr<UQAIFleeOrMeleeComponent> m_fleeOrMeleeComponent;
    FVector m_roamingLocation = FVector::ZeroVector;  // where the AI roams around
    FVector m_roamingLocationOverride = FVector::ZeroVector;
    float m_roamingRadius = 0.0f;
    float m_roamingRadiusOverride = 0.0f;
    float m_roamingOverrideSetTimestamp = -10000.0f;
    float m_durationToUseRoamingOverrideVariables = -1.0f;  // the override never applies by default
    bool m_isRoamingLocationOnNavMesh = false;
    float m_lastResetEventTime = -3.4028235e38f;
    float m_specialActionHearingMultiplier = -1.0f;
    float m_specialActionVisionRange = -1.0f;
    float m_specialActionVisionAngle = -1.0f;
    QE_AILODLevel m_lodLevel = QAILOD_Active;
    bool m_hasCharacterData = false;
    // GetPawnAI's last answer, for the pawn and class it was worked out for: asked thousands of times
    // a frame, and a pawn's class never changes while it is the same live pawn. Before the row copy,
    // beside the level of detail and the reset time, which are read every frame as well.
    mutable const APawn* m_pawnAIOf = nullptr;
    mutable const UClass* m_pawnAIClass = nullptr;
    mutable AQPawnAI* m_pawnAI = nullptr;
    FQS_CharacterDataTableRow m_characterData;
};
