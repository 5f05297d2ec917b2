/*
 * Lets code hide a billboard, replace its element materials and give it bounds that ignore the
 * component's scale. The hidden flag records the last request, not what is on screen: after
 * un-hiding a sprite whose owner decides, GetIsSpriteHidden returns false even if the sprite is
 * still invisible.
 */
#include "Components/QMaterialSpriteComponent.h"

#include "Engine/Actor.h"
#include "RKGameModule.h"

#include <cmath>

IMPLEMENT_CLASS(UQMaterialSpriteComponent, "/Script/RKGame", CLASS_None)

void UQMaterialSpriteComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_boundsSize", &UQMaterialSpriteComponent::m_boundsSize, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_checkPlayerVisibility", &UQMaterialSpriteComponent::m_checkPlayerVisibility, CPF_Edit);
    c.Function("GetIsSpriteHidden", &UQMaterialSpriteComponent::GetIsSpriteHidden);
    c.Function("SetIsSpriteHidden", &UQMaterialSpriteComponent::SetIsSpriteHidden);
}

void UQMaterialSpriteComponent::SetIsSpriteHidden(bool hidden)
{
    // A repeated request ends here, so it can't override a visibility the owner has set since.
    if (hidden == m_isSpriteHidden) return;
    m_isSpriteHidden = hidden;
    if (hidden) SetVisibility(false, true);
    else if (!m_checkPlayerVisibility) SetVisibility(true, true);
}

void UQMaterialSpriteComponent::SetMaterial(int32 elementIndex, UMaterialInterface* material)
{
    if (!Elements.IsValidIndex(elementIndex))
    {
        const AActor* owner = GetOwner();
        UE_LOG(LogRKGame, Error, "UQMaterialSpriteComponent::SetMaterial: invalid element index %d for %s (owner %s)", elementIndex, *GetName(),
               owner ? *owner->GetName() : "None");
        return;
    }
    Elements[elementIndex].Material = material;
}

FBoxSphereBounds UQMaterialSpriteComponent::CalcBounds(const FTransform& localToWorld) const
{
    const float size = m_boundsSize > MinBoundsSize ? m_boundsSize : MinBoundsSize;
    // The sphere radius reaches the cube's corners: a size of 32 gives about 55.4.
    return FBoxSphereBounds(localToWorld.GetTranslation(), FVector(size, size, size), std::sqrt(3.0f) * size);
}
