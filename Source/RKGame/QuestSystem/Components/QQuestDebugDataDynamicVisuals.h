// FQQuestDebugDataDynamicVisuals: one candidate of a dynamic quest selection for one player, for the
// developer's view (AQPlayerController::ClientDebugDynamicQuestVisuals): whether it was chosen, its
// label, and where it is. Kept apart from the selection manager so the controller's header does not
// carry the manager.
#pragma once

#include "Core/Math/Vector.h"
#include "Core/Strings/UnrealString.h"
#include "CoreUObject/CoreUObject.h"

struct FQQuestDebugDataDynamicVisuals
{
    DECLARE_STRUCT(FQQuestDebugDataDynamicVisuals)
public:
    static void DeclareReflection(FClassBuilder& c);

    bool m_isBest = false;
    FString m_text;
    FVector m_endLocation = FVector::ZeroVector;
};
