// The sprite components: the billboard marker is hidden in game and never collides; the material
// billboard keeps its elements' materials, refuses slots it does not have and is bounded by a
// 32-unit cube that scales with the component.
#include "Components/BillboardComponent.h"
#include "Components/MaterialBillboardComponent.h"
#include "Materials/Material.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(BillboardComponentTest, AMarkerIsHiddenInGameAndNeverCollides)
{
    UBillboardComponent* billboard = NewObject<UBillboardComponent>(GetTransientPackage());
    EXPECT_TRUE(billboard->bHiddenInGame);
    EXPECT_FALSE(billboard->IsCollisionEnabled());
    EXPECT_FALSE(billboard->GetGenerateOverlapEvents());
    // The sprite must be visible to reflection by name, not just exist as a C++ member.
    EXPECT_NE(UBillboardComponent::StaticClass()->FindPropertyByName(FName("Sprite")), nullptr);
}

TEST(MaterialBillboardComponentTest, ElementsHoldTheMaterialsAndBoundsScale)
{
    UMaterialBillboardComponent* sprites = NewObject<UMaterialBillboardComponent>(GetTransientPackage());
    UMaterial* glow = NewObject<UMaterial>(GetTransientPackage());
    UMaterial* other = NewObject<UMaterial>(GetTransientPackage());
    EXPECT_EQ(sprites->GetNumMaterials(), 0);
    sprites->AddElement(glow, nullptr, true, 0.1f, 0.2f, nullptr);
    // An element without a material still takes a slot, so the count is 2 and slot 1 can be filled
    // later.
    sprites->AddElement(nullptr, nullptr, false, 64.0f, 32.0f, nullptr);
    ASSERT_EQ(sprites->GetNumMaterials(), 2);
    EXPECT_TRUE(sprites->Elements[0].bSizeIsInScreenSpace);
    EXPECT_FLOAT_EQ(sprites->Elements[1].BaseSizeX, 64.0f);
    EXPECT_EQ(sprites->GetMaterial(0), glow);
    EXPECT_EQ(sprites->GetMaterial(1), nullptr);
    sprites->SetMaterial(1, other);
    EXPECT_EQ(sprites->GetMaterial(1), other);
    // The indexes just outside the two slots: one below the first and one past the last. Setting
    // there must neither add an element nor change an existing one, and reading gives null.
    for (int32 index : {-1, 2})
    {
        sprites->SetMaterial(index, glow);
        EXPECT_EQ(sprites->GetMaterial(index), nullptr) << index;
    }
    // Slot 1 still has its own material, so the refused index 2 was not clamped to the last slot.
    EXPECT_EQ(sprites->GetMaterial(1), other);

    // The half size of 32 is scaled per axis by (1, 2, 3) to (32, 64, 96), and the translation
    // becomes the origin.
    const FBoxSphereBounds bounds = sprites->CalcBounds(FTransform(FRotator::ZeroRotator, FVector(10, 20, 30), FVector(1, 2, 3)));
    EXPECT_EQ(bounds.Origin, FVector(10, 20, 30));
    EXPECT_EQ(bounds.BoxExtent, FVector(32, 64, 96));
    // The radius of the unscaled cube, about 55.4, grows by the largest axis scale to about 166.3.
    // That is more than the 119.7 from the centre of the scaled box to its corner, so the sphere
    // encloses the box.
    EXPECT_NEAR(bounds.SphereRadius, std::sqrt(3.0f) * 32.0f * 3.0f, 1e-3f);
    EXPECT_FALSE(sprites->IsCollisionEnabled());
}
