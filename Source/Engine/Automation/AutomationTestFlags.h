// EAutomationTestFlags: where an automation test may run (application contexts) and which runs pick it
// (filters). The game's tests are written against the contexts ATF_Editor (1), ATF_Game (2) and
// ATF_Commandlet (4), ATF_ApplicationMask (7) meaning all three; the newer context names are aliases of
// those, and ServerContext (8) marks a test meant for the dedicated server only. A dedicated server
// runs tests of the game context and of the server context.
#pragma once

#include "Core/CoreTypes.h"

namespace EAutomationTestFlags
{
enum Type : uint32
{
    None = 0,

    // application contexts
    ATF_Editor = 0x00000001,
    ATF_Game = 0x00000002,
    ATF_Commandlet = 0x00000004,
    ATF_ApplicationMask = ATF_Editor | ATF_Game | ATF_Commandlet,
    EditorContext = ATF_Editor,
    ClientContext = ATF_Game,
    CommandletContext = ATF_Commandlet,
    ServerContext = 0x00000008,
    ApplicationContextMask = EditorContext | ClientContext | CommandletContext | ServerContext,

    // features
    NonNullRHI = 0x00000100,
    RequiresUser = 0x00000200,
    FeatureMask = NonNullRHI | RequiresUser,

    // priority
    CriticalPriority = 0x00010000,
    HighPriority = 0x00020000,
    MediumPriority = 0x00040000,
    LowPriority = 0x00080000,
    PriorityMask = CriticalPriority | HighPriority | MediumPriority | LowPriority,

    // filters
    SmokeFilter = 0x01000000,
    EngineFilter = 0x02000000,
    ProductFilter = 0x04000000,
    PerfFilter = 0x08000000,
    StressFilter = 0x10000000,
    NegativeFilter = 0x20000000,
    FilterMask = SmokeFilter | EngineFilter | ProductFilter | PerfFilter | StressFilter | NegativeFilter,
};
}
