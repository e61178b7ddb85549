#include "foundation/types/Database.h"

CDatabase::CDatabase(const CSelectionCriteria& criteria)
{
    SetCriteria(criteria);
}
