// AQPlayerController: what the controller answers about the interaction its sensor offers.
#include "QPlayerController.h"

#include "Interaction/QInteractionSensorPlayerComponent.h"
#include "Interaction/QInteractionType.h"

bool AQPlayerController::HasPossibleInteractionForButton(uint8 button) const
{
    return m_interactionSensorComponent && m_interactionSensorComponent->HasPossibleInteractionForButton(button);
}

bool AQPlayerController::HasPossibleInteractionOnButtonY() const
{
    return HasPossibleInteractionForButton(QICK_Y);
}
