// FQAttributeModifierValues: the modifiers of one gameplay attribute that apply in a context, as the
// three parts the game's formulas combine (absolute, primary percent, secondary percent). Rates and
// bonuses (health regeneration, rage, weapon damage) read them through here, so that an attribute a
// component does not know adds nothing: its parts are 0, 0 and 0, and a formula over them leaves the
// value as it was. (Starting the percentages at 100 and reading them back as percentages would
// quadruple a rate whenever the attribute is missing.)
#pragma once

#include "Core/CoreMinimal.h"

class QGameplayContextInformation;
class UQGameplayAttributeComponent;

struct FQAttributeModifierValues
{
    float m_absolute = 0.0f;
    float m_primaryPercent = 0.0f;
    float m_secondaryPercent = 0.0f;
    bool m_known = false;  // the component knows the attribute

    // The parts on component [opt] for the attribute in context [opt]; all 0 when it is not known.
    static FQAttributeModifierValues Query(const UQGameplayAttributeComponent* component, FName attributeName,
                                           const QGameplayContextInformation* context);

    // (value + absolute) x (1 + primary / 100) x (1 + secondary / 100): the value itself when the
    // attribute is not known.
    float Apply(float value) const;
    float GetPrimaryFactor() const { return 1.0f + m_primaryPercent / 100.0f; }
    float GetSecondaryFactor() const { return 1.0f + m_secondaryPercent / 100.0f; }
};
