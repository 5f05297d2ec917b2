/*
 * Fills a view description from the component's world transform and lens settings. When the
 * component is set to use the pawn's control rotation, GetCameraView first turns the component
 * itself, so asking for the view can change the scene.
 */
#include "GameFramework/CameraComponent.h"

#include "GameFramework/Controller.h"
#include "GameFramework/Pawn.h"

IMPLEMENT_CLASS(UCameraComponent, "/Script/Engine", CLASS_None)

UCameraComponent::UCameraComponent(const FObjectInitializer& init) : Super(init)
{
    bAutoActivate = true;
}

void UCameraComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("FieldOfView", &UCameraComponent::FieldOfView, CPF_Edit);
    c.Property("OrthoWidth", &UCameraComponent::OrthoWidth, CPF_Edit);
    c.Property("AspectRatio", &UCameraComponent::AspectRatio, CPF_Edit);
    c.Property("bConstrainAspectRatio", &UCameraComponent::bConstrainAspectRatio, CPF_Edit);
    c.Property("bUsePawnControlRotation", &UCameraComponent::bUsePawnControlRotation, CPF_Edit);
    c.Property("PostProcessBlendWeight", &UCameraComponent::PostProcessBlendWeight, CPF_Edit);
}

void UCameraComponent::GetCameraView(float deltaTime, FMinimalViewInfo& desiredView)
{
    if (bUsePawnControlRotation)
    {
        // With an owner that is not a pawn the flag has no effect and the component keeps its own
        // rotation.
        if (const APawn* pawn = Cast<APawn>(GetOwner()))
        {
            const AController* controller = pawn->GetController();
            // A pawn without a controller has no control rotation, so its actor rotation stands
            // in.
            const FRotator viewRotation = controller ? controller->ControlRotation : pawn->GetActorRotation();
            // Skips the transform update when the component already faces that way.
            if (!viewRotation.Equals(GetComponentRotation())) SetWorldRotation(viewRotation);
        }
    }
    // Read after the turn above, so the view carries this frame's rotation.
    desiredView.Location = GetComponentLocation();
    desiredView.Rotation = GetComponentRotation();
    desiredView.FOV = FieldOfView;
    desiredView.AspectRatio = AspectRatio;
    desiredView.bConstrainAspectRatio = bConstrainAspectRatio;
    desiredView.ProjectionMode = ProjectionMode;
    desiredView.OrthoWidth = OrthoWidth;
    desiredView.PostProcessBlendWeight = PostProcessBlendWeight;
}
