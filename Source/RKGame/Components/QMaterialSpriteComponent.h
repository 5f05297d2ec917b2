// UQMaterialSpriteComponent: the game's material billboard (a glowing marker over a pickup, a quest
// sign). It adds a hidden switch that code can flip without fighting the owner over visibility: when
// m_checkPlayerVisibility is set, the owner (inventory and loot code) decides when the sprite shows,
// so un-hiding it here leaves the visibility alone. Its bounds never shrink below 32 units, so that a
// small sprite is not culled while it is still on screen.
#pragma once

#include "Components/MaterialBillboardComponent.h"

class UQMaterialSpriteComponent : public UMaterialBillboardComponent
{
    DECLARE_CLASS(UQMaterialSpriteComponent, UMaterialBillboardComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    bool GetIsSpriteHidden() const { return m_isSpriteHidden; }
    // Hiding always hides (children too); showing shows only when the owner does not decide.
    void SetIsSpriteHidden(bool hidden);

    // Logs an Error and changes nothing for an index outside the element list.
    void SetMaterial(int32 elementIndex, UMaterialInterface* material) override;
    // A cube of max(m_boundsSize, 32) each way around the translation; rotation and scale ignored.
    FBoxSphereBounds CalcBounds(const FTransform& localToWorld) const override;

    float m_boundsSize = 32.0f;  // half size of the bounds, at least MinBoundsSize
    bool m_checkPlayerVisibility = false;  // set: the owner decides when the sprite shows

    static constexpr float MinBoundsSize = 32.0f;

private:
    bool m_isSpriteHidden = false;
};
