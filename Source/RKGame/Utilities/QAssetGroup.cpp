/*
 * Registers UQAssetGroup for reflection under /Script/RKGame, with no class flags.
 */
#include "Utilities/QAssetGroup.h"

IMPLEMENT_CLASS(UQAssetGroup, "/Script/RKGame", CLASS_None)
