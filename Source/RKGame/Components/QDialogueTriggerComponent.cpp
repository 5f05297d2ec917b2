/*
 * Starts a dialogue when a player enters a sphere. BeginPlay binds the overlap handler on a server
 * that has a dialogue to start, the handler finds the player controller behind the overlapping
 * actor, and EndPlay unbinds it. The geometry methods all take their radius from GetBodyRadius, so
 * collision, queries and bounds start from the same corrected value.
 */
#include "Components/QDialogueTriggerComponent.h"

#include "DialogueSystem/QDialogue.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "PlayerController/QPlayerController.h"

IMPLEMENT_CLASS(UQDialogueTriggerComponent, "/Script/RKGame", CLASS_None)

UQDialogueTriggerComponent::UQDialogueTriggerComponent(const FObjectInitializer& init) : Super(init)
{
    // The profile comes first because setting it replaces the responses of all channels; applied
    // later, it would undo the two overlaps below.
    BodyInstance.SetCollisionProfileName(FName("Trigger"));
    // the game's pawn capsules are of their own object types, which the profile would block: a
    // trigger blocking its players could never be walked into
    BodyInstance.SetResponseToChannel(ECC_GameTraceChannel1, ECR_Overlap);  // QPlayerPawn
    BodyInstance.SetResponseToChannel(ECC_GameTraceChannel2, ECR_Overlap);  // QAIPawn
}

void UQDialogueTriggerComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_dialogue", &UQDialogueTriggerComponent::m_dialogue, CPF_Edit);
    c.Property("m_enterDialogeMode", &UQDialogueTriggerComponent::m_enterDialogeMode, CPF_Edit);
    c.Function("OnBeginOverlap", &UQDialogueTriggerComponent::OnBeginOverlap);
}

bool UQDialogueTriggerComponent::ShouldListen() const
{
    // clients never start dialogues from the world: the server decides and tells them
    const UWorld* world = GetWorld();
    // A trigger without a dialogue never binds, so its overlaps cost no handler call.
    return m_dialogue && world && world->IsServer();
}

void UQDialogueTriggerComponent::BeginPlay()
{
    Super::BeginPlay();
    if (ShouldListen()) OnComponentBeginOverlap.AddUniqueDynamic(this, &UQDialogueTriggerComponent::OnBeginOverlap);
}

void UQDialogueTriggerComponent::EndPlay(EEndPlayReason::Type reason)
{
    Super::EndPlay(reason);
    if (ShouldListen() && OnComponentBeginOverlap.IsBound()) OnComponentBeginOverlap.RemoveDynamic(this, &UQDialogueTriggerComponent::OnBeginOverlap);
}

void UQDialogueTriggerComponent::OnBeginOverlap(UPrimitiveComponent* overlappedComponent, AActor* otherActor, UPrimitiveComponent* otherComp,
                                                int32 otherBodyIndex, bool bFromSweep, const FHitResult& sweepResult)
{
    const UWorld* world = GetWorld();
    // Checked again here, as the handler is also exposed to reflection and m_dialogue can change
    // after binding.
    if (!world || !world->IsServer() || !m_dialogue || !otherActor) return;
    AActor* owner = GetOwner();
    AQPlayerController* player = Cast<AQPlayerController>(otherActor);
    if (!player)
    {
        // a pawn yields its controller when a player steers it; AI and nobody yield none
        const APawn* pawn = Cast<APawn>(otherActor);
        player = pawn ? Cast<AQPlayerController>(pawn->GetController()) : nullptr;
    }
    if (!owner || !player) return;
    // Nothing is remembered between overlaps: a player who leaves and enters again asks for the
    // dialogue again.
    UQKismetFunctionLibrary::StartDialogue(m_dialogue, player, owner, nullptr, nullptr, nullptr, m_enterDialogeMode, nullptr);
}

float UQDialogueTriggerComponent::GetBodyRadius() const
{
    // The finite test is needed besides the minimum: NaN compares false with everything and
    // infinity is not too small, so both would pass the first test.
    return SphereRadius < MinRadius || !FMath::IsFinite(SphereRadius) ? MinRadiusFallback : SphereRadius;
}

bool UQDialogueTriggerComponent::GetSimpleCollision(FKAggregateGeom& outGeom) const
{
    outGeom.EmptyElements();
    // The radius goes in without the component's scale, unlike in the two methods below.
    outGeom.SphereElems.Add(FKSphereElem(GetBodyRadius()));
    return true;
}

FCollisionShape UQDialogueTriggerComponent::GetCollisionShape(float inflation) const
{
    // Inflation is added after scaling and may be negative: body radius 50 at scale 2 with
    // inflation -120 gives -20, which is clamped to 0.
    return FCollisionShape::MakeSphere(FMath::Max(0.f, GetBodyRadius() * GetShapeScale() + inflation));
}

FBoxSphereBounds UQDialogueTriggerComponent::CalcBounds(const FTransform& localToWorld) const
{
    // The smallest axis scale keeps the shape a sphere: body radius 50 under scale (1, 2, 3) gives
    // bounds of radius 50.
    const float radius = GetBodyRadius() * localToWorld.GetMinimumAxisScale();
    return FBoxSphereBounds(localToWorld.GetLocation(), FVector(radius), radius);
}
