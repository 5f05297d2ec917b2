#include "GameFramework/CameraShake.h"

IMPLEMENT_CLASS(UCameraShake, "/Script/Engine", CLASS_None)
