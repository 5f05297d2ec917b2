/*
 * Holds the object model's hook pointers, all null until it installs them, and the logging helpers
 * behind delegates. A call by name goes through GCallFunctionByName, and either way of failing
 * ends in a warning and false, so the caller learns that nothing ran.
 */
#include "Core/Delegates/DelegateObjectLiveness.h"

#include "Core/Logging/LogMacros.h"
#include "Core/Strings/NameTypes.h"

DEFINE_LOG_CATEGORY_STATIC(LogDelegates, Log, All);

FIsObjectAliveHook GIsObjectAlive = nullptr;
FCallFunctionByNameHook GCallFunctionByName = nullptr;
FMakeObjectTokenHook GMakeObjectToken = nullptr;
FIsObjectTokenAliveHook GIsObjectTokenAlive = nullptr;

bool FDelegateObjectLiveness::CallFunctionByName(void* object, const FName& functionName, void* callFrame, const std::type_info& frameType)
{
    // Tested first, since calling through a null function pointer is undefined behaviour.
    if (!GCallFunctionByName)
    {
        UE_LOG(LogDelegates, Warning, "FDelegateObjectLiveness::CallFunctionByName: no function-call hook installed, %s not called",
               *functionName.ToString());
        return false;
    }
    // The frame passes through untouched; the hook itself must check frameType before casting
    // callFrame.
    if (!GCallFunctionByName(object, functionName, callFrame, frameType))
    {
        UE_LOG(LogDelegates, Warning, "FDelegateObjectLiveness::CallFunctionByName: the object has no function %s",
               *functionName.ToString());
        return false;
    }
    return true;
}

void FDelegateObjectLiveness::ReportDuplicateBinding(const FName& functionName)
{
    UE_LOG(LogDelegates, Warning, "AddDynamic: %s is already bound for this object, not added again", *functionName.ToString());
}
