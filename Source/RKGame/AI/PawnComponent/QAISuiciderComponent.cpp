/*
 * Places acid under its owner, hides bubbles that were hit, and reads the explosion values from
 * the owner's character row. SpawnAcid settles the classes and the spot on the calling machine.
 * With authority it then multicasts them; otherwise it sends them to the server through the local
 * player controller. The multicast takes the acid actor from the pool on each machine it reaches.
 * Bubble hits are multicast too, and each receiver shortens its own m_suicImpactBubbles.
 */
#include "AI/PawnComponent/QAISuiciderComponent.h"

#include "AI/Pawns/QPawnAI.h"
#include "Actor/QActorPoolManager.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "Physics/CollisionQueryParams.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Kismet/QKismetFunctionLibrary.h"

IMPLEMENT_CLASS(UQAISuiciderComponent, "/Script/RKGame", CLASS_None)
IMPLEMENT_STRUCT(FQS_SuiciderMaterialBubbles, "/Script/RKGame")

void FQS_SuiciderMaterialBubbles::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_boneName", &FQS_SuiciderMaterialBubbles::m_boneName, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_scalarValueIdentifier", &FQS_SuiciderMaterialBubbles::m_scalarValueIdentifier, CPF_Edit | CPF_BlueprintVisible);
}

namespace
{
// False for null as well, so callers need no separate null test.
bool IsSuiciderActorClass(const UClass* cls)
{
    return cls && cls->IsChildOf(AActor::StaticClass());
}
}  // namespace

UQAISuiciderComponent::UQAISuiciderComponent(const FObjectInitializer& init) : Super(init)
{
    // The component has to replicate for its multicasts to reach the clients.
    SetIsReplicated(true);
    bAutoActivate = true;
    PrimaryComponentTick.bCanEverTick = false;
}

void UQAISuiciderComponent::DeclareReflection(FClassBuilder& c)
{
    using T = UQAISuiciderComponent;
    const auto edit = CPF_Edit | CPF_BlueprintVisible;
    c.Property("m_suicImpactBubbles", &T::m_suicImpactBubbles, edit);
    c.Property("m_defaultAcidActorBlueprint", &T::m_defaultAcidActorBlueprint, edit);
    c.Property("m_defaultAcidDecalBlueprint", &T::m_defaultAcidDecalBlueprint, edit);
    c.Function("SpawnAcid", &T::SpawnAcid, FUNC_BlueprintCallable);
    c.Function("SuicAcidHit", &T::SuicAcidHit, FUNC_BlueprintCallable);
    c.Function("GetSelfExplosionDamage", &T::GetSelfExplosionDamage, FUNC_BlueprintCallable);
    c.Function("GetSelfExplosionRadius", &T::GetSelfExplosionRadius, FUNC_BlueprintCallable);
}

// ---------------------------------------------------------------------------------------------
// placing acid

void UQAISuiciderComponent::ResolveAcidClasses(UClass*& acidActorBlueprint, UClass*& acidDecalBlueprint) const
{
    // A class given by the caller wins; the default only fills a null, and only when it is an
    // actor class. Either result can still be null, which SpawnAcid checks afterwards.
    if (!acidActorBlueprint && IsSuiciderActorClass(m_defaultAcidActorBlueprint)) acidActorBlueprint = m_defaultAcidActorBlueprint;
    if (!acidDecalBlueprint && IsSuiciderActorClass(m_defaultAcidDecalBlueprint)) acidDecalBlueprint = m_defaultAcidDecalBlueprint;
}

bool UQAISuiciderComponent::FindAcidPlacement(FVector& outLocation, FVector& outNormal) const
{
    // Both outputs are set on every path. Without an owner or world they stay at the zero vector
    // and a downward normal.
    outLocation = FVector::ZeroVector;
    outNormal = FVector(0.0f, 0.0f, -1.0f);
    const AActor* owner = GetOwner();
    const UWorld* world = GetWorld();
    if (!owner || !world) return false;
    const FVector location = owner->GetActorLocation();
    // Starting above the owner's location lets the trace find a surface that lies slightly higher
    // than that point.
    const FVector start = location + FVector(0.0f, 0.0f, AcidTraceUp);
    const FVector end = location - FVector(0.0f, 0.0f, AcidTraceDown);
    // The owner is ignored, since the trace runs through its position and could otherwise hit the
    // pawn itself. The false asks for simple rather than complex collision.
    FCollisionQueryParams params(FName("SuiciderAcid"), false, owner);
    FHitResult hit;
    if (world->LineTraceSingleByChannel(hit, start, end, ECC_WorldStatic, params))
    {
        outLocation = hit.ImpactPoint;
        outNormal = hit.ImpactNormal;
        return true;
    }
    // A miss still gives a usable spot, AcidTraceDown below the owner, with the normal left
    // pointing down. The return value only tells whether a surface was hit.
    outLocation = end;
    return false;
}

void UQAISuiciderComponent::SpawnAcid(UClass* acidActorBlueprint, UClass* acidDecalBlueprint)
{
    AActor* owner = GetOwner();
    if (!owner)
    {
        UE_LOG(LogQAI, Error, "Invalid owner pawn ai in function UQAISuiciderComponent::SpawnAcid(). ");
        return;
    }
    if (!GetWorld())
    {
        UE_LOG(LogQAI, Error, "Invalid world of the pawn in UQAISuiciderComponent::SpawnAcid(). ");
        return;
    }
    // The parameters are replaced in place, so the multicast and the server call below both carry
    // the resolved classes.
    ResolveAcidClasses(acidActorBlueprint, acidDecalBlueprint);
    if (!acidActorBlueprint || !acidDecalBlueprint)
    {
        UE_LOG(LogQAI, Error,
               "Invalid setup of actor and decal blueprints inside the suicider component. No acid will be spawned in UQAISuiciderComponent::SpawnAcid(). ");
        return;
    }
    FVector location;
    FVector normal;
    // A miss is logged but does not stop the spawn; the fallback spot is used.
    if (!FindAcidPlacement(location, normal))
        UE_LOG(LogQAI, Log, "Failed to find valid collision when spawning acid, using fallback solution by just spawning it down a certain amount. ");

    // With authority the method ends in this branch in any case. An owner that is not an AQPawnAI
    // gets neither the mark nor any acid.
    if (owner->HasAuthority())
    {
        if (Cast<AQPawnAI>(owner))
        {
            m_hasPlacedAcid = true;
            MulticastHandleSpawnAcidActor(location, normal, acidActorBlueprint, acidDecalBlueprint);
        }
        return;
    }
    // A client can call the server only through an actor its own connection owns. The local player
    // controller is one and an AI pawn is not, so the request goes through the controller.
    AQPlayerController* player = Cast<AQPlayerController>(UQKismetFunctionLibrary::GetFirstLocalPlayerController(this));
    if (!player)
    {
        UE_LOG(LogQAI, Error, "Invalid local player when client tries to spawn an acid. Aborting, UQAISuiciderComponent::SpawnAcid(). ");
        return;
    }
    player->ServerSpawnAcid(Cast<APawn>(owner), location, normal, acidActorBlueprint, acidDecalBlueprint);
}

void UQAISuiciderComponent::MulticastHandleSpawnAcidActor_Implementation(FVector spawnAcidLoc, FVector hitNormal, UClass* acidActorBlueprint,
                                                                          UClass* acidDecalBlueprint)
{
    // This body runs separately on each machine the multicast reaches, so owner, world and game
    // state are checked again against local objects.
    if (!Cast<AQPawnAI>(GetOwner()))
    {
        UE_LOG(LogQAI, Error, "Invalid owner pawn ai in function UQAISuiciderComponent::MulticastHandleSpawnAcidActor(). ");
        return;
    }
    const UWorld* world = GetWorld();
    AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    if (!gameState)
    {
        UE_LOG(LogQAI, Error, "Invalid replication info UQAISuiciderComponent::HandleSpawnAcidInternal(). ");
        return;
    }
    // The class arrives as a call parameter and may be null or not an actor class on this machine,
    // so it is tested right before use.
    if (!IsSuiciderActorClass(acidActorBlueprint)) return;
    if (!gameState->m_actorPoolManager) return;
    // the acid actor registers its damage and brings its decal as it starts
    gameState->m_actorPoolManager->GetActor(acidActorBlueprint, FTransform(spawnAcidLoc), false);
}

// ---------------------------------------------------------------------------------------------
// bubbles

bool UQAISuiciderComponent::SuicAcidHit(FName acidBoneName, FVector acidBlobLocation)
{
    // Called with authority, this runs on the server and the clients; called on a client, a
    // multicast runs only there. The result is true whether or not a bubble matched.
    MulticastHandleSuiciderAcidHit(acidBoneName, acidBlobLocation);
    return true;
}

void UQAISuiciderComponent::MulticastHandleSuiciderAcidHit_Implementation(FName acidBoneName, FVector hitLocation)
{
    AQPawnAI* pawn = Cast<AQPawnAI>(GetOwner());
    if (!pawn)
    {
        UE_LOG(LogQAI, Error, "Not a valid ai pawn when trying to handle a acid hit for the suicider component");
        return;
    }
    FName hidden = NAME_None;
    for (const FQS_SuiciderMaterialBubbles& bubble : m_suicImpactBubbles)
    {
        if (bubble.m_boneName != acidBoneName) continue;
        // The identifier is copied out because the loop below removes the entry it came from. Only
        // the first entry for the bone is used, so HideBubble runs at most once per hit.
        hidden = bubble.m_scalarValueIdentifier;
        pawn->HideBubble(hidden, hitLocation);
        break;
    }
    // a bubble hides once: every bone of it goes
    for (int32 i = m_suicImpactBubbles.Num() - 1; i >= 0; --i)
    {
        if (m_suicImpactBubbles[i].m_scalarValueIdentifier == hidden) m_suicImpactBubbles.RemoveAt(i);
    }
}

// ---------------------------------------------------------------------------------------------
// explosion

float UQAISuiciderComponent::GetSelfExplosionDamage() const
{
    // An owner that is not an AQPawnAI and a pawn without a character row end the same way: a
    // warning and 0.
    const AQPawnAI* pawn = Cast<AQPawnAI>(GetOwner());
    const FQS_CharacterDataTableRow* row = pawn ? pawn->GetCharacterData() : nullptr;
    if (!row)
    {
        UE_LOG(LogQAI, Warning, "SUICIDER TRIED TO GET SELF EXPLOSION DAMAGE HOWEVER IT WASN'T defined ");
        return 0.0f;
    }
    return row->m_explosionDamage;
}

float UQAISuiciderComponent::GetSelfExplosionRadius() const
{
    const AQPawnAI* pawn = Cast<AQPawnAI>(GetOwner());
    const FQS_CharacterDataTableRow* row = pawn ? pawn->GetCharacterData() : nullptr;
    // As with the damage, 0 can mean a missing row as well as a row that holds 0; only the warning
    // tells them apart.
    if (!row)
    {
        UE_LOG(LogQAI, Warning, "SUICIDER TRIED TO GET SELF EXPLOSION RADIUS HOWEVER IT WASN'T defined ");
        return 0.0f;
    }
    return row->m_explosionRadius;
}
