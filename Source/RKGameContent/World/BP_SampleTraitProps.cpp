/*
 * Sets up a crate to carry and a door frame to board up, each falling back to a default mesh when
 * none was set. The crate does this while its components initialise, the barricade when play
 * begins. The barricade's constructor fixes the plank counts and limits, and BeginPlay then
 * supplies the meshes before it starts the fortification.
 */
#include "World/BP_SampleTraitProps.h"

#include "Components/QFortificationComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Content/NativeScriptClassRegistry.h"
#include "Engine/StaticMesh.h"

IMPLEMENT_CLASS(ABP_SampleCrate, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(ABP_SampleCrate, "/Game/Blueprints/World/BP_SampleCrate")
IMPLEMENT_CLASS(ABP_SampleBarricade, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(ABP_SampleBarricade, "/Game/Blueprints/World/BP_SampleBarricade")

ABP_SampleCrate::ABP_SampleCrate(const FObjectInitializer& init) : Super(init)
{
    bReplicates = true;
    // where the carrier set it down, for everybody
    SetReplicateMovement(true);
}

// The mesh goes in before the Super call, so that the base class's own initialisation already
// finds it.
void ABP_SampleCrate::PostInitializeComponents()
{
    UStaticMeshComponent* mesh = GetStaticMeshComponent();
    if (mesh && !mesh->GetStaticMesh()) mesh->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, MeshPath));
    Super::PostInitializeComponents();
}

ABP_SampleBarricade::ABP_SampleBarricade(const FObjectInitializer& init) : Super(init)
{
    bReplicates = true;
    m_frame = CreateDefaultSubobject<UStaticMeshComponent>("Frame");
    RootComponent = m_frame;
    m_fortification = CreateDefaultSubobject<UQFortificationComponent>("Fortification");
    // With one plank of four in place at the start, there is room for three more.
    m_fortification->m_numberOfBarricadesMax = 4;
    m_fortification->m_numberOfBarricades = 1;
    m_fortification->m_startsBarricaded = true;
    m_fortification->m_barricadePlacementLowerLimit = 20.0f;
    m_fortification->m_barricadePlacementUpperLimit = 80.0f;
}

void ABP_SampleBarricade::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_frame", &ABP_SampleBarricade::m_frame, CPF_Edit | CPF_InstancedReference);
    c.Property("m_fortification", &ABP_SampleBarricade::m_fortification, CPF_Edit | CPF_InstancedReference);
}

void ABP_SampleBarricade::BeginPlay()
{
    Super::BeginPlay();
    if (!m_frame->GetStaticMesh()) m_frame->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, FrameMeshPath));
    // Planks set beforehand are kept. A plank that fails to load is not added, so the list never
    // gains a null entry here.
    if (m_fortification->m_barricadeMeshes.Num() == 0)
        if (UStaticMesh* plank = LoadObject<UStaticMesh>(nullptr, PlankMeshPath)) m_fortification->m_barricadeMeshes.Add(plank);
    // Comes last because the frame's mesh and the plank list have to be filled in before the
    // set-up is handed the frame.
    m_fortification->SetupFortification(m_frame);
}
