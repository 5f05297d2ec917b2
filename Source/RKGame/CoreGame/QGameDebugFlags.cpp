/*
 * Defines the debug switches and registers their reset with the network test hooks during static
 * initialisation.
 */
#include "CoreGame/QGameDebugFlags.h"

#include "Net/NetTestHooks.h"

#include <initializer_list>

namespace QGameDebugFlags
{
bool s_aimDebugVis = false;
bool s_debugInteractionSensor = false;
bool s_debugLootManager = false;
bool s_debugRage = false;
bool s_debugVehicle = false;
bool s_debugVehicleCamera = false;
bool s_debugWeaponLoot = false;
bool s_fireDebugVis = false;
bool s_meleeDebugLines = false;

void ResetForTests()
{
    // A switch defined above must also be listed here, or its value carries over between tests.
    for (bool* flag : {&s_aimDebugVis, &s_debugInteractionSensor, &s_debugLootManager, &s_debugRage, &s_debugVehicle, &s_debugVehicleCamera,
                       &s_debugWeaponLoot, &s_fireDebugVis, &s_meleeDebugLines})
        *flag = false;
}

namespace
{
// The comma expression runs the registration and then yields true.
const bool GResetRegistered = (UE::Net::AddResetForTestsHook(&ResetForTests), true);
}
}  // namespace QGameDebugFlags
