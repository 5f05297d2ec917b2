/*
 * Routes slow-motion requests to the targets' components. The two Try functions find the manager
 * and the components, roll the chance on the first target and then split: a client slows its own
 * copy and sends the request through the player's controller, while any other net mode calls the
 * manager's server function directly. The server functions end in the components' multicast, which
 * does the slowing. ForceActivateSlomo skips both the chance and the network.
 */
#include "SlomoSystem/QSlomoManager.h"

#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "SlomoSystem/QSlomoComponent.h"

IMPLEMENT_CLASS(UQSlomoManager, "/Script/RKGame", CLASS_None)

UQSlomoManager::UQSlomoManager(const FObjectInitializer& init) : Super(init)
{
    SetIsReplicated(true);
}

void UQSlomoManager::DeclareReflection(FClassBuilder& c)
{
    // Transient keeps the pointer out of saved data; SetGameReplicationInfo supplies it at run
    // time.
    c.Property("m_gameReplicationInfo", &UQSlomoManager::m_gameReplicationInfo, CPF_Transient);
}

void UQSlomoManager::OnRegister()
{
    Super::OnRegister();
    UE_LOG(LogQSlomoManager, Log, "^^^ Slomo manager is up and running!");
}

// No context, no world, a game state of another class or one without a manager all give null, so
// callers must test the result.
UQSlomoManager* UQSlomoManager::GetSlomoManager(const UObject* worldContext)
{
    const UWorld* world = worldContext ? worldContext->GetWorld() : nullptr;
    const AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    return gameState ? gameState->m_slomoManager : nullptr;
}

UQSlomoComponent* UQSlomoManager::GetSlomoComponent(const AActor* actor)
{
    // An actor without the component gives null too, and the callers then start nothing for it.
    return actor ? actor->FindComponentByClass<UQSlomoComponent>() : nullptr;
}

namespace
{
// A client's request goes through its own controller; on the server the manager's call runs here.
AQPlayerController* SlomoRequestController(const AQPawnPlayer* forPlayer)
{
    return forPlayer ? Cast<AQPlayerController>(forPlayer->GetController()) : nullptr;
}

// The manager of forPlayer's world, logged when there is no player or no manager.
UQSlomoManager* SlomoManagerForPlayer(const AQPawnPlayer* forPlayer)
{
    if (!forPlayer)
    {
        UE_LOG(LogQSlomoManager, Log, "^^^ Tried to activate slomo with null forPlayer.");
        return nullptr;
    }
    UQSlomoManager* manager = UQSlomoManager::GetSlomoManager(forPlayer);
    if (!manager) UE_LOG(LogQSlomoManager, Log, "^^^ Couldn't find slomo manager.");
    return manager;
}
}

bool UQSlomoManager::TryToActivateSlomo(AActor* targetActor, AQPawnPlayer* forPlayer, float slomoDuration)
{
    if (!targetActor)
    {
        UE_LOG(LogQSlomoManager, Log, "^^^ Tried to activate slomo with null actor.");
        return false;
    }
    UQSlomoManager* manager = SlomoManagerForPlayer(forPlayer);
    if (!manager) return false;
    UQSlomoComponent* component = GetSlomoComponent(targetActor);
    // The chance test comes last because it leaves marks on the player: a pass stamps the last
    // slow motion and resets the gathered chance, a failure may raise it. Run earlier, it would
    // spend a roll on a request that has no manager or component to carry it out.
    if (!component || !component->CheckActivateSlomo(forPlayer, false)) return false;
    if (forPlayer->GetNetMode() == NM_Client)
    {
        component->StartSlomo(slomoDuration);
        if (AQPlayerController* controller = SlomoRequestController(forPlayer)) controller->ServerActivateSlomo(targetActor, slomoDuration);
        return true;
    }
    // Reached in standalone and server modes, where the call runs in place and the multicast slows
    // the target here as well.
    manager->ServerActivateSlomo(targetActor, slomoDuration);
    return true;
}

bool UQSlomoManager::TryToActivatePairedSlomo(AActor* firstTarget, AActor* secondTarget, AQPawnPlayer* forPlayer, float slomoDuration)
{
    if (!firstTarget || !secondTarget)
    {
        UE_LOG(LogQSlomoManager, Log, "^^^ Tried to activate paired slomo with null actor for firstTarget or secondTarget.");
        return false;
    }
    UQSlomoManager* manager = SlomoManagerForPlayer(forPlayer);
    if (!manager) return false;
    UQSlomoComponent* first = GetSlomoComponent(firstTarget);
    UQSlomoComponent* second = GetSlomoComponent(secondTarget);
    // Both components must exist before the first one rolls, so a pair that can't be completed
    // costs the player nothing.
    if (!first || !second || !first->CheckActivateSlomo(forPlayer, false)) return false;
    if (forPlayer->GetNetMode() == NM_Client)
    {
        first->StartSlomo(slomoDuration);
        // StartSlomo would give each component its own default; with -1 and defaults of 0.5 s and
        // 0.8 s, this makes both run 0.5 s. Exactly 0 is not replaced, so the second then uses its
        // own 0.8 s.
        if (slomoDuration < 0.0f) slomoDuration = first->m_defaultSlomoTime;
        second->StartSlomo(slomoDuration);
        if (AQPlayerController* controller = SlomoRequestController(forPlayer))
            controller->ServerActivatePairedSlomo(firstTarget, secondTarget, slomoDuration);
        return true;
    }
    manager->ServerActivatePairedSlomo(firstTarget, secondTarget, slomoDuration);
    return true;
}

// The manager only has to exist; the start goes straight to the component. True means the manager
// was found, even when the target has no component to slow.
bool UQSlomoManager::ForceActivateSlomo(AActor* targetActor, float slomoDuration)
{
    if (!targetActor)
    {
        UE_LOG(LogQSlomoManager, Log, "^^^ Tried to activate slomo with null actor.");
        return false;
    }
    if (!GetSlomoManager(targetActor))
    {
        UE_LOG(LogQSlomoManager, Log, "^^^ Couldn't find slomo manager.");
        return false;
    }
    if (UQSlomoComponent* component = GetSlomoComponent(targetActor)) component->StartSlomo(slomoDuration);
    return true;
}

// ---------------------------------------------------------------------------------------------
// the server's calls

bool UQSlomoManager::ServerActivateSlomo_Validate(AActor* targetActor, float slomoDuration)
{
    return true;
}

void UQSlomoManager::ServerActivateSlomo_Implementation(AActor* targetActor, float slomoDuration)
{
    UE_LOG(LogQSlomoManager, Log, "^^^ SERVER: Trying to run slomo on SERVER");
    if (!targetActor)
    {
        UE_LOG(LogQSlomoManager, Log, "^^^ SERVER: Tried to activate slomo with null actor for targetActor.");
        return;
    }
    if (UQSlomoComponent* component = GetSlomoComponent(targetActor)) component->MulticastActivateSlomo(slomoDuration);
}

bool UQSlomoManager::ServerActivatePairedSlomo_Validate(AActor* firstTarget, AActor* secondTarget, float slomoDuration)
{
    return true;
}

void UQSlomoManager::ServerActivatePairedSlomo_Implementation(AActor* firstTarget, AActor* secondTarget, float slomoDuration)
{
    UE_LOG(LogQSlomoManager, Log, "^^^ SERVER: Trying to run slomo on SERVER");
    if (!firstTarget || !secondTarget)
    {
        UE_LOG(LogQSlomoManager, Log, "^^^ SERVER: Tried to activate paired slomo with null actor for firstTarget or secondTarget.");
        return;
    }
    UQSlomoComponent* first = GetSlomoComponent(firstTarget);
    UQSlomoComponent* second = GetSlomoComponent(secondTarget);
    // A pair starts together or not at all.
    if (!first || !second) return;
    first->MulticastActivateSlomo(slomoDuration);
    // Makes the same substitution as the client branch, for server callers whose negative duration
    // arrives unchanged.
    second->MulticastActivateSlomo(slomoDuration < 0.0f ? first->m_defaultSlomoTime : slomoDuration);
}
