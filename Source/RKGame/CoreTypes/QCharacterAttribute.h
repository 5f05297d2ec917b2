// QE_CharacterAttribute: the variant of an AI enemy type (armour, size, role). Tables name the enumerators in full ("QCA_Fat").
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"

enum QE_CharacterAttribute : uint8
{
    QCA_None = 0,
    QCA_HazmatFire,
    QCA_HazmatFreeze,
    QCA_HazmatShock,
    QCA_HazmatPoison,
    QCA_HazmatPheromones,
    QCA_Fat,
    QCA_Boss,
    QCA_SWAT,
    QCA_ConstructionWorker,
    QCA_Dirtbiker,
    QCA_Sharp,
    QCA_HeavyArmored,
    QCA_Weak,
};
DECLARE_ENUM(QE_CharacterAttribute)
