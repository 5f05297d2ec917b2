// FAutoConsoleVariableRef: a console variable over an existing C++ variable, declared at file scope:
//   static float GRecreationTime = 10.0f;
//   static FAutoConsoleVariableRef CVarRecreation(TEXT("Fire_RecreationTime"), GRecreationTime, TEXT("..."));
// Sets write the C++ variable; reads come from it, so code may keep reading it directly.
#pragma once

#include "Core/Console/AutoConsoleObject.h"
#include "Core/Console/IConsoleManager.h"

class FAutoConsoleVariableRef : public FAutoConsoleObject
{
public:
    FAutoConsoleVariableRef(const char* name, int32& ref, const char* help, uint32 flags = ECVF_Default)
        : FAutoConsoleObject(IConsoleManager::Get().RegisterConsoleVariableRef(name, ref, help, flags)) {}
    FAutoConsoleVariableRef(const char* name, float& ref, const char* help, uint32 flags = ECVF_Default)
        : FAutoConsoleObject(IConsoleManager::Get().RegisterConsoleVariableRef(name, ref, help, flags)) {}
    FAutoConsoleVariableRef(const char* name, bool& ref, const char* help, uint32 flags = ECVF_Default)
        : FAutoConsoleObject(IConsoleManager::Get().RegisterConsoleVariableRef(name, ref, help, flags)) {}
    FAutoConsoleVariableRef(const char* name, FString& ref, const char* help, uint32 flags = ECVF_Default)
        : FAutoConsoleObject(IConsoleManager::Get().RegisterConsoleVariableRef(name, ref, help, flags)) {}

    IConsoleVariable* AsVariable() const { return GetTarget() ? GetTarget()->AsVariable() : nullptr; }
    IConsoleVariable* operator->() const { return AsVariable(); }
};
