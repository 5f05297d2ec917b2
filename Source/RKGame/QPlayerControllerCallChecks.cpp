/*
 * Helpers for checking the controller's calls: one refuses a call with a reason, the other finds a
 * pawn still able to act; both need a non-null caller.
 */
#include "QPlayerControllerCallChecks.h"

#include "Net/RemoteFunction.h"
#include "Pawn/QPawnPlayer.h"
#include "QPlayerController.h"
#include "RKGameModule.h"

namespace QPlayerControllerCalls
{
void Refuse(const AQPlayerController* caller, const char* call, const FString& reason, const FLogCategoryBase* category)
{
    UE::Net::RefuseRemoteCall(caller, call, FString::Printf("AQPlayerController::%s: %s %s; ignored", call, *caller->GetName(), *reason),
                              category ? category : &LogQPlayerController);
}

AQPawnPlayer* LivingPlayerPawn(const AQPlayerController* caller)
{
    AQPawnPlayer* pawn = caller->GetQPawnPlayer();
    // A dead pawn, or one already being destroyed, counts as none, so one null test is enough.
    return pawn && !pawn->IsDead() && !pawn->IsPendingKillPending() ? pawn : nullptr;
}
}  // namespace QPlayerControllerCalls
