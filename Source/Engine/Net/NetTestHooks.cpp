/*
 * Keeps a process-wide list of reset functions and runs it, after the net layer's own resets,
 * whenever a test asks for a fresh start.
 */
#include "Net/NetTestHooks.h"

#include "Core/CoreMinimal.h"
#include "Net/NetDelegates.h"
#include "Net/NetTransportFactory.h"
#include "Net/RemoteFunction.h"
#include "Net/RepLayout.h"

namespace
{
TArray<UE::Net::FResetForTestsHook>& Hooks()
{
    // Built on first use, so a static initializer in another source file can already add its hook.
    static TArray<UE::Net::FResetForTestsHook> hooks;
    return hooks;
}
}

namespace UE::Net
{
void AddResetForTestsHook(FResetForTestsHook hook)
{
    if (hook) Hooks().AddUnique(hook);
}

void ResetForTests()
{
    FRepLayout::ResetCache();
    ResetRemoteFunctionTables();
    FNetTransportFactory::SetLoopbackNetwork(nullptr);
    FNetDelegates::OnServerLevelVisibilityChanged.Clear();
    for (FResetForTestsHook hook : Hooks()) hook();
}
}
