// The player controller and its camera: the camera data it hands the camera manager, and the character
// class applied again when the camera style changes.
#include "QPlayerController.h"

#include "Camera/QCameraData.h"
#include "Camera/QPlayerCamera.h"
#include "Pawn/QPawn.h"
#include "RPG/QCharacterClassComponent.h"

void AQPlayerController::DeclareCameraReflection(FClassBuilder& c)
{
    c.Property("m_cameraData", &AQPlayerController::m_cameraData, CPF_Edit);
}

void AQPlayerController::SpawnPlayerCameraManager()
{
    Super::SpawnPlayerCameraManager();
    if (AQPlayerCamera* camera = Cast<AQPlayerCamera>(PlayerCameraManager)) camera->SetCameraData(m_cameraData);
}

void AQPlayerController::ReapplyPawnCharacterClass()
{
    const AQPawn* pawn = Cast<AQPawn>(GetPawn());
    UQCharacterClassComponent* classComponent = pawn ? pawn->GetCharacterClassComponent() : nullptr;
    if (classComponent && !classComponent->GetAppliedClass().IsNone()) classComponent->OnClassChanged.Broadcast();
}
