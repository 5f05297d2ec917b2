/*
 * Turns JSON into float curve keys and builds curve assets from them. A static initialiser
 * registers CreateCurveFloatAsset for the type name "CurveFloat"; that function creates the
 * object, loads its keys and calls PostLoad. Loading goes through LoadKeysFromJson, which reads
 * the curve-wide mode, hands the list entries to ParseKey and replaces the curve's keys. Faulty
 * entries are logged and counted but do not stop the load.
 */
#include "Engine/Curves/CurveFloat.h"
#include "Engine/Curves/CurveVector.h"

#include "Content/AssetLoader.h"
#include "Content/AssetPaths.h"

IMPLEMENT_CLASS(UCurveFloat, "/Script/Engine", CLASS_None)

namespace
{
UObject* CreateCurveFloatAsset(const FAssetLoadContext& context)
{
    UCurveFloat* curve = NewObject<UCurveFloat>(context.Package, FName(*context.AssetName), RF_Public | RF_WasLoaded);
    if (!curve) return nullptr;
    // The problem count is dropped here: a curve with skipped keys, or with none at all, is still
    // returned as an asset.
    curve->LoadFromJson(*context.Json, context.SourceFile);
    curve->PostLoad();
    return curve;
}

// The comma operator runs the registration during static initialisation and then yields true as
// the constant's value.
const bool GCurveFloatRegistered = (FAssetLoader::RegisterAssetType("CurveFloat", &CreateCurveFloatAsset), true);

bool ParseInterpMode(const FString& text, ERichCurveInterpMode& outMode)
{
    // outMode is written only on a match, so the caller's default survives unknown text.
    if (text.Equals("linear", ESearchCase::IgnoreCase) || text.Equals("RCIM_Linear", ESearchCase::IgnoreCase)) outMode = RCIM_Linear;
    else if (text.Equals("constant", ESearchCase::IgnoreCase) || text.Equals("RCIM_Constant", ESearchCase::IgnoreCase)) outMode = RCIM_Constant;
    else if (text.Equals("cubic", ESearchCase::IgnoreCase) || text.Equals("RCIM_Cubic", ESearchCase::IgnoreCase)) outMode = RCIM_Cubic;
    else return false;
    return true;
}

// [t, v], [t, v, "mode"] or {"time", "value", "interp", "arrive", "leave"}
bool ParseKey(const FJsonValue& value, ERichCurveInterpMode defaultMode, FRichCurveKey& outKey, FString& outProblem)
{
    // Starts from the curve-wide mode, which stays unless the key names its own.
    outKey = FRichCurveKey(0.0f, 0.0f, defaultMode);
    const TArray<TSharedPtr<FJsonValue>>* items = nullptr;
    const TSharedPtr<FJsonObject>* object = nullptr;
    double time = 0.0;
    double number = 0.0;
    FString modeText;
    if (value.TryGetArray(items) && items)
    {
        if (items->Num() < 2 || items->Num() > 3 || !(*items)[0] || !(*items)[1] || !(*items)[0]->TryGetNumber(time) ||
            !(*items)[1]->TryGetNumber(number))
        {
            outProblem = "a key list is [time, value] or [time, value, mode]";
            return false;
        }
        // An unknown mode rejects the whole key, whereas an unknown curve-wide mode only falls
        // back to linear.
        if (items->Num() == 3 && (!(*items)[2] || !(*items)[2]->TryGetString(modeText) || !ParseInterpMode(modeText, outKey.InterpMode)))
        {
            outProblem = "unknown interpolation mode";
            return false;
        }
    }
    else if (value.TryGetObject(object) && object && *object)
    {
        const FJsonObject& fields = **object;
        if (!fields.TryGetNumberField("time", time) || !fields.TryGetNumberField("value", number))
        {
            outProblem = "a key object needs \"time\" and \"value\"";
            return false;
        }
        if (fields.TryGetStringField("interp", modeText) && !ParseInterpMode(modeText, outKey.InterpMode))
        {
            outProblem = "unknown interpolation mode";
            return false;
        }
        double tangent = 0.0;
        // Either tangent alone switches the key to RCTM_User; the one not given keeps the value
        // from the key's constructor.
        if (fields.TryGetNumberField("arrive", tangent)) { outKey.ArriveTangent = static_cast<float>(tangent); outKey.TangentMode = RCTM_User; }
        if (fields.TryGetNumberField("leave", tangent)) { outKey.LeaveTangent = static_cast<float>(tangent); outKey.TangentMode = RCTM_User; }
    }
    else
    {
        outProblem = "a key is a list or an object";
        return false;
    }
    // Reached only by a key that parsed. After a false return outKey may be half filled and must
    // not be used.
    outKey.Time = static_cast<float>(time);
    outKey.Value = static_cast<float>(number);
    return true;
}
}

void UCurveFloat::DeclareReflection(FClassBuilder& c)
{
    c.Property("FloatCurve", &UCurveFloat::FloatCurve);
}

int32 UCurveFloat::LoadFromJson(const FJsonObject& json, const FString& context) { return UE::Curves::LoadKeysFromJson(json, "keys", FloatCurve, context); }

// Returns the number of problems, 0 when everything was read. With "interp": "cubic" and the list
// [[0, 1], [2, 5, "constant"], [3], 7], the curve gets (0, 1) as cubic and (2, 5) as constant; [3]
// is too short and 7 is neither list nor object, so the result is 2.
int32 UE::Curves::LoadKeysFromJson(const FJsonObject& json, const FString& keysField, FRichCurve& r_curve, const FString& context)
{
    int32 problems = 0;
    ERichCurveInterpMode defaultMode = RCIM_Linear;
    FString modeText;
    if (json.TryGetStringField("interp", modeText) && !ParseInterpMode(modeText, defaultMode))
    {
        UE_LOG(LogContent, Warning, "%s: unknown interpolation mode '%s'; linear is used", *context, *modeText);
        ++problems;
    }
    TArray<FRichCurveKey> keys;
    const TArray<TSharedPtr<FJsonValue>>* list = nullptr;
    if (!json.TryGetArrayField(keysField, list) || !list)
    {
        UE_LOG(LogContent, Warning, "%s: a curve needs a \"%s\" list", *context, *keysField);
        ++problems;
    }
    else
    {
        for (int32 i = 0; i < list->Num(); ++i)
        {
            FRichCurveKey key;
            FString problem;
            if ((*list)[i] && ParseKey(*(*list)[i], defaultMode, key, problem))
            {
                keys.Add(key);
                continue;
            }
            // ParseKey fills in a text on each failure, so an empty one means the entry's pointer
            // was null.
            UE_LOG(LogContent, Warning, "%s: key %d skipped: %s", *context, i, problem.IsEmpty() ? "null" : *problem);
            ++problems;
        }
    }
    // Replaces the old keys even when the list was missing, which passes an empty array. Keys are
    // handed over in list order.
    r_curve.SetKeys(keys);
    return problems;
}
