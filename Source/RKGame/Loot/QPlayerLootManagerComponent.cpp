#include "Loot/QPlayerLootManagerComponent.h"

#include "PlayerController/QPlayerController.h"
#include "PlayerController/QPlayerControllerCallChecks.h"
#include "Engine/Level.h"
#include "Net/RemoteFunction.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQPlayerLootManagerComponent, "/Script/RKGame", CLASS_None)

UQPlayerLootManagerComponent::UQPlayerLootManagerComponent(const FObjectInitializer& init) : Super(init)
{
    // its client and server calls travel over the owning player's connection
    bReplicates = true;
}

void UQPlayerLootManagerComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_lootLogging", &UQPlayerLootManagerComponent::m_lootLogging, CPF_Transient);
}

void UQPlayerLootManagerComponent::DisplayDebugLoot(int32 displayMode)
{
    if (displayMode != DebugLootDisplayNormal && displayMode != DebugLootDisplayDetailed) return;
    const AActor* owner = GetOwner();
    UE_LOG(LogQLoot, Log, "UQPlayerLootManagerComponent::DisplayDebugLoot: %d loot positions managed for %s (%s)", GetNumManagedLootPositions(),
           owner ? *owner->GetName() : "nobody", displayMode == DebugLootDisplayDetailed ? "detailed" : "normal");
}

bool UQPlayerLootManagerComponent::ServerToggleLootLogging_Validate(bool lootLogging)
{
    return true;
}

void UQPlayerLootManagerComponent::ServerToggleLootLogging_Implementation(bool lootLogging)
{
    const AQPlayerController* controller = Cast<AQPlayerController>(GetOwner());
    if (!controller)
    {
        UE::Net::RefuseRemoteCall(this, "ServerToggleLootLogging", "UQPlayerLootManagerComponent::ServerToggleLootLogging: no player controller owns it; ignored",
                                  &LogQLoot);
        return;
    }
    if (!controller->AreCheatsAllowed())
    {
        QPlayerControllerCalls::Refuse(controller, "ServerToggleLootLogging", "asked to switch loot logging without cheats");
        return;
    }
    m_lootLogging = lootLogging;
    UE_LOG(LogQLoot, Log, "Loot logging %s for %s", lootLogging ? "enabled" : "disabled", *controller->GetPlayerNameForLog());
}

// The player's machine keeps no loot of its own yet: it notes what arrived.
void UQPlayerLootManagerComponent::ClientReceiveLootDefinitions_Implementation(TArray<FQLootResponseInfo> inDefinitions)
{
    UE_LOG(LogQLoot, Verbose, "UQPlayerLootManagerComponent::ClientReceiveLootDefinitions: %d definitions", inDefinitions.Num());
}

void UQPlayerLootManagerComponent::ClientResetLootPositions_Implementation(TArray<FQLootRequestInfo> positions)
{
    UE_LOG(LogQLoot, Verbose, "UQPlayerLootManagerComponent::ClientResetLootPositions: %d positions", positions.Num());
}

void UQPlayerLootManagerComponent::ClientSetLootAvailability_Implementation(ULevel* forLevel, int32 positionIndex, bool available)
{
    UE_LOG(LogQLoot, Verbose, "UQPlayerLootManagerComponent::ClientSetLootAvailability: %s %d %s", forLevel ? *forLevel->GetOutermost()->GetName() : "dynamic",
           positionIndex, available ? "available" : "unavailable");
}
