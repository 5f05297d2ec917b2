#include "Pawn/QPawn.h"

#include "Components/CapsuleComponent.h"
#include "Components/QActorLevelComponent.h"
#include "Components/QActorLevelComponentPerPlayer.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "Engine/World.h"
#include "RPG/QFeatsComponent.h"

IMPLEMENT_CLASS(AQPawn, "/Script/RKGame", CLASS_None)

AQPawn::AQPawn(const FObjectInitializer& init) : Super(init)
{
    m_pawnHealth = CreateDefaultSubobject<UQHealthComponent>(FName("HealthComp"));
    m_pawnHealth->SetIsReplicated(true);
    CreateDefaultSubobject<UQFeatsComponent>(FName("FeatsComponent"));
}

void AQPawn::DeclareReflection(FClassBuilder& c)
{
    c.Function("IsDead", &AQPawn::IsDead);
    c.ScriptEvent("OnKilledBy");
    c.ScriptEvent("OnNotifyTeamChanged");
    DeclareDamageReflection(c);
}

void AQPawn::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    GetDamageReplicatedProps(outLifetimeProps);
}

void AQPawn::PreReplication(IRepChangedPropertyTracker& changedPropertyTracker)
{
    Super::PreReplication(changedPropertyTracker);
    PreReplicateDamage(changedPropertyTracker);
}

void AQPawn::PostInitProperties()
{
    Super::PostInitProperties();
    if (m_pawnHealth && m_pawnHealth->m_health != GetMaxHealth()) m_pawnHealth->SetHealth(GetMaxHealth());
}

void AQPawn::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    InitializeBodyPartsData();
}

AQPlayerReplicationInfo* AQPawn::GetQPRI() const
{
    return Cast<AQPlayerReplicationInfo>(PlayerState);
}

QE_TeamIndex AQPawn::GetTeamIndex() const
{
    const AQPlayerReplicationInfo* playerState = GetQPRI();
    return playerState ? playerState->GetTeamIndex() : QTI_NoTeam;
}

void AQPawn::RefreshTeam()
{
    if (IsDead()) return;
    const QE_TeamIndex team = GetTeamIndex();
    if (team == m_lastKnownTeam) return;
    m_lastKnownTeam = team;
    OnNotifyTeamChanged();
}

int32 AQPawn::GetLevel(AQPlayerController* controller) const
{
    const UQActorLevelComponent* levelComponent = FindComponentByClass<UQActorLevelComponent>();
    return levelComponent ? levelComponent->GetActorLevel(controller) : 0;
}

void AQPawn::ResetPerPlayerData(AQPlayerController* controller)
{
    if (UQActorLevelComponentPerPlayer* levels = FindComponentByClass<UQActorLevelComponentPerPlayer>()) levels->RemoveLevelForPlayer(controller);
}

void AQPawn::RecordDamagingActor(AActor* actor)
{
    if (!actor) return;
    const float now = GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0f;
    for (FQDamagingActorEntry& entry : m_damagingActors)
    {
        if (entry.m_actor.Get() == actor)
        {
            entry.m_lastDamageTime = now;
            return;
        }
    }
    m_damagingActors.Add({TWeakObjectPtr<AActor>(actor), now});
}

FBox AQPawn::GetCapsuleBoundingBox() const
{
    const FVector location = GetActorLocation();
    const UCapsuleComponent* capsule = GetCapsuleComponent();
    const float radius = capsule ? capsule->GetScaledCapsuleRadius() : 0.0f;
    const float halfHeight = capsule ? capsule->GetScaledCapsuleHalfHeight() : 0.0f;
    const FVector extent(radius, radius, halfHeight);
    return FBox(location - extent, location + extent);
}
