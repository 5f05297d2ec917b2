// UGameplayStatics: the engine's static helpers that reach the game framework from anywhere with a
// world-context object: the game mode and state, players by index, damage application and the
// parsing of URL option strings ("?Name=Bob?bAllocate").
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "Engine/EngineTypes.h"
#include "GameFramework/DamageType.h"
#include "Physics/HitResult.h"

class AActor;
class AController;
class AGameMode;
class AGameState;
class APawn;
class APlayerController;
class UParticleSystem;
class UParticleSystemComponent;
class USceneComponent;

class UGameplayStatics : public UObject
{
    DECLARE_CLASS(UGameplayStatics, UObject)

public:
    using UObject::UObject;

    // ---- framework access ------------------------------------------------------------------
    static AGameMode* GetGameMode(const UObject* worldContextObject);
    static AGameState* GetGameState(const UObject* worldContextObject);
    // The playerIndex-th player controller of the world (in the order they joined), or null.
    static APlayerController* GetPlayerController(const UObject* worldContextObject, int32 playerIndex);
    static APawn* GetPlayerPawn(const UObject* worldContextObject, int32 playerIndex);

    // ---- damage (server) -------------------------------------------------------------------
    // Each returns the damage the victim took (0 when it could not be damaged).
    static float ApplyDamage(AActor* damagedActor, float baseDamage, AController* eventInstigator, AActor* damageCauser,
                             TSubclassOf<UDamageType> damageTypeClass);
    static float ApplyPointDamage(AActor* damagedActor, float baseDamage, const FVector& hitFromDirection, const FHitResult& hitInfo,
                                  AController* eventInstigator, AActor* damageCauser, TSubclassOf<UDamageType> damageTypeClass);
    // Damage to every damageable actor whose location lies within damageOuterRadius of the origin
    // (except those in ignoreActors), full inside damageInnerRadius and falling off to minimumDamage
    // at the outer radius. There is no visibility trace yet: walls do not shelter. True when
    // something was damaged.
    static bool ApplyRadialDamageWithFalloff(const UObject* worldContextObject, float baseDamage, float minimumDamage, const FVector& origin,
                                             float damageInnerRadius, float damageOuterRadius, float damageFalloff,
                                             TSubclassOf<UDamageType> damageTypeClass, const TArray<AActor*>& ignoreActors,
                                             AActor* damageCauser = nullptr, AController* instigatedByController = nullptr);
    // Full damage within the radius (optionally scaled linearly by distance).
    static bool ApplyRadialDamage(const UObject* worldContextObject, float baseDamage, const FVector& origin, float damageRadius,
                                  TSubclassOf<UDamageType> damageTypeClass, const TArray<AActor*>& ignoreActors, AActor* damageCauser = nullptr,
                                  AController* instigatedByController = nullptr, bool bDoFullDamage = false);

    // ---- effects -----------------------------------------------------------------------------
    // A new effect component of the template on the component at the socket or bone, placed by
    // location and rotation (relative to it, or in the world for KeepWorldPosition); it goes when it
    // finishes with bAutoDestroy. Null without template or component, and on a dedicated server,
    // which draws nothing (a warning names the template).
    static UParticleSystemComponent* SpawnEmitterAttached(UParticleSystem* emitterTemplate, USceneComponent* attachToComponent,
                                                          FName attachPointName = NAME_None, FVector location = FVector::ZeroVector,
                                                          FRotator rotation = FRotator::ZeroRotator,
                                                          EAttachLocation::Type locationType = EAttachLocation::KeepRelativeOffset,
                                                          bool bAutoDestroy = true);

    // ---- URL options -----------------------------------------------------------------------
    // The value of "Key=Value" in "?A=1?Key=Value"; "" for a bare "Key" or when absent. Keys ignore case.
    static FString ParseOption(const FString& options, const FString& key);
    static bool HasOption(const FString& options, const FString& key);
    static int32 GetIntOption(const FString& options, const FString& key, int32 defaultValue);
    // Splits the first "?Pair" off options (pair without the "?"; key and value around "=").
    static bool GrabOption(FString& options, FString& resultString);
    static void GetKeyValue(const FString& pair, FString& key, FString& value);
};
