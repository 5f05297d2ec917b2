/*
 * Sets up two climbable actors: one has a ledge marker as its root, the other a box that blocks a
 * single trace channel. On the ladder, StartClimb finds the pawn's trait by name, fills the
 * execution data from GetClimbLocation and the actor's facing, and activates the trait. The
 * ladder's X axis must point towards the climber, since both the foot position and the facing are
 * derived from it.
 */
#include "World/BP_SampleClimbables.h"

#include "AI/Navigation/QLedgeTaggingComponent.h"
#include "Components/BoxComponent.h"
#include "Content/NativeScriptClassRegistry.h"
#include "Pawn/QPawn.h"
#include "Trait/QTrait_LadderClimb.h"

IMPLEMENT_CLASS(ABP_SampleLedge, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(ABP_SampleLedge, "/Game/Blueprints/World/BP_SampleLedge")
IMPLEMENT_CLASS(ABP_SampleLadder, "/Script/RKGameContent", CLASS_None)

const FName ABP_SampleLadder::LadderTraitName("QTrait_ClimbLadder");
REGISTER_NATIVE_SCRIPT_CLASS(ABP_SampleLadder, "/Game/Blueprints/World/BP_SampleLadder")

ABP_SampleLedge::ABP_SampleLedge(const FObjectInitializer& init) : Super(init)
{
    m_ledge = CreateDefaultSubobject<UQLedgeTaggingComponent>("Ledge");
    // 400 long, usable by players and forced on: the sample map has no ground laid out for validation
    m_ledge->RelativeScale3D = FVector(1.0f, 4.0f, 1.0f);
    m_ledge->m_isEnabled = QIV_Enabled;
    m_ledge->m_isIgnoredByPlayer = false;
    RootComponent = m_ledge;
}

void ABP_SampleLedge::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_ledge", &ABP_SampleLedge::m_ledge, CPF_Edit | CPF_InstancedReference);
}

ABP_SampleLadder::ABP_SampleLadder(const FObjectInitializer& init) : Super(init)
{
    m_climbVolume = CreateDefaultSubobject<UBoxComponent>("ClimbVolume");
    // These are half sizes: at scale 1 the box is 20 by 80 by 600.
    m_climbVolume->BoxExtent = FVector(10.0f, 40.0f, 300.0f);
    m_climbVolume->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    m_climbVolume->SetCollisionObjectType(ECC_WorldStatic);
    // This has to come before the single-channel response, because it would overwrite the block
    // set there.
    m_climbVolume->SetCollisionResponseToAllChannels(ECR_Ignore);
    m_climbVolume->SetCollisionResponseToChannel(UQLedgeTaggingComponent::LedgeTraceChannel, ECR_Block);
    RootComponent = m_climbVolume;
}

void ABP_SampleLadder::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_climbVolume", &ABP_SampleLadder::m_climbVolume, CPF_Edit | CPF_InstancedReference);
    c.Property("m_standOff", &ABP_SampleLadder::m_standOff, CPF_Edit);
}

FVector ABP_SampleLadder::GetClimbLocation(AQPawn* pawn) const
{
    const FVector extent = m_climbVolume->GetScaledBoxExtent();
    // The actor's origin is the box centre, so going down by the half height reaches the foot. An
    // unscaled, upright ladder at (0, 0, 300) facing +X gives (50, 0, 0). Scaling the actor moves
    // the foot but leaves the stand-off distance unchanged.
    return GetActorLocation() + GetActorForwardVector() * m_standOff - FVector(0.0f, 0.0f, extent.Z);
}

void ABP_SampleLadder::StartClimb(AQPawn* pawn)
{
    // A null pawn, or one without a ladder trait of this name, makes the call do nothing.
    UQTrait_LadderClimb* trait = pawn ? Cast<UQTrait_LadderClimb>(pawn->GetTraitByName(LadderTraitName)) : nullptr;
    if (!trait) return;
    // the pawn walks to the foot of the ladder and faces it; the view starts looking at it
    FQS_TraitExecutionData data;
    data.m_vecParam1 = GetClimbLocation(pawn);
    // The pawn looks against the ladder's forward axis: a ladder facing +X gives a yaw of 180
    // degrees.
    data.m_rotParam1 = (-GetActorForwardVector()).Rotation();
    data.m_actorParam1 = this;
    trait->ActivateTrait(data);
}
