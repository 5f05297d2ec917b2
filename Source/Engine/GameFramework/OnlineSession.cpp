/*
 * Registers UOnlineSession with the object system as a transient class.
 */
#include "GameFramework/OnlineSession.h"

IMPLEMENT_CLASS(UOnlineSession, "/Script/Engine", CLASS_Transient)
