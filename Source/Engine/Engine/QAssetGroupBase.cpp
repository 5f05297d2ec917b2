/*
 * Registers the class with the reflection system; it adds no behaviour.
 */
#include "Engine/QAssetGroupBase.h"

IMPLEMENT_CLASS(UQAssetGroupBase, "/Script/Engine", CLASS_None)
