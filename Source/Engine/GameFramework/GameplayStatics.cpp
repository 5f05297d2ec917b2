/*
 * Reaches the framework from an object with a world, deals out damage, reads URL options and
 * attaches particle effects. The damage calls build an event and leave the result to the victim's
 * TakeDamage. Option reading is layered: GrabOption cuts one pair off the string, GetKeyValue
 * splits it, FindOption loops over both, and ParseOption, HasOption and GetIntOption are built on
 * that search. Nothing is stored between calls.
 */
#include "GameFramework/GameplayStatics.h"

#include "Core/Misc/Parse.h"
#include "Engine/World.h"
#include "Engine/SceneComponent.h"
#include "GameFramework/LevelScriptActor.h"
#include "Particles/ParticleSystem.h"
#include "Particles/ParticleSystemComponent.h"
#include "GameFramework/DamageEvents.h"
#include "GameFramework/GameMode.h"
#include "GameFramework/GameState.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"

IMPLEMENT_CLASS(UGameplayStatics, "/Script/Engine", CLASS_Abstract)

namespace
{
UWorld* WorldOf(const UObject* worldContextObject)
{
    return worldContextObject ? worldContextObject->GetWorld() : nullptr;
}

// The value of the first "?key=value" pair with the key; a key without '=' has an empty value.
bool FindOption(const FString& options, const FString& key, FString& outValue)
{
    // GrabOption eats the string it reads, so the search works on a copy.
    FString remaining = options;
    FString pair;
    while (UGameplayStatics::GrabOption(remaining, pair))
    {
        FString pairKey;
        UGameplayStatics::GetKeyValue(pair, pairKey, outValue);
        // The first match wins, whatever its letter case: ?Name=A?name=B gives A for the key NAME.
        if (pairKey.Equals(key, ESearchCase::IgnoreCase)) return true;
    }
    // GetKeyValue has left the last pair's value here, which must not pass for a result.
    outValue.Empty();
    return false;
}
}

// ---------------------------------------------------------------------------------------------
// framework access

AGameMode* UGameplayStatics::GetGameMode(const UObject* worldContextObject)
{
    UWorld* world = WorldOf(worldContextObject);
    return world ? world->GetAuthGameMode() : nullptr;
}

AGameState* UGameplayStatics::GetGameState(const UObject* worldContextObject)
{
    UWorld* world = WorldOf(worldContextObject);
    return world ? world->GetGameState() : nullptr;
}

APlayerController* UGameplayStatics::GetPlayerController(const UObject* worldContextObject, int32 playerIndex)
{
    UWorld* world = WorldOf(worldContextObject);
    if (!world || playerIndex < 0) return nullptr;
    int32 index = 0;
    for (APlayerController* pc : world->GetPlayerControllers())
    {
        // Skipped entries do not use up an index: from null, A, a dying B and C, index 0 gives A
        // and 1 gives C.
        if (!pc || pc->IsPendingKillPending()) continue;
        if (index++ == playerIndex) return pc;
    }
    return nullptr;
}

APawn* UGameplayStatics::GetPlayerPawn(const UObject* worldContextObject, int32 playerIndex)
{
    APlayerController* pc = GetPlayerController(worldContextObject, playerIndex);
    return pc ? pc->GetPawn() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// damage

float UGameplayStatics::ApplyDamage(AActor* damagedActor, float baseDamage, AController* eventInstigator, AActor* damageCauser,
                                    TSubclassOf<UDamageType> damageTypeClass)
{
    // Zero is dropped before the actor hears of it, but a negative amount goes through to
    // TakeDamage.
    if (!damagedActor || baseDamage == 0.0f) return 0.0f;
    // Without a damage type the base class stands in, so the event names a class either way.
    const FDamageEvent damageEvent(damageTypeClass.Get() ? damageTypeClass : TSubclassOf<UDamageType>(UDamageType::StaticClass()));
    return damagedActor->TakeDamage(baseDamage, damageEvent, eventInstigator, damageCauser);
}

float UGameplayStatics::ApplyPointDamage(AActor* damagedActor, float baseDamage, const FVector& hitFromDirection, const FHitResult& hitInfo,
                                         AController* eventInstigator, AActor* damageCauser, TSubclassOf<UDamageType> damageTypeClass)
{
    if (!damagedActor || baseDamage == 0.0f) return 0.0f;
    const TSubclassOf<UDamageType> cls = damageTypeClass.Get() ? damageTypeClass : TSubclassOf<UDamageType>(UDamageType::StaticClass());
    const FPointDamageEvent pointEvent(baseDamage, hitInfo, hitFromDirection, cls);
    return damagedActor->TakeDamage(baseDamage, pointEvent, eventInstigator, damageCauser);
}

bool UGameplayStatics::ApplyRadialDamageWithFalloff(const UObject* worldContextObject, float baseDamage, float minimumDamage, const FVector& origin,
                                                    float damageInnerRadius, float damageOuterRadius, float damageFalloff,
                                                    TSubclassOf<UDamageType> damageTypeClass, const TArray<AActor*>& ignoreActors,
                                                    AActor* damageCauser, AController* instigatedByController)
{
    UWorld* world = WorldOf(worldContextObject);
    if (!world) return false;
    FRadialDamageEvent radialEvent;
    radialEvent.DamageTypeClass = damageTypeClass.Get() ? damageTypeClass : TSubclassOf<UDamageType>(UDamageType::StaticClass());
    radialEvent.Origin = origin;
    radialEvent.Params = FRadialDamageParams(baseDamage, minimumDamage, damageInnerRadius, damageOuterRadius, damageFalloff);
    // Squares are compared to spare a square root per actor: with a maximum radius of 500 the
    // limit is 250000, and an actor exactly 500 away is still hit.
    const float radiusSquared = FMath::Square(radialEvent.Params.GetMaxRadius());

    // collect first: damage may destroy actors and change the lists
    TArray<AActor*> victims;
    TArray<AActor*> all;
    world->GetAllActors(all);
    for (AActor* actor : all)
    {
        if (!actor || actor->IsPendingKillPending() || !actor->bCanBeDamaged || ignoreActors.Contains(actor)) continue;
        // Without a root component an actor has no position to measure from. The test below uses
        // the actor's location alone, so neither its size nor obstacles in between matter.
        if (!actor->GetRootComponent()) continue;
        if (FVector::DistSquared(actor->GetActorLocation(), origin) > radiusSquared) continue;
        victims.Add(actor);
    }
    bool bAppliedDamage = false;
    for (AActor* victim : victims)
    {
        // An earlier victim's TakeDamage may have marked this one for destruction.
        if (!victim || victim->IsPendingKillPending()) continue;
        // The full baseDamage is passed whatever the distance; the falloff travels in
        // radialEvent.Params and is left to TakeDamage. One non-zero answer makes the whole call
        // true.
        if (victim->TakeDamage(baseDamage, radialEvent, instigatedByController, damageCauser) != 0.0f) bAppliedDamage = true;
    }
    return bAppliedDamage;
}

bool UGameplayStatics::ApplyRadialDamage(const UObject* worldContextObject, float baseDamage, const FVector& origin, float damageRadius,
                                         TSubclassOf<UDamageType> damageTypeClass, const TArray<AActor*>& ignoreActors, AActor* damageCauser,
                                         AController* instigatedByController, bool bDoFullDamage)
{
    // Falloff 0 keeps full damage out to the edge; 1 lets it drop evenly from the centre to the
    // minimum, which is 0 here.
    const float falloff = bDoFullDamage ? 0.0f : 1.0f;
    return ApplyRadialDamageWithFalloff(worldContextObject, baseDamage, 0.0f, origin, 0.0f, damageRadius, falloff, damageTypeClass, ignoreActors,
                                        damageCauser, instigatedByController);
}

// ---------------------------------------------------------------------------------------------
// URL options

bool UGameplayStatics::GrabOption(FString& options, FString& resultString)
{
    FString queryString = options;
    // Text before the first '?' stops the parse: Map?a=1 yields nothing, so callers must pass the
    // options part alone.
    if (queryString.IsEmpty() || queryString[0] != '?') return false;
    // everything up to the next '?'
    FString rest = queryString.Mid(1);
    int32 next = INDEX_NONE;
    if (rest.FindChar('?', next))
    {
        resultString = rest.Left(next);
        // The '?' stays at the front for the next call: ?a=1?b=2 gives a=1 and leaves ?b=2. A true
        // return always shortens options, so a loop over it ends.
        options = rest.Mid(next);
    }
    else
    {
        resultString = rest;
        options.Empty();
    }
    return true;
}

void UGameplayStatics::GetKeyValue(const FString& pair, FString& key, FString& value)
{
    int32 equals = INDEX_NONE;
    // Split at the first '=', so name=a=b has the value a=b. key and pair must be different
    // strings, as pair is read again after key is written.
    if (pair.FindChar('=', equals))
    {
        key = pair.Left(equals);
        value = pair.Mid(equals + 1);
    }
    else
    {
        key = pair;
        value.Empty();
    }
}

FString UGameplayStatics::ParseOption(const FString& options, const FString& key)
{
    FString value;
    // A missing option and one with an empty value both come back empty; HasOption tells them
    // apart.
    FindOption(options, key, value);
    return value;
}

bool UGameplayStatics::HasOption(const FString& options, const FString& key)
{
    FString value;
    return FindOption(options, key, value);
}

int32 UGameplayStatics::GetIntOption(const FString& options, const FString& key, int32 defaultValue)
{
    const FString value = ParseOption(options, key);
    if (value.IsEmpty()) return defaultValue;
    // a malformed number from a client's URL keeps the default
    if (!value.IsNumeric()) return defaultValue;
    return FCString::Atoi(*value);
}

UParticleSystemComponent* UGameplayStatics::SpawnEmitterAttached(UParticleSystem* emitterTemplate, USceneComponent* attachToComponent,
                                                                 FName attachPointName, FVector location, FRotator rotation,
                                                                 EAttachLocation::Type locationType, bool bAutoDestroy)
{
    if (!emitterTemplate || !attachToComponent) return nullptr;
    if (attachToComponent->IsNetMode(NM_DedicatedServer))
    {
        UE_LOG(LogScript, Warning, "UGameplayStatics::SpawnEmitterAttached: trying to spawn emitter on server with template: %s!", *emitterTemplate->GetName());
        return nullptr;
    }
    AActor* owner = attachToComponent->GetOwner();
    UParticleSystemComponent* effect = NewObject<UParticleSystemComponent>(owner ? static_cast<UObject*>(owner) : attachToComponent);
    effect->bAutoActivate = true;
    effect->bAutoDestroy = bAutoDestroy;
    effect->SetTemplate(emitterTemplate);
    effect->AttachTo(attachToComponent, attachPointName, locationType);
    // With KeepWorldPosition the given place is in world space; otherwise it is an offset from the
    // attach point, which is why attaching comes first.
    if (locationType == EAttachLocation::KeepWorldPosition)
        effect->SetWorldLocationAndRotation(location, rotation);
    else
        effect->SetRelativeLocationAndRotation(location, rotation);
    // Registration comes last so that the effect starts with its template, attachment and place
    // already set.
    effect->RegisterComponent();
    return effect;
}
