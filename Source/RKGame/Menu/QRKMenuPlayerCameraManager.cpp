/*
 * Registers the class with the reflection system; its behaviour is inherited unchanged.
 */
#include "Menu/QRKMenuPlayerCameraManager.h"

IMPLEMENT_CLASS(AQRKMenuPlayerCameraManager, "/Script/RKGame", CLASS_None)
