/*
 * Compares purchases by id and by the resolved class pointer, so two records without a class can
 * match, and names both fields to reflection.
 */
#include "Vehicle/QVehicleUpgradePurchase.h"

#include "Vehicle/QVehicle.h"

IMPLEMENT_STRUCT(FQVehicleUpgradePurchase, "/Script/RKGame")

void FQVehicleUpgradePurchase::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_id", &FQVehicleUpgradePurchase::m_id);
    c.Property("m_blueprint", &FQVehicleUpgradePurchase::m_blueprint);
}

bool FQVehicleUpgradePurchase::operator==(const FQVehicleUpgradePurchase& other) const
{
    return m_id == other.m_id && m_blueprint.Get() == other.m_blueprint.Get();
}
