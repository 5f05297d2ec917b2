/*
 * Builds a door out of its configured data and keeps its collision in step with it. The
 * constructor creates the components with fixed settings; each rerun of the construction scripts
 * then sizes and places them through LayOutDoor. That takes the bounds from the first destruction
 * state's mesh, so they stay the same whichever state is shown. The bounds and the mesh's relative
 * location feed the box fitting and the AI's standing points, which is why the mesh has to be
 * placed before the boxes. SetDoorMeshForState and SetCollisionForAI can also be called by scripts
 * later and leave the layout alone.
 */
#include "Actor/QDoorActor.h"

#include "AI/Components/QAIAttackTargetComponent.h"
#include "AI/PawnComponent/QAIBlockingComponent.h"
#include "Assets/QAudioEvent.h"
#include "Components/BoxComponent.h"
#include "Components/QAudioObjectComponent.h"
#include "Components/QAudioRegionOpeningComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/StaticMesh.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Materials/MaterialInterface.h"
#include "Net/NetTypes.h"
#include "Particles/ParticleSystem.h"

IMPLEMENT_ENUM(EQDoorOpenState, "/Script/RKGame", QDOS_Closed, QDOS_OpenToFront, QDOS_OpenToBack, QDOS_Opening, QDOS_Closing, QDOS_MAX)
IMPLEMENT_ENUM(EQDoorLockState, "/Script/RKGame", QDLS_NotLocked, QDLS_Locked, QDLS_ScriptedLocked, QDLS_RandomLocked, QDLS_MAX)
IMPLEMENT_STRUCT(FQS_DoorDestructionStateData, "/Script/RKGame")
IMPLEMENT_CLASS(AQDoorActor, "/Script/RKGame", CLASS_None)

const FName AQDoorActor::DoorEndSocketName("Door_End");

namespace
{
constexpr float AudioOpeningFactor = 0.5f;

// Used for the door mesh, the interaction blocker and the frame, which need neither overlap events
// nor overlap updates when they move. The audio opening and the two AI boxes keep their own
// settings.
void SwitchOffOverlaps(UPrimitiveComponent* component)
{
    component->bGenerateOverlapEvents = false;
    component->m_bShouldUpdateOverlaps = false;
}

// Entry i goes to material slot i, and slots past the end of the array keep what they had. Without
// a mesh there are no slots to fill, so nothing happens.
void ApplyMaterials(UStaticMeshComponent* component, const TArray<UMaterialInterface*>& materials)
{
    if (!component->GetStaticMesh()) return;
    for (int32 index = 0; index < materials.Num(); ++index) component->SetMaterial(index, materials[index]);
}
}

void FQS_DoorDestructionStateData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_staticMesh", &FQS_DoorDestructionStateData::m_staticMesh, CPF_Edit);
    c.Property("m_particleSystem", &FQS_DoorDestructionStateData::m_particleSystem, CPF_Edit);
    c.Property("m_audioEvent", &FQS_DoorDestructionStateData::m_audioEvent, CPF_Edit);
    c.Property("m_health", &FQS_DoorDestructionStateData::m_health, CPF_Edit);
    c.Property("m_doorReachStage", &FQS_DoorDestructionStateData::m_doorReachStage, CPF_Edit);
    c.Property("m_canBeAttackedByAI", &FQS_DoorDestructionStateData::m_canBeAttackedByAI, CPF_Edit);
    c.Property("m_blockVisionForAI", &FQS_DoorDestructionStateData::m_blockVisionForAI, CPF_Edit);
    c.Property("m_enableAudioOcclusion", &FQS_DoorDestructionStateData::m_enableAudioOcclusion, CPF_Edit);
}

// The frame is not created here, because whether a door has one is known only from its data;
// LayOutFrame makes it.
AQDoorActor::AQDoorActor(const FObjectInitializer& init) : Super(init)
{
    // Dormant on all connections from the start, so an untouched door costs no replication work.
    // Replicated changes do not reach clients until the dormancy is flushed or lifted.
    NetDormancy = DORM_DormantAll;
    USceneComponent* root = CreateDefaultSubobject<USceneComponent>("RootSceneComponent");
    // The root is fixed and the mesh movable: the mesh can swing while the boxes attached to the
    // root stay in the doorway.
    root->SetMobility(EComponentMobility::Static);
    RootComponent = root;

    m_doorStaticMeshComponent = CreateDefaultSubobject<UStaticMeshComponent>("m_doorStaticMeshComponent");
    m_doorStaticMeshComponent->SetCollisionProfileName(FName("BlockAllDynamic"));
    // Has to follow the profile, since setting a profile replaces the responses of all channels.
    m_doorStaticMeshComponent->SetCollisionResponseToChannel(DoorTraceChannel, ECR_Block);
    m_doorStaticMeshComponent->SetMobility(EComponentMobility::Movable);
    SwitchOffOverlaps(m_doorStaticMeshComponent);
    // The mesh and the boxes below stay out of navigation building; AI is held back through
    // SetCollisionForAI instead, which can change without a rebuild.
    m_doorStaticMeshComponent->bCanEverAffectNavigation = false;
    m_doorStaticMeshComponent->SetupAttachment(root);

    m_audioObjectComponent = CreateDefaultSubobject<UQAudioObjectComponent>("m_audioObjectComponent");
    // Attached to the mesh rather than the root, so that the sound moves with the door.
    m_audioObjectComponent->SetupAttachment(m_doorStaticMeshComponent);
    m_audioObjectComponent->m_isDefaultAudioObject = true;
    m_audioObjectComponent->m_caresAboutOcclusion = false;
    m_audioObjectComponent->m_audioSettings.m_setLocalPlayerSwitch = false;
    m_audioObjectComponent->m_audioSettings.m_occlusionMode = QAOM_TowardsPlayer90;

    m_audioOpeningComponent = CreateDefaultSubobject<UQAudioRegionOpeningComponent>("m_audioOpeningComponent");
    m_audioOpeningComponent->SetupAttachment(root);
    m_audioOpeningComponent->bCanEverAffectNavigation = false;
    m_audioOpeningComponent->SetOpeningFactor(AudioOpeningFactor);

    m_interactionBlockerBoxComponent = CreateDefaultSubobject<UBoxComponent>("m_interactionBlockerBoxComponent");
    m_interactionBlockerBoxComponent->SetupAttachment(root);
    m_interactionBlockerBoxComponent->bCanEverAffectNavigation = false;
    SwitchOffOverlaps(m_interactionBlockerBoxComponent);
    m_interactionBlockerBoxComponent->SetCollisionProfileName(FName("QInteractionOnly"));

    m_attackTargetAIComponent = CreateDefaultSubobject<UQAIAttackTargetComponent>("m_attackTargetAIComponent");
    m_attackTargetAIComponent->SetupAttachment(root);
    m_attackTargetAIComponent->bCanEverAffectNavigation = false;
    m_blockAIComponent = CreateDefaultSubobject<UQAIBlockingComponent>("m_blockAIComponent");
    m_blockAIComponent->SetupAttachment(root);
    m_blockAIComponent->bCanEverAffectNavigation = false;
}

// m_doorBounds and m_isLocallyOpen are not editable because they are derived: the layout and
// PostInitProperties write them. The four functions at the end are those that scripts can call by
// name.
void AQDoorActor::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_doorStates", &AQDoorActor::m_doorStates, CPF_Edit);
    c.Property("m_doorMaterialOverrides", &AQDoorActor::m_doorMaterialOverrides, CPF_Edit);
    c.Property("m_frameMaterialOverrides", &AQDoorActor::m_frameMaterialOverrides, CPF_Edit);
    c.Property("m_doorMIDs", &AQDoorActor::m_doorMIDs);
    c.Property("m_doorStaticMeshComponent", &AQDoorActor::m_doorStaticMeshComponent);
    c.Property("m_frameStaticMeshComponent", &AQDoorActor::m_frameStaticMeshComponent);
    c.Property("m_audioObjectComponent", &AQDoorActor::m_audioObjectComponent);
    c.Property("m_audioOpeningComponent", &AQDoorActor::m_audioOpeningComponent);
    c.Property("m_interactionBlockerBoxComponent", &AQDoorActor::m_interactionBlockerBoxComponent);
    c.Property("m_attackTargetAIComponent", &AQDoorActor::m_attackTargetAIComponent);
    c.Property("m_blockAIComponent", &AQDoorActor::m_blockAIComponent);
    c.Property("m_ingameIconIIC", &AQDoorActor::m_ingameIconIIC, CPF_Edit);
    c.Property("m_frameStaticMesh", &AQDoorActor::m_frameStaticMesh, CPF_Edit);
    c.Property("m_otherDoubleDoor", &AQDoorActor::m_otherDoubleDoor, CPF_Edit);
    c.Property("m_pivotOffset", &AQDoorActor::m_pivotOffset, CPF_Edit);
    c.Property("m_doorBounds", &AQDoorActor::m_doorBounds);
    c.Property("m_aiInteractionDistanceY", &AQDoorActor::m_aiInteractionDistanceY, CPF_Edit);
    c.Property("m_aiInteractionDistanceZ", &AQDoorActor::m_aiInteractionDistanceZ, CPF_Edit);
    c.Property("m_doorMaxDrawDistance", &AQDoorActor::m_doorMaxDrawDistance, CPF_Edit);
    c.Property("m_frameMaxDrawDistance", &AQDoorActor::m_frameMaxDrawDistance, CPF_Edit);
    c.Property("m_inGameIconSize", &AQDoorActor::m_inGameIconSize, CPF_Edit);
    c.Property("m_openState", &AQDoorActor::m_openState, CPF_Edit);
    c.Property("m_lockState", &AQDoorActor::m_lockState, CPF_Edit);
    c.Property("m_doorState", &AQDoorActor::m_doorState, CPF_Edit);
    c.Property("m_maxOpeningAngle", &AQDoorActor::m_maxOpeningAngle, CPF_Edit);
    c.Property("m_isMirrored", &AQDoorActor::m_isMirrored, CPF_Edit);
    c.Property("m_hasFrame", &AQDoorActor::m_hasFrame, CPF_Edit);
    c.Property("m_isLocallyOpen", &AQDoorActor::m_isLocallyOpen);
    c.Property("m_usePivotOffset", &AQDoorActor::m_usePivotOffset, CPF_Edit);
    c.Property("m_takeDamageOnPhysicalHit", &AQDoorActor::m_takeDamageOnPhysicalHit, CPF_Edit);
    c.Function("SetDoorMeshForState", &AQDoorActor::SetDoorMeshForState);
    c.Function("SetCollisionForAI", &AQDoorActor::SetCollisionForAI);
    c.Function("GetAIInteractionWorldLocationFront", &AQDoorActor::GetAIInteractionWorldLocationFront);
    c.Function("GetAIInteractionWorldLocationBack", &AQDoorActor::GetAIInteractionWorldLocationBack);
}

// ---------------------------------------------------------------------------------------------
// engine hooks

void AQDoorActor::PostInitProperties()
{
    Super::PostInitProperties();
    // By now the class defaults have been copied into the object, so the configured values are
    // available; in the constructor the fields still hold their initial values from the header.
    if (m_doorStaticMeshComponent)
    {
        m_doorStaticMeshComponent->LDMaxDrawDistance = m_doorMaxDrawDistance;
        // Physics reports hits on the mesh only with this notification on, so it is paid for only
        // by doors that take damage from them.
        m_doorStaticMeshComponent->SetNotifyRigidBodyCollision(m_takeDamageOnPhysicalHit);
    }
    // Everything but fully closed counts as open, so a door that is still opening or closing does
    // too.
    m_isLocallyOpen = m_openState != QDOS_Closed;
}

void AQDoorActor::BeginPlay()
{
    Super::BeginPlay();
    if (m_audioOpeningComponent)
    {
        // Location and extent are those the layout gave the box; the extent is a half size and
        // leaves out the component's scale.
        const FVector location = m_audioOpeningComponent->RelativeLocation;
        const FVector extent = m_audioOpeningComponent->GetUnscaledBoxExtent();
        m_audioOpeningComponent->Initialize(location, extent);
    }
    // the blocking component works its collision points out when the movement asks
}

void AQDoorActor::RerunConstructionScripts()
{
    // Runs before the construction scripts so that they find the mesh, the bounds and the boxes in
    // place. The check is needed because LayOutDoor reads m_doorStates[0] and clamps to Num() - 1,
    // which would be -1 for an empty array.
    if (m_doorStates.Num() > 0) LayOutDoor();
    Super::RerunConstructionScripts();
}

// ---------------------------------------------------------------------------------------------
// AQDoorActor::LayOutDoor

void AQDoorActor::LayOutDoor()
{
    // Scale, pitch and roll are dropped and only the yaw is kept. The door then stands upright,
    // and bounds measured on the unscaled mesh are also its size in the world.
    SetActorScale3D(FVector::OneVector);
    SetActorRotation(FRotator(0.0f, GetActorRotation().Yaw, 0.0f));
    // A scripted lock is an ordinary lock from here on. QDLS_RandomLocked stays as it is and, not
    // being QDLS_NotLocked, closes the door in the next line too.
    if (m_lockState == QDLS_ScriptedLocked) m_lockState = QDLS_Locked;
    // A door is laid out at rest: no movement is under way that could finish opening or closing,
    // and a locked door cannot stand open. QDOS_OpenToFront thus stays when unlocked but becomes
    // QDOS_Closed with QDLS_Locked.
    if (m_openState == QDOS_Opening || m_openState == QDOS_Closing || m_lockState != QDLS_NotLocked) m_openState = QDOS_Closed;
    // With three states, 5 becomes 2 and -1 becomes 0, so the index is valid for
    // SetDoorMeshForState below.
    m_doorState = FMath::Clamp(m_doorState, 0, m_doorStates.Num() - 1);

    UStaticMesh* firstMesh = m_doorStates[0].m_staticMesh;
    if (firstMesh && m_doorStaticMeshComponent)
    {
        // Set even when another state is to be shown, because the socket is looked up on the
        // component's current mesh.
        m_doorStaticMeshComponent->SetStaticMesh(firstMesh);
        const FBox box = firstMesh->GetBoundingBox();
        // The full size, not the half extent; users divide by two. An invalid box gives zero
        // bounds, and with them boxes without size.
        m_doorBounds = box.IsValid ? box.Max - box.Min : FVector::ZeroVector;
        // The socket overrides the width of the box, which also counts parts that stick out: a
        // mesh 110 wide with its socket at X = 100 gets a width of 100. Component space keeps the
        // component's own placement and mirroring out of the result.
        if (m_doorStaticMeshComponent->DoesSocketExist(DoorEndSocketName))
            m_doorBounds.X = m_doorStaticMeshComponent->GetSocketTransform(DoorEndSocketName, RTS_Component).GetLocation().X;
    }
    // Replaces the mesh used for measuring by the current state's. If that state has no mesh but
    // health above zero, the first one stays.
    SetDoorMeshForState(m_doorState);
    if (!m_doorStaticMeshComponent) return;
    // Follows the final mesh choice, as overrides go by slot. A dedicated server draws nothing and
    // skips them.
    if (GetNetMode() != NM_DedicatedServer) ApplyMaterials(m_doorStaticMeshComponent, m_doorMaterialOverrides);

    const FVector pivot = m_usePivotOffset ? m_pivotOffset : FVector::ZeroVector;
    if (m_isMirrored)
    {
        // Scaling X by -1 flips the mesh about its origin, so one running from 0 to 100 would
        // cover 0 to -100. Shifting it by the width of 100 brings it back over 0 to 100, with the
        // hinge at the other end.
        m_doorStaticMeshComponent->SetRelativeLocation(FVector(m_doorBounds.X, 0.0f, 0.0f) + pivot);
        m_doorStaticMeshComponent->SetRelativeScale3D(FVector(-1.0f, 1.0f, 1.0f));
    }
    else
    {
        // Location and scale are both written here as well, so that a door whose mirroring was
        // switched off loses the earlier shift and flip.
        m_doorStaticMeshComponent->SetRelativeLocation(pivot);
        m_doorStaticMeshComponent->SetRelativeScale3D(FVector::OneVector);
    }
    // The boxes are fitted from the mesh's relative location, so this must stay below the
    // placement above.
    AlignBoxToDoorSize(m_audioOpeningComponent);
    // Needs no sign for mirroring: the offset is in the mesh's space, and the mesh's negative X
    // scale turns it over.
    if (m_audioObjectComponent) m_audioObjectComponent->SetRelativeLocation(FVector(m_doorBounds.X / 2.0f, 0.0f, m_doorBounds.Z / 2.0f));
    AlignBoxToDoorSize(m_interactionBlockerBoxComponent);
    AlignBoxToDoorSize(m_attackTargetAIComponent);
    AlignBoxToDoorSize(m_blockAIComponent);
    if (m_blockAIComponent) m_blockAIComponent->GenerateCollisionPoints();  // the circles follow the box
    LayOutFrame();
}

// Can run repeatedly: the earlier frame is destroyed and a new one built, so changed data takes
// effect and frames do not pile up.
void AQDoorActor::LayOutFrame()
{
    if (m_frameStaticMeshComponent)
    {
        static_cast<UActorComponent*>(m_frameStaticMeshComponent)->DestroyComponent();
        m_frameStaticMeshComponent = nullptr;
    }
    // Checked after the removal, so that a door whose frame was switched off ends up with none.
    if (!m_hasFrame || !m_frameStaticMesh) return;
    UStaticMeshComponent* frame = NewObject<UStaticMeshComponent>(this);
    // Mesh, collision and position are all set before RegisterComponent, so the static component
    // enters the world in its final form.
    frame->SetMobility(EComponentMobility::Static);
    frame->SetupAttachment(GetRootComponent());
    frame->SetStaticMesh(m_frameStaticMesh);
    ApplyMaterials(frame, m_frameMaterialOverrides);
    frame->LDMaxDrawDistance = m_frameMaxDrawDistance;
    SwitchOffOverlaps(frame);
    frame->SetCollisionProfileName(FName("BlockAll"));
    frame->SetRelativeLocation(m_usePivotOffset ? m_pivotOffset : FVector::ZeroVector);
    frame->RegisterComponent();
    // A component added to an actor that is already running may miss the actor's own
    // initialisation pass, so it is made up for here if registration did not do it.
    if (!frame->HasBeenInitialized()) frame->InitializeComponent();
    m_frameStaticMeshComponent = frame;
}

// ---------------------------------------------------------------------------------------------
// script functions

void AQDoorActor::SetDoorMeshForState(int32 doorState)
{
    if (!m_doorStates.IsValidIndex(doorState) || !m_doorStaticMeshComponent) return;
    const FQS_DoorDestructionStateData& state = m_doorStates[doorState];
    // There are three cases. A state with a mesh shows it; one without a mesh and with health at
    // or below zero is a destroyed door, hidden and without collision; one without a mesh but
    // with, say, 50 health keeps the mesh and collision of the state before.
    if (state.m_staticMesh)
    {
        // Visibility and collision are switched back on because the door may come from a destroyed
        // state.
        m_doorStaticMeshComponent->SetVisibility(true, false);
        m_doorStaticMeshComponent->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
        m_doorStaticMeshComponent->SetStaticMesh(state.m_staticMesh);
    }
    else if (state.m_health <= 0.0f)
    {
        m_doorStaticMeshComponent->SetVisibility(false, false);
        m_doorStaticMeshComponent->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    }
    // The vision flag is applied on network servers only; elsewhere the channel keeps the response
    // it had.
    const ENetMode netMode = GetNetMode();
    if (netMode == NM_ListenServer || netMode == NM_DedicatedServer)
        m_doorStaticMeshComponent->SetCollisionResponseToChannel(ECC_Visibility, state.m_blockVisionForAI ? ECR_Block : ECR_Ignore);
}

// Two things block AI, the mesh's channel response and the blocking component, and they are
// switched together so that they cannot disagree. Either may be missing without keeping the other
// from being set.
void AQDoorActor::SetCollisionForAI(bool blockAI)
{
    if (m_doorStaticMeshComponent) m_doorStaticMeshComponent->SetCollisionResponseToChannel(AIBlockChannel, blockAI ? ECR_Block : ECR_Ignore);
    if (!m_blockAIComponent) return;
    if (blockAI) m_blockAIComponent->ActivateBlocking();
    else m_blockAIComponent->DeactivateBlocking();
}

// Takes bounds of (100, 10, 200) and no pivot offset: the plain door has its mesh at X = 0 and the
// centre at 0 + 50, the mirrored one has it at X = 100 and the centre at 100 - 50. Both give a box
// at (50, 0, 100) with extent (50, 5, 100).
void AQDoorActor::AlignBoxToDoorSize(UBoxComponent* boxComponent)
{
    if (!boxComponent || !m_doorStaticMeshComponent) return;
    const float direction = m_isMirrored ? -1.0f : 1.0f;
    const FVector meshLocation = m_doorStaticMeshComponent->RelativeLocation;
    boxComponent->SetRelativeLocation(meshLocation + FVector(m_doorBounds.X / 2.0f * direction, 0.0f, m_doorBounds.Z / 2.0f));
    boxComponent->SetBoxExtent(m_doorBounds / 2.0f, true);
}

// The point is worked out in the actor's space, so it does not swing with an open door. With the
// default distances, a plain door 100 wide without pivot offset gives (50, 43, 90) for the front
// and (50, -43, 90) for the back, before the actor's transform.
FVector AQDoorActor::GetAIInteractionWorldLocation(float sideSign) const
{
    if (!m_doorStaticMeshComponent) return FVector::ZeroVector;
    const FVector local =
        m_doorStaticMeshComponent->RelativeLocation + FVector(m_doorBounds.X / 2.0f, sideSign * m_aiInteractionDistanceY, m_aiInteractionDistanceZ);
    return GetActorTransform().TransformPosition(local);
}

FVector AQDoorActor::GetAIInteractionWorldLocationFront() const
{
    return GetAIInteractionWorldLocation(1.0f);
}

FVector AQDoorActor::GetAIInteractionWorldLocationBack() const
{
    return GetAIInteractionWorldLocation(-1.0f);
}

bool AQDoorActor::IsActorOnFront(const AActor* actor) const
{
    if (!actor || !m_doorStaticMeshComponent) return false;
    const FVector offset = actor->GetActorLocation() - m_doorStaticMeshComponent->GetComponentLocation();
    // Only the rotation is undone, so the mirroring scale has no influence, and the dividing plane
    // turns with the mesh when the door swings. With the mesh at yaw 90, an actor at world offset
    // (-50, 0, 0) has local Y = 50 and is in front.
    return m_doorStaticMeshComponent->GetComponentRotation().UnrotateVector(offset).Y > 0.0f;
}
