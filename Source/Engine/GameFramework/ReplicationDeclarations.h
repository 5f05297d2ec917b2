// The replication declarations (FLifetimeProperty, the conditions, DOREPLIFETIME) are the net layer's:
// this header stays so the framework's classes keep their include.
#pragma once

#include "Net/UnrealNetwork.h"
