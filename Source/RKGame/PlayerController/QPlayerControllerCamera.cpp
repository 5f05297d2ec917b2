// The player controller and its camera: the camera data it hands the camera manager.
#include "QPlayerController.h"

#include "Camera/QCameraData.h"
#include "Camera/QPlayerCamera.h"

void AQPlayerController::DeclareCameraReflection(FClassBuilder& c)
{
    c.Property("m_cameraData", &AQPlayerController::m_cameraData, CPF_Edit);
}

void AQPlayerController::SpawnPlayerCameraManager()
{
    Super::SpawnPlayerCameraManager();
    if (AQPlayerCamera* camera = Cast<AQPlayerCamera>(PlayerCameraManager)) camera->SetCameraData(m_cameraData);
}
