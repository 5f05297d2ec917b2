/*
 * Reads a transform from text through a temporary record whose named fields the shared field
 * importer can fill.
 */
#include "CoreUObject/CoreTypeTraits.h"

bool TPropertyTraits<FTransform>::Import(const char*& buffer, FTransform& v, bool)
{
    // the engine's field names, and Rotation also as a rotator "(Pitch=..)"
    struct FParts
    {
        FQuat Rotation = FQuat::Identity;
        FVector Translation = FVector::ZeroVector;
        FVector Scale3D = FVector::OneVector;
    } parts;
    // Starting from the current value lets "(Scale3D=(X=2,Y=2,Z=2))" keep rotation and
    // translation; v changes only on success.
    parts.Rotation = v.GetRotation();
    parts.Translation = v.GetTranslation();
    parts.Scale3D = v.GetScale3D();
    using Self = FParts;
    const auto fields = std::make_tuple(DAV_FIELD(Rotation), DAV_FIELD(Translation), DAV_FIELD(Scale3D));
    if (!UE::PropertyText::ImportFields(buffer, parts, fields)) return false;
    v = FTransform(parts.Rotation, parts.Translation, parts.Scale3D);
    return true;
}
