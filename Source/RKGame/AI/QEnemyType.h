// QE_EnemyType: the kind of an AI enemy, read by name from data tables and challenge rows.
#pragma once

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
    QET_MAX,
};
DECLARE_ENUM(QE_EnemyType)
