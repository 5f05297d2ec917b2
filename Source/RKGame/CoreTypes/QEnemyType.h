// QE_EnemyType: the kind of an AI enemy. Tables name the enumerators in full ("QET_Walker"), so the names are data.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"

enum QE_EnemyType : uint8
{
    QET_Invalid = 0,
    QET_Shambler,
    QET_Walker,
    QET_Runner,
    QET_Thug,
    QET_Suicider,
    QET_Leader,
    QET_Stomper,
    QET_Hyena,
    QET_Slobber,
    QET_Assaulter,
    QET_Flanker,
    QET_Savage,
};
DECLARE_ENUM(QE_EnemyType)
