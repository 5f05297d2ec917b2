// A reflected enumeration declared inside a class: its outer is the class, so its path names the class
// ("RKGame.QAIPathFollowerComponent.EQStuck"). Registered in the class's source, after IMPLEMENT_CLASS:
//   IMPLEMENT_NESTED_ENUM(UQAIPathFollowerComponent, EQStuck, NoReaction, ResetEvent, StuckEvent)
// and found with FindEnumByPath. Regular (unscoped) enums only.
#pragma once

#include "CoreUObject/Enum.h"

namespace UE::Private
{
// namesText is the whole enumerator list as one text, such as "NoReaction, ResetEvent,
// StuckEvent", and values holds count numbers in the same order, so the two must stay parallel.
// values points into a local array of the calling lambda and is valid during the call only.
UEnum* RegisterNativeNestedEnum(UClass* outerClass, const char* enumName, const char* namesText, const int64* values, int32 count);
}

// The static inside Get registers the enum once, whether the start-up registration below or an
// earlier caller of Get comes first. Calling TClass::StaticClass() there means the outer class is
// at hand before its enum is registered. Values are taken from the real enumerators, so gaps
// survive: enumerators worth 0 and 5 give {0, 5}, not {0, 1}. TClass and TEnum are pasted into a
// variable name and must be plain names without "::". The lambda returns null because
// FAutoRegisterClass expects a UClass* and there is no class to hand over.
#define IMPLEMENT_NESTED_ENUM(TClass, TEnum, ...)                                                                               \
    template <>                                                                                                             \
    struct TEnumRegistration<TClass::TEnum>                                                                                 \
    {                                                                                                                       \
        static UEnum* Get()                                                                                                 \
        {                                                                                                                   \
            static UEnum* const e = []                                                                                      \
            {                                                                                                               \
                using enum TClass::TEnum;                                                                                   \
                const TClass::TEnum list[] = {__VA_ARGS__};                                                                 \
                std::array<int64, sizeof(list) / sizeof(list[0])> values{};                                                 \
                for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int64>(list[i]);                    \
                return UE::Private::RegisterNativeNestedEnum(TClass::StaticClass(), #TEnum, #__VA_ARGS__, values.data(),    \
                                                             static_cast<int32>(values.size()));                            \
            }();                                                                                                            \
            return e;                                                                                                       \
        }                                                                                                                   \
    };                                                                                                                      \
    static const UE::Private::FAutoRegisterClass DAV_AutoRegisterNestedEnum_##TClass##_##TEnum(                              \
        []() -> UClass* { TEnumRegistration<TClass::TEnum>::Get(); return nullptr; });
