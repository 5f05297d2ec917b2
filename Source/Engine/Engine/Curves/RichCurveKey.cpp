/*
 * Registers the curve key and its two enums with reflection, exposing the key's mode, time, value
 * and tangent fields under the same names as the C++ members.
 */
#include "Engine/Curves/RichCurveKey.h"

IMPLEMENT_ENUM(ERichCurveInterpMode, "/Script/Engine", RCIM_Linear, RCIM_Constant, RCIM_Cubic, RCIM_None)
IMPLEMENT_ENUM(ERichCurveTangentMode, "/Script/Engine", RCTM_Auto, RCTM_User, RCTM_Break, RCTM_None)
IMPLEMENT_STRUCT(FRichCurveKey, "/Script/Engine")

void FRichCurveKey::DeclareReflection(FClassBuilder& c)
{
    c.Property("InterpMode", &FRichCurveKey::InterpMode);
    c.Property("TangentMode", &FRichCurveKey::TangentMode);
    c.Property("Time", &FRichCurveKey::Time);
    c.Property("Value", &FRichCurveKey::Value);
    c.Property("ArriveTangent", &FRichCurveKey::ArriveTangent);
    c.Property("LeaveTangent", &FRichCurveKey::LeaveTangent);
}
