/*
 * Expands the two name lists twice: into FName constants and into a text table whose positions
 * give the numbers. Names() turns that table into an FName array once. FromNumber indexes the
 * array and ToNumber searches it.
 */
#include "GameplayContext/QGameplayNames.h"

namespace QGameplayNames
{
#define QGAMEPLAY_DEFINE_NAME(Name) const FName Name(#Name);
QGAMEPLAY_ATTRIBUTE_NAMES(QGAMEPLAY_DEFINE_NAME)
QGAMEPLAY_CONTEXT_NAMES(QGAMEPLAY_DEFINE_NAME)
#undef QGAMEPLAY_DEFINE_NAME

namespace
{
#define QGAMEPLAY_NAME_TEXT(Name) #Name,
// The attributes come first, so swapping the two lists would renumber every name.
constexpr const char* NameTexts[] = {QGAMEPLAY_ATTRIBUTE_NAMES(QGAMEPLAY_NAME_TEXT) QGAMEPLAY_CONTEXT_NAMES(QGAMEPLAY_NAME_TEXT)};
#undef QGAMEPLAY_NAME_TEXT
constexpr int32 NameCount = static_cast<int32>(sizeof(NameTexts) / sizeof(NameTexts[0]));
static_assert(FirstNumber + NameCount - 1 <= LastNumber, "the gameplay names outgrew their reserved numbers");

// Built on first use, after every static FName above exists.
const TArray<FName>& Names()
{
    static const TArray<FName> names = [] {
        TArray<FName> result;
        for (const char* text : NameTexts) result.Add(FName(text));
        return result;
    }();
    return names;
}
}

int32 Count() { return NameCount; }

FName FromNumber(int32 number)
{
    const int32 index = number - FirstNumber;
    return index >= 0 && index < NameCount ? Names()[index] : FName();
}

int32 ToNumber(FName name)
{
    if (name.IsNone()) return INDEX_NONE;
    // A linear search: Health is found at index 112 and so gives 1112.
    const int32 index = Names().IndexOfByKey(name);
    return index == INDEX_NONE ? INDEX_NONE : FirstNumber + index;
}
}
