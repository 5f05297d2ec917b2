// EQItemHandedness: a weapon script's answer to whether the weapon takes one hand or two; Default
// leaves it to the weapon's type.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"

enum EQItemHandedness : uint8
{
    QIH_Default = 0,
    QIH_OneHanded,
    QIH_TwoHanded,
};
DECLARE_ENUM(EQItemHandedness)
