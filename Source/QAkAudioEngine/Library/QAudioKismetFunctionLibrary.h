// UQAudioKismetFunctionLibrary: the script-facing audio calls. Each does nothing for missing
// arguments and, where no sound is heard (a dedicated server), posts nothing.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "Core/Math/UnrealMath.h"

class AActor;
class APawn;
class APlayerController;
class UQAudioEvent;

class UQAudioKismetFunctionLibrary : public UObject
{
    DECLARE_CLASS(UQAudioKismetFunctionLibrary, UObject)

public:
    explicit UQAudioKismetFunctionLibrary(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Posts event on the actor's audio object. On a dedicated server logs the error "CallAudioEventOnActor
    // - Event: %s called on Actor: %s Called on server - needs to be move to client only!".
    static void CallAudioEventOnActor(AActor* actor, UQAudioEvent* event);
    // Posts event for the local player: with replicate through the audio manager of worldContext
    // (every machine; nothing without manager), else on the device's own game object.
    static void CallAudioEventOnPlayer(UQAudioEvent* event, bool replicate, UObject* worldContext);
    // Posts event for that player: directly when it is local, by a client call when it is remote.
    static void CallAudioEventOnPlayer(APlayerController* player, UQAudioEvent* event);
    // Posts the impact event of pawn at a world location.
    static void CallImpactAudioEventOnPawn(UQAudioEvent* event, APawn* pawn, const FVector& location);
};
