/*
 * Registers the vehicle animation instance, its two driving values and its occupant event.
 */
#include "Animation/QVehicleAnimGraphInstance.h"

IMPLEMENT_CLASS(UQVehicleAnimGraphInstance, "/Script/RKGame", CLASS_None)

void UQVehicleAnimGraphInstance::DeclareReflection(FClassBuilder& c)
{
    // Transient because the values are run-time state, not worth saving.
    constexpr auto flags = CPF_Edit | CPF_BlueprintVisible | CPF_Transient;
    c.Property("m_vehicleSpeed", &UQVehicleAnimGraphInstance::m_vehicleSpeed, flags);
    c.Property("m_vehicleSteeringAngle", &UQVehicleAnimGraphInstance::m_vehicleSteeringAngle, flags);
    c.ScriptEvent("OnVehicleEvent");
}
