/*
 * Reads the level from the owning pawn's player state, or from the controller's character profile
 * while no such state is attached. The owner is cast with a check, so any other owner asserts. If
 * both sources fail, the error line tells a dead pawn from a living one.
 */
#include "Components/QActorLevelComponentPlayerPawn.h"

#include "CoreGame/QPlayerReplicationInfo.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "SaveGame/QPlayerCharacterSaveData.h"

IMPLEMENT_CLASS(UQActorLevelComponentPlayerPawn, "/Script/RKGame", CLASS_None)

int32 UQActorLevelComponentPlayerPawn::GetActorLevel(AQPlayerController* forPlayer) const
{
    AQPawnPlayer* pawn = CastChecked<AQPawnPlayer>(GetOwner());
    if (const AQPlayerReplicationInfo* playerState = Cast<AQPlayerReplicationInfo>(pawn->PlayerState)) return playerState->GetLevel();
    AQPlayerController* controller = Cast<AQPlayerController>(pawn->GetController());
    // The profile is read only once the controller reports it initialized.
    if (controller && controller->IsProfileInitialized()) return controller->GetCharacterProfileData(false).m_level;
    if (pawn->IsDead())
        UE_LOG(LogQPawn, Error, "UQActorLevelComponentPlayerPawn::GetActorLevel: pawn is dead: behaviour is undefined %s", *pawn->GetName());
    else
        UE_LOG(LogQPawn, Error, "UQActorLevelComponentPlayerPawn::GetActorLevel: Unable to get level for pawn %s", *pawn->GetName());
    return 0;
}
