// AQRKMenuPlayerCameraManager: the camera manager of the front-end menu; the menu's own type for content.
#pragma once

#include "GameFramework/PlayerCameraManager.h"

class AQRKMenuPlayerCameraManager : public APlayerCameraManager
{
    DECLARE_CLASS(AQRKMenuPlayerCameraManager, APlayerCameraManager)

public:
    using Super::Super;
};
