// Texts the HUD draws over AI pawns: the enemy's level and health, and the path-issue warning.
#include "GUI/HUD/QHUD.h"

#include "Components/MeshComponent.h"
#include "GameFramework/Canvas.h"
#include "GameFramework/PlayerController.h"
#include "Pawn/QPawn.h"
#include "PlayerController/QPlayerController.h"

#include <cmath>

void AQHUD::DrawEnemyInfo(AQPawn* target)
{
    APlayerController* owner = GetOwningPlayerController();
    // Written as not greater than zero, so a NaN health is turned away along with zero and
    // negative values.
    if (!owner || !target || !Canvas || !(target->GetHealth() > 0.0f)) return;
    const APawn* ownerPawn = owner->GetPawn();
    if (!ownerPawn || !ownerPawn->GetRootComponent() || !target->GetRootComponent()) return;
    const float distance = FVector::Dist(target->GetRootComponent()->GetComponentLocation(), ownerPawn->GetRootComponent()->GetComponentLocation());
    if (distance > EnemyInfoMaxDistance) return;
    // farther enemies get a smaller bar, down to a quarter of its size
    const float shrink = FMath::Clamp(distance * 0.0002f, 0.0f, 0.75f);
    // over the top of the visible meshes; a target without one gets its text at its root
    const FBox bounds = GetActorBounds(target);
    // The box centre gives X and Y and its top gives Z, which puts the bar above the meshes rather
    // than at the root.
    const FVector anchor = bounds.IsValid ? FVector(bounds.GetCenter().X, bounds.GetCenter().Y, bounds.Max.Z)
                                          : target->GetRootComponent()->GetComponentLocation();
    const FVector screen = Project(anchor);
    // At 2500 units shrink is 0.5 and the bar is 64 by 10; from 3750 units on it stays at 32 by 5.
    const float width = (1.0f - shrink) * 128.0f;
    const float height = (1.0f - shrink) * 20.0f;
    const float left = screen.X - width * 0.5f;
    const float maxHealth = target->GetMaxHealth();
    // The check avoids dividing by a zero maximum, and the clamp keeps green inside the red when
    // health exceeds it.
    const float fraction = maxHealth > 0.0f ? FMath::Clamp(target->GetHealth() / maxHealth, 0.0f, 1.0f) : 0.0f;
    // Order matters: full red first, green over its left part, text last. At 30 of 120 health a
    // quarter is green.
    DrawRect(FLinearColor(FColor(255, 0, 0, 255)), left, screen.Y, width, height);
    DrawRect(FLinearColor(FColor(0, 255, 0, 255)), left, screen.Y, width * fraction, height);
    AQPlayerController* viewer = Cast<AQPlayerController>(owner);
    const int32 level = target->GetLevel(viewer);
    // Rounded up, so a living target with 0.4 health reads 1 and not 0.
    const int32 health = static_cast<int32>(std::ceil(target->GetHealthForDisplay(owner)));
    const int32 shownMaxHealth = static_cast<int32>(std::ceil(target->GetMaxHealthForDisplay(owner)));
    DrawText(FString::Printf("Lvl %d %d/%d", level, health, shownMaxHealth), FLinearColor(FColor(0, 0, 0, 255)), left, screen.Y, nullptr, 1.0f);
}

void AQHUD::DrawPathIssues(AQPawn* pawn, float seconds)
{
    if (!GetOwningPlayerController() || !pawn) return;
    // Raised 20 units so the text sits above the view point.
    const FVector screen = Project(pawn->GetPawnViewLocation() + FVector(0.0f, 0.0f, 20.0f));
    // Exactly 2 seconds already counts as orange.
    const FColor color = seconds >= 2.0f ? FColor(255, 170, 0, 255) : FColor(255, 0, 0, 255);
    DrawText(FString::Printf("Path Issues (%1.1fs)", seconds), FLinearColor(color), screen.X, screen.Y, nullptr, 1.0f);
}

// A distance test followed by a cone test around the view direction. A cosine of 0.25 is about 75
// degrees to either side, so this is not the exact screen edge.
bool AQHUD::IsInScreenBounds(const FVector& location, float maxDistance) const
{
    const APlayerController* owner = GetOwningPlayerController();
    if (!owner) return false;
    FVector viewLocation;
    FRotator viewRotation;
    owner->GetPlayerViewPoint(viewLocation, viewRotation);
    const FVector toLocation = location - viewLocation;
    // Comparing squares saves a square root; a point at exactly maxDistance passes.
    if (toLocation.SizeSquared() > maxDistance * maxDistance) return false;
    // a point at the eye has no direction and counts as out of view
    return FVector::DotProduct(toLocation.GetSafeNormal(), viewRotation.Vector()) >= 0.25f;
}

FBox AQHUD::GetActorBounds(const AActor* actor)
{
    // Starts empty and grows with each mesh, so callers must check IsValid before using the
    // corners.
    FBox box;
    if (!actor) return box;
    for (const UActorComponent* component : actor->GetComponents())
    {
        const UMeshComponent* mesh = Cast<UMeshComponent>(component);
        // Hidden or unregistered meshes would stretch the box around things the player does not
        // see.
        if (!mesh || !mesh->IsRegistered() || !mesh->IsVisible()) continue;
        box += mesh->Bounds.GetBox();
    }
    return box;
}
