// The player controller's teleport call: a developer tool where the server allows the player cheats,
// and otherwise the placing of an aligned attack's victim, which the server does from its own state.
#include "QPlayerController.h"

#include "Net/RemoteCallRefusal.h"
#include "Net/RemoteFunction.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"
#include "Trait/QTrait_AlignedMeleeAttack_Attacker.h"

namespace
{
// counted: false for a request an honest client makes when it reaches the server late
void RefuseTeleport(const AQPlayerController* caller, const AActor* actor, const FString& reason, bool counted = true)
{
    const FString text = FString::Printf("AQPlayerController::ServerTeleportTo: %s asked to teleport %s, %s; ignored", *caller->GetName(),
                                         actor ? *actor->GetName() : TEXT("None"), *reason);
    if (counted) UE::Net::RefuseRemoteCall(caller, "ServerTeleportTo", text, &LogQPlayerController);
    else UE::Net::RefuseRemoteCallUncounted(caller, "ServerTeleportTo", text, &LogQPlayerController);
}
}  // namespace

bool AQPlayerController::ServerTeleportTo_Validate(AActor* actor, FVector DestLocation, FRotator DestRotation, bool bIsATest, bool bNoCheck)
{
    return true;
}

void AQPlayerController::ServerTeleportTo_Implementation(AActor* actor, FVector DestLocation, FRotator DestRotation, bool bIsATest, bool bNoCheck)
{
    if (!actor) return RefuseTeleport(this, actor, "naming no actor");
    if (CheatManager)
    {
        if (DestLocation.ContainsNaN() || DestRotation.ContainsNaN()) return RefuseTeleport(this, actor, "to a pose that is not finite");
        actor->TeleportTo(DestLocation, DestRotation, bIsATest, bNoCheck);
        return;
    }
    const AQPawn* pawn = Cast<AQPawn>(GetPawn());
    const FName traitName = pawn ? pawn->m_traitAlignedAttackAttackerName : NAME_None;
    const UQTrait_AlignedMeleeAttack_Attacker* attack =
        traitName.IsNone() ? nullptr : Cast<UQTrait_AlignedMeleeAttack_Attacker>(pawn->GetTraitByName(traitName));
    FVector location;
    FRotator rotation;
    // the client asks as its attack places the victim: the server's attack may have ended by then
    if (!attack || !attack->GetServerVictimPose(location, rotation)) return RefuseTeleport(this, actor, "without cheats and outside an aligned attack", false);
    if (actor != attack->m_currentAttackVictim) return RefuseTeleport(this, actor, "without cheats, not the victim of its aligned attack");
    actor->TeleportTo(location, rotation, false, true);
}
