#include "Utilities/QRefusedCallLog.h"

#include "Core/Logging/LogMacros.h"
#include "Engine/Actor.h"
#include "Engine/World.h"
#include "GameFramework/Controller.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerState.h"

namespace
{
// The name a server operator knows the caller by: the player's name, else the actor's.
FString DescribePlayer(const AActor* player)
{
    if (!player) return FString("unknown player");
    const APawn* pawn = Cast<APawn>(player);
    const AController* controller = pawn ? pawn->GetController() : Cast<AController>(player);
    const APlayerState* state = controller ? controller->PlayerState : (pawn ? pawn->PlayerState : nullptr);
    if (state && !state->GetHumanReadableName().IsEmpty()) return state->GetHumanReadableName();
    return controller ? controller->GetName() : player->GetName();
}
}

bool FQRefusedCallLog::Refuse(const FLogCategoryBase& category, const UObject* context, const char* call, const AActor* player, const FString& reason)
{
    ++m_refusedCount;
    const UWorld* world = context ? context->GetWorld() : nullptr;
    const double now = world ? world->GetTimeSeconds() : 0.0;
    if (m_lastLineTime >= 0.0 && now - m_lastLineTime < MinSecondsBetweenLines && now >= m_lastLineTime)
    {
        ++m_heldBack;
        return false;
    }
    if (!category.IsSuppressed(ELogVerbosity::Warning))
    {
        if (m_heldBack > 0)
            FMsg::Logf(__FILE__, __LINE__, category, ELogVerbosity::Warning, "%s: refused for %s: %s (%d more refused calls not logged)", call,
                       *DescribePlayer(player), *reason, m_heldBack);
        else
            FMsg::Logf(__FILE__, __LINE__, category, ELogVerbosity::Warning, "%s: refused for %s: %s", call, *DescribePlayer(player), *reason);
    }
    m_heldBack = 0;
    m_lastLineTime = now;
    return true;
}
