// UQKismetFunctionLibrary: the game's script function library. So far the team questions pawns and
// the AI ask: who controls a pawn, an actor's team, and how two teams treat each other; the meshes of
// an actor, a damage type's switches and swarm attractors for effect scripts; the local player's
// controller, tutorial and HUD messages, messages and movies sent to players, and noise for the
// AI's hearing.
#pragma once

#include "CoreTypes/QRuleOfEngagement.h"
#include "Actor/QSwarmAttractor.h"
#include "CoreTypes/QTeamIndex.h"
#include "Core/Math/Vector2D.h"
#include "Core/Strings/Text.h"
#include "GUI/HUD/QUiTypes.h"
#include "CoreTypes/QPawnTypes.h"
#include "AI/Pawns/QUiZombieBuffStates.h"
#include "Core/Math/Transform.h"
#include "CoreTypes/QLootRarity.h"
#include "SpawnRule/QS_AIVisualDefinition.h"
#include "AI/Behavior/System/QAIBehaviorFactory.h"
#include "CoreTypes/QAISpecialAction.h"

class AActor;
class AController;
struct FHitResult;
class APawn;
class AQPawn;
class APlayerController;
class AQPlayerController;
class UDamageType;
class UPhysicalMaterial;
class UPrimitiveComponent;
class USkeletalMesh;
class UMaterialInterface;
class UQDataTable;
class UQDamageType;
class USkeletalMeshComponent;
class UStaticMeshComponent;
class UQCommentatorAsset;
class UQDialogue;
enum class EQRewardItemCategory : uint8;
class UQPlayVoiceLinesComponent;
class UQAIGenericBehavior;

class UQKismetFunctionLibrary : public UObject
{
    DECLARE_CLASS(UQKismetFunctionLibrary, UObject)

public:
    using Super::Super;

    // True when a player controller controls the pawn [opt].
    static bool IsPawnHumanControlled(const APawn* pawn);
    // The team of the actor [opt]: its pawn's, a player state's own, a faction component's, an attack
    // target component's, else QTI_NoTeam.
    static QE_TeamIndex GetTeamIndex(const AActor* actor);
    // The rule the own team follows toward the other team. The player teams 0 to 12 share one row and
    // column; indexes beyond the table are treated as QTI_NoTeam.
    static QE_RuleOfEngagement GetRulesOfEngagement(uint8 ownTeam, uint8 otherTeam);

    // [out] components: the actor's own skeletal (static) mesh components, emptied first. A missing
    // actor logs an error and leaves the array as it was.
    static void GetAllSkeletalMeshComponents(AActor* actor, TArray<USkeletalMeshComponent*>& components);
    // One mesh made of all of them: the bones of each (by name, under the parent each names), their
    // sockets (the first of a name) and all their materials in order. None for an empty list, a
    // missing mesh, meshes of different skeletons, or a bone whose parent the merge lacks.
    static USkeletalMesh* CreateMergedMesh(const TArray<USkeletalMesh*>& meshes);
    static void GetAllStaticMeshComponents(AActor* actor, TArray<UStaticMeshComponent*>& components);
    // The default object of a game damage type class; null for other classes and for none.
    static const UQDamageType* GetDefaultDamageType(TSubclassOf<UDamageType> damageTypeClass);
    // ---- weapon-effect damage (QKismetFunctionLibraryDamage.cpp) ----
    // A point hit of baseDamage with stabilityDamage (-1: from the damage) on damagedActor's damage
    // intake. Nothing without an actor, a damage type (logged) or a positive, finite damage.
    static void ApplyPointDamageAndStabilityDamage(AActor* damagedActor, float baseDamage, float stabilityDamage, const FVector& hitFromDirection,
                                                   const FHitResult& hitInfo, AController* eventInstigator, AActor* damageCauser,
                                                   TSubclassOf<UDamageType> damageType);
    // A hit record with these parts (location and impact point, normal and impact normal), blocking.
    static FHitResult MakeHitResult(const FVector& Location, const FVector& Normal, UPhysicalMaterial* PhysMat, AActor* HitActor,
                                    UPrimitiveComponent* HitComponent, FName HitBoneName);
    static FQSwarmAttractor CreateSwarmAttractor(AActor* InActor, float InAttractionAmount, QE_ATTRACTION_FALLOFF InFalloff);

    // The best target pawn for playerPawn [opt]: a living pawn of another team (any, for a pawn without
    // team) within maxDistance (units) and maxAngle (degrees off the view direction) of the pawn's
    // location (its camera with checkFromCamLocation), in sight (of pawnMeshBoneName when the target's
    // mesh has it), scored by distance (weight distanceInfluence) and angle (the rest), lowest first.
    // currentTarget [opt] keeps its place against a candidate less than currentTargetStickinessFactor
    // times better, or within stickinessDistance units and stickinessAngle degrees of it. None if none.
    static AQPawn* GetBestTarget(AQPawn* playerPawn, float maxDistance, float maxAngle, bool checkFromCamLocation, bool ignoreRagdolls,
                                 bool ignoreTurningToZombie, bool onlyDownedTargets, FName pawnMeshBoneName, AActor* currentTarget,
                                 float currentTargetStickinessFactor, float stickinessDistance, float stickinessAngle, float distanceInfluence);

    // The world's game pawns whose root lies within radius of location (3D, the radius included), in
    // the world's pawn order. None (ensure) without a context or its world.
    static TArray<AQPawn*> GetPawnList(const UObject* worldContext, const FVector& location, float radius);
    // The first locally controlled player controller of the context's world; none on a dedicated
    // server and for a context without a world.
    static APlayerController* GetFirstLocalPlayerController(const UObject* worldContext);
    // Shows the tutorial entry msgName on a player's HUD: playerController's, or with none the first
    // local player's. msgDurationOverride <= 0: the entry's own duration. Without a player controller
    // or tutorial component (always on a dedicated server) it only logs.
    static void ShowTutorialMessage(APlayerController* playerController, FName msgName, const UObject* worldContext, bool forceShowMsg = false,
                                    float msgDurationOverride = -1.0f);
    // A message of the given type on that player's HUD (the weapons use type 5); nothing without a
    // controller or HUD (a dedicated server has none).
    static void ShowHUDMessage(APlayerController* playerController, const FText& text, uint8 messageType);
    // The text as a subtitle on the first local player's HUD for durationSeconds; nothing without a
    // local player or game HUD (a dedicated server has neither).
    static void ShowHUDSubtitle(const UObject* worldContext, float durationSeconds, const FText& text);
    // ---- HUD messages and movies for players (QKismetFunctionLibraryMessages.cpp) ----
    // Each sends the matching client call of the player controller to playerController, or with none
    // to every player controller of the context's world (each reaches its own player's machine).
    static void ShowHUDMessage(const UObject* worldContext, float timeSeconds, const FString& headLine, const FString& message,
                               APlayerController* playerController = nullptr);
    static void ShowLocalizedHUDMessage(const UObject* worldContext, float timeSeconds, const FText& headLine, const FText& message,
                                        APlayerController* playerController = nullptr);
    static void ShowGenericMessage(const UObject* worldContext, float msgDisplayTimeSeconds, const FString& msgCaption, const FString& msgText,
                                   EQUiGenericMessageTypes type, APlayerController* playerController = nullptr);
    static void ShowLocalizedGenericMessage(const UObject* worldContext, float msgDisplayTimeSeconds, const FText& msgCaption, const FText& msgText,
                                            EQUiGenericMessageTypes type, APlayerController* playerController = nullptr);
    static void ShowToasterMessage(const UObject* worldContext, float msgDisplayTimeSeconds, const FString& msgCaption, const FString& msgText,
                                   const FString& subMsg, EQToasterMessageType msgType, EQUiToasterMessageImages msgImage, FName msgQuestId,
                                   APlayerController* playerController = nullptr);
    static void ShowLocalizedToasterMessage(const UObject* worldContext, float msgDisplayTimeSeconds, const FText& msgCaption, const FText& msgText,
                                            const FText& subMsg, EQToasterMessageType msgType, EQUiToasterMessageImages msgImage, FName msgQuestId,
                                            APlayerController* playerController = nullptr);
    static void ShowEventTrackerMessage(const UObject* worldContext, int32 type, const FText& message, int32 icon, int32 amount,
                                        APlayerController* playerController = nullptr);
    // The struggle display state on that player's HUD (ClientSetQTEData); nothing without a controller.
    static void SetQTEData(AQPlayerController* controller, bool qteActive, float timeSeconds);
    // The tab the player's in-game menu opens on next; nothing without a game controller.
    static void SetNextIngameMenuTab(APlayerController* playerController, EQIngameMenu type);
    // A movie for playerController [opt] (the context's first local player without one): played on a
    // local player's HUD, sent to a remote player unless executeOnlyOnServer.
    static void PlayMovie(APlayerController* playerController, const FString& movieName, FVector2D resolution, bool skippable, bool lockMovement,
                          bool executeOnlyOnServer, const UObject* worldContext);
    // Stop or skip the playing movie the same way (a movie that may not be skipped plays on).
    static void StopMovie(APlayerController* playerController, bool onlyOwnMovie, bool executeOnlyOnServer, const UObject* worldContext);
    static void SkipMovie(APlayerController* playerController, bool onlyOwnMovie, bool executeOnlyOnServer, const UObject* worldContext);

    // Reports a noise to the AI world's hearing: of rangeOverride when above 1, else of the AI world's
    // range for noiseRange. Nothing without a noise maker or AI world.
    static void MakeNoiseForAI(AActor* noiseMaker, QE_AINoiseRange noiseRange, float rangeOverride, uint8 teamIndex);
    // The commentator: a story for the player's commentator, and a voice component of the level that
    // speaks as the radioman (registered with the world's game state). Both log and do nothing without.
    static void PlayWorldStoryComment(APlayerController* playerCtrl, UQCommentatorAsset* commentatorAsset);
    static void RegisterCommentator(UQPlayVoiceLinesComponent* commentatorVOComponent);

    // ---- AI appearance, weapon loot and buffs (QKismetFunctionLibraryAI.cpp) -------------------
    // The loaded skeletal mesh the record's Asset names (null when not loaded), its materials and bone.
    static void FindSkeletalMeshRecord(const FQSpawnRuleSkeletalMeshRecord& record, USkeletalMesh*& outMesh,
                                       TArray<FQSpawnRuleMaterialVariationRecord>& outMaterials, FString& outBone);
    // The loaded material the record names (null when not loaded) and its slot.
    static void BreakFQSpawnRuleMaterialVariationRecord(const FQSpawnRuleMaterialVariationRecord& record, UMaterialInterface*& outMaterial,
                                                        int32& outMaterialChannel);
    // Server: physical dynamic loot at the transform whose source is the table: each player's item is
    // evaluated from its pools with his loot director and the rarity when he asks. Its loot id, -1
    // when none was published (no context, manager or table).
    static int32 AddPhysicalDynamicLoot(const UObject* worldContextObject, const FTransform& transform, UQDataTable* lootSource,
                                        EQLootRarity lootRarity, int32 removalTimeoutSeconds, const FVector& initialVelocity,
                                        const FVector& initialAngularVelocity, bool onlyOneItem, bool playSoundOnSpawn, bool forAllPlayers);
    // The buff state of an AI pawn; nothing for any other pawn.
    static void SetBuffedState(EQUiZombieBuffStates type, EQUiZombieBuffActiveStates activeState, AQPawn* pawn);
    // ---- end of AI appearance ----

    // ---- AI behaviour creators (QKismetFunctionLibraryBehaviors.cpp) -------------------------------
    // Each registers its behaviour's factory (once per process; the index is kept) and returns that
    // behaviour with creation data from its parameters.
    static FQS_AIKismetBehavior AIAvoidThreat();
    static FQS_AIKismetBehavior AIBehaviorCircleCombat();
    static FQS_AIKismetBehavior AIBehaviorFloaterCombat();
    static FQS_AIKismetBehavior AIBehaviorHumanMelee();
    static FQS_AIKismetBehavior AIBehaviorReset();
    static FQS_AIKismetBehavior AIBehaviorSimpleCorpseSpawning();
    static FQS_AIKismetBehavior AIBehaviorSimpleInvestigate();
    static FQS_AIKismetBehavior AIBehaviorSimpleMelee();
    static FQS_AIKismetBehavior AIBehaviorSimpleRoaming();
    // ignoreVisibility: the shooter fires at its target without seeing it.
    static FQS_AIKismetBehavior AIBehaviorSimpleShoot(bool ignoreVisibility);
    static FQS_AIKismetBehavior AIBehaviorSimpleWait(float waitMin, float waitMax);
    static FQS_AIKismetBehavior AIBehaviorStomperCombat();
    static FQS_AIKismetBehavior AIBehaviorSuiciderCombat();
    static FQS_AIKismetBehavior AIBehaviorThugCombat();
    static FQS_AIKismetBehavior AIBehaviorZombieStuck();
    static FQS_AIKismetBehavior AIHumanCover();
    static FQS_AIKismetBehavior AIHumanInvestigate();
    static FQS_AIKismetBehavior AIInteractionMelee(AActor* meleeTarget);
    static FQS_AIKismetBehavior AIInteractionSpecialAction(QE_AISpecialAction specialAction, float executionTime, const FVector& startPos,
                                                           const FRotator& startRot);
    static FQS_AIKismetBehavior AIInteractionTraverse(const FVector& endPos);
    static FQS_AIKismetBehavior AISpecialActionIdleIntreaction(const FVector& position, const FRotator& rotation, QE_AISpecialAction specialAction,
                                                               AActor* interactionActor);
    // The explicit no-behaviour value; registers nothing.
    static FQS_AIKismetBehavior AIBehaviorNone();
    // A new generic setup (transient): each slot the passed value, or defaults' slot [opt] where the
    // passed value is unset (neither a behaviour nor the no-behaviour value).
    static UQAIGenericBehavior* AIBehaviorBuildGeneric(const UQAIGenericBehavior* defaults, const FQS_AIKismetBehavior& inactive,
                                                       const FQS_AIKismetBehavior& idle, const FQS_AIKismetBehavior& suspicious,
                                                       const FQS_AIKismetBehavior& threaten, const FQS_AIKismetBehavior& defensive,
                                                       const FQS_AIKismetBehavior& inCombatSecondary, const FQS_AIKismetBehavior& inCombat,
                                                       const FQS_AIKismetBehavior& evadeGrenade, const FQS_AIKismetBehavior& onFire,
                                                       const FQS_AIKismetBehavior& stuck, const FQS_AIKismetBehavior& corpse,
                                                       const FQS_AIKismetBehavior& reset);
    // ---- end of AI behaviour creators ----
    // ---- acid (QKismetFunctionLibraryAI.cpp) ----
    // The acid actor's damage box with the level's acid manager, through the AI world; nothing without
    // one (a context that is no actor registers no actor).
    static void RegisterAcidDamageWithActor(UObject* worldContextObject, float radius, float damagePerTime, TSubclassOf<UDamageType> damageType);
    static void DeRegisterAcidDamageWithActor(UObject* worldContextObject);
    // ---- end of acid ----
    // ---- dialogue (QKismetFunctionLibraryDialogue.cpp) ----
    // Starts a dialogue from the server (a world that is no client): a chatter on the world's dialogue
    // manager (its result), any other on the player's machine through AQPlayerController::StartDialogue
    // (true: the player's manager decides). Errors without player, dialogue or any partner.
    static bool StartDialogue(UQDialogue* dialogue, AQPlayerController* player, AActor* character1, AActor* character2, AActor* character3,
                              AActor* character4, bool enterDialogeMode, const UObject* caller);
    // The same checks; starts on this machine's manager, only for a chatter on a listen or dedicated
    // server or for a local player (else false).
    static bool StartDialogueLocal(UQDialogue* dialogue, AQPlayerController* player, AActor* character1, AActor* character2, AActor* character3,
                                   AActor* character4, bool enterDialogeMode, const UObject* caller);
    // Whether the caller's world's dialogue manager runs a dialogue; false without one.
    static bool IsDialogueRunning(const UObject* caller);
    // ---- end of dialogue ----
    // ---- quests (QKismetFunctionLibraryQuests.cpp) ----
    // The target's quest item of the id changed; false with a warning naming the callee when the
    // target has no quest state or no such item. SetQuestComplete returns the item's own answer.
    static bool SetQuestActive(AQPlayerController* target, FName questItemId, bool isActive, const UObject* callee);
    static bool SetQuestComplete(AQPlayerController* target, FName questItemId, bool isComplete, const UObject* callee);
    static bool SetQuestInProcess(AQPlayerController* target, FName questItemId, bool isInProcess, const UObject* callee);
    // The target's quest item and its node into the outputs; the id lists and the texts are emptied
    // first, the rest written only when the item is found.
    static bool GetQuestDetails(AQPlayerController* target, FName questItemId, FString& name, FString& task, uint8& scope, uint8& category,
                                uint8& difficulty, uint8& tier, bool& isInProcess, bool& isComplete, bool& isActive, bool& isShared,
                                bool& isAllDependingQuestsCompleted, bool& isAllConditionsMet, bool& isHidden, int32& xp, int32& asp, int32& sp,
                                EQRewardItemCategory& itemCategory, int32& amountCompleted, TArray<FName>& subQuestIds,
                                TArray<FName>& dependOnQuestIds, bool getSubQuests, bool getDependingQuests, bool getAllDependingQuestsCompleted,
                                bool getAllConditionsMet, const UObject* callee);
    // ---- end of quests ----
    // ---- quest groups (QKismetFunctionLibraryQuestGroups.cpp) ----
    // Adds the player only to a group that exists (a warning otherwise); FQQuestGroup::AddPlayerToGroup.
    static bool AddPlayerToGroup(FName groupId, AQPlayerController* player, const UObject* callee);
    static bool IsPlayerInGroup(FName groupId, AQPlayerController* player);
    static void RemoveAllPlayersFromGroup(FName groupId);
    static void RemoveGroup(FName groupId);
    static void RemovePlayerFromAllGroups(AQPlayerController* player);
    static bool RemovePlayerFromGroup(FName groupId, AQPlayerController* player);
    static bool SetQuestGroupActive(FName groupId, FName questId, bool active, const UObject* callee);
    static bool SetQuestGroupComplete(FName groupId, FName questId, bool completed, const UObject* callee);
    // Does nothing: a group quest goes in process through its members.
    static bool SetQuestGroupInProcess(FName groupId, FName questId, bool inProcess, const UObject* callee);
    // The member count; with fill, r_members the members still there.
    static int32 GetGroupMembers(FName groupId, bool fill, TArray<AQPlayerController*>& r_members);
    // ---- end of quest groups ----
    // ---- quest contribution (QKismetFunctionLibraryQuestContribution.cpp) ----
    // The player's share of an Explicit quest (Relative: any type but None); false for other types,
    // or without quest state or item (a warning names the function and the callee).
    static bool GetQuestContribution(AQPlayerController* target, FName questItemId, int32& r_contribution, const UObject* callee);
    static bool GetQuestContributionCombined(AQPlayerController* target, FName questItemId, int32& r_contributionCombined, const UObject* callee);
    static bool GetQuestContributionMax(AQPlayerController* target, FName questItemId, int32& r_maximumContribution, const UObject* callee);
    static bool GetQuestContributionRelative(AQPlayerController* target, FName questItemId, float& r_contributionRelative, const UObject* callee);
    // Explicit quests of an owner in scope only; each returns the change applied (0 otherwise).
    static int32 ChangeQuestContribution(AQPlayerController* target, FName questItemId, int32 contribution, const UObject* callee);
    static int32 SetQuestContribution(AQPlayerController* target, FName questItemId, int32 contribution, const UObject* callee);
    // True whenever the item was found, whether or not the maximum was applied.
    static bool SetQuestContributionMax(AQPlayerController* target, FName questItemId, int32 maximumContribution, const UObject* callee);
    // Clears the quest's share of target, or with none of every player of the callee's world, and
    // drops their departed records.
    static void ResetQuestContribution(AQPlayerController* target, FName questItemId, const UObject* callee);
    // ---- end of quest contribution ----
};
