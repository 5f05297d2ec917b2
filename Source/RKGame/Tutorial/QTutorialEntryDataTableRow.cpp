/*
 * Registers the tutorial row struct and declares its text, timing, show-once and journal fields as
 * editable properties, with no script access flags, so that table rows can supply them.
 */
#include "Tutorial/QTutorialEntryDataTableRow.h"

IMPLEMENT_STRUCT(FQTutorialEntryDataTableRow, "/Script/RKGame")

void FQTutorialEntryDataTableRow::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_msgText", &FQTutorialEntryDataTableRow::m_msgText, CPF_Edit);
    c.Property("m_duration", &FQTutorialEntryDataTableRow::m_duration, CPF_Edit);
    c.Property("m_displayInterval", &FQTutorialEntryDataTableRow::m_displayInterval, CPF_Edit);
    c.Property("m_showOnce", &FQTutorialEntryDataTableRow::m_showOnce, CPF_Edit);
    c.Property("m_journalEntryName", &FQTutorialEntryDataTableRow::m_journalEntryName, CPF_Edit);
}
