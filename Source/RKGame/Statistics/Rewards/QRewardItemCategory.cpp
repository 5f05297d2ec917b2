/*
 * Registers the item category names that package rows are matched against.
 */
#include "Statistics/Rewards/QRewardItemCategory.h"

IMPLEMENT_ENUM(EQRewardItemCategory, "/Script/RKGame", Melee, Ranged, Blade, Blunt, Weapons, Recipes, Mods, Explosives, Miscellaneous, Unknown)
