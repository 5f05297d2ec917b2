#include "Game/BP_SampleGameState.h"

#include "Content/NativeScriptClassRegistry.h"
#include "FireManager/QFireManager.h"

IMPLEMENT_CLASS(ABP_SampleGameState, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(ABP_SampleGameState, "/Game/Blueprints/Game/BP_SampleGameState")

ABP_SampleGameState::ABP_SampleGameState(const FObjectInitializer& init) : Super(init)
{
    m_fireManager = CreateDefaultSubobject<UQFireManager>("FireManager");
}
