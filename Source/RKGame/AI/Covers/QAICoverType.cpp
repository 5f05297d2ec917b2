/*
 * Registers the cover type's names with reflection, in value order.
 */
#include "AI/Covers/QAICoverType.h"

IMPLEMENT_ENUM(QE_AICoverType, "/Script/RKGame", CoverHorizontal, CoverVerticalCoverRight, CoverVerticalCoverLeft, None)
