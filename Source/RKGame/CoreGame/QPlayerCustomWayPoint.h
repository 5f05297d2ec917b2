// FQPlayerCustomWayPoint: the map waypoint a player set, with the hostile state and colour he had
// when he set it, so every client draws it the same.
#pragma once

#include "CoreGame/QPlayerStateEnums.h"

struct FQPlayerCustomWayPoint
{
    DECLARE_STRUCT(FQPlayerCustomWayPoint)
public:
    static void DeclareReflection(FClassBuilder& c);
    bool operator==(const FQPlayerCustomWayPoint& other) const = default;

    float m_xPosition = 0.0f;
    float m_yPosition = 0.0f;
    bool m_waypointUsed = false;
    EQHostileState m_hostileState = QHS_Neutral;
    int16 m_colorIndex = 0;
};
