#include "Core/Console/SelfRegisteringExec.h"

#include "Core/Containers/Array.h"

namespace
{
TArray<FSelfRegisteringExec*>& Registered()
{
    // never destroyed: handlers declared at file scope leave the list during static destruction
    static TArray<FSelfRegisteringExec*>* handlers = new TArray<FSelfRegisteringExec*>();
    return *handlers;
}
}

FSelfRegisteringExec::FSelfRegisteringExec()
{
    Registered().Add(this);
}

FSelfRegisteringExec::~FSelfRegisteringExec()
{
    Registered().RemoveSingle(this);
}

bool FSelfRegisteringExec::StaticExec(UWorld* world, const char* cmd, FOutputDevice& ar)
{
    // by index: a handler may add or remove handlers while it runs
    TArray<FSelfRegisteringExec*>& handlers = Registered();
    for (int32 i = 0; i < handlers.Num(); ++i)
    {
        if (handlers[i]->Exec(world, cmd, ar)) return true;
    }
    return false;
}
