/*
 * Registers the enemy variants by name, which is what lets challenge rows in the data table be
 * turned into attribute values.
 */
#include "CoreTypes/QCharacterAttribute.h"

IMPLEMENT_ENUM(QE_CharacterAttribute, "/Script/RKGame", QCA_None, QCA_HazmatFire, QCA_HazmatFreeze, QCA_HazmatShock, QCA_HazmatPoison, QCA_HazmatPheromones, QCA_Fat, QCA_Boss, QCA_SWAT, QCA_ConstructionWorker, QCA_Dirtbiker, QCA_Sharp, QCA_HeavyArmored, QCA_Weak)
