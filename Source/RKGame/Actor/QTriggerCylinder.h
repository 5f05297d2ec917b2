// AQTriggerCylinder: a trigger volume of cylindrical shape for level designers; scripts react to its
// overlap events. Nothing native beyond its shape.
#pragma once

#include "GameFramework/TriggerBase.h"

class UQCylinderComponent;

class AQTriggerCylinder : public ATriggerBase
{
    DECLARE_CLASS(AQTriggerCylinder, ATriggerBase)

public:
    explicit AQTriggerCylinder(const FObjectInitializer& init);
};
