/*
 * Registers the waypoint struct and its fields with reflection, which lets the whole waypoint
 * travel as one replicated property of the player state.
 */
#include "CoreGame/QPlayerCustomWayPoint.h"

IMPLEMENT_STRUCT(FQPlayerCustomWayPoint, "/Script/RKGame")

void FQPlayerCustomWayPoint::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_xPosition", &FQPlayerCustomWayPoint::m_xPosition);
    c.Property("m_yPosition", &FQPlayerCustomWayPoint::m_yPosition);
    c.Property("m_waypointUsed", &FQPlayerCustomWayPoint::m_waypointUsed);
    c.Property("m_hostileState", &FQPlayerCustomWayPoint::m_hostileState);
    c.Property("m_colorIndex", &FQPlayerCustomWayPoint::m_colorIndex);
}
