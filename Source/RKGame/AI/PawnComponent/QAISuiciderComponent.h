// UQAISuiciderComponent: the suicider pawn's acid. When the suicider dies (or its script says so) a
// pool of acid is placed on the ground below it on every machine: the server sends the placement to
// everyone, a client asks the server through its player controller. Acid blobs that hit the suicider
// hide the bubbles on its body, each bubble once. Scripts read its explosion's damage and radius
// from the character row. Logs under LogQAI.
#pragma once

#include "CoreUObject/StructMacros.h"
#include "Engine/ActorComponent.h"
#include "Net/RemoteCall.h"

class AActor;
class AQPawnAI;

// One bubble on the suicider's body: the bone an acid hit must match and the material parameter that
// shows it (several bones may share one parameter).
struct FQS_SuiciderMaterialBubbles
{
    DECLARE_STRUCT(FQS_SuiciderMaterialBubbles)
public:
    static void DeclareReflection(FClassBuilder& c);
    FName m_boneName;
    FName m_scalarValueIdentifier;
};

class UQAISuiciderComponent : public UActorComponent
{
    DECLARE_CLASS(UQAISuiciderComponent, UActorComponent)

public:
    explicit UQAISuiciderComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Up and down from the owner's location that the ground under it is looked for.
    static constexpr float AcidTraceUp = 100.0f;
    static constexpr float AcidTraceDown = 1000.0f;

    // Places an acid pool below the suicider: empty classes take the defaults; the server sends the
    // placement to every machine, a client asks the server (ServerSpawnAcid of its first local player).
    void SpawnAcid(UClass* acidActorBlueprint, UClass* acidDecalBlueprint);
    // Every machine: takes an acid actor of the class from the game state's pool at the location (no
    // rotation). The normal and the decal travel with the call; the acid actor brings its own decal.
    DECLARE_MULTICAST_RPC(MulticastHandleSpawnAcidActor, Reliable, FVector, spawnAcidLoc, FVector, hitNormal, UClass*, acidActorBlueprint, UClass*,
                          acidDecalBlueprint)
    // Sends MulticastHandleSuiciderAcidHit; always true.
    bool SuicAcidHit(FName acidBoneName, FVector acidBlobLocation);
    // Every machine: the first bubble of that bone hides (the pawn's HideBubble), and every entry of
    // its material parameter goes; a bone of no bubble drops the entries without a parameter.
    DECLARE_MULTICAST_RPC(MulticastHandleSuiciderAcidHit, Reliable, FName, acidBoneName, FVector, hitLocation)
    // The character row's explosion damage and radius; 0 (a warning) without an AI pawn owner or row.
    float GetSelfExplosionDamage() const;
    float GetSelfExplosionRadius() const;

    // The classes a placement uses: each empty one replaced by its default when that is an actor class.
    void ResolveAcidClasses(UClass*& acidActorBlueprint, UClass*& acidDecalBlueprint) const;
    // Where the acid lands: the first world-static surface from AcidTraceUp above the owner to
    // AcidTraceDown below it (the owner ignored) and its normal; false, with the trace's end and a
    // downward normal, when there is none. False with the origin without an owner or world.
    bool FindAcidPlacement(FVector& outLocation, FVector& outNormal) const;

    TArray<FQS_SuiciderMaterialBubbles> m_suicImpactBubbles;
    UClass* m_defaultAcidActorBlueprint = nullptr;  // class of AActor
    UClass* m_defaultAcidDecalBlueprint = nullptr;  // class of AActor
    // Set by the server's first placement in this life (the pool clears it): a client may ask for one
    // pool per life, not one per call.
    bool m_hasPlacedAcid = false;
};
