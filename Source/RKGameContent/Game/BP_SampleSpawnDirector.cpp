/*
 * Registers the sample spawn director and ties it to its blueprint path.
 */
#include "Game/BP_SampleSpawnDirector.h"

#include "Content/NativeScriptClassRegistry.h"

IMPLEMENT_CLASS(ABP_SampleSpawnDirector, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(ABP_SampleSpawnDirector, "/Game/Blueprints/Game/BP_SampleSpawnDirector")
