/*
 * Builds a pole and hangs one mesh component on it for each sign setting. Each construction rerun
 * goes through RebuildSigns, which updates the signs in ascending order and then drops surplus
 * components. Settings and components share their index, so sign 2 is shown by component 2.
 * Components are reused between reruns and created when a slot is missing or null.
 */
#include "Actor/QSignPostActor.h"

#include "Components/StaticMeshComponent.h"
#include "Engine/StaticMesh.h"
#include "Materials/MaterialInterface.h"

#include <cmath>

IMPLEMENT_STRUCT(FQSignPostSettings, "/Script/RKGame")
IMPLEMENT_CLASS(AQSignPostActor, "/Script/RKGame", CLASS_None)

namespace
{
const FName PoleProfile("BlockAll");
const FName SignProfile("QWeaponCollision");

// Signs and pole take no part in overlap events, neither raising them nor refreshing their overlap
// lists when moved.
void SwitchOffSignPostOverlaps(UPrimitiveComponent* component)
{
    component->bGenerateOverlapEvents = false;
    component->m_bShouldUpdateOverlaps = false;
}
}

void FQSignPostSettings::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_material", &FQSignPostSettings::m_material, CPF_Edit);
    c.Property("m_angle", &FQSignPostSettings::m_angle, CPF_Edit);
    c.Property("m_socketIndex", &FQSignPostSettings::m_socketIndex, CPF_Edit);
    c.Property("m_signOffset", &FQSignPostSettings::m_signOffset, CPF_Edit);
}

AQSignPostActor::AQSignPostActor(const FObjectInitializer& init) : Super(init)
{
    m_poleStaticMeshComponent = CreateDefaultSubobject<UStaticMeshComponent>("m_poleStaticMeshComponent");
    m_poleStaticMeshComponent->SetMobility(EComponentMobility::Static);
    m_poleStaticMeshComponent->SetCollisionProfileName(PoleProfile);
    SwitchOffSignPostOverlaps(m_poleStaticMeshComponent);
    RootComponent = m_poleStaticMeshComponent;
}

void AQSignPostActor::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_poleStaticMeshComponent", &AQSignPostActor::m_poleStaticMeshComponent, CPF_Edit);
    c.Property("m_signs", &AQSignPostActor::m_signs, CPF_Edit);
    c.Property("m_signStaticMesh", &AQSignPostActor::m_signStaticMesh, CPF_Edit);
    c.Property("m_signMaterialIndex", &AQSignPostActor::m_signMaterialIndex, CPF_Edit);
    // No edit flag here: the list follows from m_signs and is refilled by the rebuild, not set by
    // hand.
    c.Property("m_signStaticMeshComponents", &AQSignPostActor::m_signStaticMeshComponents);
}

FName AQSignPostActor::GetSignSocketName(int32 index)
{
    // The names are built once, on the first call, and looked up afterwards; -1 and 6 both fall
    // outside the table and give None.
    static const FName names[NumSignSockets] = {FName("sign0"), FName("sign1"), FName("sign2"), FName("sign3"), FName("sign4"), FName("sign5")};
    return index >= 0 && index < NumSignSockets ? names[index] : NAME_None;
}

// ---------------------------------------------------------------------------------------------
// AQSignPostActor::RerunConstructionScripts

void AQSignPostActor::RerunConstructionScripts()
{
    Super::RerunConstructionScripts();
    RebuildSigns();
}

void AQSignPostActor::RebuildSigns()
{
    // Runs even without a sign mesh, because UpdateSign also brings the angles into range before
    // it returns early.
    for (int32 index = 0; index < m_signs.Num(); ++index) UpdateSign(index);
    // With one sign left and three components, keep is 1: components 1 and 2 are destroyed and the
    // list shrinks to one. Without a mesh keep is 0 and all of them go.
    const int32 keep = m_signStaticMesh ? m_signs.Num() : 0;
    for (int32 index = keep; index < m_signStaticMeshComponents.Num(); ++index)
    {
        // through the base: the scene component keeps its override to itself
        if (UActorComponent* component = m_signStaticMeshComponents[index]) component->DestroyComponent();
    }
    m_signStaticMeshComponents.SetNum(keep);
}

void AQSignPostActor::UpdateSign(int32 index)
{
    FQSignPostSettings& sign = m_signs[index];
    // Written back into the setting itself. fmod keeps the sign of the input: 450 becomes 90, -450
    // becomes -90 and 360 becomes 0.
    sign.m_angle = static_cast<int32>(std::fmod(static_cast<float>(sign.m_angle), 360.0f));
    if (!m_signStaticMesh) return;

    UStaticMeshComponent* component = GetOrCreateSignComponent(index);
    check(component);
    component->SetStaticMesh(m_signStaticMesh);
    if (sign.m_material) component->SetMaterial(m_signMaterialIndex, sign.m_material);

    const FName positionSocket = GetSignSocketName(index);
    if (!positionSocket.IsNone() && m_poleStaticMeshComponent->DoesSocketExist(positionSocket))
        component->AttachToComponent(m_poleStaticMeshComponent, FAttachmentTransformRules::KeepRelativeTransform, GetSignSocketName(sign.m_socketIndex));

    // Set after attaching, because both values are relative to the attach parent. An offset of 50
    // and an angle of 90 put the sign 50 units up the parent's Z axis with a quarter turn of yaw.
    component->SetRelativeLocation(FVector(0.0f, 0.0f, static_cast<float>(sign.m_signOffset)));
    component->SetRelativeRotation(FRotator(0.0f, static_cast<float>(sign.m_angle), 0.0f));
    component->SetCollisionProfileName(SignProfile);
    SwitchOffSignPostOverlaps(component);
}

UStaticMeshComponent* AQSignPostActor::GetOrCreateSignComponent(int32 index)
{
    // Reusing the component keeps repeated reruns from piling up meshes on the pole.
    if (m_signStaticMeshComponents.IsValidIndex(index) && m_signStaticMeshComponents[index]) return m_signStaticMeshComponents[index];
    UStaticMeshComponent* component = NewObject<UStaticMeshComponent>(this);
    if (!component) return nullptr;
    // on the pole from the start, so a sign without a matching socket still hangs on the post
    component->SetupAttachment(m_poleStaticMeshComponent);
    // Registration comes after SetupAttachment, which is meant for components that are not
    // registered yet.
    component->RegisterComponent();
    if (!component->HasBeenInitialized()) component->InitializeComponent();
    // a null slot is filled in place; beyond the list the component is appended
    if (m_signStaticMeshComponents.IsValidIndex(index)) m_signStaticMeshComponents[index] = component;
    else m_signStaticMeshComponents.Insert(component, FMath::Min(index, m_signStaticMeshComponents.Num()));
    return component;
}
