/*
 * Looks up parameters for every kind of material by climbing from the object through
 * GetParentInterface until a table has the name. The nearest value wins, and 64 levels at most are
 * searched, so a looping chain ends too.
 */
#include "Materials/MaterialInterface.h"

IMPLEMENT_CLASS(UMaterialInterface, "/Script/Engine", CLASS_Abstract)

bool UMaterialInterface::GetScalarParameterValue(FName parameterName, float& outValue) const
{
    int32 depth = 0;
    // With Glow 0.5 on the parent and none here, the second step returns 0.5. On failure outValue
    // is untouched, so a caller's default survives.
    for (const UMaterialInterface* material = this; material && depth < 64; material = material->GetParentInterface(), ++depth)
    {
        if (const float* value = material->ScalarParameterValues.Find(parameterName))
        {
            outValue = *value;
            return true;
        }
    }
    return false;
}

bool UMaterialInterface::GetVectorParameterValue(FName parameterName, FLinearColor& outValue) const
{
    int32 depth = 0;
    for (const UMaterialInterface* material = this; material && depth < 64; material = material->GetParentInterface(), ++depth)
    {
        if (const FLinearColor* value = material->VectorParameterValues.Find(parameterName))
        {
            outValue = *value;
            return true;
        }
    }
    return false;
}

bool UMaterialInterface::GetTextureParameterValue(FName parameterName, UObject*& outValue) const
{
    int32 depth = 0;
    for (const UMaterialInterface* material = this; material && depth < 64; material = material->GetParentInterface(), ++depth)
    {
        // Find returns the address of the slot, so a stored null texture counts as found and hides
        // the parent's.
        if (UObject* const* value = material->TextureParameterValues.Find(parameterName))
        {
            outValue = *value;
            return true;
        }
    }
    return false;
}

void UMaterialInterface::AddReferencedObjects(FReferenceCollector& collector)
{
    Super::AddReferencedObjects(collector);
    // Reports the textures to the garbage collector, which could otherwise free one that a
    // material still points to.
    for (auto& pair : TextureParameterValues) collector.AddReferencedObject(pair.Value, this);
}
