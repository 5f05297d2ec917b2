/*
 * Copies an attribute's modifier parts out of a component and applies them to a value.
 */
#include "Utilities/QAttributeModifierValues.h"

#include "GameplayAttributes/QGameplayAttributeComponent.h"

FQAttributeModifierValues FQAttributeModifierValues::Query(const UQGameplayAttributeComponent* component, FName attributeName,
                                                           const QGameplayContextInformation* context)
{
    FQAttributeModifierValues values;
    // Filled as locals, so a failed query returns zero parts whatever was written here.
    float absolute = 0.0f;
    float primary = 0.0f;
    float secondary = 0.0f;
    if (!component || !component->QueryAttributeForModifierValues(attributeName, context, absolute, primary, secondary)) return values;
    values.m_absolute = absolute;
    values.m_primaryPercent = primary;
    values.m_secondaryPercent = secondary;
    values.m_known = true;
    return values;
}

float FQAttributeModifierValues::Apply(float value) const
{
    if (!m_known) return value;
    // With 10, absolute 5, primary 20 and secondary 50: 15 x 1.2 x 1.5 = 27.
    return (value + m_absolute) * GetPrimaryFactor() * GetSecondaryFactor();
}
