/*
 * Registers the class, which adds no behaviour to UObject's.
 */
#include "Engine/DataAsset.h"

IMPLEMENT_CLASS(UDataAsset, "/Script/Engine", CLASS_None)
