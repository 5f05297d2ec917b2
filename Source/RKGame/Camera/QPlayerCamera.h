// AQPlayerCamera: the player's camera manager.
#pragma once

#include "GameFramework/PlayerCameraManager.h"

class AQPlayerCamera : public APlayerCameraManager
{
    DECLARE_CLASS(AQPlayerCamera, APlayerCameraManager)

public:
    using Super::Super;
};
