/*
 * Turns script calls into posts on the audio device and picks what carries the sound: the actor's
 * audio object, the device's own object or a world location. An event for a player goes straight
 * to the device, through the audio manager's multicast, or through the client call of a remote
 * controller. That client call comes back into this class on the player's machine with replicate
 * off, so it ends in a direct post.
 */
#include "Library/QAudioKismetFunctionLibrary.h"

#include "AkAudio/QAkAudioDevice.h"
#include "Assets/QAudioEvent.h"
#include "Components/QAudioObjectComponent.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/QAkAudioEnginePlayerController.h"
#include "Manager/QAudioManager.h"
#include "QAkAudioEngineModule.h"

IMPLEMENT_CLASS(UQAudioKismetFunctionLibrary, "/Script/QAkAudioEngine", CLASS_Abstract)

UQAudioKismetFunctionLibrary::UQAudioKismetFunctionLibrary(const FObjectInitializer& init) : Super(init) {}

void UQAudioKismetFunctionLibrary::DeclareReflection(FClassBuilder& c) {}

void UQAudioKismetFunctionLibrary::CallAudioEventOnActor(AActor* actor, UQAudioEvent* event)
{
    if (!actor || !event) return;
    if (QAkAudioDevice* device = QAkAudioDevice::GetForWorld(actor))
    {
        device->PostEvent(UQAudioObjectComponent::GetOrCreateAudioObject(actor), event);
        return;
    }
    const UWorld* world = actor->GetWorld();
    // Only a dedicated server is reported as a wrong call; any other world without a device
    // returns silently.
    if (world && world->GetNetMode() == NM_DedicatedServer)
    {
        UE_LOG(LogAkAudio, Error, "CallAudioEventOnActor - Event: %s called on Actor: %s Called on server - needs to be move to client only!",
               *event->GetName(), *actor->GetName());
    }
}

void UQAudioKismetFunctionLibrary::CallAudioEventOnPlayer(UQAudioEvent* event, bool replicate, UObject* worldContext)
{
    if (!event) return;
    if (replicate)
    {
        if (AQAudioManager* manager = AQAudioManager::GetInstance(worldContext)) manager->MulticastPostAudioEventForPlayer(event);
        // The replicated path ends here even when no manager was found, so there is no fallback to
        // a local post.
        return;
    }
    if (QAkAudioDevice* device = QAkAudioDevice::GetForWorld(worldContext))
        device->PostEventOnGameObject(QAkAudioDevice::DeviceGameObjectId, event, worldContext ? worldContext->GetWorld() : nullptr);
}

void UQAudioKismetFunctionLibrary::CallAudioEventOnPlayer(APlayerController* player, UQAudioEvent* event)
{
    if (!player || !event) return;
    if (player->IsLocalController())
    {
        CallAudioEventOnPlayer(event, false, player);
        return;
    }
    // A remote controller of another class fails the cast, and the event is dropped without a
    // message.
    if (AQAkAudioEnginePlayerController* audioPlayer = Cast<AQAkAudioEnginePlayerController>(player)) audioPlayer->ClientPostAudioEvent(event);
}

void UQAudioKismetFunctionLibrary::CallImpactAudioEventOnPawn(UQAudioEvent* event, APawn* pawn, const FVector& location)
{
    if (!event || !pawn) return;
    // The pawn only supplies the world: the event is posted at location and not on the pawn's
    // audio object.
    if (QAkAudioDevice* device = QAkAudioDevice::GetForWorld(pawn)) device->PostEventAtLocation(event, location, pawn->GetWorld());
}
