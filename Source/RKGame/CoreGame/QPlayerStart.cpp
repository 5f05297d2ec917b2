/*
 * Registers the player start's class and exposes its team and vehicle start for editing.
 */
#include "CoreGame/QPlayerStart.h"

IMPLEMENT_CLASS(AQPlayerStart, "/Script/RKGame", CLASS_None)

void AQPlayerStart::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_teamIndex", &AQPlayerStart::m_teamIndex, CPF_Edit);
    c.Property("m_vehiclePlayerStart", &AQPlayerStart::m_vehiclePlayerStart, CPF_Edit);
}
