/*
 * Registers the shake class and declares its timing and camera animation settings as editable
 * properties; the shake modifier reads them from the class default object when it starts a shake.
 */
#include "GameFramework/CameraShake.h"

#include "GameFramework/CameraAnim.h"

IMPLEMENT_CLASS(UCameraShake, "/Script/Engine", CLASS_None)

void UCameraShake::DeclareReflection(FClassBuilder& c)
{
    c.Property("OscillationDuration", &UCameraShake::OscillationDuration, CPF_Edit);
    c.Property("OscillationBlendOutTime", &UCameraShake::OscillationBlendOutTime, CPF_Edit);
    c.Property("Anim", &UCameraShake::Anim, CPF_Edit);
    c.Property("AnimPlayRate", &UCameraShake::AnimPlayRate, CPF_Edit);
    c.Property("AnimScale", &UCameraShake::AnimScale, CPF_Edit);
    c.Property("AnimBlendInTime", &UCameraShake::AnimBlendInTime, CPF_Edit);
    c.Property("AnimBlendOutTime", &UCameraShake::AnimBlendOutTime, CPF_Edit);
}
