/*
 * Finds a feat's row by name in a list of data tables and refuses it when its trigger or effect
 * text is badly nested. GetByName takes the tables in order and hands both texts to
 * CheckFeatStringParentheses, which walks a text once with a stack of parenthesis counters and a
 * stack of delimiters. That check returns true on a fault, so true there becomes a null row here.
 */
#include "RPG/QFeatsDataTableRow.h"

#include "DataTable/QDataTable.h"
#include "RKGameModule.h"
#include "RPG/QFeatsComponent.h"

IMPLEMENT_STRUCT(FQS_FeatsDataTableRow, "/Script/RKGame")

void FQS_FeatsDataTableRow::DeclareReflection(FClassBuilder& c)
{
    using T = FQS_FeatsDataTableRow;
    c.Property("m_enabling", &T::m_enabling, CPF_Edit);
    c.Property("m_triggers", &T::m_triggers, CPF_Edit);
    c.Property("m_effects", &T::m_effects, CPF_Edit);
}

const FQS_FeatsDataTableRow* FQS_FeatsDataTableRow::GetByName(FName featName, const TArray<UQDataTable*>& featTables)
{
    for (UQDataTable* table : featTables)
    {
        if (!table) continue;
        const FQS_FeatsDataTableRow* row = table->FindRowOverride<FQS_FeatsDataTableRow>(featName, FString(), false);
        if (!row) continue;
        // the first table with the row decides: a row that would parse wrong is refused, not
        // looked for elsewhere (the enabling text is not checked)
        FString error;
        if (CheckFeatStringParentheses(row->m_triggers, error))
        {
            UE_LOG(LogQFeat, Error, "FQS_FeatsDataTableRow::GetByName() error in feat %s:%s in imported string m_triggers: %s", *table->GetName(),
                   *featName.ToString(), *error);
            return nullptr;
        }
        if (CheckFeatStringParentheses(row->m_effects, error))
        {
            UE_LOG(LogQFeat, Error, "FQS_FeatsDataTableRow::GetByName() error in feat %s:%s in imported string m_effects: %s", *table->GetName(),
                   *featName.ToString(), *error);
            return nullptr;
        }
        return row;
    }
    // Reached only when no table has the row. A null entry is listed as None, so a table FeatsA
    // followed by a null gives "FeatsA; None; ".
    FString tableNames;
    for (const UQDataTable* table : featTables) tableNames += (table ? table->GetName() : FString("None")) + "; ";
    UE_LOG(LogQFeat, Warning, "FQS_FeatsDataTableRow::GetByName() no data row found for name: %s in datatables %s", *featName.ToString(), *tableNames);
    return nullptr;
}

bool FQS_FeatsDataTableRow::CheckFeatStringParentheses(const FString& text, FString& r_error)
{
    // one counter of open parentheses per level; a delimiter inside a parenthesis opens a level,
    // the same delimiter again inside an open parenthesis of that level is a fault
    TArray<int32> counters = {0};
    // Both stacks are pushed and popped together, so counters holds one entry more than delimiters
    // and Last() finds an entry even at the outermost level.
    TArray<char> delimiters;
    char current = ' ';
    const auto fail = [&r_error](const FString& message) {
        r_error = message;
        return true;
    };
    for (int32 i = 0; i < text.Len(); ++i)
    {
        const char ch = text[i];
        if (ch == '(')
        {
            ++counters.Last();
        }
        else if (ch == ')')
        {
            if (counters.Last() == 0)
            {
                // A closing parenthesis on a level with nothing open ends that level first. In
                // "a(b;c)" the counters are 1, then 1 and 0 after the semicolon; the parenthesis
                // drops the 0 and takes the outer 1 down to 0.
                if (delimiters.IsEmpty()) return fail("unrelated closing parenthesis");
                counters.Pop();
                delimiters.Pop();
                if (delimiters.IsEmpty()) current = ' ';
            }
            if (counters.Last() == 0) return fail("unrelated closing parenthesis");
            --counters.Last();
        }
        else if (ch == ';' || ch == ':' || ch == '|')
        {
            if (ch == current)
            {
                if (counters.Last() > 0) return fail(FString::Printf("missing closing parenthesis before %c", ch));
                continue;
            }
            if (counters.Last() == 0) continue;
            current = ch;
            if (delimiters.Num() >= 2 && delimiters[delimiters.Num() - 2] == ch)
            {
                // back to the enclosing level of that delimiter
                counters.Pop();
                delimiters.Pop();
            }
            else
            {
                delimiters.Add(ch);
                counters.Add(0);
            }
        }
    }
    // "a(b;c" ends with the counters 1 and 0 and fails here; "a(b" ends with a single 1 and fails
    // on the next check; an empty text passes both.
    if (counters.Num() > 1) return fail("delimiter/parenthesis mismatch");
    if (counters[0] > 0) return fail("missing outer closing parenthesis");
    return false;
}
