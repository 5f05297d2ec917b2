#include "Pawn/QPawnPlayer.h"

#include "Vehicle/QVehicle.h"

IMPLEMENT_CLASS(AQPawnPlayer, "/Script/RKGame", CLASS_None)

void AQPawnPlayer::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_vehicleDriving", &AQPawnPlayer::m_vehicleDriving, CPF_Transient);
}
