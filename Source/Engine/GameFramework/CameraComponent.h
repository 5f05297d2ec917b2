// UCameraComponent: a point of view attached to an actor. When an actor with an active camera component
// is a player's view target (and the actor asks for it with bFindCameraComponentWhenViewTarget), the
// camera manager sees through this component instead of the actor's eyes.
#pragma once

#include "Engine/SceneComponent.h"
#include "GameFramework/MinimalViewInfo.h"

class UCameraComponent : public USceneComponent
{
    DECLARE_CLASS(UCameraComponent, USceneComponent)

public:
    explicit UCameraComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The view of this frame: the component's place (turned to the pawn's control rotation first when
    // bUsePawnControlRotation) and its lens settings.
    virtual void GetCameraView(float deltaTime, FMinimalViewInfo& desiredView);

    void SetFieldOfView(float inFieldOfView) { FieldOfView = inFieldOfView; }
    void SetOrthoWidth(float inOrthoWidth) { OrthoWidth = inOrthoWidth; }
    void SetAspectRatio(float inAspectRatio) { AspectRatio = inAspectRatio; }
    void SetConstraintAspectRatio(bool bInConstrainAspectRatio) { bConstrainAspectRatio = bInConstrainAspectRatio; }
    void SetProjectionMode(ECameraProjectionMode::Type inProjectionMode) { ProjectionMode = inProjectionMode; }

    float FieldOfView = 90.0f;  // degrees, horizontal
    float OrthoWidth = 512.0f;
    float AspectRatio = 1.777778f;
    bool bConstrainAspectRatio = false;
    bool bUsePawnControlRotation = false;
    ECameraProjectionMode::Type ProjectionMode = ECameraProjectionMode::Perspective;
    float PostProcessBlendWeight = 1.0f;
};
