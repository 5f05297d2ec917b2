// FQTutorialEntryDataTableRow: one tutorial text (a message or a hint), keyed by its entry name in the
// tutorial manager's message and hint tables.
#pragma once

#include "Core/Strings/Text.h"
#include "Engine/DataTableRowBase.h"

struct FQTutorialEntryDataTableRow : public FTableRowBase
{
    DECLARE_STRUCT_DERIVED(FQTutorialEntryDataTableRow, FTableRowBase)
public:
    static void DeclareReflection(FClassBuilder& c);

    FText m_msgText;
    float m_duration = 0.0f;         // seconds on screen when the request gives none
    float m_displayInterval = 0.0f;  // least seconds between two showings; <= 0: no limit
    bool m_showOnce = false;         // once shown, never again (until the entry is reset)
    FName m_journalEntryName;        // the linked journal entry (for the journal)
};
