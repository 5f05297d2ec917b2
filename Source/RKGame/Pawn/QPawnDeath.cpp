// AQPawn: death and dying. The health component's die step calls Die at zero health; PlayDying
// writes the death record that torn-off clients replay, and two reliable multicasts carry the
// death to every machine.
#include "Pawn/QPawn.h"
#include "Pawn/QPawnPlayer.h"
#include "RPG/QPlayerCharacterClassComponent.h"

#include "Animation/QAnimGraphInstance.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreTypes/QDamageType.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "Physics/EngineTypes.h"
#include "PlayerController/QPlayerController.h"
#include "Statistics/Achievements/QAchievementsSystem.h"
#include "Statistics/QStatistics.h"
#include "RKGameModule.h"
#include "RPG/QFeatsComponent.h"
#include "Inventory/QInventory.h"
#include "AI/Pawns/QPawnAI.h"
#include "Trait/QQTEStruggle.h"
#include "Trait/QTrait_Death.h"
#include "Trait/QTrait_QTE_AI.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "Vehicle/QVehicle.h"
#include "Weapons/QWeapon.h"
#include "Weapons/QPointDamageEvent.h"
#include "Net/UnrealNetwork.h"


namespace
{
const FName NAME_SuicideDamageType("Default__DT_Suicide_BP_C");
const FName NAME_Woops("Woops");
const FName NAME_WelcomeToParadise("WelcomeToParadise");

// The damage type object of an event: its class's default when that is a damage type, else the
// game damage type's.
UDamageType* DeathDamageType(const FDamageEvent& damageEvent)
{
    UClass* cls = damageEvent.DamageTypeClass.Get();
    if (!cls) cls = UQDamageType::StaticClass();
    return cls->GetDefaultObject<UDamageType>();
}

// A tear-off momentum back into a shot direction: a unit vector stays, one shorter than 1e-4 is none.
FVector DirectionOf(const FVector& momentum)
{
    const float squared = momentum.SizeSquared();
    if (squared == 1.0f) return momentum;
    if (squared < 1e-8f) return FVector::ZeroVector;
    return momentum / FMath::Sqrt(squared);
}
}

// ---------------------------------------------------------------------------------------------
// the server's death

bool AQPawn::Die(float killingDamage, const FDamageEvent& damageEvent, AController* killer, AActor* damageCauser)
{
    if (!m_pawnHealth) return false;
    UDamageType* damageType = DeathDamageType(damageEvent);
    if (StartDeathStruggle(killer)) return false;
    // a vehicle that ran the pawn over on its own credits its driver
    if (!killer)
    {
        if (AQVehicle* vehicle = Cast<AQVehicle>(damageCauser)) killer = vehicle->GetController();
    }
    if (UWorld* world = GetWorld()) m_pawnDiedTimeStamp = world->GetTimeSeconds();
    if (AQWeapon* weapon = GetActiveWeapon(0))
    {
        if (weapon->IsShooting()) weapon->StopFire(QFT_Primary);
    }
    ServerStopCurrentVoiceLineOnDie();
    // remembered before the die step lets the controller go
    AQPlayerController* victimController = GetQPlayerController();

    if (!m_pawnHealth->Die(killingDamage, damageEvent, killer, damageCauser)) return false;

    // a dying player records his death; a player who killed anything else records the kill
    if (HasAuthority())
    {
        const int16 amount = UQStatistics::ToAmount(killingDamage);
        if (victimController)
            UQStatistics::PostPlayerDeathEvent(victimController, killer ? killer->GetPawn() : nullptr, damageType, damageCauser, amount);
        else if (AQPlayerController* killerPlayer = Cast<AQPlayerController>(killer))
            UQStatistics::PostPlayerKillEvent(killerPlayer, this, damageType, damageCauser, amount);
        if (AQPlayerController* killerPlayer = Cast<AQPlayerController>(killer)) killerPlayer->OnKill.Broadcast(this, damageType, damageCauser, killingDamage);
    }
    OnDied_Rep(Cast<AQPlayerController>(killer), victimController, damageType, damageCauser, killingDamage);
    return true;
}

bool AQPawn::StartDeathStruggle(AController* killer)
{
    AQPawnAI* killerPawn = killer ? Cast<AQPawnAI>(killer->GetPawn()) : nullptr;
    if (!killerPawn || !killerPawn->m_deathQTEStruggleBlueprint.Get()) return false;
    if (!UQKismetFunctionLibrary::IsPawnHumanControlled(this) || IsInDeathStruggle() || m_isInWeakState) return false;
    UQTrait_QTE_AI* struggleTrait = Cast<UQTrait_QTE_AI>(killerPawn->GetTraitByName(killerPawn->m_traitZombieGrabAttackerName));
    if (!struggleTrait)
    {
        UE_LOG(LogQPawn, Warning, "Killed by a pawn with a death struggle but no QTE trait!");
        return false;
    }
    if (!struggleTrait->StartQTE(this, killerPawn->m_deathQTEStruggleBlueprint, true, 0)) return false;
    if (UQQTEStruggle* struggle = struggleTrait->GetStruggleData()) struggle->m_isDeathStruggle = true;
    // the pawn lives on in the struggle; its end may still kill it
    m_pawnHealth->SetHealth(1.0f);
    return true;
}

bool AQPawn::IsInDeathStruggle() const
{
    const UQTrait_QTE* trait = Cast<UQTrait_QTE>(GetTraitByName(m_traitZombieGrabVictimName));
    const UQQTEStruggle* struggle = trait && trait->IsTraitRunning() ? trait->GetStruggleData() : nullptr;
    return struggle && struggle->m_isDeathStruggle;
}

void AQPawn::PlayDying(float killingDamage, const FDamageEvent& damageEvent, APawn* instigatingPawn, AActor* damageCauser)
{
    UE_LOG(LogQPawnDyingMP, Log, "Cleaning AQPawn::PlayDying");
    UE_LOG(LogQBodyParts, Log, "AQPawn::PlayDying %s", *GetName());

    // the record late clients replay
    m_deathData.m_damage = killingDamage;
    m_deathData.m_hitDamageTypeClass = damageEvent.DamageTypeClass;
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawn, m_deathData, this);
    float stability = 0.0f;
    if (damageEvent.IsOfType(FPointDamageEvent::ClassID))
    {
        const FPointDamageEvent& pointEvent = static_cast<const FPointDamageEvent&>(damageEvent);
        // -1 and below only ask for a derived value: no amount of their own
        stability = pointEvent.m_stabilityDamage > -1.0f ? pointEvent.m_stabilityDamage : 0.0f;
        if (stability == 0.0f && m_lastStabilityDamage != 0.0f) stability = m_lastStabilityDamage;
        m_deathData.m_takeHitLocation = pointEvent.HitInfo.Location;
        m_deathData.m_tearOffMomentum = FVector(pointEvent.ShotDirection) * stability;
        m_deathData.m_hitBoneName = pointEvent.HitInfo.BoneName;
    }

    // the presentation needs a mesh and an animation instance; the death itself does not
    if (USkeletalMeshComponent* mesh = GetMesh())
    {
        mesh->SetCollisionResponseToChannel(ECC_GameTraceChannel8, ECR_Ignore);
    }
    m_hasPlayedDeath = true;
    if (UQAnimGraphInstance* animGraph = GetQAnimGraphInstance()) animGraph->m_isDying = true;

    if (UQTrait_Death* deathTrait = Cast<UQTrait_Death>(FindTrait(m_traitDeathName))) deathTrait->StartDeath();
    for (UQTrait* trait : m_backgroundTraits)
    {
        if (trait && trait->IsTraitRunning()) trait->OnPawnDiedWhileInBackground();
    }
    for (UQTrait* trait : m_traits)
    {
        if (trait) trait->OnPawnLostController();
    }
    if (m_featsComponent && HasAuthority()) m_featsComponent->RemoveAllFeats();
    if (AQInventory* inventory = GetInventory()) inventory->OnOwnerDied();

    FHitResult hit;
    FVector impulseDir;
    damageEvent.GetBestHitInfo(this, damageCauser ? damageCauser : static_cast<AActor*>(instigatingPawn), hit, impulseDir);
    if (damageEvent.IsOfType(FQPointDamageEvent::ClassID)) impulseDir = static_cast<const FQPointDamageEvent&>(damageEvent).m_arcNormalOnDeath;

    UDamageType* damageType = DeathDamageType(damageEvent);
    MulticastOnPlayDying(killingDamage, stability, instigatingPawn, hit.ImpactPoint, impulseDir, damageType, hit, damageCauser);
    OnDied.Broadcast(killingDamage, Cast<AQPawn>(instigatingPawn), damageType);

    if (m_pawnHealth) m_pawnHealth->OnDeath(killingDamage, damageEvent, instigatingPawn, damageCauser);
}

// ---------------------------------------------------------------------------------------------
// every machine

void AQPawn::MulticastOnPlayDying_Implementation(float Damage, float stability, APawn* InstigatedBy, FVector HitLocation, FVector Momentum,
                                                 UDamageType* DamageType, FHitResult HitInfo, AActor* DamageCauser)
{
    // a machine that saw the death played it; the torn-off copy need not replay it
    m_hasPlayedDeath = true;
    OnPlayDying(Damage, stability, InstigatedBy, HitLocation, Momentum, DamageType, HitInfo, DamageCauser);
    // a dead player wears the third-person mesh, also on his own machine
    if (UQPlayerCharacterClassComponent* classComponent = Cast<UQPlayerCharacterClassComponent>(m_characterClassComponent)) classComponent->SetupMesh();
}

void AQPawn::OnDied_Rep_Implementation(AQPlayerController* killerController, AQPlayerController* victimController, UDamageType* DamageType,
                                       AActor* DamageCauser, float KillingDamage)
{
    UWorld* world = GetWorld();
    AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    UQAchievementsSystem* achievements = gameState ? gameState->GetAchievementSystem() : nullptr;
    // the killer's voice events hear of it wherever the death arrives
    if (AQPawnPlayer* killer = killerController ? killerController->GetQPawnPlayer() : nullptr) killer->OnPawnKilled.Broadcast(this);
    // an AI died: zombies count for its killer
    if (killerController && !victimController && achievements && (m_isZombie || WasTurnedIntoZombie() || IsTurningIntoZombie()))
    {
        // a count of the player's whole career: his player profile keeps it from game to game
        achievements->IncrementProgress(killerController, UQAchievementsSystem::ProgressSource_PlayerProfile, NAME_WelcomeToParadise, 1.0f, 3.0f);
    }
    if (!victimController) return;
    // the victim's own client hears of its death as the server did (its voice events listen there)
    if (!HasAuthority()) OnDied.Broadcast(KillingDamage, killerController ? Cast<AQPawn>(killerController->GetPawn()) : nullptr, DamageType);
    const bool bSuicide = (DamageType && DamageType->GetFName() == NAME_SuicideDamageType) || killerController == victimController;
    if (bSuicide && victimController->IsLocalController() && achievements) achievements->UnlockAchievement(victimController, NAME_Woops);
}

void AQPawn::PlayDeathFromDeathData()
{
    if (m_hasPlayedDeath) return;
    UClass* typeClass = m_deathData.m_hitDamageTypeClass.Get();
    FPointDamageEvent damageEvent;
    damageEvent.DamageTypeClass = typeClass ? typeClass : UQDamageType::StaticClass();
    damageEvent.HitInfo.Location = m_deathData.m_takeHitLocation;
    damageEvent.HitInfo.ImpactPoint = m_deathData.m_takeHitLocation;
    damageEvent.HitInfo.BoneName = m_deathData.m_hitBoneName;
    damageEvent.ShotDirection = DirectionOf(m_deathData.m_tearOffMomentum);
    damageEvent.m_stabilityDamage = m_deathData.m_tearOffMomentum.Size();
    // the replay keeps the killing damage of the record it replays (a 0 would overwrite it)
    damageEvent.Damage = m_deathData.m_damage;
    if (m_pawnHealth) m_pawnHealth->m_isDying = true;
    PlayDying(m_deathData.m_damage, damageEvent, nullptr, nullptr);
}

// ---------------------------------------------------------------------------------------------
// state queries

bool AQPawn::IsDead() const
{
    return (m_pawnHealth && m_pawnHealth->m_health <= 0.0f) || m_hasPlayedDeath;
}

bool AQPawn::IsDown() const
{
    if (IsDead()) return false;
    const USkeletalMeshComponent* mesh = GetMesh();
    if (m_isFlaggedDown || (mesh && mesh->IsAnySimulatingPhysics())) return true;
    // an execution montage marks the pawn as down while it plays
    const UQAnimGraphInstance* animGraph = GetQAnimGraphInstance();
    return animGraph && animGraph->m_isExecutableCurveValue > 0.5f;
}

void AQPawn::StartWeakState(float cooldownTime)
{
    const float target = 0.25f * GetMaxHealth();
    if (m_pawnHealth && GetHealth() < target) ModifyHealth(target - GetHealth(), false);
    if (cooldownTime <= 0.0f) return;
    m_isInWeakState = true;
    if (UWorld* world = GetWorld())
    {
        FTimerHandle handle;
        world->GetTimerManager().SetTimer(handle, this, &AQPawn::FinishWeakState, cooldownTime, false);
    }
}

bool AQPawn::ReadyToBurn() const
{
    return m_mayBeSetOnFire && m_fireResistancePoints == 0.0f;
}
