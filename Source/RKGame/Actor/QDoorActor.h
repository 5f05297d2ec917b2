// AQDoorActor: the door placed in the maps: a hinged door mesh on an optional frame, with destruction
// states (each with its own mesh and health threshold), lock and open states, boxes that block
// interaction and AI and that AI can attack, an audio object and an audio opening between the sound
// regions on both sides. The door's script opens, closes, breaks and locks it; the native class lays
// the components out from the door's data, shows a destruction state's mesh, switches the door's
// collision for AI and answers the AI's geometric questions (where to stand, which side an actor is on).
#pragma once

#include "Actor/QNavRelevantActor.h"
#include "CoreUObject/Enum.h"
#include "Physics/EngineTypes.h"

class UBoxComponent;
class UMaterialInterface;
class UMaterialInstanceDynamic;
class UParticleSystem;
class UQAIAttackTargetComponent;
class UQAIBlockingComponent;
class UQAudioEvent;
class UQAudioObjectComponent;
class UQAudioRegionOpeningComponent;
class UStaticMesh;
class UStaticMeshComponent;

enum EQDoorOpenState : uint8
{
    QDOS_Closed, QDOS_OpenToFront, QDOS_OpenToBack, QDOS_Opening, QDOS_Closing, QDOS_MAX,
};
DECLARE_ENUM(EQDoorOpenState)

enum EQDoorLockState : uint8
{
    QDLS_NotLocked, QDLS_Locked, QDLS_ScriptedLocked, QDLS_RandomLocked, QDLS_MAX,
};
DECLARE_ENUM(EQDoorLockState)

// One destruction state; native code reads the mesh, the health and the vision flag, the door's
// script the rest.
struct FQS_DoorDestructionStateData
{
    DECLARE_STRUCT(FQS_DoorDestructionStateData)
public:
    static void DeclareReflection(FClassBuilder& c);
    UStaticMesh* m_staticMesh = nullptr;
    UParticleSystem* m_particleSystem = nullptr;
    UQAudioEvent* m_audioEvent = nullptr;
    float m_health = 0.0f;
    int32 m_doorReachStage = 0;
    bool m_canBeAttackedByAI = false;
    bool m_blockVisionForAI = false;
    bool m_enableAudioOcclusion = false;
};

class AQDoorActor : public AQNavRelevantActor
{
    DECLARE_CLASS(AQDoorActor, AQNavRelevantActor)

public:
    // The socket of a door mesh that marks the door's far edge (its width).
    static const FName DoorEndSocketName;
    // The collision channels the door sets: AI pawns (blocked while the door blocks AI) and the
    // ledge traces the door always blocks.
    static constexpr ECollisionChannel AIBlockChannel = ECC_GameTraceChannel2;
    static constexpr ECollisionChannel DoorTraceChannel = ECC_GameTraceChannel6;

    explicit AQDoorActor(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- engine hooks ----------------------------------------------------------------------
    void PostInitProperties() override;
    void BeginPlay() override;
    // Lays the door out first when it has destruction states.
    void RerunConstructionScripts() override;

    // ---- script functions ------------------------------------------------------------------
    // Indices outside the states are ignored.
    void SetDoorMeshForState(int32 doorState);
    void SetCollisionForAI(bool blockAI);
    // Fits the box (null: nothing) to the door: centred on it, half its bounds as extent.
    void AlignBoxToDoorSize(UBoxComponent* boxComponent);
    // Where an AI stands to use the door from the front or back (world space; zero without a mesh).
    FVector GetAIInteractionWorldLocationFront() const;
    FVector GetAIInteractionWorldLocationBack() const;
    // The actor is on the positive local Y side of the door mesh (false in its plane or for null).
    bool IsActorOnFront(const AActor* actor) const;
    // Cosmetic; nothing on the server.
    void SetInGameIcon(uint8 type) {}
    void SetInGameIconMaterial(UMaterialInterface* material) {}
    void UpdateAudioOcclusion(bool isOpen) {}

    // ---- components ------------------------------------------------------------------------
    UStaticMeshComponent* GetDoorMeshComponent() const { return m_doorStaticMeshComponent; }
    UStaticMeshComponent* GetFrameMeshComponent() const { return m_frameStaticMeshComponent; }
    UQAudioObjectComponent* GetAudioObjectComponent() const { return m_audioObjectComponent; }
    UQAudioRegionOpeningComponent* GetAudioOpeningComponent() const { return m_audioOpeningComponent; }
    UBoxComponent* GetInteractionBlockerComponent() const { return m_interactionBlockerBoxComponent; }
    UQAIAttackTargetComponent* GetAttackTargetAIComponent() const { return m_attackTargetAIComponent; }
    UQAIBlockingComponent* GetBlockAIComponent() const { return m_blockAIComponent; }

    // ---- data (class defaults, placed instances) -------------------------------------------
    TArray<FQS_DoorDestructionStateData> m_doorStates;
    TArray<UMaterialInterface*> m_doorMaterialOverrides;
    TArray<UMaterialInterface*> m_frameMaterialOverrides;
    TArray<UMaterialInstanceDynamic*> m_doorMIDs;
    UActorComponent* m_ingameIconIIC = nullptr;  // the world icon, for the client
    UStaticMesh* m_frameStaticMesh = nullptr;
    AActor* m_otherDoubleDoor = nullptr;
    FVector m_pivotOffset = FVector::ZeroVector;
    FVector m_doorBounds = FVector::ZeroVector;  // computed from the first state's mesh
    float m_aiInteractionDistanceY = 43.0f;
    float m_aiInteractionDistanceZ = 90.0f;
    float m_doorMaxDrawDistance = 8000.0f;
    float m_frameMaxDrawDistance = 8000.0f;
    float m_inGameIconSize = 8.0f;
    EQDoorOpenState m_openState = QDOS_Closed;
    EQDoorLockState m_lockState = QDLS_NotLocked;
    int32 m_doorState = 0;        // index into m_doorStates
    int32 m_maxOpeningAngle = 95;  // degrees
    bool m_isMirrored = false;
    bool m_hasFrame = true;
    bool m_isLocallyOpen = false;
    bool m_usePivotOffset = false;
    bool m_takeDamageOnPhysicalHit = false;

protected:
    void LayOutDoor();
    void LayOutFrame();
    FVector GetAIInteractionWorldLocation(float sideSign) const;

    UStaticMeshComponent* m_doorStaticMeshComponent = nullptr;
    UStaticMeshComponent* m_frameStaticMeshComponent = nullptr;
    UQAudioObjectComponent* m_audioObjectComponent = nullptr;
    UQAudioRegionOpeningComponent* m_audioOpeningComponent = nullptr;
    UBoxComponent* m_interactionBlockerBoxComponent = nullptr;
    UQAIAttackTargetComponent* m_attackTargetAIComponent = nullptr;
    UQAIBlockingComponent* m_blockAIComponent = nullptr;
};
