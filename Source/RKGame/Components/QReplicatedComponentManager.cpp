#include "Components/QReplicatedComponentManager.h"

IMPLEMENT_CLASS(UQReplicatedComponentManager, "/Script/RKGame", CLASS_None)
