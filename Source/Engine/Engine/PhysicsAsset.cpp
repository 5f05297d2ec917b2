/*
 * Registers the "PhysicsAsset" content type and fills such assets from JSON. Registration happens
 * during static initialisation; the asset loader can then call the factory, which creates the
 * object, loads its data and finishes with PostLoad. LoadFromJson replaces the old data, then
 * reads bodies and constraints one by one, so a bad entry does not stop the rest.
 */
#include "Engine/PhysicsAsset.h"

#include "Components/MeshAssetJson.h"
#include "Content/AssetLoader.h"
#include "Content/AssetPaths.h"

IMPLEMENT_CLASS(UPhysicsAsset, "/Script/Engine", CLASS_None)

namespace
{
UObject* CreatePhysicsAssetAsset(const FAssetLoadContext& context)
{
    UPhysicsAsset* asset = NewObject<UPhysicsAsset>(context.Package, FName(*context.AssetName), RF_Public | RF_WasLoaded);
    if (!asset) return nullptr;
    asset->LoadFromJson(*context.Json, context.SourceFile);
    // Comes last so that PostLoad sees the data already filled in.
    asset->PostLoad();
    return asset;
}

// The comma expression exists for its side effect: initialising the constant makes the call.
// Nothing here reads the value, but removing it would unregister the type.
const bool GPhysicsAssetRegistered = (FAssetLoader::RegisterAssetType("PhysicsAsset", &CreatePhysicsAssetAsset), true);

// Case does not matter. An unknown name leaves the output alone, so the caller keeps the type it
// had.
bool ParseConstraintType(const FString& text, EConstraintType::Type& out)
{
    if (text.Equals("Fixed", ESearchCase::IgnoreCase)) out = EConstraintType::Fixed;
    else if (text.Equals("Hinge", ESearchCase::IgnoreCase)) out = EConstraintType::Hinge;
    else if (text.Equals("ConeTwist", ESearchCase::IgnoreCase)) out = EConstraintType::ConeTwist;
    else if (text.Equals("Ball", ESearchCase::IgnoreCase)) out = EConstraintType::Ball;
    else return false;
    return true;
}
}

void UPhysicsAsset::LoadFromJson(const FJsonObject& json, const FString& context)
{
    // Starting from an empty value keeps a second load from adding to the first.
    Data = FPhysicsAsset();
    const TArray<TSharedPtr<FJsonValue>>* items = nullptr;
    if (json.TryGetArrayField("bodies", items) && items)
    {
        for (int32 i = 0; i < items->Num(); ++i)
        {
            const TSharedPtr<FJsonObject>* entry = nullptr;
            FString bone;
            const TSharedPtr<FJsonObject>* collision = nullptr;
            FPhysicsAssetBodySetup body;
            // The order matters: each test relies on the pointer the one before it has checked.
            // Shapes are read straight into the body, which is local to this pass, so a partial
            // read is dropped with it.
            if (!(*items)[i] || !(*items)[i]->TryGetObject(entry) || !entry || !*entry || !(*entry)->TryGetStringField("bone", bone) ||
                !(*entry)->TryGetObjectField("collision", collision) || !collision || !*collision ||
                !MeshAssetJson::ReadAggGeom(**collision, body.AggGeom, context))
            {
                UE_LOG(LogContent, Warning, "%s: physics body %d needs a \"bone\" and simple \"collision\"; skipped", *context, i);
                continue;
            }
            body.BoneName = FName(*bone);
            // One body per bone: the first in the file wins.
            if (Data.FindBodyIndex(body.BoneName) != INDEX_NONE)
            {
                UE_LOG(LogContent, Warning, "%s: bone '%s' has a physics body already; body %d skipped", *context, *bone, i);
                continue;
            }
            (*entry)->TryGetBoolField("simulate", body.bSimulateByDefault);
            double mass = 0.0;
            // A mass of 0 or below counts as not given and leaves the override at its default.
            if ((*entry)->TryGetNumberField("mass", mass) && mass > 0.0) body.MassInKgOverride = static_cast<float>(mass);
            Data.BodySetups.Add(std::move(body));
        }
    }
    if (json.TryGetArrayField("constraints", items) && items)
    {
        for (int32 i = 0; i < items->Num(); ++i)
        {
            const TSharedPtr<FJsonObject>* entry = nullptr;
            FString bone1;
            FString bone2;
            if (!(*items)[i] || !(*items)[i]->TryGetObject(entry) || !entry || !*entry || !(*entry)->TryGetStringField("bone1", bone1) ||
                !(*entry)->TryGetStringField("bone2", bone2))
            {
                UE_LOG(LogContent, Warning, "%s: constraint %d needs \"bone1\" (child) and \"bone2\" (parent); skipped", *context, i);
                continue;
            }
            FConstraintInstance constraint;
            constraint.ConstraintBone1 = FName(*bone1);
            constraint.ConstraintBone2 = FName(*bone2);
            FString text;
            // Without a "name" the joint is called after its child bone.
            constraint.JointName = (*entry)->TryGetStringField("name", text) ? FName(*text) : constraint.ConstraintBone1;
            // A missing type passes silently and an unknown one is logged; either way the
            // constraint is still added with its default type.
            if ((*entry)->TryGetStringField("type", text) && !ParseConstraintType(text, constraint.ConstraintType))
            {
                UE_LOG(LogContent, Warning, "%s: constraint %d has an unknown type '%s'; ConeTwist is used", *context, i, *text);
            }
            double degrees = 0.0;
            // The shared variable is used only after a successful read, so a missing "swing2"
            // keeps its own default and does not take over the value of "swing1".
            if ((*entry)->TryGetNumberField("swing1", degrees)) constraint.Swing1LimitDegrees = static_cast<float>(degrees);
            if ((*entry)->TryGetNumberField("swing2", degrees)) constraint.Swing2LimitDegrees = static_cast<float>(degrees);
            if ((*entry)->TryGetNumberField("twist", degrees)) constraint.TwistLimitDegrees = static_cast<float>(degrees);
            Data.ConstraintSetups.Add(constraint);
        }
    }
}
