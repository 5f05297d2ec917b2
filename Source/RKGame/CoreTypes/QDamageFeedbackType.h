// EQDamageFeedbackType: what a floating number shows; shared by the server's senders and the
// client call that draws it.
#pragma once

#include "CoreUObject/CoreUObject.h"

enum EQDamageFeedbackType : uint8
{
    QDF_NormalDamage,
    QDF_CriticalDamage,
    QDF_FireDamage,
    QDF_Healing,
    QDF_XP,
    QDF_MAX
};
DECLARE_ENUM(EQDamageFeedbackType)
