// UQAssetGroupBase: the base of asset group definitions, data objects that name assets which load
// and unload together. The engine knows only the type; the game derives its own group from it.
#pragma once

#include "CoreUObject/CoreUObject.h"

class UQAssetGroupBase : public UObject
{
    DECLARE_CLASS(UQAssetGroupBase, UObject)

public:
    using UObject::UObject;
};
