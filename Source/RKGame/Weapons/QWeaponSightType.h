// QE_WeaponSightType: the kind of sight a weapon has; only the client's view reads it.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"

enum QE_WeaponSightType : uint8
{
    QWST_Normal = 0,
    QWST_Scope,
    QWST_MAX,
};
DECLARE_ENUM(QE_WeaponSightType)
