/*
 * Sets up the level script's actor and lets its reflected functions be called by name, refusing
 * those that are missing or take parameters.
 */
#include "GameFramework/LevelScriptActor.h"

IMPLEMENT_CLASS(ALevelScriptActor, "/Script/Engine", CLASS_None)

DEFINE_LOG_CATEGORY(LogScript);
DEFINE_LOG_CATEGORY_STATIC(LogLevelScript, Log, All);

ALevelScriptActor::ALevelScriptActor(const FObjectInitializer& init) : Super(init)
{
    PrimaryActorTick.bCanEverTick = true;
    bCanBeDamaged = false;
    // Replicated, and relevant to every connection wherever its viewer stands.
    bReplicates = true;
    bAlwaysRelevant = true;
}

void ALevelScriptActor::DeclareReflection(FClassBuilder& c)
{
    c.Property("bInputEnabled", &ALevelScriptActor::bInputEnabled);
    c.ScriptEvent("LevelReset");
}

bool ALevelScriptActor::RemoteEvent(FName eventName)
{
    // The lookup is by name at run time, so a misspelt event is only logged and returns false.
    UFunction* function = FindFunction(eventName);
    if (!function)
    {
        UE_LOG(LogLevelScript, Log, "RemoteEvent: %s has no event %s", *GetName(), *eventName.ToString());
        return false;
    }
    if (function->NumParms() > 0)
    {
        // a remote event carries nothing: a function that wants arguments is not one
        UE_LOG(LogLevelScript, Warning, "RemoteEvent: %s.%s takes parameters", *GetName(), *eventName.ToString());
        return false;
    }
    // ProcessEvent gets a frame even without parameters; it must be destroyed after the call.
    void* frame = function->CreateFrame();
    ProcessEvent(function, frame);
    function->DestroyFrame(frame);
    return true;
}
