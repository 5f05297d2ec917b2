// UDataAsset: the base of assets that are nothing but tuning data, one object whose class declares the
// fields and whose content file sets them (loaded as an FObjectAsset).
#pragma once

#include "CoreUObject/CoreUObject.h"

class UDataAsset : public UObject
{
    DECLARE_CLASS(UDataAsset, UObject)

public:
    using UObject::UObject;
};
