/*
 * Registers the weapon category enum and the names of its entries with the reflection system,
 * under the module's script path. It holds no logic of its own.
 */
#include "Inventory/QInventoryWeaponCategory.h"

// QIWC_None stands last in this list although the header gives it the value 0, so an entry's
// position here is not its number. Code that needs a number must take it from the enum and not
// count along this list.
IMPLEMENT_ENUM(QE_InventoryWeaponCategory, "/Script/RKGame", QIWC_LeverActionSawedOffShotgun, QIWC_MachinePistol, QIWC_HandgunPistol,
               QIWC_RevolverPistol, QIWC_Branchsaw, QIWC_Shovel, QIWC_FireAxe, QIWC_Sledgehammer, QIWC_CavalrySword, QIWC_Machete,
               QIWC_WoodworkersAxe, QIWC_Steelpipe, QIWC_Wrench, QIWC_MeatHammer, QIWC_HuntingKnife, QIWC_Trap, QIWC_FireTrap, QIWC_ShockTrap,
               QIWC_AssaultRifle, QIWC_Crossbow, QIWC_Fists, QIWC_Baseballbat, QIWC_Hammer, QIWC_Mace, QIWC_Crowbar, QIWC_Homestrike,
               QIWC_Golfclub, QIWC_Katana, QIWC_Guitar, QIWC_Multitoolaxe, QIWC_Molotov, QIWC_Pipebombpheromone, QIWC_Pipebombpoison,
               QIWC_Pipebombexplosive, QIWC_Pipebombfreezing, QIWC_Pipebombfire, QIWC_Pipebombshock, QIWC_Trappheromone, QIWC_Trappoison,
               QIWC_Trapexplosive, QIWC_Trapfreezing, QIWC_Bananasplit, QIWC_Tomahawk, QIWC_ThrowingKnife, QIWC_Adjudicator, QIWC_Grinder,
               QIWC_CombatKnife, QIWC_Bladeballbat, QIWC_Buzzkill, QIWC_Doublepounder, QIWC_Fiestalauncher, QIWC_Slicer, QIWC_Stinger,
               QIWC_Woodenbaseballbat, QIWC_Claymore, QIWC_Sawmachete, QIWC_Baton, QIWC_Whisperingblade, QIWC_Highstriker, QIWC_Doubleedgedaxe,
               QIWC_Pumpactionshotgun, QIWC_Tacticalshotgun, QIWC_CrossbowRepeating, QIWC_HeavyPistol, QIWC_Perforator, QIWC_RifleLMG,
               QIWC_RifleBattle, QIWC_Rake, QIWC_None)
