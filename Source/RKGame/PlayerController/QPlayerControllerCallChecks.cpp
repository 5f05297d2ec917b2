/*
 * Formats and forwards the refusals of server calls, and offers two small checks such calls need
 * before acting: a living pawn and a bounded text. The functions keep no state.
 */
#include "QPlayerControllerCallChecks.h"

#include "Net/RemoteCallRefusal.h"
#include "Net/RemoteFunction.h"
#include "Pawn/QPawnPlayer.h"
#include "QPlayerController.h"
#include "RKGameModule.h"

namespace QPlayerControllerCalls
{
void Refuse(const AQPlayerController* caller, const char* call, const FString& reason, const FLogCategoryBase* category)
{
    // Without a category the line goes to LogQPlayerController.
    UE::Net::RefuseRemoteCall(caller, call, FString::Printf("AQPlayerController::%s: %s %s; ignored", call, *caller->GetName(), *reason),
                              category ? category : &LogQPlayerController);
}

void RefuseUncounted(const AQPlayerController* caller, const char* call, const FString& reason, const FLogCategoryBase* category)
{
    UE::Net::RefuseRemoteCallUncounted(caller, call, FString::Printf("AQPlayerController::%s: %s %s; ignored", call, *caller->GetName(), *reason),
                                       category ? category : &LogQPlayerController);
}

AQPawnPlayer* LivingPlayerPawn(const AQPlayerController* caller)
{
    AQPawnPlayer* pawn = caller->GetQPawnPlayer();
    // A pawn already marked for destruction counts as gone, even if it is not dead.
    return pawn && !pawn->IsDead() && !pawn->IsPendingKillPending() ? pawn : nullptr;
}

FString BoundText(const FString& text, int32 maxBytes)
{
    if (text.Len() <= maxBytes) return text;
    // A negative limit yields an empty text. UTF-8 continuation bytes look like 10xxxxxx, so the
    // cut steps back over them: "aé" (3 bytes) with a limit of 2 becomes "a".
    int32 cut = FMath::Max(maxBytes, 0);
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.Left(cut);
}
}  // namespace QPlayerControllerCalls
