// FQAITarget: one thing an AI has perceived (a player, another pawn, an actor or a remembered noise
// location), as one of the eight slots of its target list. It keeps how and when the thing was seen,
// heard or shared, whether it counts as spotted, whether it is still a valid target and the aggro
// last computed for it. The sensors update it, the list refreshes and ranks it every tick, the
// behaviour reads it. Server game thread only.
#pragma once

#include "Core/Math/Vector.h"
#include "Core/Strings/NameTypes.h"
#include "Core/Stats/Stats.h"
#include "CoreUObject/WeakObjectPtr.h"

DECLARE_STATS_GROUP("QAI Target", STATGROUP_QAITarget, STATCAT_Advanced);

class AActor;
class AQPawnAI;
class UQAITargetListComponent;
class UWorld;
struct FQS_CharacterDataTableRow;

// What a record stands for; stored as a 32-bit integer.
enum class EQAITargetKind : int32
{
    None = 0,        // an empty slot after a reset
    PlayerPawn = 1,  // a pawn a player controls
    Location = 2,    // a remembered environmental noise, no actor
    OtherPawn = 3,
    Actor = 4,       // vehicles, attackable objects
};

struct alignas(64) FQAITarget
{
    static constexpr float Unset = -3.4028235e38f;  // times not yet stamped: the first interval test passes

    FQAITarget() = default;
    // A record of actor (not null, not a controller) held by owner.
    FQAITarget(UQAITargetListComponent* owner, AActor* actor);
    // A record known only by name (a noise location), held by owner.
    FQAITarget(UQAITargetListComponent* owner, FName name);

    // Forgets what was perceived; the name, world and owner stay.
    void Reset();

    bool IsValidTarget() const { return m_isValidTarget; }
    // In sight now, spotted (which lasts until the become-invisible time has passed since the last
    // sighting) or held in combat by a sensing volume.
    bool IsVisibleOrRemembered() const;
    // Sensed in any way less than the row's m_recentlyHeardTime ago; false without world or row.
    bool IsRecentlySensed() const;
    // A sensed location not yet used (the investigation mark) that is still recent (IsRecentlySensed).
    bool HasNewSensedLocation() const;
    // The owning controller's character row; null without owner, controller or row.
    const FQS_CharacterDataTableRow* GetCharacterData() const;
    // Time predicates of the row's spans; each false without world or row.
    // Counted as heard less than m_recentlyHeardTime ago.
    bool IsRecentlyHeard() const;
    // Damaged the owner less than m_recentlyCausedDamageTime ago.
    bool HasRecentlyCausedDamage() const;
    // Shared by another AI less than m_sharedReactToSharedTarget ago.
    bool IsWithinSharedReactTime() const;
    // Spotted, ever heard, or recently shared.
    bool IsKnown() const;
    // In sight, recently shared or forced into combat.
    bool IsSeenOrShared() const;

    // ---- validity and the sensors' updates ----
    // Whether the record still stands for a target: a location always; a gone actor never; a
    // forced one always; a pawn until m_timeToForgetDeadTargets after its death and while it may be
    // targeted and is hostile to the owner's AI pawn; a vehicle while driven; an actor with an attack
    // target component while that is enabled; any other actor.
    bool IsValidTargetCheck() const;
    // The same with the owner's AI pawn (null: none) at hand, so a list looks it up once for all its
    // records instead of once a record.
    bool IsValidTargetCheck(const AQPawnAI* ownerPawn) const;
    // Seen now at position: sight time grows, spotted after the row's m_becomeVisibleTime.
    void UpdateFromVision(float now, const FVector& position);
    // Not seen in this update: spotted ends m_becomeInvisibleTime after the last sighting.
    void UpdateNotVisible(float now);
    // A noise the target made at position, heard distance away.
    void UpdateFromTargetNoise(float now, const FVector& position, float distance);
    // A noise at a place: the record becomes a location.
    void UpdateFromEnvironmentalNoise(float now, const FVector& position, float distance);
    // Another AI shared the target at position.
    void UpdateFromSharedTarget(float now, const FVector& position);
    // Seconds before a noise heard distance away counts as heard; 0 without row or range.
    float GetNoiseReactionDelay(float distance) const;
    // Forgets the record (Reset) when it was sensed and not for more than maxAge seconds.
    void UpdateIsOutdated(float now, float maxAge);
    // The owner took damage from the target: the damage counts for its aggro.
    void AddDamageDealt(float now, float damage);

    // ---- the shooter's questions ----
    // Where it was last sensed; a zero location is reported (ensure) and still returned.
    const FVector& GetLastSensedLocation() const;
    // Stamps the world time as the last time the owner attacked it (nothing without a world).
    void MarkAttacked();
    // Attacked less than the row's m_recentlyAttackedTime ago; false without world or row.
    bool WasRecentlyAttacked() const;

    // What the list's tick, ranking and searches and the behaviour's event checks read of a slot in
    // every frame fills the record's first cache line (the record is 64-aligned), so a pass over the
    // eight slots reads one line a slot instead of the whole record.
    TWeakObjectPtr<AActor> m_actor;
    EQAITargetKind m_kind = EQAITargetKind::None;
    float m_noiseReactionDelay = Unset;
    float m_lastSensedTime = Unset;
    float m_aggro = Unset;
    float m_aggroTime = Unset;
    bool m_isValidTarget = false;       // a slot with it set is in use
    bool m_isForcedToCombat = false;    // by a sensing volume
    bool m_isAggroDirty = false;
    bool m_isInSight = false;           // the owner's vision sees it now
    bool m_isSpotted = false;           // in sight long enough to count as seen
    bool m_needsInvestigation = false;  // a new sensed location to investigate or react to
    bool m_isMeleeMarked = false;
    // what the sensing volumes the owner listens to last said of the actor
    bool m_hasSensingVolumeState = false;
    TWeakObjectPtr<UQAITargetListComponent> m_owner;
    TWeakObjectPtr<UWorld> m_world;
    float m_timeSpotted = Unset;  // 0 in the update it became spotted, then growing
    float m_lastSeenTime = Unset;
    float m_timeInSight = 0.0f;
    // the second line: what the aggro and the sensors' updates read
    bool m_isInsideSensingVolume = false;
    float m_lastHeardTime = Unset;
    float m_lastSharedTime = Unset;
    float m_lastDamageTime = Unset;
    float m_lastAttackedTime = Unset;  // when the owner last fired at it
    float m_damageDealt = 0.0f;
    float m_extraTime = Unset;
    FName m_name;
    FVector m_lastSensedLocation = FVector::ZeroVector;

private:
    // the world time; false without a world
    bool GetNow(float& outNow) const;
    // Whether less than the owner's row's span has passed since stamp (false without row or world).
    bool IsWithinSpan(float stamp, float FQS_CharacterDataTableRow::*span) const;
};
