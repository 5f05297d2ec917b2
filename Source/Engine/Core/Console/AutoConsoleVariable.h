// TAutoConsoleVariable<T>: a console variable declared at file scope, for T = int32, float, bool or
// FString:
//   static TAutoConsoleVariable<int32> CVarFireEnable(TEXT("Fire_EnableSystem"), 1, TEXT("..."));
//   if (CVarFireEnable.GetValueOnGameThread() != 0) ...
#pragma once

#include "Core/Console/AutoConsoleObject.h"
#include "Core/Console/IConsoleManager.h"

#include <type_traits>

template <typename T>
class TAutoConsoleVariable : public FAutoConsoleObject
{
    static_assert(std::is_same_v<T, int32> || std::is_same_v<T, float> || std::is_same_v<T, bool> || std::is_same_v<T, FString>,
                  "console variables hold int32, float, bool or FString");

public:
    TAutoConsoleVariable(const char* name, const T& defaultValue, const char* help, uint32 flags = ECVF_Default)
        : FAutoConsoleObject(IConsoleManager::Get().RegisterConsoleVariable(name, defaultValue, help, flags))
    {
    }

    // The registration was refused only when the name already held a command: then reads give T{}.
    T GetValueOnGameThread() const
    {
        const IConsoleVariable* variable = AsVariable();
        if (!variable) return T{};
        if constexpr (std::is_same_v<T, int32>) return variable->GetInt();
        else if constexpr (std::is_same_v<T, float>) return variable->GetFloat();
        else if constexpr (std::is_same_v<T, bool>) return variable->GetBool();
        else return variable->GetString();
    }
    T GetValueOnAnyThread() const { return GetValueOnGameThread(); }

    IConsoleVariable* AsVariable() const { return GetTarget() ? GetTarget()->AsVariable() : nullptr; }
    IConsoleVariable* operator->() const { return AsVariable(); }
};
