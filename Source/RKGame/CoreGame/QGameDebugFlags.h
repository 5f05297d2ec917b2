// The process-wide debug switches the controller's console toggles (one per process, never
// replicated: a client's command changes the client's own). Each is for the subsystem named beside it
// to read when it draws or logs; only the two loot switches are read yet. All start off and are reset
// for tests.
#pragma once

namespace QGameDebugFlags
{
extern bool s_aimDebugVis;             // the aim-assist and player struggle lines
extern bool s_debugInteractionSensor;  // interaction sensors, icons and quick loot
extern bool s_debugLootManager;        // the player loot manager
extern bool s_debugRage;               // the rage component
extern bool s_debugVehicle;            // vehicles and the AI pawn grab component
extern bool s_debugVehicleCamera;      // the pawn's and the vehicles' camera
extern bool s_debugWeaponLoot;         // the player loot manager's weapon loot
extern bool s_fireDebugVis;            // fire
extern bool s_meleeDebugLines;         // aligned melee, rope throwing and melee weapons

void ResetForTests();
}  // namespace QGameDebugFlags
