/*
 * Defines the single pre-exit delegate that all users of the header share.
 */
#include "Core/Misc/CoreDelegates.h"

FSimpleMulticastDelegate FCoreDelegates::OnPreExit;
