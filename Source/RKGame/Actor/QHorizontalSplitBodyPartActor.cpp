/*
 * Dresses a split-off body part to match the pawn it came from. PreInitializeComponents creates an
 * empty stump component, and InitializeBodyPart later copies the pawn's extra skeletal meshes and
 * gives the stump its mesh. Both steps depend on the base class having kept m_originalPawn, and
 * everything added hangs on the part mesh, so it moves with it.
 */
#include "Actor/QHorizontalSplitBodyPartActor.h"

#include "Components/SkeletalMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/StaticMesh.h"
#include "Pawn/QPawn.h"

IMPLEMENT_CLASS(AQHorizontalSplitBodyPartActor, "/Script/RKGame", CLASS_None)

AQHorizontalSplitBodyPartActor::AQHorizontalSplitBodyPartActor(const FObjectInitializer& init) : Super(init)
{
    m_copyOriginalPawnMesh = true;
}

void AQHorizontalSplitBodyPartActor::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_bodyStump", &AQHorizontalSplitBodyPartActor::m_bodyStump, CPF_InstancedReference | CPF_BlueprintVisible);
    c.Property("m_bodyStumpMeshRegular", &AQHorizontalSplitBodyPartActor::m_bodyStumpMeshRegular, CPF_Edit);
    c.Property("m_bodyStumpMeshFat", &AQHorizontalSplitBodyPartActor::m_bodyStumpMeshFat, CPF_Edit);
    c.Property("m_bodyStumpMeshShambler", &AQHorizontalSplitBodyPartActor::m_bodyStumpMeshShambler, CPF_Edit);
    c.Property("m_bodyStumpAttachSocket", &AQHorizontalSplitBodyPartActor::m_bodyStumpAttachSocket, CPF_Edit);
    c.Property("m_addBodyAttachments", &AQHorizontalSplitBodyPartActor::m_addBodyAttachments, CPF_Edit);
}

void AQHorizontalSplitBodyPartActor::PreInitializeComponents()
{
    Super::PreInitializeComponents();
    // An existing stump is kept, so a repeated call does not add a second one.
    if (m_bodyStump) return;
    m_bodyStump = NewObject<UStaticMeshComponent>(this);
    m_bodyStump->AttachToComponent(GetPartMesh(), FAttachmentTransformRules::KeepRelativeTransform);
    m_bodyStump->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    // Draw distance, decals and overlaps are set before RegisterComponent, so the component is
    // registered with its final settings.
    m_bodyStump->LDMaxDrawDistance = StumpMaxDrawDistance;
    m_bodyStump->bReceivesDecals = false;
    m_bodyStump->bGenerateOverlapEvents = false;
    m_bodyStump->RegisterComponent();
}

void AQHorizontalSplitBodyPartActor::InitializeBodyPart(AQPawn* originalPawn, FVector initialImpulse, bool slomoActive)
{
    Super::InitializeBodyPart(originalPawn, initialImpulse, slomoActive);
    if (!m_originalPawn) return;  // went back to the pool
    if (m_addBodyAttachments) AddBodyAttachments();
    SetupBodyStump();
}

void AQHorizontalSplitBodyPartActor::SetupMaterials()
{
    USkeletalMeshComponent* pawnMesh = m_originalPawn ? m_originalPawn->GetMesh() : nullptr;
    if (!pawnMesh || !GetPartMesh()) return;
    // Copies slot by slot what the pawn shows now, including materials replaced at run time.
    for (int32 slot = 0; slot < pawnMesh->GetNumMaterials(); ++slot) GetPartMesh()->SetMaterial(slot, pawnMesh->GetMaterial(slot));
}

// Needs m_originalPawn, which InitializeBodyPart checks before it calls.
void AQHorizontalSplitBodyPartActor::AddBodyAttachments()
{
    TArray<USkeletalMeshComponent*> sources;
    m_originalPawn->GetComponents(sources);
    for (USkeletalMeshComponent* source : sources)
    {
        // The pawn's main mesh is left out, as the part mesh stands in for it here; components
        // without a mesh have nothing to show.
        if (!source || source == m_originalPawn->GetMesh() || !source->GetSkeletalMesh()) continue;
        USkeletalMeshComponent* copy = NewObject<USkeletalMeshComponent>(this);
        copy->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        copy->AttachToComponent(GetPartMesh(), FAttachmentTransformRules(EAttachmentRule::SnapToTarget, true));
        copy->SetSkeletalMesh(source->GetSkeletalMesh());
        // The copy takes its bone pose from the part mesh and needs no animation of its own.
        copy->SetMasterPoseComponent(GetPartMesh());
        copy->bGenerateOverlapEvents = false;
        copy->MaxDrawDistance = AttachmentMaxDrawDistance;
        m_attachedPrimitives.Add(copy);
        for (int32 slot = 0; slot < source->GetNumMaterials(); ++slot) copy->SetMaterial(slot, source->GetMaterial(slot));
        copy->RegisterComponent();
    }
}

void AQHorizontalSplitBodyPartActor::SetupBodyStump()
{
    // Fat wins over shambler when both are set. If the chosen mesh is not assigned, the stump
    // component stays as it was, with no fallback to the regular mesh.
    UStaticMesh* stump = m_isFat ? m_bodyStumpMeshFat : (m_isShambler ? m_bodyStumpMeshShambler : m_bodyStumpMeshRegular);
    if (!stump || !m_bodyStump) return;
    m_bodyStump->SetStaticMesh(stump);
    // The component was attached without a socket at creation; this moves it onto the stump socket
    // and snaps it there.
    m_bodyStump->AttachToComponent(GetPartMesh(), FAttachmentTransformRules(EAttachmentRule::SnapToTarget, true), m_bodyStumpAttachSocket);
}
