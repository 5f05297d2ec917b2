#include "Online/QOnlineSessionClient.h"

IMPLEMENT_CLASS(UQOnlineSessionClient, "/Script/RKGame", CLASS_Transient)
